// draw_sprites: draws the game's five sprites as pixel art and writes them as
// 24-bit uncompressed BMP files into one folder:
//   Ship.bmp (64 x 64, player 1, blue and silver fighter),
//   Ship2.bmp (64 x 64, player 2, red and orange claw ship),
//   Asteroid.bmp (48 x 48), Explosion.bmp (128 x 128), Bonus.bmp (32 x 32).
// The background is exactly (254, 254, 254), the game's transparent colour key;
// every drawn pixel comes from a fixed palette far from that colour, and no edge
// is blended with the background. The output is deterministic (own generator,
// fixed seeds), so a rerun gives identical bytes.
//
// Rerun from the source root after changing a picture, then commit data/*.bmp:
//   ./test.sh (or any CMake build of this tree; the tool needs no SDL)
//   build/test/tools/draw_sprites data
// The only argument is the output folder (default "data").

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

const Rgb KEY{254, 254, 254};

struct Image {
    int w, h;
    std::vector<Rgb> px;
    Image(int width, int height)
        : w(width), h(height), px(static_cast<std::size_t>(width * height), KEY) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgb get(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
    void set(int x, int y, Rgb c) {
        if (inside(x, y))
            px[static_cast<std::size_t>(y * w + x)] = c;
    }
    bool isKey(int x, int y) const { return !inside(x, y) || get(x, y) == KEY; }
};

// ---------------------------------------------------------------- BMP output

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}

