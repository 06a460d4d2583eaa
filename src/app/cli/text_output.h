// The command line's text output: whole lines, the one progress line of a console, and the code
// page of a file or a pipe, chosen so that no character ever turns into '?'.
#pragma once

#include "app/commands/commands.h"

#include <string>

namespace bk {

// Where the text goes, as TextOutput sees it: standard output, or a test's record of it.
class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // A console shows Unicode whatever its code page; a file or a pipe takes bytes.
    virtual bool IsConsole() const = 0;
    // Of a file or a pipe: the code page its reader expects.
    virtual unsigned CodePage() const = 0;
    // Whether the code page holds every character of the text (UTF-8).
    virtual bool Holds(unsigned codePage, const std::string& utf8Text) const = 0;
    // Of a console: its width in character cells; 0 when unknown.
    virtual int Columns() const = 0;
    // The text (UTF-8) as it is, in the code page for a file or a pipe.
    virtual void Write(const std::string& utf8Text, unsigned codePage) = 0;
};

// The code page the next line of a file or a pipe goes out in: the reader's own as long as it
// holds every line, UTF-8 from the first line it cannot hold on. Once UTF-8, the output stays
// UTF-8, so a reader who finds UTF-8 can read the rest as UTF-8.
unsigned NextLineCodePage(unsigned current, bool currentHoldsLine);

// How many character cells the text (UTF-8) takes in a console: two for the wide characters of
// East Asian scripts, one for the others.
size_t DisplayColumns(const std::string& utf8Text);
// The text cut to at most columns cells, never inside a character, padded with blanks to
// exactly columns cells.
std::string FitToColumns(const std::string& utf8Text, size_t columns);

class TextOutput {
public:
    // ownTexts: the program's own texts, which most lines carry. A file or a pipe whose code page
    // cannot hold them gets UTF-8 from the first line on, rather than a first few lines in one
    // encoding and the rest in another.
    TextOutput(OutputDevice& device, const std::string& ownTexts, const char* lineEnd);

    // One line (UTF-8); it takes the place of the progress line, if one is shown. Its control
    // characters but the line feeds, and its bidirectional controls, are written as escapes
    // (PrintableLines).
    void Line(const std::string& utf8Text);
    // A console: shows the text (UTF-8) as the one progress line, drawn over the last one, every
    // control character written as an escape (PrintableText). A file or a pipe gets nothing.
    void Progress(const std::string& utf8Text);
    // Takes the progress line away, if one is shown.
    void EndProgress();

    bool IsConsole() const { return device_.IsConsole(); }
    // The code page of a file or a pipe for the next line.
    unsigned CodePage() const { return codePage_; }

private:
    OutputDevice& device_;
    std::string lineEnd_;
    unsigned codePage_;
    // The progress line shown now; empty when none.
    std::string shown_;
};

// The progress of a running command as the command line shows it. A console: one line, drawn
// over and over, with what the command is at, the percentage and the file, e.g.
// "正在备份 Delphi 7  45%  SynEdit_R7.bpl". A file or a pipe: one line as the command reaches each
// installation and the system folder, e.g. "正在备份：Delphi 7". Failed jobs are printed as lines.
class ProgressPrinter : public CommandProgress {
public:
    // doing: what the command does, as the line starts ("正在备份").
    ProgressPrinter(TextOutput& output, std::string doing);
    ~ProgressPrinter() override;

    void Reached(const std::string& shownName) override;
    void Percent(int percent) override;
    void AtFile(const std::string& file) override;
    void JobFailed(const std::string& text) override;

private:
    void Draw();

    TextOutput& output_;
    std::string doing_;
    std::string place_;
    int percent_ = -1;
    std::string file_;
};

} // namespace bk
