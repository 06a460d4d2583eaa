// What every bkzip command shares: its signature, failures, paths, and the progress bar.
#pragma once

#include "zip/unzipper.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bk::bkzip {

// Exit statuses: success, a failure of the archive or of some entries, a bad command line.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A command gets the arguments after its own name and returns the exit status.
using Command = int (*)(const std::vector<std::string>& arguments);

int ListCommand(const std::vector<std::string>& arguments);
int TestCommand(const std::vector<std::string>& arguments);
int ExtractCommand(const std::vector<std::string>& arguments);
int AddCommand(const std::vector<std::string>& arguments);

// Prints "bkzip: <archive>: <cause>" on standard error.
void ReportFailure(const std::string& archive, const std::string& cause);

// A command-line path in the system's form (backslashes).
std::string SystemPath(const std::string& argument);

// A component set up for the command-line tool: the archive named, no message boxes (the
// engine's messages go to the given sink), no window messages, and a file without an end
// record taken as no archive at all.
void ConfigureReader(TUnZipper& reader, const std::string& archive,
                     std::vector<std::string>& messages);

// Reports, one line each, the entries a repaired directory lists but could not find the data
// of; returns how many there are.
int ReportLostEntries(const TUnZipper& reader, const std::string& archive);
// "-jN" (N from 1): the number of worker threads, -j1 for everything on one thread. True when
// the argument has that form; threads is then set.
bool ParseThreadsOption(const std::string& argument, int32_t& threads);

// A name as listed: the stored folder and name with "/" between the parts.
std::string ListedName(const TZipHeaderInfo& entry);
// The same for a name as FullName gives it.
std::string ListedName(std::string fullName);

// Draws a bar on standard error while percentages come in, when it is a terminal.
class ProgressBar {
public:
    ProgressBar();
    ~ProgressBar();
    void Show(int32_t percent);

private:
    bool enabled_;
    int32_t shown_ = -1;
};

} // namespace bk::bkzip
