// Button glyphs: 16 x 16 maps of palette letters turned into icons with a transparency mask.
#include "app/window/win32/glyphs.h"

#include <array>
#include <cstdint>
#include <string>

namespace bk::ui {

namespace {

constexpr int kSize = 16;
using PixelMap = std::array<std::string, kSize>;

// The 16 standard colours; '.' is transparent.
COLORREF PaletteColor(char code) {
    static const COLORREF kPalette[16] = {
        RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
        RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
        RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    int index = code <= '9' ? code - '0' : code - 'A' + 10;
    return kPalette[index & 15];
}

win32::Icon IconFromMap(const PixelMap& map) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize; // top-down rows, as the map is written
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::GdiObject<HBITMAP> color(CreateDIBSection(
        win32::ScreenDc(GetDC(nullptr)).Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color) {
        return {};
    }

    // Monochrome mask: one bit per pixel, rows padded to 16 bits; a set bit is transparent.
    uint8_t mask[kSize * 2] = {};
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            char code = map[y][x];
            if (code == '.') {
                pixels[y * kSize + x] = 0;
                mask[y * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                continue;
            }
            COLORREF c = PaletteColor(code);
            pixels[y * kSize + x] =
                0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    // The icon gets copies of both bitmaps.
    const win32::GdiObject<HBITMAP> maskBitmap(CreateBitmap(kSize, kSize, 1, 1, mask));
    ICONINFO iconInfo{};
    iconInfo.fIcon = TRUE;
    iconInfo.hbmColor = color.Get();
    iconInfo.hbmMask = maskBitmap.Get();
    return win32::Icon(CreateIconIndirect(&iconInfo));
}

} // namespace

win32::Icon CreateBackupGlyph() {
    PixelMap map;
    map.fill(std::string(kSize, '.'));
    // Each window: black frame, a navy title bar with a white dot of a button, white inside.
    // Drawn back to front, so the nearer ones cover the farther ones.
    for (int offset : {0, 3, 6}) {
        const int left = offset, top = offset, width = 10, height = 9;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                bool frame =
                    y == top || y == top + height - 1 || x == left || x == left + width - 1;
                bool title = y == top + 1 || y == top + 2;
                map[y][x] = frame ? '0' : title ? '4' : 'F';
            }
        }
        map[top + 1][left + width - 3] = 'F';
        map[top + 1][left + width - 2] = '7';
    }
    return IconFromMap(map);
}

win32::Icon CreateRestoreGlyph() {
    const PixelMap map = {
        "................", //
        ".0000...........", //
        "0778800.........", //
        "07777880........", //
        ".0777788000.....", //
        ".077777880EE....", //
        "..077778800E....", //
        "..0777780..E....", //
        "...00000...E....", //
        "...........E....", //
        "....0......E..0.", //
        "....0.....EEE.0.", //
        "....0CCCCCCCCC0.", //
        "....0CCCCCCCCC0.", //
        ".....0CCCCCCC0..", //
        "......0000000...", //
    };
    return IconFromMap(map);
}

} // namespace bk::ui
