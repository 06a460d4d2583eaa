// The engine's message texts, by their numbers in the program's string table.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

enum TZipMessageId : int32_t {
    kMsgOpenZipFile = 176,
    kMsgZipFilter = 177,
    kMsgCanceledDestDir = 178,
    kMsgIndexOutOfRange = 179,
    kMsgUserAborted = 181,
    kMsgIncompleteZip = 182,
    kMsgNotAZipFile = 183,
    kMsgCanceledZipName = 186,
    kMsgOutOfMemory = 193,
    kMsgPrematureEnd = 194,
    kMsgReplaceExisting = 195,
    kMsgFileExists = 196,
    kMsgUnknownMethod = 197,
    kMsgZipError = 198,
    kMsgBiggerThanUncompressed = 199,
    kMsgCouldNotCopy = 202,
    kMsgError = 203,
    kMsgCantWrite = 207,
};

// The text of a message number; empty for a number the table does not hold.
std::string LoadZipMessage(int32_t id);

// Message box styles and answers, as the platform's message box takes and gives them.
constexpr uint32_t kMbOk = 0x0000;
constexpr uint32_t kMbYesNo = 0x0004;
constexpr int32_t kIdOk = 1;
constexpr int32_t kIdYes = 6;
constexpr int32_t kIdNo = 7;

} // namespace bk
