// The REGEDIT4 key blocks: key lines, value lines in every data form, subkeys depth-first.
#include "registry/reg_key_writer.h"

#include "registry/reg_text.h"

#include <vector>

namespace bk {

namespace {

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

TRegKeyWriter::TRegKeyWriter(RegistryRoot root, TStream& out)
    : out_(out), rootName_(RootKeyName(root)) {
    registry_.SetRootKey(root);
}

void TRegKeyWriter::WriteHeader() {
    WriteLine("REGEDIT4");
}

void TRegKeyWriter::WriteLine(const std::string& line) {
    const std::string bytes = line + "\r\n";
    out_.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TRegKeyWriter::WriteRegKey(const std::string& keyPath, bool replaceWhole) {
    WriteLine("");
    // On import the deletion line takes the key away with its subkeys first, so values and keys
    // added after the export do not survive (packages registered since a backup, say).
    if (replaceWhole) {
        WriteLine("[-" + rootName_ + "\\" + keyPath + "]");
    }
    WriteLine("[" + rootName_ + "\\" + keyPath + "]");

    registry_.CloseKey();
    if (!registry_.OpenKey(keyPath, false) && registry_.KeyUnreadable(keyPath)) {
        // Written as an empty key, it would come back on restore as one: for the package list
        // (whose block starts with the deletion line) that wipes every registration the user
        // has. A key that is there but cannot be read fails the export.
        throw ERegistryException("Cannot read registry key '" + keyPath + "'");
    }
    std::vector<std::string> valueNames;
    std::vector<std::string> keyNames;
    registry_.GetValueNames(valueNames);
    registry_.GetKeyNames(keyNames);
    for (const std::string& name : valueNames) {
        const std::string namePart = name.empty() ? "@" : RegQuote(name);
        WriteLine(namePart + "=" + DataPart(name));
    }
    registry_.CloseKey();

    for (const std::string& keyName : keyNames) {
        WriteRegKey(keyPath.empty() ? keyName : keyPath + "\\" + keyName);
    }
}

std::string TRegKeyWriter::DataPart(const std::string& name) {
    RegValue raw;
    switch (registry_.GetDataType(name)) {
    case TRegDataType::rdString:
    case TRegDataType::rdExpandString: {
        const std::string text = registry_.ReadString(name);
        // A quoted string cannot hold a line break, and stands for exactly the text and one
        // terminating zero: anything else keeps its bytes and its type in the hex(N) form.
        if (registry_.ReadRawValue(name, raw) &&
            (HoldsLineBreak(text) || raw.data != text + '\0')) {
            return RegHexData(RegHexPrefix(raw.type), raw.data);
        }
        return RegQuote(text);
    }
    case TRegDataType::rdInteger:
        // A dword of another size than 4 bytes is no 32-bit number; its bytes are kept as
        // they are.
        if (registry_.ReadRawValue(name, raw) && raw.data.size() != 4) {
            return RegHexData(RegHexPrefix(raw.type), raw.data);
        }
        return RegDwordData(registry_.ReadInteger(name));
    case TRegDataType::rdBinary: {
        const int32_t size = registry_.GetDataSize(name);
        std::string buffer(static_cast<size_t>(size > 0 ? size : 0), '\0');
        const int32_t got = registry_.ReadBinaryData(name, buffer.data(), size > 0 ? size : 0);
        buffer.resize(static_cast<size_t>(got));
        return RegHexData("hex:", buffer);
    }
    case TRegDataType::rdUnknown:
        break;
    }
    // Multi-strings, 64-bit numbers, typeless and other values keep bytes and type in the
    // hex(N) form; a value that vanished since the names were read is an empty string.
    if (registry_.ReadRawValue(name, raw)) {
        return RegHexData(RegHexPrefix(raw.type), raw.data);
    }
    return "\"\"";
}

} // namespace bk