bool writeBmp(const Image& img, const std::string& path) {
    const unsigned rowBytes = (static_cast<unsigned>(img.w) * 3 + 3) & ~3u;
    const unsigned dataBytes = rowBytes * static_cast<unsigned>(img.h);
    std::vector<std::uint8_t> out;
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + dataBytes);
    put32(out, 0);
    put32(out, 54);
    // BITMAPINFOHEADER
    put32(out, 40);
    put32(out, static_cast<unsigned>(img.w));
    put32(out, static_cast<unsigned>(img.h)); // positive: rows bottom-up
    put16(out, 1);                            // planes
    put16(out, 24);                           // bits per pixel
    put32(out, 0);                            // BI_RGB, uncompressed
    put32(out, dataBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            const Rgb c = img.get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (unsigned pad = static_cast<unsigned>(img.w) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// ------------------------------------------------------- deterministic noise

struct Random {
    std::uint32_t state;
    explicit Random(std::uint32_t seed) : state(seed) {}
    std::uint32_t next() { // xorshift32
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() { return (next() >> 8) / 16777216.0; } // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

double hashUnit(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x8DA6B343u) ^
                      (static_cast<std::uint32_t>(y) * 0xD8163841u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise in [0, 1).
double valueNoise(double x, double y, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hashUnit(x0, y0, seed), b = hashUnit(x0 + 1, y0, seed);
    const double c = hashUnit(x0, y0 + 1, seed), d = hashUnit(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise, roughly in [-0.5, 0.5].
double fbm(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * (valueNoise(x, y, seed + 101u * static_cast<std::uint32_t>(i)) - 0.5);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// 4 x 4 ordered-dither threshold in (0, 1).
double bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// Picks a colour from a dark-to-light ramp for a level in [0, 1], dithering
// between neighbouring tones by `dither` of a step.
Rgb fromRamp(const std::vector<Rgb>& ramp, double level, int x, int y, double dither) {
    const double n = static_cast<double>(ramp.size());
    double v = level * n + (bayer(x, y) - 0.5) * dither;
    int i = static_cast<int>(std::floor(v));
    i = std::clamp(i, 0, static_cast<int>(ramp.size()) - 1);
    return ramp[static_cast<std::size_t>(i)];
}

// ----------------------------------------------------------------- shapes

struct Pt {
    double x, y;
};

// True when the pixel centre lies inside the polygon (even-odd rule).
bool inPolygon(const std::vector<Pt>& poly, double px, double py) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt a = poly[i], b = poly[j];
        if ((a.y > py) != (b.y > py)) {
            const double xCross = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
            if (px < xCross)
                in = !in;
        }
    }
    return in;
}

// A polygon given by its right half (x >= centre), mirrored to the left about
// the vertical line x = centre. The points run from the top of the centre line
// down to the bottom of the centre line.
std::vector<Pt> mirrored(const std::vector<Pt>& rightHalf, double centre) {
    std::vector<Pt> poly = rightHalf;
    for (std::size_t i = rightHalf.size(); i-- > 0;) {
        const Pt p = rightHalf[i];
        if (p.x != centre)
            poly.push_back({2 * centre - p.x, p.y});
    }
    return poly;
}

std::vector<Pt> mirrorSide(const std::vector<Pt>& poly, double centre) {
    std::vector<Pt> out;
    for (const Pt& p : poly)
        out.push_back({2 * centre - p.x, p.y});
    return out;
}

// A mask of the pixels that belong to one part of a sprite.
using Mask = std::vector<std::uint8_t>;

Mask polygonMask(int w, int h, const std::vector<Pt>& poly) {
    Mask m(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inPolygon(poly, x + 0.5, y + 0.5))
                m[static_cast<std::size_t>(y * w + x)] = 1;
    return m;
}

Mask ellipseMask(int w, int h, double cx, double cy, double rx, double ry) {
    Mask m(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                m[static_cast<std::size_t>(y * w + x)] = 1;
        }
    return m;
}

Mask unite(Mask a, const Mask& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = a[i] | b[i];
    return a;
}

// --------------------------------------------------------- layered parts

// How a part is lit: a bevel from its outline (flat plates), or a horizontal
// cylinder across each row (fuselages, engine pods).
enum class Shade { Bevel, Cylinder };

struct Part {
    Mask mask;
    std::vector<Rgb> ramp; // dark to light; ramp[0] is the part's outline tone
    Shade shade;
    double base;  // interior level in [0, 1]
    double bevel; // bevel depth in pixels
};

// Draws parts in order (later parts cover earlier ones), lighting each from
// the top left, and gives the sprite's silhouette a dark selective outline.
void drawParts(Image& img, const std::vector<Part>& parts) {
    const int w = img.w, h = img.h;
    std::vector<int> label(static_cast<std::size_t>(w * h), -1);
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (std::size_t i = 0; i < label.size(); ++i)
            if (parts[p].mask[i])
                label[i] = static_cast<int>(p);

    auto labelAt = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? -1
                                                    : label[static_cast<std::size_t>(y * w + x)];
    };

    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        const int id = static_cast<int>(p);
        // Distance from the part's border (city block), capped at the bevel depth.
        std::vector<double> dist(static_cast<std::size_t>(w * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (labelAt(x, y) != id)
                    continue;
                int best = 99;
                for (int dy = -8; dy <= 8; ++dy)
                    for (int dx = -8; dx <= 8; ++dx)
                        if (labelAt(x + dx, y + dy) != id)
                            best = std::min(best, std::abs(dx) + std::abs(dy));
                dist[static_cast<std::size_t>(y * w + x)] = std::min<double>(best, part.bevel + 1);
            }
        auto d = [&](int x, int y) {
            return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0
                                                        : dist[static_cast<std::size_t>(y * w + x)];
        };

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (labelAt(x, y) != id)
                    continue;
                double level = part.base;
                if (part.shade == Shade::Bevel) {
                    // Height rises from the border; slopes facing up-left are lit.
                    const double gx = d(x + 1, y) - d(x - 1, y);
                    const double gy = d(x, y + 1) - d(x, y - 1);
                    level += 0.22 * (gx + gy);
                } else {
                    int left = x, right = x;
                    while (labelAt(left - 1, y) == id)
                        --left;
                    while (labelAt(right + 1, y) == id)
                        ++right;
                    const double t = (x + 0.5 - left) / (right + 1 - left); // 0..1 across the row
                    level += 0.45 - 1.3 * std::fabs(t - 0.32);
                }
                img.set(x, y, fromRamp(part.ramp, level, x, y, 0.0));
            }
    }

    // Selective outline: the silhouette's own border pixels take the part's
    // darkest tone on the shadow side and its second tone on the lit side.
    Image before = img;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int id = labelAt(x, y);
            if (id < 0)
                continue;
            const bool openUpLeft = before.isKey(x - 1, y) || before.isKey(x, y - 1);
            const bool openDownRight = before.isKey(x + 1, y) || before.isKey(x, y + 1);
            const auto& ramp = parts[static_cast<std::size_t>(id)].ramp;
            if (openDownRight)
                img.set(x, y, ramp[0]);
            else if (openUpLeft)
                img.set(x, y, ramp[1]);
        }
}

// The silhouette's border pixels take `shadow` where the background lies right of or below
// them and `lit` where it lies left of or above them.
void shadeRim(Image& img, Rgb shadow, Rgb lit) {
    const Image before = img;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            if (before.isKey(x, y))
                continue;
            if (before.isKey(x + 1, y) || before.isKey(x, y + 1))
                img.set(x, y, shadow);
            else if (before.isKey(x - 1, y) || before.isKey(x, y - 1))
                img.set(x, y, lit);
        }
}

// Paints every background pixel that the border cannot reach (4-connected)
// with `colour`, so that a sprite has no transparent holes inside its shape.
void fillEnclosedKey(Image& img, Rgb colour) {
    std::vector<std::uint8_t> outside(static_cast<std::size_t>(img.w * img.h), 0);
    std::vector<std::pair<int, int>> stack;
    auto seed = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y * img.w + x);
        if (img.isKey(x, y) && !outside[i]) {
            outside[i] = 1;
            stack.push_back({x, y});
        }
    };
    for (int x = 0; x < img.w; ++x)
        seed(x, 0), seed(x, img.h - 1);
    for (int y = 0; y < img.h; ++y)
        seed(0, y), seed(img.w - 1, y);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x > 0)
            seed(x - 1, y);
        if (x + 1 < img.w)
            seed(x + 1, y);
        if (y > 0)
            seed(x, y - 1);
        if (y + 1 < img.h)
            seed(x, y + 1);
    }
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.isKey(x, y) && !outside[static_cast<std::size_t>(y * img.w + x)])
                img.set(x, y, colour);
}

