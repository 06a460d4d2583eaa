// The button pictures drawn at any pixel size, so each DPI gets its own sharp glyph rather than a
// stretched 16-pixel one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bk {

// A square picture: size x size pixels, rows top down, each 0xAARRGGBB with straight (not
// premultiplied) alpha, 0 where transparent.
struct GlyphPixels {
    int size = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * size + x]; }
};

// The glyph size for a screen's DPI: 16 pixels at 96 DPI, 20 at 120, 24 at 144, 32 at 192;
// other DPIs in proportion, never below 16.
int GlyphSizeForDpi(int dpi);

// Three cascaded windows: the backup button. Rectangles only, each edge on a whole pixel.
GlyphPixels DrawBackupGlyph(int size);
// A pail pouring into a vessel: the restore button. Hand-drawn at 16 pixels; larger, straight
// strokes on whole pixels, the tilted pail and the vessel's corners smoothed.
GlyphPixels DrawRestoreGlyph(int size);

} // namespace bk
