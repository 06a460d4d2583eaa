// The export of one key tree into a registry file.
#include "registry/reg_export.h"

#include "platform/exceptions.h"
#include "platform/file_replace.h"
#include "registry/reg_key_writer.h"

namespace bk {

void ExportRegKey(RegistryRoot root, const std::string& keyPath, const std::string& fileName,
                  bool replaceWhole, TRegFileForm form) {
    std::string path = keyPath;
    if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    TRegKeyWriter writer(root);
    writer.AddKey(path, replaceWhole);
    try {
        SaveFileReplacing(fileName, writer.FileBytes(form));
    } catch (const EFCreateError&) {
        // Silent by design: the caller cannot tell success from failure here.
    }
}

} // namespace bk
