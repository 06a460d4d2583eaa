// The record signatures of the ZIP format.
#pragma once

#include <cstdint>

namespace bk {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint32_t kZip64EndRecordSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;

// The signatures in use: the standard values, with the bytes the scans look for.
struct TZipSignatures {
    uint32_t central = kCentralHeaderSignature;
    uint32_t local = kLocalHeaderSignature;
    uint32_t end = kEndRecordSignature;
    // The local signature's four bytes, for the byte-wise scan of the directory repair.
    uint8_t localBytes[4] = {0x50, 0x4B, 0x03, 0x04};
    // The end signature's first byte, for the backwards search of the end record.
    uint8_t endFirstByte = 0x50;
};

const TZipSignatures& ZipSignatures();

} // namespace bk