// ------------------------------------------------------------------ ships

const std::vector<Rgb> SILVER{{34, 40, 58},    {78, 88, 110},   {122, 134, 156},
                              {164, 176, 196}, {204, 212, 226}, {232, 236, 244}};
const std::vector<Rgb> BLUE{
    {10, 18, 58}, {22, 44, 120}, {34, 76, 182}, {60, 118, 230}, {110, 168, 250}};
const std::vector<Rgb> GLASS_BLUE{
    {8, 20, 48}, {16, 60, 110}, {30, 120, 180}, {90, 200, 235}, {200, 245, 255}};
const std::vector<Rgb> GUNMETAL{{20, 22, 30}, {48, 52, 64}, {84, 90, 106}, {120, 128, 146}};

const std::vector<Rgb> RED{
    {54, 8, 10}, {120, 18, 20}, {178, 34, 26}, {222, 66, 34}, {250, 120, 60}};
const std::vector<Rgb> ORANGE{
    {90, 30, 6}, {170, 70, 12}, {226, 118, 22}, {250, 164, 44}, {255, 208, 96}};
const std::vector<Rgb> GLASS_SMOKE{
    {16, 8, 22}, {40, 20, 52}, {72, 38, 88}, {120, 70, 130}, {236, 200, 255}};
const std::vector<Rgb> DARK_RED{{36, 8, 8}, {80, 16, 16}, {120, 30, 26}, {160, 48, 36}};

// An engine flame pointing down: hot core on top, cooler tip below.
void drawFlame(Image& img, double cx, double top, double halfWidth, double length,
               const std::vector<Rgb>& ramp) {
    for (int y = static_cast<int>(top); y < static_cast<int>(top + length + 1); ++y)
        for (int x = static_cast<int>(cx - halfWidth - 1);
             x <= static_cast<int>(cx + halfWidth + 1); ++x) {
            const double t = (y + 0.5 - top) / length; // 0 at the nozzle, 1 at the tip
            if (t < 0 || t > 1)
                continue;
            const double half = halfWidth * (1 - t * t);
            const double dx = std::fabs(x + 0.5 - cx);
            if (dx > half)
                continue;
            const double heat = 1.0 - t * 0.85 - (half > 0 ? dx / half : 1) * 0.35;
            img.set(x, y, fromRamp(ramp, heat, x, y, 0.0));
        }
}

