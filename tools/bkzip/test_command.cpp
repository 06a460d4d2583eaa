// bkzip t: tests every entry of an archive and prints what failed, one line each.
#include "commands.h"

#include "zip/archive_test.h"

#include <cstdio>

namespace bk::bkzip {

int TestCommand(const std::vector<std::string>& arguments) {
    // Exactly one argument is accepted; extra arguments are rejected rather than ignored.
    if (arguments.size() != 1) {
        std::fputs("usage: bkzip t ARCHIVE\n", stderr);
        return kExitUsage;
    }
    const std::string& archive = arguments[0];
    ArchiveTestResult result;
    {
        // The enclosing block ends the progress bar's lifetime, and so the lambda's captured
        // reference, before any failure lines or the summary are printed.
        ProgressBar progress;
        ArchiveTestOptions options;
        options.onProgress = [&progress](int32_t percent) { progress.Show(percent); };
        result = TestArchive(SystemPath(archive), options);
    }
    // Entry failures are reported even when result.error is set, and before that archive-level
    // error.
    for (const ArchiveTestFailure& failure : result.failures) {
        ReportFailure(archive, ListedName(failure.entry) + ": " + failure.cause);
    }
    if (!result.error.empty()) {
        ReportFailure(archive, result.error);
        return kExitFailure;
    }
    // The summary is reached only without an archive-level error; any failed entry still makes the
    // exit code a failure.
    std::printf("%d entries passed, %d failed\n", result.passed,
                static_cast<int>(result.failures.size()));
    return result.failures.empty() ? kExitOk : kExitFailure;
}

} // namespace bk::bkzip
