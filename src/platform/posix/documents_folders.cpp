// The documents folders on POSIX: stand-ins named by the variables Windows sets for them.
#include "platform/documents_folders.h"

#include "platform/environment.h"

namespace bk {

namespace {

std::string DocumentsBelow(const std::string& variable) {
    const std::string base = GetEnvVariable(variable);
    return base.empty() ? std::string() : base + "\\Documents";
}

} // namespace

std::string CommonDocumentsFolder() {
    return DocumentsBelow("PUBLIC");
}

std::string PersonalDocumentsFolder() {
    return DocumentsBelow("USERPROFILE");
}

std::string UserProfileFolder() {
    return GetEnvVariable("USERPROFILE");
}

} // namespace bk
