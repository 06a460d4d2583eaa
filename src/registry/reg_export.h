// Exporting a registry key tree to a registry file that the registry editor imports.
#pragma once

#include "platform/registry.h"
#include "registry/reg_key_writer.h"
#include "registry/reg_text.h"

#include <string>

namespace bk {

// Writes the blocks of keyPath (one trailing backslash removed) and all its subkeys below root to
// fileName: REGEDIT4 text when the ANSI code page holds every name and text of the tree, else
// (or when form asks for it) the registry editor's UTF-16 form, so that nothing comes back
// changed; see TRegKeyWriter. With replaceWhole the key's block opens with its deletion line:
// importing the file then replaces the key whole instead of adding to it.
//
// The file is replaced only once the whole export has been written: a registry read error
// (ERegistryException, which propagates; also raised for a key of the tree that exists but
// cannot be read, access denied) or a failed write (EWriteError) leaves an earlier export of the
// same name as it was, so a failed backup never destroys the last good one. A file that cannot be
// created at all is skipped silently, as the backup goes on without it.
void ExportRegKey(RegistryRoot root, const std::string& keyPath, const std::string& fileName,
                  bool replaceWhole = false, TRegFileForm form = TRegFileForm::Automatic);

} // namespace bk
