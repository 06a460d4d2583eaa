// The closing message of a command, built from its report.
#include "app/commands/command_report.h"

#include "app/commands/texts.h"
#include "platform/code_page.h"
#include "platform/printable_text.h"

namespace bk {

namespace {

// between separates the lines: a notice may run over several lines itself, and a blank line
// keeps two of them apart.
void AppendSection(std::string& text, const char* heading, const std::vector<std::string>& lines,
                   const char* between = "\n") {
    // An empty list adds nothing, not even the blank line that would set it apart.
    if (lines.empty()) {
        return;
    }
    // Each section is set off from the text before it by one blank line.
    text += "\n\n";
    if (heading != nullptr) {
        text += heading;
        text += '\n';
    }
    // The separator goes only between entries, never after the last one.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += between;
        }
        text += lines[i];
    }
}

} // namespace

const TText& SkipCauseText(TJobSkipCause cause) {
    switch (cause) {
    case TJobSkipCause::Unreadable:
        return texts::kCauseUnreadable;
    case TJobSkipCause::NotReplaced:
        return texts::kCauseNotReplaced;
    case TJobSkipCause::Encrypted:
        return texts::kCauseEncrypted;
    case TJobSkipCause::Damaged:
        return texts::kCauseDamaged;
    case TJobSkipCause::ForeignName:
        return texts::kCauseForeignName;
    }
    // This line runs only when cause is none of the five listed values; such a cause is reported
    // as damaged.
    return texts::kCauseDamaged;
}

std::vector<std::string> FirstLinesCounted(const std::vector<std::string>& lines, size_t limit,
                                           const TText& more) {
    // With limit 10: 10 lines come back unchanged, while 13 lines give the first 10 and then the
    // more text formatted with "3".
    if (lines.size() <= limit) {
        return lines;
    }
    std::vector<std::string> shown(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(limit));
    shown.push_back(Format(more, std::to_string(lines.size() - limit)));
    return shown;
}

std::string ShownPath(const std::string& systemPath) {
    return PrintableText(AnsiToUtf8(systemPath));
}

std::string CommandReport::ClosingText() const {
    // The heading depends only on skips and failures; notices and information do not change it.
    std::string text = Text(Complete() ? texts::kTaskDone : texts::kTaskIncomplete);
    AppendSection(text, Text(texts::kFailedStepsHeading), failures_);
    std::vector<std::string> named;
    for (const TJobSkip& file : skipped_) {
        named.push_back(Format(SkipCauseText(file.cause), ShownPath(file.file)));
    }
    AppendSection(text, Text(texts::kSkippedFilesHeading),
                  FirstLinesCounted(named, kNamedSkips, texts::kMoreSkipped));
    // Notices have no heading and are kept apart by a blank line, because a notice may run over
    // several lines.
    AppendSection(text, nullptr, notices_, "\n\n");
    AppendSection(text, nullptr, information_);
    return text;
}

MessageIcon CommandReport::ClosingIcon() const {
    if (!Complete()) {
        return MessageIcon::Error;
    }
    // Information never affects the icon: only notices turn a complete run's icon into a warning.
    return notices_.empty() ? MessageIcon::Information : MessageIcon::Warning;
}

} // namespace bk