const std::vector<Rgb> FLAME_BLUE{{30, 60, 200}, {60, 130, 255}, {120, 200, 255}, {200, 240, 255}};
const std::vector<Rgb> FLAME_FIRE{{170, 40, 10}, {240, 110, 20}, {255, 190, 50}, {255, 240, 150}};

// Player 1: a blue and silver fighter with a pointed fuselage, swept wings and
// two cannon pods on the wings (the pods carry the game's hit probes).
Image drawShip1() {
    const int S = 64;
    const double C = 32;
    Image img(S, S);

    const std::vector<Pt> fuselage = mirrored(
        {{32, 1}, {34.5, 6}, {36, 12}, {37, 22}, {37.5, 40}, {37, 50}, {35.5, 57}, {32, 57}}, C);
    const std::vector<Pt> wingR{{36, 23},   {41, 25}, {47, 31}, {60, 43},
                                {62.5, 51}, {61, 54}, {47, 51}, {36, 51}};
    const std::vector<Pt> podR{{44, 7},  {46.2, 11}, {47.5, 18}, {47.5, 52}, {46, 56},
                               {42, 56}, {40.5, 52}, {40.5, 18}, {41.8, 11}};
    const std::vector<Pt> finR{{37, 44}, {41, 47}, {41, 57}, {37, 55}};
    const std::vector<Pt> tipR{{56, 39}, {58, 40}, {62.5, 51}, {60.5, 53}, {58, 52}};

    Mask wings = unite(polygonMask(S, S, wingR), polygonMask(S, S, mirrorSide(wingR, C)));
    Mask pods = unite(polygonMask(S, S, podR), polygonMask(S, S, mirrorSide(podR, C)));
    Mask fins = unite(polygonMask(S, S, finR), polygonMask(S, S, mirrorSide(finR, C)));
    Mask tips = unite(polygonMask(S, S, tipR), polygonMask(S, S, mirrorSide(tipR, C)));
    Mask barrels(static_cast<std::size_t>(S * S), 0);
    for (int y = 2; y < 9; ++y)
        for (int x : {19, 20, 43, 44})
            barrels[static_cast<std::size_t>(y * S + x)] = 1;

    std::vector<Part> parts{
        {wings, BLUE, Shade::Bevel, 0.5, 2},
        {tips, SILVER, Shade::Bevel, 0.55, 1},
        {fins, BLUE, Shade::Bevel, 0.55, 1},
        {barrels, GUNMETAL, Shade::Cylinder, 0.5, 1},
        {pods, SILVER, Shade::Cylinder, 0.5, 3},
        {polygonMask(S, S, fuselage), SILVER, Shade::Cylinder, 0.55, 4},
        {ellipseMask(S, S, 32, 20, 2.7, 6.2), GLASS_BLUE, Shade::Cylinder, 0.55, 2},
    };
    drawParts(img, parts);

    // Blue stripes on the pods and the fuselage's spine behind the canopy.
    for (int y = 30; y < 48; ++y) {
        img.set(20, y, BLUE[2]);
        img.set(43, y, BLUE[2]);
    }
    for (int y = 29; y < 45; ++y)
        img.set(31, y, BLUE[3]), img.set(32, y, BLUE[2]);
    // Canopy glint.
    img.set(31, 16, GLASS_BLUE[4]);
    img.set(31, 17, GLASS_BLUE[4]);
    img.set(32, 16, GLASS_BLUE[3]);
    // Panel lines across the wings.
    for (int x = 48; x < 58; ++x)
        img.set(x, 47, BLUE[1]), img.set(63 - x, 47, BLUE[1]);
    // Navigation lights on the wingtips: green on the right, red on the left.
    img.set(60, 50, {80, 255, 120});
    img.set(3, 50, {255, 60, 60});

    // Nozzles and blue exhaust flames.
    for (int x = 29; x < 35; ++x)
        img.set(x, 57, GUNMETAL[1]);
    for (int x = 42; x < 46; ++x)
        img.set(x, 56, GUNMETAL[1]), img.set(63 - x, 56, GUNMETAL[1]);
    drawFlame(img, 32, 58, 2.6, 6, FLAME_BLUE);
    drawFlame(img, 44, 57, 1.8, 5, FLAME_BLUE);
    drawFlame(img, 20, 57, 1.8, 5, FLAME_BLUE);
    return img;
}

