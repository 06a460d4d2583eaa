// Reading registry files, REGEDIT4 text in the ANSI code page and the registry editor's UTF-16
// form: key blocks and their value lines, as the registry editor reads them.
#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>
#include <vector>

namespace bk {

// One value line: a value to write, or ("name"=-) one to delete.
struct RegFileValue {
    std::string name; // empty for the default value "@"
    bool remove = false;
    RegValue value;
};

// One key line ("[path]" or "[-path]") with the value lines that follow it.
struct RegFileKey {
    RegistryRoot root = HKEY_CURRENT_USER_KEY;
    std::string path; // below the root
    bool remove = false;
    std::vector<RegFileValue> values;
};

// A whole file's key blocks, in the encoding of the file: TRegEncoding::Ansi for REGEDIT4 text,
// TRegEncoding::Unicode for the UTF-16 form (names and paths in UTF-8, data as the registry holds
// it: quoted text as UTF-16LE, hex(2) and hex(7) bytes as they are, which are UTF-16LE there).
struct RegFileText {
    TRegEncoding encoding = TRegEncoding::Ansi;
    std::vector<RegFileKey> keys;
};

// The key blocks of the file's bytes in order: "name"="text" (stored as the registry holds it,
// with its terminating zero), dword:, hex: and hex(N): data with continuation lines, "-". A line
// it cannot read is skipped, as the registry editor skips it, and so is a block whose root is
// unknown and every value line before the first key line. The file is REGEDIT4 text ("REGEDIT4"
// its first line that is not blank), or, starting with the byte-order mark FF FE, UTF-16LE text
// whose first line is "Windows Registry Editor Version 5.00"; nothing for any other.
std::optional<RegFileText> ReadRegFile(const std::string& bytes);

// The same seen through the registry's ANSI interface: for the UTF-16 form, names, paths and
// string data converted into the ANSI code page (lossy where it cannot hold them), for callers
// that compare with a registry read in TRegEncoding::Ansi. REGEDIT4 text as it is.
std::optional<std::vector<RegFileKey>> ParseRegFileText(const std::string& bytes);

// Comma-separated hexadecimal bytes of one hex data part (after "hex:" or "hex(N):", continuation
// lines joined); blanks around them are allowed, nothing else. Nothing when the text is not such.
std::optional<std::string> ParseRegHexBytes(const std::string& text);

// Whether the bytes start with the UTF-16LE byte-order mark of the registry editor's
// Unicode form.
bool IsUnicodeRegFile(const std::string& bytes);

// The first line of each form.
inline constexpr char kRegedit4Header[] = "REGEDIT4";
inline constexpr char kRegedit5Header[] = "Windows Registry Editor Version 5.00";

} // namespace bk
