// Fuzzes the POSIX registry editor's REGEDIT4 import together with the export: whatever text
// is imported, exporting the hive, importing that export into an empty hive and exporting
// again must give the same text, so nothing the export writes is read back differently.
#include "platform/memory_stream.h"
#include "platform/posix/reg_file_import.h"
#include "platform/registry.h"
#include "registry/reg_key_writer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr bk::RegistryRoot kRoots[] = {bk::HKEY_CLASSES_ROOT_KEY,     bk::HKEY_CURRENT_USER_KEY,
                                       bk::HKEY_LOCAL_MACHINE_KEY,    bk::HKEY_USERS_KEY,
                                       bk::HKEY_PERFORMANCE_DATA_KEY, bk::HKEY_CURRENT_CONFIG_KEY,
                                       bk::HKEY_DYN_DATA_KEY};

std::string ExportAll() {
    bk::TMemoryStream out;
    for (bk::RegistryRoot root : kRoots) {
        bk::TRegKeyWriter writer(root, out);
        writer.WriteHeader();
        writer.WriteRegKey("");
    }
    return out.Bytes();
}

void ClearAll() {
    for (bk::RegistryRoot root : kRoots) {
        bk::TRegistry registry;
        registry.SetRootKey(root);
        std::vector<std::string> names;
        if (registry.OpenKey("", false)) {
            registry.GetKeyNames(names);
            for (const std::string& name : names) {
                registry.DeleteKey("\\" + name);
            }
            registry.GetValueNames(names);
            for (const std::string& name : names) {
                registry.DeleteValue(name);
            }
        }
    }
}

// Each root's export is a file of its own to the importer.
void ImportAll(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t next = text.find("REGEDIT4\r\n", start + 1);
        if (next == std::string::npos) {
            next = text.size();
        }
        bk::posix::ImportRegFileText(text.substr(start, next - start));
        start = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearAll();
    bk::posix::ImportRegFileText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = ExportAll();
    ClearAll();
    ImportAll(first);
    if (ExportAll() != first) {
        std::abort();
    }
    return 0;
}
