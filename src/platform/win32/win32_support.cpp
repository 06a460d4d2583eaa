// Win32 backend helpers: file times and DOS date-times, text to and from UTF-16.
#include "platform/win32/win32_support.h"

#include "platform/date_time.h"
#include "platform/file_handle.h"

namespace bk::win32 {

// Asks for the needed length first with a null buffer, then converts into a string of exactly that
// size; the explicit length means no terminator is counted, so the result holds no trailing null.
std::wstring ToWide(const std::string& text, UINT codePage) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), size);
    return wide;
}

std::string FromWide(const std::wstring& text, UINT codePage) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

uint32_t DosDateTimeOf(const FILETIME& utc) {
    FILETIME local{};
    WORD date = 0;
    WORD time = 0;
    // DOS times carry no zone, so the UTC time is moved to local first; either step failing, such
    // as a year before 1980, gives kInvalidDosDateTime.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
        return kInvalidDosDateTime;
    }
    // Date in the high 16 bits, time in the low: date 0x5A21 and time 0x6000 give 0x5A216000.
    return (static_cast<uint32_t>(date) << 16) | time;
}

bool FileTimeOf(uint32_t dosDateTime, FILETIME& utc) {
    // DosDateTimeToFileTime takes day 0 or month 13 without complaint; the date-time check
    // refuses what is not a real date.
    TDateTime check = 0;
    if (!TryDosDateTimeToDateTime(dosDateTime, check)) {
        // Gives callers that read GetLastError after false a reason, as the API calls below set
        // their own.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    FILETIME local{};
    // Splits the layout DosDateTimeOf builds, then turns the local result back into UTC.
    return DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16),
                                 static_cast<WORD>(dosDateTime & 0xFFFF), &local) &&
           LocalFileTimeToFileTime(&local, &utc);
}

} // namespace bk::win32
