// Reading REGEDIT4 text: key blocks and their value lines, as the registry editor reads them.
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

// The key blocks of the text in order: "name"="text" (stored as the registry holds it, with its
// terminating zero), dword:, hex: and hex(N): data with continuation lines, "-". A line it cannot
// read is skipped, as the registry editor skips it, and so is a block whose root is unknown and
// every value line before the first key line. Nothing when the text does not start with
// "REGEDIT4".
std::optional<std::vector<RegFileKey>> ParseRegFileText(const std::string& text);

} // namespace bk
