// The engine's string table, numbers 176 to 207, held in the program rather than in resources.
#include "zip/zip_messages.h"

namespace bk {

// A switch maps a message number to its fixed English text. A number with no case, including the
// gaps in the range such as 180 or 184, falls to the default and gives an empty string, which a
// caller must read as "no such message".
std::string LoadZipMessage(int32_t id) {
    switch (id) {
    case kMsgOpenZipFile:
        return "Open a Zip File";
    case kMsgZipFilter:
        // The filter is description and pattern pairs joined by '|', four pairs here; the pattern
        // of each pair follows its description.
        return "Zip Files (*.ZIP)|*.zip|SFX Files (*.EXE)|*.exe|Jar Files (*.JAR)|*.jar|All "
               "Files (*.*)|*.*";
    case kMsgCanceledDestDir:
        return "User canceled Set Desination Directory";
    case kMsgIndexOutOfRange:
        // The %d is left for the caller to fill with the index before the text is shown.
        return "Index %d is out of range";
    case kMsgUserAborted:
        return "User Aborted Operation";
    case kMsgIncompleteZip:
        return "Incomplete Zip File";
    case kMsgNotAZipFile:
        return "Not a valid zip file!";
    case kMsgCanceledZipName:
        return "User canceled setting zip file name.";
    case kMsgOutOfMemory:
        return "*** inflate out of memory ***";
    case kMsgPrematureEnd:
        return "Premature end of file reached";
    case kMsgReplaceExisting:
        return "Replace existing file ";
    case kMsgFileExists:
        return "File Exists Alert";
    case kMsgUnknownMethod:
        return "Unknown Compression Method";
    case kMsgZipError:
        return "Zip Error";
    case kMsgBiggerThanUncompressed:
        return "File is larger than uncompressed size!";
    case kMsgCouldNotCopy:
        return "Could not copy from ";
    case kMsgError:
        return "Error";
    case kMsgCantWrite:
        return "Cant write uncompressed file";
    default:
        return {};
    }
}

} // namespace bk
