// Importing a saved registry file and reading its keys back.
#include "app/backup/registry_import.h"

#include "platform/code_page.h"
#include "platform/reg_import.h"
#include "registry/reg_file_check.h"

namespace bk {

std::string ImportAndCheck(const std::string& file) {
    const RunResult run = ImportRegFile(file, kImportWaitMs);
    if (run.status == RunStatus::NotStarted) {
        return "注册表编辑器未能启动（" + AnsiToUtf8(file) + "）";
    }
    if (run.status == RunStatus::TimedOut) {
        return "注册表导入超过 " + std::to_string(kImportWaitMs / 1000) + " 秒仍未完成（" +
               AnsiToUtf8(file) + "）";
    }
    // Whatever the editor answered, the registry says whether the file is in it.
    const auto mismatches = RegFileMismatches(file);
    if (!mismatches) {
        return "无法读取注册表文件 " + AnsiToUtf8(file);
    }
    if (!mismatches->empty()) {
        const TRegKeyMismatch& first = mismatches->front();
        return AnsiToUtf8(first.key) + "（" + AnsiToUtf8(first.problem) + "）";
    }
    return {};
}

} // namespace bk
