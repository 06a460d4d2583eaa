// Fuzzes the reader of an undo set's list of the files a restore writes, which lies in the backup
// folder anyone may write. It never fails on any text, and what it reads it writes back as text
// that reads the same: no line is half taken.
#include "app/backup/undo_set.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto listed = bk::ReadChangeList(text);
    std::vector<bk::UndoFolder> folders;
    for (const auto& [key, change] : listed) {
        const bk::TSavedFolder* row = nullptr;
        for (const bk::TSavedFolder& candidate : bk::SavedFolders()) {
            if (key == candidate.undoRecordKey) {
                row = &candidate;
            }
        }
        if (row == nullptr || change.written.name.empty()) {
            std::abort(); // read a line of no folder row, or without a name
        }
        // One folder per line keeps the lines in the order they were read.
        folders.push_back({row, "C:\\Bpl\\", "", std::vector<bk::FileChange>{change}});
    }
    if (bk::ReadChangeList(bk::ChangeListText(folders)) != listed) {
        std::abort();
    }
    return 0;
}
