// Appending to the command log, and moving a full log aside.
#include "app/commands/command_log.h"

#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/printable_text.h"

namespace bk {

namespace {

// Line breaks inside a field would split one step over two lines.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

void CommandLog::Append(const std::string& command, const std::string& installation,
                        const std::string& subject, const std::string& outcome) {
    // Names from files and keys: no control character of theirs reaches whoever reads the log.
    const std::string line = DateTimeText(Now()) + " | " + command + " | " +
                             PrintableText(OneLine(AnsiToUtf8(installation))) + " | " +
                             PrintableText(OneLine(AnsiToUtf8(subject))) + " | " +
                             PrintableText(OneLine(outcome)) + "\r\n";
    // The first step of the first command may come before anything made the backup folder.
    const std::string folder = AnsiFolderPartOf(path_);
    if (!folder.empty() && !DirectoryExists(folder)) {
        CreateDir(folder);
    }
    ScopedFileHandle file(FileExists(path_) ? FileOpen(path_, fmOpenReadWrite | fmShareDenyWrite)
                                            : FileCreate(path_));
    if (!file.IsValid()) {
        return;
    }
    int64_t size = FileSeek(file.Get(), 0, 2);
    if (size >= kRotateAt) {
        file.Reset();
        const std::string older = path_ + ".1";
        RemoveFile(older);
        if (!RenameFile(path_, older)) {
            return;
        }
        file.Reset(FileCreate(path_));
        if (!file.IsValid()) {
            return;
        }
        size = 0;
    }
    // A new log starts with the UTF-8 byte-order mark, so Notepad on any Windows, whatever its
    // code page, reads the texts as UTF-8.
    const std::string text = size == 0 ? "\xEF\xBB\xBF" + line : line;
    FileWrite(file.Get(), text.data(), static_cast<int32_t>(text.size()));
}

} // namespace bk
