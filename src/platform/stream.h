// The abstract byte stream every file, buffer and memory block of the system is read through.
#pragma once

#include <cstdint>

namespace bk {

enum SeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
    virtual ~TStream() = default;

    // Moves up to count bytes; returns how many were moved (fewer at the end or on refusal).
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Returns the new position; origin as SeekOrigin, other values are the caller's error.
    virtual int64_t Seek(int64_t offset, int origin) = 0;

    // Size and position are built on Seek, so a subclass that overrides Seek gets them right.
    virtual int64_t GetSize();
    virtual void SetSize(int64_t newSize);
    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t position) { Seek(position, soBeginning); }

    // All-or-nothing forms: raise EReadError "Stream read error" / EWriteError "Stream write
    // error" when the stream moves fewer bytes than asked.
    void ReadBuffer(void* buffer, int32_t count);
    void WriteBuffer(const void* buffer, int32_t count);

    // Copies count bytes from source (the whole of source from its start when count is 0).
    int64_t CopyFrom(TStream& source, int64_t count);
};

} // namespace bk