// Player 2: a red and orange "claw" ship: a broad hull with two forward-swept
// prongs that reach up beside the nose (the prongs carry the upper probes).
Image drawShip2() {
    const int S = 64;
    const double C = 32;
    Image img(S, S);

    const std::vector<Pt> hull = mirrored(
        {{32, 3}, {35, 8}, {38, 16}, {39.5, 28}, {40, 44}, {38.5, 54}, {35.5, 59}, {32, 59}}, C);
    const std::vector<Pt> clawR{{39, 32}, {42, 24},   {45, 5},  {48.5, 2.5}, {52.5, 11}, {57, 28},
                                {61, 42}, {62.5, 56}, {58, 60}, {50, 55},    {39, 53}};
    const std::vector<Pt> panelR{{44, 30}, {47, 17}, {50, 28}, {55, 44},
                                 {56, 52}, {50, 49}, {44, 48}};
    const std::vector<Pt> engineR{{34, 50}, {38, 50}, {38.5, 59}, {34, 60}};

    Mask claws = unite(polygonMask(S, S, clawR), polygonMask(S, S, mirrorSide(clawR, C)));
    Mask panels = unite(polygonMask(S, S, panelR), polygonMask(S, S, mirrorSide(panelR, C)));
    Mask engines = unite(polygonMask(S, S, engineR), polygonMask(S, S, mirrorSide(engineR, C)));

    std::vector<Part> parts{
        {claws, RED, Shade::Bevel, 0.62, 2},
        {panels, DARK_RED, Shade::Bevel, 0.6, 1},
        {engines, DARK_RED, Shade::Cylinder, 0.55, 2},
        {polygonMask(S, S, hull), ORANGE, Shade::Cylinder, 0.5, 4},
        {ellipseMask(S, S, 32, 22, 3.4, 5.6), GLASS_SMOKE, Shade::Cylinder, 0.3, 2},
    };
    drawParts(img, parts);

    // Orange leading edges along the outer side of each prong.
    const std::vector<Pt> edgeR{{48.6, 4.5}, {52.3, 13}, {56.3, 29}, {60, 43}, {61, 54}};
    for (std::size_t i = 0; i + 1 < edgeR.size(); ++i) {
        const Pt a = edgeR[i], b = edgeR[i + 1];
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            const double t = (y + 0.5 - a.y) / (b.y - a.y);
            const int x = static_cast<int>(a.x + t * (b.x - a.x) - 1.5);
            img.set(x, y, ORANGE[3]); // right prong, shadow side
            img.set(x - 1, y, ORANGE[2]);
            img.set(63 - x, y, ORANGE[4]); // left prong, lit side
            img.set(63 - x + 1, y, ORANGE[3]);
        }
    }

    // Dark red spine and intake slits on the hull.
    for (int y = 29; y < 50; ++y)
        img.set(31, y, RED[2]), img.set(32, y, RED[1]);
    for (int y = 32; y < 44; y += 3)
        img.set(27, y, RED[1]), img.set(36, y, RED[1]);
    // Canopy glint.
    img.set(30, 19, GLASS_SMOKE[4]);
    img.set(30, 20, GLASS_SMOKE[4]);
    img.set(31, 19, GLASS_SMOKE[3]);
    // Yellow lights on the prong tips.
    img.set(48, 5, {255, 236, 90});
    img.set(15, 5, {255, 236, 90});

    // Twin exhaust flames.
    for (int x = 34; x < 39; ++x)
        img.set(x, 59, DARK_RED[0]), img.set(63 - x, 59, DARK_RED[0]);
    drawFlame(img, 36.3, 60, 2.2, 4, FLAME_FIRE);
    drawFlame(img, 27.7, 60, 2.2, 4, FLAME_FIRE);
    drawFlame(img, 57, 59, 1.6, 4, FLAME_FIRE);
    drawFlame(img, 7, 59, 1.6, 4, FLAME_FIRE);
    return img;
}

