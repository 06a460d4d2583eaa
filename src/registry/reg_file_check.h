// Checking after an import that the registry holds what a registry file gives its keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bk {

// One key whose contents differ from what the file gives it.
struct TRegKeyMismatch {
    std::string key;     // with its root: "HKEY_CURRENT_USER\Software\..."
    std::string problem; // the first difference found: "value "x" missing", ...
};

// Reads back every key the registry file's text (either form ReadRegFile reads) writes or deletes
// and compares it with what the text, applied in order, leaves there; one entry per key that
// differs, in the order of the text.
//  - A key the text writes must exist and hold each value the text leaves in it, with its type
//    and bytes, and not hold the values the text deletes ("name"=-); other values may be there.
//  - A key the text deletes ([-KEY], itself or a key above it) and then writes again must hold
//    exactly the text's values and only the subkeys the text writes below it.
//  - A key the text deletes and does not write again must be gone.
// Key and value names match in any letter case, as in the registry. The registry is read in the
// file's encoding: for the UTF-16 form every name and text exactly. Keys and problems are
// reported in system text. Nothing when the text is no registry file (then there is nothing to
// compare with).
std::optional<std::vector<TRegKeyMismatch>> RegTextMismatches(const std::string& text);

// The same for the file fileName; nothing when it cannot be read or is no registry file.
std::optional<std::vector<TRegKeyMismatch>> RegFileMismatches(const std::string& fileName);

} // namespace bk
