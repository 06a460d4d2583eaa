// Importing a saved registry file and making sure the registry holds it: the registry editor's
// exit code says little (0 after many failures, and a policy can stop it importing anything).
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// How long an import may take before it counts as failed; no wait is unbounded.
constexpr uint32_t kImportWaitMs = 60 * 1000;

// Imports the registry file (either form), waits for it at most kImportWaitMs, then reads back
// every key the file writes or deletes. Empty when the registry holds what the file gives its keys;
// otherwise why not (UTF-8): the key that differs and how, or that the import did not start or end.
std::string ImportAndCheck(const std::string& file);

// Why the registry file may not be imported as the file of keyPath (below HKEY_CURRENT_USER):
// the first line that names a key neither keyPath nor below it, or that cannot be read as a key
// line, or the file cannot be read (UTF-8, every text from the file made printable); empty when
// the file keeps to its key. An empty keyPath allows no key at all. Check the very bytes that are
// imported: a private copy, never a file another program may still change.
std::string ForeignKeyProblem(const std::string& file, const std::string& keyPath);

} // namespace bk