// --------------------------------------------------------------- asteroid

const std::vector<Rgb> ROCK{{34, 28, 26},   {56, 47, 41},    {78, 66, 56},    {100, 86, 72},
                            {124, 108, 90}, {150, 132, 110}, {176, 158, 132}, {200, 184, 156}};

Image drawAsteroid() {
    const int S = 48;
    Image img(S, S);
    Random rng(0x5EED1234u);
    const double cx = 24, cy = 24.5;
    double phase[4];
    for (double& p : phase)
        p = rng.range(0, 6.2832);

    auto radius = [&](double a) {
        return 18.6 + 2.3 * std::sin(2 * a + phase[0]) + 1.3 * std::sin(3 * a + phase[1]) +
               0.9 * std::sin(5 * a + phase[2]) + 0.5 * std::sin(9 * a + phase[3]);
    };

    struct Crater {
        double x, y, r;
    };
    const Crater craters[] = {{18, 18, 5.0}, {31, 29, 6.0}, {16, 33, 3.2}, {30, 14, 2.6},
                              {36, 37, 2.4}, {23, 27, 2.2}, {10, 24, 2.0}};

    // Light from the upper left, a little from the front.
    const double lx = -0.55, ly = -0.62, lz = 0.56;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double a = std::atan2(dy, dx);
            const double r = std::sqrt(dx * dx + dy * dy);
            const double edgeNoise = 1.2 * fbm(std::cos(a) * 3 + 10, std::sin(a) * 3 + 10, 77u, 3);
            const double R = std::min(radius(a) + edgeNoise, 23.0);
            if (r > R)
                continue;
            // Two bites out of the outline make the rock less round.
            if (std::hypot(x + 0.5 - 41.0, y + 0.5 - 7.0) < 7.0 ||
                std::hypot(x + 0.5 - 4.0, y + 0.5 - 33.0) < 5.0)
                continue;
            // Sphere-like normal, slightly bumped by noise.
            double nx = dx / (R + 1), ny = dy / (R + 1);
            double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            nx += 0.4 * fbm(x * 0.25, y * 0.25, 11u, 3);
            ny += 0.4 * fbm(x * 0.25 + 40, y * 0.25 + 40, 12u, 3);
            double shade = 0.0;
            for (const Crater& c : craters) {
                const double u = (x + 0.5 - c.x) / c.r, v = (y + 0.5 - c.y) / c.r;
                const double q = std::sqrt(u * u + v * v);
                if (q < 1.0) { // bowl: tilts towards the centre, darker floor
                    nx -= 1.6 * u;
                    ny -= 1.6 * v;
                    shade -= 0.12;
                } else if (q < 1.3) { // raised rim: tilts outwards
                    nx += 0.7 * u / q;
                    ny += 0.7 * v / q;
                }
            }
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / len);
            const double texture =
                0.16 * fbm(x * 0.5 + 5, y * 0.5 + 9, 31u, 3) + 0.05 * (hashUnit(x, y, 99u) - 0.5);
            const double level = 0.2 + 0.76 * diffuse + texture + shade;
            img.set(x, y, fromRamp(ROCK, level, x, y, 0.45));
        }

    // Dark outline on the shadow side, mid tone on the lit side.
    shadeRim(img, ROCK[0], ROCK[2]);
    return img;
}

// -------------------------------------------------------------- explosion

