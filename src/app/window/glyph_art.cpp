// The button glyphs, drawn per pixel size: the pictures are laid out on a 16-unit grid, the
// straight strokes put on whole pixels at each size, the slanted edges smoothed by coverage.
#include "app/window/glyph_art.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bk {

namespace {

struct Point {
    double x;
    double y;
};

struct Color {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// The 16-colour palette the glyphs have always used.
constexpr Color kBlack{0, 0, 0};
constexpr Color kNavy{0, 0, 128};
constexpr Color kGray{128, 128, 128};
constexpr Color kSilver{192, 192, 192};
constexpr Color kBlue{0, 0, 255};
constexpr Color kCyan{0, 255, 255};
constexpr Color kWhite{255, 255, 255};

// Samples per pixel side for the smoothed edges.
constexpr int kSamples = 8;

// The width of a line: one pixel up to 31 pixels, then one more per further 16.
int StrokeWidth(int size) {
    return std::max(1, size / 16);
}

class Canvas {
public:
    explicit Canvas(int size)
        : size_(size), scale_(size / 16.0), color_(static_cast<size_t>(size) * size * 4, 0.0) {}

    // A length of the 16-unit grid in pixels, and a grid position on the nearest whole pixel.
    double Scaled(double units) const { return units * scale_; }
    int Px(double units) const { return static_cast<int>(std::lround(units * scale_)); }

    // Whole pixels [x0, x1) x [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, Color color) {
        for (int y = std::max(0, y0); y < std::min(size_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(size_, x1); ++x) {
                Blend(x, y, color, 1.0);
            }
        }
    }

    // A polygon in pixel coordinates (pixel x spans [x, x + 1)); each pixel takes the share of
    // its sample points inside.
    void Polygon(const std::vector<Point>& points, Color color) {
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                int inside = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
                        inside += Contains(points, p) ? 1 : 0;
                    }
                }
                if (inside > 0) {
                    Blend(x, y, color, static_cast<double>(inside) / (kSamples * kSamples));
                }
            }
        }
    }

    GlyphPixels Pixels() const {
        GlyphPixels out{size_, std::vector<uint32_t>(static_cast<size_t>(size_) * size_, 0)};
        for (size_t i = 0; i < out.argb.size(); ++i) {
            const double* c = &color_[i * 4];
            const double alpha = c[3];
            if (alpha <= 0.0) {
                continue;
            }
            // Back from premultiplied to straight alpha, as icon bitmaps take it.
            auto channel = [alpha](double value) {
                return static_cast<uint32_t>(
                    std::lround(std::clamp(value / alpha, 0.0, 1.0) * 255));
            };
            out.argb[i] = (static_cast<uint32_t>(std::lround(alpha * 255)) << 24) |
                          (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
        }
        return out;
    }

private:
    static bool Contains(const std::vector<Point>& polygon, Point p) {
        bool inside = false;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Point& a = polygon[i];
            const Point& b = polygon[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside;
    }

    // Source over, in premultiplied colour.
    void Blend(int x, int y, Color color, double coverage) {
        double* c = &color_[(static_cast<size_t>(y) * size_ + x) * 4];
        const double keep = 1.0 - coverage;
        c[0] = color.r / 255.0 * coverage + c[0] * keep;
        c[1] = color.g / 255.0 * coverage + c[1] * keep;
        c[2] = color.b / 255.0 * coverage + c[2] * keep;
        c[3] = coverage + c[3] * keep;
    }

    int size_;
    double scale_;
    std::vector<double> color_; // r, g, b, a per pixel, premultiplied
};

// A convex polygon moved in by distance on every side.
std::vector<Point> Inset(const std::vector<Point>& polygon, double distance) {
    const size_t n = polygon.size();
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const double inward = area > 0 ? 1.0 : -1.0;
    // Each side as a point and a direction, moved along its inner normal.
    std::vector<Point> base(n), direction(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        direction[i] = {dx / length, dy / length};
        base[i] = {a.x - inward * direction[i].y * distance,
                   a.y + inward * direction[i].x * distance};
    }
    std::vector<Point> out(n);
    for (size_t i = 0; i < n; ++i) {
        // Where the side before corner i meets the side after it.
        const size_t before = (i + n - 1) % n;
        const Point& p = base[before];
        const Point& r = direction[before];
        const Point& q = base[i];
        const Point& s = direction[i];
        const double cross = r.x * s.y - r.y * s.x;
        const double t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / cross;
        out[i] = {p.x + t * r.x, p.y + t * r.y};
    }
    return out;
}

// At 16 pixels the pail is hand-drawn: smoothing a shape that small only blurs it.
GlyphPixels RestoreGlyph16() {
    static const char* const kMap[16] = {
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
    Canvas canvas(16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The map's letters are the picture's colours; a dot is left clear.
            static const std::pair<char, Color> kColors[] = {
                {'0', kBlack}, {'7', kSilver}, {'8', kGray}, {'C', kBlue}, {'E', kCyan}};
            for (const auto& [letter, color] : kColors) {
                if (kMap[y][x] == letter) {
                    canvas.Fill(x, y, x + 1, y + 1, color);
                }
            }
        }
    }
    return canvas.Pixels();
}

} // namespace

