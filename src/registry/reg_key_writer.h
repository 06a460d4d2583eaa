// Writes a registry key tree, depth-first, as the key blocks of a REGEDIT4 file.
#pragma once

#include "platform/registry.h"
#include "platform/stream.h"

#include <string>

namespace bk {

class TRegKeyWriter {
public:
    // Reads below root through a registry object of its own; writes to out.
    TRegKeyWriter(RegistryRoot root, TStream& out);

    // The "REGEDIT4" line that opens a file.
    void WriteHeader();
    // One block for keyPath (an empty line, the deletion line when the caller replaces the key
    // whole on import, the key line, one line per value), then the blocks of its subkeys. A key
    // that does not exist gives its header lines only; one that exists but cannot be read raises
    // ERegistryException, like every other registry read error.
    void WriteRegKey(const std::string& keyPath, bool replaceWhole = false);

private:
    void WriteLine(const std::string& line);
    // The data part of a value line, read as its type asks.
    std::string DataPart(const std::string& name);

    TRegistry registry_;
    TStream& out_;
    std::string rootName_;
};

} // namespace bk
