// Little-endian field access for the fixed parts of the ZIP records.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

inline uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t GetU64(const uint8_t* p) {
    return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}

inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline void PutU64(uint8_t* p, uint64_t v) {
    PutU32(p, static_cast<uint32_t>(v));
    PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Reads the fields of a fixed record one after another, in the order the format lists them,
// so that no field's offset is written down beside the code that reads it.
class TRecordCursor {
public:
    explicit TRecordCursor(const uint8_t* at) : at_(at) {}

    uint16_t U16() { return Take<uint16_t>(GetU16(at_), 2); }
    uint32_t U32() { return Take<uint32_t>(GetU32(at_), 4); }
    uint64_t U64() { return Take<uint64_t>(GetU64(at_), 8); }
    void Skip(int bytes) { at_ += bytes; }

private:
    template <typename T> T Take(T value, int width) {
        at_ += width;
        return value;
    }

    const uint8_t* at_;
};

// Appending forms, for records whose length depends on what is present.
inline void AppendU16(std::string& out, uint16_t v) {
    uint8_t b[2];
    PutU16(b, v);
    out.append(reinterpret_cast<const char*>(b), 2);
}

inline void AppendU32(std::string& out, uint32_t v) {
    uint8_t b[4];
    PutU32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

inline void AppendU64(std::string& out, uint64_t v) {
    uint8_t b[8];
    PutU64(b, v);
    out.append(reinterpret_cast<const char*>(b), 8);
}

} // namespace bk
