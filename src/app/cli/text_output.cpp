// Lines, the console's progress line and the code page of redirected output.
#include "app/cli/text_output.h"

#include "app/commands/texts.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/path.h"
#include "platform/printable_text.h"
#include "platform/text.h"

#include <cstdio>

namespace bk {

namespace {

// A console is taken to be this wide when it does not say.
constexpr int kDefaultColumns = 80;

// The East Asian wide and full-width ranges: Hangul Jamo, CJK radicals to Yi, Hangul
// syllables, CJK compatibility ideographs and forms, full-width forms, the supplementary
// ideographic planes.
bool IsWide(uint32_t point) {
    return (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF) ||
           (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF) ||
           (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60) ||
           (point >= 0xFFE0 && point <= 0xFFE6) || (point >= 0x20000 && point <= 0x3FFFD);
}

} // namespace

unsigned NextLineCodePage(unsigned current, bool currentHoldsLine) {
    return currentHoldsLine ? current : kUtf8CodePage;
}

size_t DisplayColumns(const std::string& utf8Text) {
    size_t columns = 0;
    for (size_t at = 0, length = 0; at < utf8Text.size(); at += length) {
        columns += IsWide(Utf8CodePointAt(utf8Text, at, length)) ? 2 : 1;
    }
    return columns;
}

std::string FitToColumns(const std::string& utf8Text, size_t columns) {
    std::string fitted;
    size_t used = 0;
    for (size_t at = 0, length = 0; at < utf8Text.size(); at += length) {
        const size_t width = IsWide(Utf8CodePointAt(utf8Text, at, length)) ? 2 : 1;
        if (used + width > columns) {
            break;
        }
        fitted.append(utf8Text, at, length);
        used += width;
    }
    fitted.append(columns - used, ' ');
    return fitted;
}

TextOutput::TextOutput(OutputDevice& device, const std::string& ownTexts, const char* lineEnd)
    : device_(device), lineEnd_(lineEnd), codePage_(device.CodePage()) {
    if (!device_.IsConsole()) {
        codePage_ = NextLineCodePage(codePage_, device_.Holds(codePage_, ownTexts));
    }
}

void TextOutput::Line(const std::string& utf8Text) {
    EndProgress();
    // The names in a line come from files and keys: a control character there would act on the
    // console or the reader's terminal (draw over a line, change colours, turn the text right to
    // left). The line's own breaks are the program's.
    const std::string text = PrintableLines(utf8Text);
    if (!device_.IsConsole()) {
        codePage_ = NextLineCodePage(codePage_, device_.Holds(codePage_, text));
    }
    device_.Write(text + lineEnd_, codePage_);
}

void TextOutput::Progress(const std::string& utf8Text) {
    if (!device_.IsConsole()) {
        return;
    }
    const int columns = device_.Columns() > 1 ? device_.Columns() : kDefaultColumns;
    // One cell short of the width: a line that fills the last cell wraps in some consoles, and
    // the next "\r" would then go back to the start of the wrapped part only.
    // One line, whatever the file's name holds: a line break would leave the "\r" that draws
    // the next one over the wrong line.
    const std::string fitted =
        FitToColumns(PrintableText(utf8Text), static_cast<size_t>(columns - 1));
    if (fitted == shown_) {
        return;
    }
    device_.Write("\r" + fitted, codePage_);
    shown_ = fitted;
}

void TextOutput::EndProgress() {
    if (shown_.empty()) {
        return;
    }
    // Built in place: GCC 12 at -O3 takes "\r" + std::string(n, ' ') for an overlapping copy.
    std::string blank = "\r";
    blank.append(DisplayColumns(shown_), ' ');
    blank += '\r';
    device_.Write(blank, codePage_);
    shown_.clear();
}

ProgressPrinter::ProgressPrinter(TextOutput& output, std::string doing)
    : output_(output), doing_(std::move(doing)) {}

ProgressPrinter::~ProgressPrinter() {
    output_.EndProgress();
}

void ProgressPrinter::Reached(const std::string& shownName) {
    place_ = shownName;
    percent_ = -1;
    file_.clear();
    if (output_.IsConsole()) {
        Draw();
    } else {
        output_.Line(Format(texts::kLabelled, doing_, shownName));
    }
}

void ProgressPrinter::Percent(int percent) {
    if (output_.IsConsole() && percent != percent_) {
        percent_ = percent;
        Draw();
    }
}

void ProgressPrinter::AtFile(const std::string& file) {
    if (output_.IsConsole()) {
        // In UTF-8 first: a double-byte ANSI name may hold a trail byte that looks like '\'.
        file_ = NamePartOf(AnsiToUtf8(file));
        Draw();
    }
}

void ProgressPrinter::JobFailed(const std::string& text) {
    output_.Line(Format(texts::kHintLine, text));
}

void ProgressPrinter::Draw() {
    std::string text = doing_ + " " + place_;
    if (percent_ >= 0) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%3d%%", percent_);
        text += std::string("  ") + percent;
    }
    if (!file_.empty()) {
        text += "  " + file_;
    }
    output_.Progress(text);
}

} // namespace bk