Image drawExplosion() {
    const int S = 128;
    Image img(S, S);
    Random rng(0xB00B1E5u);
    const double cx = 64, cy = 64;

    struct Puff {
        double x, y, r;
    };
    // The fireball: a core and billows around it.
    std::vector<Puff> fire{{cx, cy, 34}};
    for (int i = 0; i < 11; ++i) {
        const double a = i * 6.2832 / 11 + rng.range(-0.25, 0.25);
        const double d = rng.range(20, 30);
        fire.push_back({cx + d * std::cos(a), cy + d * std::sin(a), rng.range(13, 20)});
    }
    // Smoke: larger, darker billows around the rim.
    std::vector<Puff> smoke;
    for (int i = 0; i < 14; ++i) {
        const double a = i * 6.2832 / 14 + rng.range(-0.2, 0.2);
        const double d = rng.range(36, 44);
        smoke.push_back({cx + d * std::cos(a), cy + d * std::sin(a), rng.range(9, 15)});
    }

    const std::vector<Rgb> fireRamp{{110, 16, 10},  {170, 30, 12},  {216, 56, 14},
                                    {242, 104, 20}, {252, 150, 32}, {255, 196, 50},
                                    {255, 232, 96}, {255, 250, 190}};
    const std::vector<Rgb> smokeRamp{{34, 28, 28}, {56, 44, 40}, {80, 60, 50}, {104, 70, 52}};

    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Warp the sample point with noise for ragged edges.
            const double wx = x + 0.5 + 7 * fbm(x * 0.06, y * 0.06, 5u, 3);
            const double wy = y + 0.5 + 7 * fbm(x * 0.06 + 30, y * 0.06 + 30, 6u, 3);
            double f = -1; // > 0 inside the fire
            for (const Puff& p : fire) {
                const double d = std::hypot(wx - p.x, wy - p.y);
                f = std::max(f, 1 - d / p.r);
            }
            double s = -1;
            for (const Puff& p : smoke) {
                const double d = std::hypot(wx - p.x, wy - p.y);
                s = std::max(s, 1 - d / p.r);
            }
            const double centre = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double turbulence = fbm(x * 0.12 + 3, y * 0.12 + 7, 21u, 4);
            if (f > 0) {
                // Heat: highest at the centre, ragged bands towards the rim.
                double heat = 0.95 - centre / 50 + 0.6 * turbulence + 0.2 * f;
                if (f < 0.1)
                    heat = std::min(heat, 0.14); // the fire's rim stays dark red
                else if (f < 0.22)
                    heat = std::min(heat, 0.3);
                img.set(x, y, fromRamp(fireRamp, heat, x, y, 0.5));
            } else if (s > 0) {
                const double level = 0.35 + 1.2 * s + 0.6 * turbulence - 0.2;
                img.set(x, y, fromRamp(smokeRamp, level, x, y, 0.5));
            }
        }

    // Flying sparks and glowing debris beyond the fireball.
    for (int i = 0; i < 18; ++i) {
        const double a = rng.range(0, 6.2832);
        const double d = rng.range(50, 60);
        const int sx = static_cast<int>(cx + d * std::cos(a));
        const int sy = static_cast<int>(cy + d * std::sin(a));
        const int size = (i % 3 == 0) ? 2 : 1;
        const Rgb c = (i % 2 == 0) ? fireRamp[5] : fireRamp[3];
        for (int yy = 0; yy < size; ++yy)
            for (int xx = 0; xx < size; ++xx)
                if (img.isKey(sx + xx, sy + yy))
                    img.set(sx + xx, sy + yy, c);
        // A short trail back towards the centre.
        for (int t = 1; t <= 3; ++t) {
            const int tx = static_cast<int>(cx + (d - t * 1.4) * std::cos(a));
            const int ty = static_cast<int>(cy + (d - t * 1.4) * std::sin(a));
            if (img.isKey(tx, ty))
                img.set(tx, ty, t == 1 ? fireRamp[2] : fireRamp[0]);
        }
    }
    return img;
}

// ------------------------------------------------------------------ bonus

