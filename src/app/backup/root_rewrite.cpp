// Rewriting the installation root recorded in a saved package list into the current one.
#include "app/backup/root_rewrite.h"

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/file_replace.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/temp_file.h"
#include "platform/text_case.h"
#include "registry/reg_text.h"

namespace bk {

namespace {

// The text's lines (ended by CR, LF or CR LF), each followed by CR LF.
std::string NormaliseLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result.append(text, lineStart, i - lineStart);
            result += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            lineStart = i + 1;
        }
    }
    if (lineStart < text.size()) {
        result.append(text, lineStart, std::string::npos);
        result += "\r\n";
    }
    return result;
}

// Every occurrence of pattern, found in the upper-cased text, replaced left to right without
// overlap; replaced text is not searched again.
std::string ReplaceIgnoringCase(const std::string& text, const std::string& pattern,
                                const std::string& replacement) {
    if (pattern.empty()) {
        return text;
    }
    const std::string upperText = AnsiUpperCase(text);
    const std::string upperPattern = AnsiUpperCase(pattern);
    std::string result;
    size_t from = 0;
    for (size_t at = upperText.find(upperPattern); at != std::string::npos;
         at = upperText.find(upperPattern, from)) {
        result.append(text, from, at - from);
        result += replacement;
        from = at + pattern.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    std::string bytes(static_cast<size_t>(in.GetSize()), '\0');
    in.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::string RewriteRootPath(const std::string& text, const std::string& oldRoot,
                            const std::string& newRoot, const PrefixPairs& userFolders) {
    std::string rewritten = NormaliseLineEnds(text);
    if (!newRoot.empty()) {
        rewritten = ReplaceIgnoringCase(rewritten, RegEscape(oldRoot), RegEscape(newRoot));
    }
    rewritten = RewriteRegStrings(rewritten, userFolders, AnsiCodePage());
    return NormaliseLineEnds(rewritten);
}

void ReplaceRootPath(const std::string& file, const std::string& oldRoot,
                     const std::string& newRoot, const std::string& target,
                     const PrefixPairs& userFolders) {
    SaveFileReplacing(target, RewriteRootPath(FileExists(file) ? ReadWholeFile(file) : "", oldRoot,
                                              newRoot, userFolders));
}

std::string ReplaceRootPathInTempCopy(const std::string& file, const std::string& oldRoot,
                                      const std::string& newRoot, const PrefixPairs& userFolders) {
    // The empty temporary file holds a unique name while the copy is written under it with
    // ".reg" added, so that the registry editor sees a registry file; it goes on return.
    const TempFile reserved = TempFile::In(TempFolder(), "BKR");
    if (!reserved.Created()) {
        throw EFCreateError("Cannot create a temporary file in " + TempFolder());
    }
    const std::string target = reserved.Path() + ".reg";
    ReplaceRootPath(file, oldRoot, newRoot, target, userFolders);
    return target;
}

} // namespace bk
