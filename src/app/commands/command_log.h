// The command log in the backup folder: one line per step of every command.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

class CommandLog {
public:
    // The log grows to this size, then moves to "<path>.1" (replacing an older one) and starts
    // afresh.
    static constexpr int64_t kRotateAt = 1024 * 1024;

    explicit CommandLog(std::string path) : path_(std::move(path)) {}

    // Appends "<local time> | <command> | <installation> | <subject> | <outcome>" and CR LF, in
    // UTF-8 (a new file starts with the byte-order mark). installation and subject are system
    // (ANSI) text; outcome is UTF-8. A log that cannot be written is passed over: the command's own
    // work matters more than its record.
    void Append(const std::string& command, const std::string& installation,
                const std::string& subject, const std::string& outcome);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace bk
