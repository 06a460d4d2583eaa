// The button glyphs per DPI: the size each DPI gets, the 96-DPI pictures as they have always been,
// and larger ones drawn for their size rather than stretched.
#include "app/window/glyph_art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bk {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The 16-colour palette letters the pictures were first drawn in; '.' is transparent.
uint32_t PaletteColor(char code) {
    switch (code) {
    case '0':
        return kOpaque | 0x000000;
    case '4':
        return kOpaque | 0x000080;
    case '7':
        return kOpaque | 0xC0C0C0;
    case '8':
        return kOpaque | 0x808080;
    case 'C':
        return kOpaque | 0x0000FF;
    case 'E':
        return kOpaque | 0x00FFFF;
    case 'F':
        return kOpaque | 0xFFFFFF;
    default:
        return 0;
    }
}

void ExpectPicture(const GlyphPixels& glyph, const std::vector<std::string>& map) {
    ASSERT_EQ(glyph.size, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(glyph.At(x, y), PaletteColor(map[y][x])) << "pixel " << x << ", " << y;
        }
    }
}

TEST(GlyphArt, EachDpiGetsItsOwnSize) {
    const std::vector<std::pair<int, int>> cases = {{96, 16},  {120, 20}, {144, 24}, {192, 32},
                                                    {168, 28}, {240, 40}, {72, 16},  {0, 16}};
    for (const auto& [dpi, size] : cases) {
        EXPECT_EQ(GlyphSizeForDpi(dpi), size) << dpi << " DPI";
    }
}

TEST(GlyphArt, At96DpiThePicturesAreAsTheyWere) {
    ExpectPicture(DrawBackupGlyph(16), {
                                           "0000000000......", //
                                           "0444444F70......", //
                                           "0444444440......", //
                                           "0FF0000000000...", //
                                           "0FF0444444F70...", //
                                           "0FF0444444440...", //
                                           "0FF0FF0000000000", //
                                           "0FF0FF0444444F70", //
                                           "0000FF0444444440", //
                                           "...0FF0FFFFFFFF0", //
                                           "...0FF0FFFFFFFF0", //
                                           "...0000FFFFFFFF0", //
                                           "......0FFFFFFFF0", //
                                           "......0FFFFFFFF0", //
                                           "......0000000000", //
                                           "................", //
                                       });
    ExpectPicture(DrawRestoreGlyph(16), {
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
                                        });
}

// The opaque pixels' bounds: a picture drawn for its size fills its square.
struct Bounds {
    int left, top, right, bottom;
};
Bounds OpaqueBounds(const GlyphPixels& glyph) {
    Bounds b{glyph.size, glyph.size, -1, -1};
    for (int y = 0; y < glyph.size; ++y) {
        for (int x = 0; x < glyph.size; ++x) {
            if (glyph.At(x, y) >> 24 != 0) {
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                     std::max(b.bottom, y)};
            }
        }
    }
    return b;
}

// The opaque run of a colour along a row from x on: how many pixels wide a stroke is there.
int RunWidth(const GlyphPixels& glyph, int x, int y, uint32_t color) {
    int width = 0;
    while (x + width < glyph.size && glyph.At(x + width, y) == color) {
        ++width;
    }
    return width;
}

class GlyphSizes : public testing::TestWithParam<int> {};

TEST_P(GlyphSizes, TheBackupGlyphHasWholePixelEdgesAndStrokesOfItsSize) {
    const int size = GetParam();
    const GlyphPixels glyph = DrawBackupGlyph(size);
    ASSERT_EQ(glyph.size, size);
    ASSERT_EQ(glyph.argb.size(), static_cast<size_t>(size) * size);
    // Nothing half covered: a stretched picture smears its edges.
    for (uint32_t pixel : glyph.argb) {
        const uint32_t alpha = pixel >> 24;
        ASSERT_TRUE(alpha == 0 || alpha == 255) << std::hex << pixel;
    }
    const Bounds b = OpaqueBounds(glyph);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, size - 1);
    EXPECT_GE(b.bottom, size - 2);
    // The frames stay one pixel wide up to 31 pixels, two at 32 to 47.
    const int stroke = size < 32 ? 1 : size < 48 ? 2 : 3;
    // The front window's right frame, in a row above its bottom frame.
    const int y = size - 3 - stroke;
    EXPECT_EQ(RunWidth(glyph, size - stroke, y, kOpaque), stroke);
    EXPECT_EQ(glyph.At(size - stroke - 1, y), kOpaque | 0xFFFFFF);
}

TEST_P(GlyphSizes, TheRestoreGlyphFillsItsSquareWithStraightStrokesOnWholePixels) {
    const int size = GetParam();
    const GlyphPixels glyph = DrawRestoreGlyph(size);
    ASSERT_EQ(glyph.size, size);
    // As the 16-pixel picture fills its square, to within a pixel of it: not a smaller
    // picture in the corner of a larger square.
    const Bounds b = OpaqueBounds(glyph);
    EXPECT_LE(b.left, size / 16);
    EXPECT_LE(b.top, size / 16 + 1);
    EXPECT_GE(b.right, size * 14 / 16 - 1);
    EXPECT_EQ(b.bottom, size - 1);
    const int stroke = size < 32 ? 1 : size < 48 ? 2 : 3;
    // The falling stream, half way down, right of the pail: one opaque run of its width.
    const int y = size / 2;
    int x = size * 10 / 16;
    while (x < size && glyph.At(x, y) == 0) {
        ++x;
    }
    ASSERT_LT(x, size) << "no stream in row " << y;
    EXPECT_EQ(RunWidth(glyph, x, y, kOpaque | 0x00FFFF), stroke);
    for (x += stroke; x < size; ++x) {
        EXPECT_EQ(glyph.At(x, y), 0u) << "pixel " << x << ", " << y;
    }
    // The vessel's left wall, above the water, as wide as the stroke too.
    const int wall = (size * 4 + 8) / 16;
    const int above = (size * 11 + 8) / 16;
    EXPECT_EQ(glyph.At(wall - 1, above), 0u);
    EXPECT_EQ(RunWidth(glyph, wall, above, kOpaque), stroke);
}

INSTANTIATE_TEST_SUITE_P(EveryDpi, GlyphSizes, testing::Values(16, 20, 24, 28, 32, 40, 48),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Px" + std::to_string(info.param);
                         });

} // namespace
} // namespace bk
