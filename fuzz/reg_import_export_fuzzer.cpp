// Fuzzes the POSIX registry editor's import of both file forms together with the export: whatever
// file is imported, exporting each root (REGEDIT4 where it fits, and the UTF-16 form), importing
// that export into an empty hive and exporting again must give the same file, so nothing the
// export writes is read back differently.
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

// One file per root.
std::vector<std::string> ExportAll(bk::TRegFileForm form) {
    std::vector<std::string> files;
    for (bk::RegistryRoot root : kRoots) {
        bk::TRegKeyWriter writer(root);
        writer.AddKey("");
        files.push_back(writer.FileBytes(form));
    }
    return files;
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

void ImportAll(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        bk::posix::ImportRegFileText(file);
    }
}

void RoundTrip(bk::TRegFileForm form) {
    const std::vector<std::string> first = ExportAll(form);
    ClearAll();
    ImportAll(first);
    if (ExportAll(form) != first) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ClearAll();
    bk::posix::ImportRegFileText(input);
    RoundTrip(bk::TRegFileForm::Automatic);
    RoundTrip(bk::TRegFileForm::Unicode);
    return 0;
}
