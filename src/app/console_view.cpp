// The command line's view: ticks by name, message boxes as printed lines.
#include "app/console_view.h"

#include "platform/code_page.h"
#include "platform/text_case.h"

namespace bk {

// Every matching entry is ticked, not just the first, so two installations shown under the same
// text are both ticked.
bool ConsoleView::Tick(const std::string& name) {
    bool found = false;
    for (Entry& entry : entries_) {
        if (SameTextAscii(entry.text, name)) {
            entry.ticked = true;
            found = true;
        }
    }
    return found;
}

void ConsoleView::TickAll() {
    for (Entry& entry : entries_) {
        entry.ticked = true;
    }
}

void ConsoleView::AddVersionEntry(const std::string& text) {
    entries_.push_back({text, false});
}

int ConsoleView::VersionEntryCount() const {
    return static_cast<int>(entries_.size());
}

std::string ConsoleView::VersionEntryText(int index) const {
    // at() throws std::out_of_range for an index outside 0 to count minus 1, rather than reading
    // past the end.
    return entries_.at(static_cast<size_t>(index)).text;
}

bool ConsoleView::IsVersionEntryTicked(int index) const {
    return entries_.at(static_cast<size_t>(index)).ticked;
}

MessageAnswer ConsoleView::ShowMessage(const std::string& text, const std::string& title,
                                       MessageIcon icon, MessageButtons buttons) {
    // Title and text are joined with a full-width colon and printed as one line.
    print_(title + "：" + text);
    if (icon == MessageIcon::Error) {
        // Only error boxes count toward Errors; questions and information boxes do not.
        ++errors_;
    }
    // Nobody is there to close the IDE and press Retry.
    return buttons == MessageButtons::RetryCancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

void ConsoleView::ShowErrorText(const std::string& systemText) {
    // The system's text is passed through AnsiToUtf8 first, since the printer takes UTF-8.
    print_("错误：" + AnsiToUtf8(systemText));
    ++errors_;
}

} // namespace bk
