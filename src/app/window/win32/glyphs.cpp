// Button glyphs: the pictures drawn at the pixel size asked for, turned into icons with alpha.
#include "app/window/win32/glyphs.h"

#include "app/window/glyph_art.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace bk::ui {

namespace {

win32::Icon IconFromPixels(const GlyphPixels& picture) {
    const int size = picture.size;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; // top-down rows, as the picture is
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::GdiObject<HBITMAP> color(CreateDIBSection(
        win32::ScreenDc(GetDC(nullptr)).Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color) {
        return {};
    }
    // 0xAARRGGBB is the DIB's B, G, R, A byte order; the alpha is straight, as icons take it.
    std::memcpy(bits, picture.argb.data(), picture.argb.size() * sizeof(uint32_t));

    // Monochrome mask, rows padded to 16 bits; a set bit is transparent. Only where alpha is
    // ignored (a screen of 256 colours or fewer) does it decide.
    const int rowBytes = (size + 15) / 16 * 2;
    std::vector<uint8_t> mask(static_cast<size_t>(rowBytes) * size, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if ((picture.At(x, y) >> 24) == 0) {
                mask[static_cast<size_t>(y) * rowBytes + x / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    // The icon gets copies of both bitmaps.
    const win32::GdiObject<HBITMAP> maskBitmap(CreateBitmap(size, size, 1, 1, mask.data()));
    ICONINFO iconInfo{};
    iconInfo.fIcon = TRUE;
    iconInfo.hbmColor = color.Get();
    iconInfo.hbmMask = maskBitmap.Get();
    return win32::Icon(CreateIconIndirect(&iconInfo));
}

} // namespace

win32::Icon CreateBackupGlyph(int size) {
    return IconFromPixels(DrawBackupGlyph(size));
}

win32::Icon CreateRestoreGlyph(int size) {
    return IconFromPixels(DrawRestoreGlyph(size));
}

} // namespace bk::ui