Image drawBonus() {
    const int S = 32;
    Image img(S, S);
    const double cx = 16, cy = 16.6;
    const double outerR = 13.2, innerR = 5.6;
    const double pi = 3.14159265358979;

    std::vector<Pt> star;
    for (int i = 0; i < 10; ++i) {
        const double a = -pi / 2 + i * pi / 5;
        const double r = (i % 2 == 0) ? outerR : innerR;
        star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    const std::vector<Rgb> gold{{112, 48, 8},   {176, 96, 14},  {226, 150, 24},
                                {250, 196, 44}, {255, 226, 90}, {255, 246, 170}};

    // Faceted star: each point is split along its ridge into two flat facets;
    // a facet is lit by how much the outer edge it rises from faces the upper left.
    const double lightX = -0.62, lightY = -0.78;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (!inPolygon(star, px, py))
                continue;
            const double a = std::atan2(py - cy, px - cx);
            int k = static_cast<int>(std::floor((a + pi / 2) / (pi / 5)));
            k = ((k % 10) + 10) % 10;
            const Pt p0 = star[static_cast<std::size_t>(k)],
                     p1 = star[static_cast<std::size_t>((k + 1) % 10)];
            // Outward normal of the edge p0 -> p1 (the polygon runs clockwise on screen).
            double nx = p1.y - p0.y, ny = -(p1.x - p0.x);
            const double len = std::hypot(nx, ny);
            nx /= len;
            ny /= len;
            const double lit = nx * lightX + ny * lightY;
            const double level = 0.5 + 0.42 * lit;
            img.set(x, y, fromRamp(gold, level, x, y, 0.0));
        }

    // The star's rim: a deep gold on the shadow side, bright on the lit side.
    shadeRim(img, gold[1], gold[4]);

    // Highlight near the centre, on the lit side.
    const Rgb shine{255, 255, 220};
    img.set(13, 14, shine);
    img.set(14, 14, shine);
    img.set(14, 13, shine);
    img.set(13, 15, gold[5]);
    img.set(15, 13, gold[5]);
    img.set(12, 14, gold[5]);
    img.set(14, 12, gold[5]);

    // Glow: a solid warm ring hugging the star, a dotted darker ring outside it.
    const Rgb glowNear{232, 128, 24}, glowFar{150, 62, 12};
    for (int ring = 0; ring < 2; ++ring) {
        const Image before = img;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                if (!before.isKey(x, y))
                    continue;
                const bool touches = !before.isKey(x - 1, y) || !before.isKey(x + 1, y) ||
                                     !before.isKey(x, y - 1) || !before.isKey(x, y + 1);
                if (!touches)
                    continue;
                if (ring == 0)
                    img.set(x, y, glowNear);
                else if ((x + y) % 2 == 0)
                    img.set(x, y, glowFar);
            }
    }

    // The dotted ring can close off a single background pixel in a concave
    // corner; fill such pockets so that no transparent hole sits in the glow.
    fillEnclosedKey(img, glowFar);

    // Twinkles: small four-pointed sparkles in the gaps between the points.
    auto sparkle = [&](int sx, int sy, int arm) {
        img.set(sx, sy, shine);
        for (int i = 1; i <= arm; ++i) {
            const Rgb c = i == 1 ? Rgb{255, 230, 110} : Rgb{250, 170, 40};
            for (auto [dx, dy] :
                 {std::pair{i, 0}, std::pair{-i, 0}, std::pair{0, i}, std::pair{0, -i}})
                if (img.isKey(sx + dx, sy + dy))
                    img.set(sx + dx, sy + dy, c);
        }
    };
    sparkle(26, 4, 2);
    sparkle(4, 7, 1);
    sparkle(28, 25, 1);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "data";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    struct Output {
        const char* name;
        Image image;
    };
    const Output outputs[] = {
        {"Ship.bmp", drawShip1()},        {"Ship2.bmp", drawShip2()},
        {"Asteroid.bmp", drawAsteroid()}, {"Explosion.bmp", drawExplosion()},
        {"Bonus.bmp", drawBonus()},
    };
    int status = 0;
    for (const Output& o : outputs) {
        const std::string path = folder + "/" + o.name;
        if (writeBmp(o.image, path)) {
            std::printf("wrote %s (%d x %d)\n", path.c_str(), o.image.w, o.image.h);
        } else {
            std::printf("cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
