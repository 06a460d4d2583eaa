// Whether a registry file from the backup folder names only the key it belongs to, checked
// before the elevated registry editor imports it.
#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bk {

// Why a line of the file refuses it.
enum class TRegScopeBreach {
    OutsideKey,   // a section or deletion of a key that is neither the allowed one nor below it
    Malformed,    // a line that starts with '[' but is no well-formed key line: no closing
                  // bracket, text after it, a bracket or control character inside (where the
                  // editor's reading of such a line ends cannot be told, and no key the IDE
                  // writes has one in its name), an empty part, a part of dots alone, a part
                  // with a blank at either end
    NulCharacter, // a NUL byte (or, in the UTF-16 form, a NUL character) anywhere in the file
    CutText,      // the UTF-16 form with an odd number of bytes
};

// One line that refuses the file.
struct TRegForeignSection {
    TRegScopeBreach breach = TRegScopeBreach::OutsideKey;
    size_t line = 0;       // 1-based; lines end at CR, LF or CR LF
    bool deletion = false; // "[-KEY]"
    // What the line names, UTF-8: the key between the brackets (without the '-' of a deletion)
    // for a key line, the whole line for a malformed one, empty for the file as a whole. Taken
    // from the file as it is: control characters and all, so it must be made printable before
    // it is shown.
    std::string key;
};

// Every line of the file (its bytes as read) that names a key other than root\keyPath (system
// text, one trailing backslash allowed) or one below it, or that cannot be read as a key line,
// in the order of the file; none when the file keeps to that key. Any of them refuses the whole
// file: it is not to be imported.
//
// The file is REGEDIT4 text in the ANSI code page, or, when it starts with the byte-order mark
// FF FE, UTF-16LE text ("Windows Registry Editor Version 5.00"). The check leans the safe way
// wherever the registry editor's own reading might differ, for refusing a crafted file does no
// harm and importing a foreign key does:
//  - every line whose first character other than blanks and control characters is '[' is a key
//    line, also one that follows a line ending in the '\' of hex data continued;
//  - the root is one of the full names (HKEY_CURRENT_USER, never HKCU) and key names compare as
//    whole parts between backslashes, the ASCII letters in any case and every other character
//    exactly: "...\Known Packages2" is not below "...\Known Packages", and neither is
//    "...\Known Packages \x" nor "...\Known Packages\..\Run";
//  - a NUL anywhere refuses the file (an editor reading C strings would see another file).
// No header line is required: a file without one is not imported by the editor anyway, and its
// key lines are checked all the same.
std::vector<TRegForeignSection> ForeignRegSections(std::string_view fileBytes, RegistryRoot root,
                                                   const std::string& keyPath);

// The first of them; nothing when the file keeps to its key.
std::optional<TRegForeignSection>
FirstForeignRegSection(std::string_view fileBytes, RegistryRoot root, const std::string& keyPath);

// ForeignRegSections of the file fileName; nothing when it cannot be read.
std::optional<std::vector<TRegForeignSection>> ForeignRegSectionsInFile(const std::string& fileName,
                                                                        RegistryRoot root,
                                                                        const std::string& keyPath);

} // namespace bk
