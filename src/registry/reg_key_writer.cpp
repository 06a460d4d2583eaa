// The key blocks of a registry file: key lines, value lines in every data form, subkeys
// depth-first, in REGEDIT4 text or the UTF-16 form.
#include "registry/reg_key_writer.h"

#include "platform/code_page.h"
#include "platform/reg_file_text.h"
#include "platform/utf16_text.h"
#include "registry/reg_text.h"

namespace bk {

namespace {

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The data part of a value line. value is in the file's encoding: for REGEDIT4 strings in the
// ANSI code page, for the UTF-16 form in UTF-16LE, which hex(N) data then also carries.
std::string DataPart(const RegValue& value, TRegEncoding encoding) {
    switch (value.type) {
    case kRegSz: {
        // A quoted string cannot hold a line break, and stands for exactly the text and one
        // terminating zero: anything else keeps its bytes and its type in the hex(1) form.
        const bool unicode = encoding == TRegEncoding::Unicode;
        std::string text = unicode ? Utf16LeToUtf8(value.data) : value.data;
        text = text.substr(0, text.find('\0'));
        const std::string quoted =
            unicode ? Utf8ToUtf16Le(text) + std::string(2, '\0') : text + '\0';
        if (HoldsLineBreak(text) || quoted != value.data) {
            return RegHexData(RegHexPrefix(value.type), value.data);
        }
        return RegQuote(text);
    }
    case kRegDword:
        // A dword of another size than 4 bytes is no 32-bit number; its bytes are kept as
        // they are.
        if (value.data.size() == 4) {
            uint32_t number = 0;
            for (int i = 3; i >= 0; --i) {
                number = (number << 8) | static_cast<uint8_t>(value.data[static_cast<size_t>(i)]);
            }
            return RegDwordData(static_cast<int32_t>(number));
        }
        break;
    case kRegBinary:
        return RegHexData("hex:", value.data);
    default:
        break;
    }
    // Expandable strings (which a quoted string would turn into plain ones), multi-strings,
    // 64-bit numbers, typeless and other values keep bytes and type in the hex(N) form. In
    // REGEDIT4 text the bytes of hex(2) and hex(7) are in the ANSI code page, and the registry
    // editor turns them into UTF-16 on import as it does quoted strings (Wine's regedit too).
    return RegHexData(RegHexPrefix(value.type), value.data);
}

} // namespace

TRegKeyWriter::TRegKeyWriter(RegistryRoot root)
    : registry_(TRegEncoding::Unicode), rootName_(RootKeyName(root)) {
    registry_.SetRootKey(root);
}

void TRegKeyWriter::AddKey(const std::string& keyPath, bool replaceWhole) {
    ReadTree(AnsiToUtf8(keyPath), replaceWhole);
}

void TRegKeyWriter::ReadTree(const std::string& keyPath, bool replaceWhole) {
    blocks_.push_back({keyPath, replaceWhole, {}});
    registry_.CloseKey();
    if (!registry_.OpenKey(keyPath, false) && registry_.KeyUnreadable(keyPath)) {
        // Written as an empty key, it would come back on restore as one: for the package list
        // (whose block starts with the deletion line) that wipes every registration the user
        // has. A key that is there but cannot be read fails the export.
        throw ERegistryException("Cannot read registry key '" + Utf8ToAnsi(keyPath) + "'");
    }
    std::vector<std::string> valueNames;
    std::vector<std::string> keyNames;
    registry_.GetValueNames(valueNames);
    registry_.GetKeyNames(keyNames);
    for (const std::string& name : valueNames) {
        RegValue value;
        // A value that vanished since the names were read is an empty string.
        if (!registry_.ReadRawValue(name, value)) {
            value = {kRegSz, std::string(2, '\0')};
        }
        blocks_.back().values.emplace_back(name, std::move(value));
    }
    registry_.CloseKey();

    for (const std::string& keyName : keyNames) {
        ReadTree(keyPath.empty() ? keyName : keyPath + "\\" + keyName, false);
    }
}

bool TRegKeyWriter::FitsAnsiCodePage() const {
    for (const Block& block : blocks_) {
        if (!AnsiNameOf(block.path)) {
            return false;
        }
        for (const auto& [name, value] : block.values) {
            if (!AnsiNameOf(name) || UnicodeFormOf(AnsiFormOf(value)) != value) {
                return false;
            }
        }
    }
    return true;
}

std::string TRegKeyWriter::FileBytes(TRegFileForm form) const {
    const TRegEncoding encoding = form == TRegFileForm::Automatic && FitsAnsiCodePage()
                                      ? TRegEncoding::Ansi
                                      : TRegEncoding::Unicode;
    const bool ansi = encoding == TRegEncoding::Ansi;
    // Names go through AnsiNameOf's conversion where they fit; the text is assembled in the
    // file's encoding (ANSI, or UTF-8 turned into UTF-16LE at the end).
    const auto name = [&](const std::string& utf8) { return ansi ? Utf8ToAnsi(utf8) : utf8; };
    std::string text = ansi ? kRegedit4Header : kRegedit5Header;
    text += "\r\n";
    for (const Block& block : blocks_) {
        const std::string key = rootName_ + "\\" + name(block.path);
        text += "\r\n";
        // On import the deletion line takes the key away with its subkeys first, so values and
        // keys added after the export do not survive (packages registered since a backup, say).
        if (block.replaceWhole) {
            text += "[-" + key + "]\r\n";
        }
        text += "[" + key + "]\r\n";
        for (const auto& [valueName, value] : block.values) {
            text += valueName.empty() ? "@" : RegQuote(name(valueName));
            text += "=";
            text += DataPart(ansi ? AnsiFormOf(value) : value, encoding);
            text += "\r\n";
        }
    }
    if (ansi) {
        return text;
    }
    return "\xFF\xFE" + Utf8ToUtf16Le(text);
}

} // namespace bk
