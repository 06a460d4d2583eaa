// The registry editor's silent import on POSIX: the key blocks of a REGEDIT4 file or of the UTF-16
// form applied to the in-memory hive.
#include "platform/posix/reg_file_import.h"

#include "platform/code_page.h"
#include "platform/posix/memory_hive.h"
#include "platform/posix/posix_support.h"
#include "platform/reg_file_text.h"
#include "platform/reg_import.h"
#include "platform/utf16_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace bk::posix {

bool ImportRegFileText(const std::string& text) {
    auto file = ReadRegFile(text);
    if (!file) {
        return false;
    }
    // The hive holds names in UTF-8 and data as the registry does: REGEDIT4 text is taken as the
    // registry editor takes it, through the ANSI interface, where names become UTF-16 too (bytes
    // that are no UTF-8 turn into U+FFFD, as Windows turns what its code page cannot map).
    if (file->encoding == TRegEncoding::Ansi) {
        const auto name = [](const std::string& ansi) {
            return Utf16LeToUtf8(Utf8ToUtf16Le(AnsiToUtf8(ansi)));
        };
        for (RegFileKey& key : file->keys) {
            key.path = name(key.path);
            for (RegFileValue& value : key.values) {
                value.name = name(value.name);
                value.value = UnicodeFormOf(value.value);
            }
        }
    }
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    for (const RegFileKey& block : file->keys) {
        if (block.remove) {
            hive.Remove(hive.Root(block.root), block.path);
            continue;
        }
        const std::shared_ptr<HiveKey> key = hive.Find(hive.Root(block.root), block.path, true);
        if (!key) {
            continue;
        }
        for (const RegFileValue& value : block.values) {
            if (value.remove) {
                std::erase_if(key->values, [&](const auto& entry) {
                    return FoldName(entry.first) == FoldName(value.name);
                });
            } else if (key->deleted) {
                continue;
            } else if (RegValue* existing = key->FindValue(value.name)) {
                *existing = value.value;
            } else {
                key->values.emplace_back(value.name, value.value);
            }
        }
    }
    return true;
}

} // namespace bk::posix

namespace bk {

RunResult ImportRegFile(const std::string& path, uint32_t) {
    RunResult result;
    struct stat info {};
    if (path.empty() || path.find('"') != std::string::npos ||
        stat(posix::HostPath(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return result;
    }
    std::ifstream in(posix::HostPath(path), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const bool imported = in && posix::ImportRegFileText(content.str());
    result.exitCode = imported ? 0 : 1;
    result.status = imported ? RunStatus::Done : RunStatus::Failed;
    return result;
}

} // namespace bk
