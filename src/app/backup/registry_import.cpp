// Importing a saved registry file and reading its keys back.
#include "app/backup/registry_import.h"

#include "platform/code_page.h"
#include "platform/printable_text.h"
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "registry/reg_file_check.h"
#include "registry/reg_file_scope.h"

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

std::string ForeignKeyProblem(const std::string& file, const std::string& keyPath) {
    const auto foreign = ForeignRegSectionsInFile(file, HKEY_CURRENT_USER_KEY, keyPath);
    if (!foreign) {
        return "无法读取注册表文件";
    }
    if (foreign->empty()) {
        return {};
    }
    const TRegForeignSection& first = foreign->front();
    const std::string line = "第 " + std::to_string(first.line) + " 行";
    switch (first.breach) {
    case TRegScopeBreach::OutsideKey:
        return line + (first.deletion ? "删除注册表项“" : "写入注册表项“") +
               PrintableText(first.key) + "”，不属于“" + RootKeyName(HKEY_CURRENT_USER_KEY) + "\\" +
               PrintableText(AnsiToUtf8(keyPath)) + "”";
    case TRegScopeBreach::Malformed:
        return line + "不是有效的注册表项行：“" + PrintableText(first.key) + "”";
    case TRegScopeBreach::NulCharacter:
        return "文件中含有 NUL 字符";
    case TRegScopeBreach::CutText:
        return "UTF-16 文本被截断";
    }
    return {};
}

} // namespace bk
