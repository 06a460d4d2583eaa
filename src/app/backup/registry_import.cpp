// Importing a saved registry file and reading its keys back.
#include "app/backup/registry_import.h"

#include "language/texts.h"
#include "platform/code_page.h"
#include "platform/printable_text.h"
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "registry/reg_file_check.h"
#include "registry/reg_file_scope.h"

namespace bk {

// Runs the import, then reads the file's keys back; only the first key found to differ is
// reported, and an empty result means every key matched.
std::string ImportAndCheck(const std::string& file) {
    const RunResult run = ImportRegFile(file, kImportWaitMs);
    if (run.status == RunStatus::NotStarted) {
        return Format(texts::kRegeditNotStarted, AnsiToUtf8(file));
    }
    // A timeout is shown in whole seconds, so 60000 ms gives "60".
    if (run.status == RunStatus::TimedOut) {
        return Format(texts::kImportTimedOut, std::to_string(kImportWaitMs / 1000),
                      AnsiToUtf8(file));
    }
    // Whatever the editor answered, the registry says whether the file is in it.
    const auto mismatches = RegFileMismatches(file);
    // No result at all means the file could not be read, which is not the same as an empty list of
    // mismatches.
    if (!mismatches) {
        return Format(texts::kCannotReadRegFileNamed, AnsiToUtf8(file));
    }
    if (!mismatches->empty()) {
        const TRegKeyMismatch& first = mismatches->front();
        return Format(texts::kRegKeyMismatch, AnsiToUtf8(first.key), AnsiToUtf8(first.problem));
    }
    return {};
}

std::string ForeignKeyProblem(const std::string& file, const std::string& keyPath) {
    // Sections are checked against keyPath under HKEY_CURRENT_USER; no result means the file could
    // not be read.
    const auto foreign = ForeignRegSectionsInFile(file, HKEY_CURRENT_USER_KEY, keyPath);
    if (!foreign) {
        return Text(texts::kCannotReadRegFile);
    }
    if (foreign->empty()) {
        return {};
    }
    // Only the first offending section is reported, with its line number turned into text for the
    // message.
    const TRegForeignSection& first = foreign->front();
    const std::string line = std::to_string(first.line);
    switch (first.breach) {
    case TRegScopeBreach::OutsideKey:
        // The message tells a deletion from a write and gives the allowed key as the root's name,
        // a backslash and keyPath.
        return Format(first.deletion ? texts::kRegDeletesOutside : texts::kRegWritesOutside, line,
                      PrintableText(first.key),
                      RootKeyName(HKEY_CURRENT_USER_KEY) + "\\" +
                          PrintableText(AnsiToUtf8(keyPath)));
    case TRegScopeBreach::Malformed:
        return Format(texts::kRegMalformedLine, line, PrintableText(first.key));
    case TRegScopeBreach::NulCharacter:
        return Text(texts::kRegNulCharacter);
    case TRegScopeBreach::CutText:
        return Text(texts::kRegCutText);
    }
    // Reached only for a breach value the switch does not list, and then no problem is reported.
    return {};
}

} // namespace bk