int GlyphSizeForDpi(int dpi) {
    return std::max(16, (16 * dpi + 48) / 96);
}

GlyphPixels DrawBackupGlyph(int size) {
    Canvas canvas(size);
    const int stroke = StrokeWidth(size);
    const int step = canvas.Px(3);
    const int width = size - 2 * step;
    const int height = size - 1 - 2 * step;
    const int titleHeight = canvas.Px(2);
    const int button = std::max(1, canvas.Px(1));
    // Each window: black frame, a navy title bar with a white button and its grey shadow,
    // white inside. Drawn back to front, so the nearer ones cover the farther ones.
    for (int offset : {0, step, 2 * step}) {
        const int left = offset, top = offset, right = offset + width, bottom = offset + height;
        canvas.Fill(left, top, right, bottom, kBlack);
        canvas.Fill(left + stroke, top + stroke, right - stroke, bottom - stroke, kWhite);
        canvas.Fill(left + stroke, top + stroke, right - stroke, top + stroke + titleHeight, kNavy);
        const int buttonTop = top + stroke + (titleHeight - button) / 2;
        const int shadowLeft = right - stroke - 1;
        canvas.Fill(shadowLeft - button, buttonTop, shadowLeft, buttonTop + button, kWhite);
        canvas.Fill(shadowLeft, buttonTop, shadowLeft + 1, buttonTop + button, kSilver);
    }
    return canvas.Pixels();
}

GlyphPixels DrawRestoreGlyph(int size) {
    if (size == 16) {
        return RestoreGlyph16();
    }
    Canvas canvas(size);
    const double stroke = StrokeWidth(size);

    // The vessel: an open box with cut lower corners, black, blue water in its lower half.
    const double left = canvas.Px(4), right = canvas.Px(15), top = canvas.Px(10);
    const double bottom = size, corner = canvas.Px(2), water = canvas.Px(12);
    const double slant = stroke * (std::sqrt(2.0) - 1); // the cut corners' inner side moves in
    const std::vector<Point> inner = {{left + stroke, bottom - corner - slant},
                                      {left + corner + slant, bottom - stroke},
                                      {right - corner - slant, bottom - stroke},
                                      {right - stroke, bottom - corner - slant}};
    canvas.Polygon({{left, top},
                    {left, bottom - corner},
                    {left + corner, bottom},
                    {right - corner, bottom},
                    {right, bottom - corner},
                    {right, top},
                    {right - stroke, top},
                    inner[3],
                    inner[2],
                    inner[1],
                    inner[0],
                    {left + stroke, top}},
                   kBlack);
    canvas.Polygon(
        {{left + stroke, water}, inner[0], inner[1], inner[2], inner[3], {right - stroke, water}},
        kBlue);

    // The stream: from the pail's lip across, then down into the vessel with a splash.
    const int streamLeft = canvas.Px(11), streamTop = canvas.Px(5), width = StrokeWidth(size);
    const int splash = static_cast<int>(water);
    canvas.Fill(canvas.Px(9), streamTop, streamLeft, streamTop + width, kCyan);
    canvas.Fill(streamLeft, streamTop, streamLeft + width, splash, kCyan);
    canvas.Fill(streamLeft - canvas.Px(1), splash - width, streamLeft + width + canvas.Px(1),
                splash, kCyan);

    // The pail, tipped 38 degrees: its bottom up left, its mouth down right over the vessel.
    const double angle = 38 * 3.14159265358979 / 180;
    const Point along{std::cos(angle), std::sin(angle)};
    const Point across{-std::sin(angle), std::cos(angle)};
    const Point base{canvas.Scaled(2.0), canvas.Scaled(2.4)};
    const double length = canvas.Scaled(7.0), baseHalf = canvas.Scaled(1.7),
                 mouthHalf = canvas.Scaled(3.0);
    const Point mouth{base.x + length * along.x, base.y + length * along.y};
    auto at = [&](const Point& centre, double half) {
        return std::pair<Point, Point>{{centre.x + half * across.x, centre.y + half * across.y},
                                       {centre.x - half * across.x, centre.y - half * across.y}};
    };
    const auto [baseLow, baseHigh] = at(base, baseHalf);
    const auto [mouthLow, mouthHigh] = at(mouth, mouthHalf);
    const std::vector<Point> pail = {baseHigh, mouthHigh, mouthLow, baseLow};
    canvas.Polygon(pail, kBlack);
    const std::vector<Point> body = Inset(pail, stroke);
    canvas.Polygon(body, kSilver);
    // The inside of the pail shows as a darker band along the mouth.
    const double band = 0.28;
    auto toward = [band](const Point& from, const Point& to) {
        return Point{from.x + (to.x - from.x) * band, from.y + (to.y - from.y) * band};
    };
    canvas.Polygon({toward(body[1], body[0]), body[1], body[2], toward(body[2], body[3])}, kGray);
    return canvas.Pixels();
}

} // namespace bk
