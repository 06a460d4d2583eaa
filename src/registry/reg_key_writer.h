// Writes a registry key tree, depth-first, as the key blocks of a registry file: REGEDIT4 text
// when the ANSI code page holds every name and text of it, else the registry editor's UTF-16
// form, which holds them all.
#pragma once

#include "platform/registry.h"

#include <string>
#include <vector>

namespace bk {

// Which form a file is written in.
enum class TRegFileForm {
    // REGEDIT4 when the ANSI code page holds the keys exactly (the file earlier versions wrote,
    // byte for byte), the UTF-16 form when it does not.
    Automatic,
    // The UTF-16 form ("Windows Registry Editor Version 5.00", UTF-16LE with byte-order mark)
    // whatever the keys hold.
    Unicode,
};

class TRegKeyWriter {
public:
    // Reads below root through a registry object of its own, in the Unicode encoding.
    explicit TRegKeyWriter(RegistryRoot root);

    // Reads one block for keyPath (system text; the deletion line first when the caller
    // replaces the key whole on import, then the key line and one line per value), then the
    // blocks of its subkeys. A key that does not exist gives its header lines only; one that
    // exists but cannot be read raises ERegistryException, like every other registry read
    // error.
    void AddKey(const std::string& keyPath, bool replaceWhole = false);

    // Whether the ANSI code page holds every key name, value name and string value read so far
    // exactly.
    bool FitsAnsiCodePage() const;

    // The file: its first line, then for each block an empty line and the block's lines, every
    // line ended by CR LF. REGEDIT4 text in the ANSI code page, or the UTF-16 form.
    std::string FileBytes(TRegFileForm form = TRegFileForm::Automatic) const;

private:
    struct Block {
        std::string path; // UTF-8, below the root
        bool replaceWhole = false;
        std::vector<std::pair<std::string, RegValue>> values; // UTF-8 names, Unicode data
    };

    void ReadTree(const std::string& keyPath, bool replaceWhole);

    TRegistry registry_;
    std::string rootName_;
    std::vector<Block> blocks_;
};

} // namespace bk
