// The REGEDIT4 export of one key tree into a file.
#include "registry/reg_export.h"

#include "platform/exceptions.h"
#include "platform/file_replace.h"
#include "platform/memory_stream.h"
#include "registry/reg_key_writer.h"

namespace bk {

void ExportRegKey(RegistryRoot root, const std::string& keyPath, const std::string& fileName,
                  bool replaceWhole) {
    std::string path = keyPath;
    if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    TMemoryStream text;
    TRegKeyWriter writer(root, text);
    writer.WriteHeader();
    writer.WriteRegKey(path, replaceWhole);
    try {
        SaveFileReplacing(fileName, text.Bytes());
    } catch (const EFCreateError&) {
        // Silent by design: the caller cannot tell success from failure here.
    }
}

} // namespace bk
