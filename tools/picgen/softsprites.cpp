// The soft sprites: small pictures with real transparency, for the example
// of alpha layers. Each is composed in premultiplied display values, so that
// a soft shadow under a soft edge blends as AlphaBlend would blend it, and
// written with straight alpha, as PNG files hold it.
//
//   a glass orb: a see-through body that grows opaque towards its rim, a
//     highlight, and a soft shadow on the ground;
//   a leaf: an opaque blade with veins and a soft, anti-aliased edge, and a
//     blurred drop shadow;
//   a cloud: soft all over, no edge at all, for a layer that fades;
//   a pebble: an opaque stone with a dark contact shadow.
#include "noise.h"
#include "pictures.h"
#include "sprite.h"

#include <cmath>

namespace picgen {

namespace {

constexpr uint32_t kSeed = 5531;

// A premultiplied pixel: colour already times alpha, display values 0..1.
struct Premul
{
    float r = 0, g = 0, b = 0, a = 0;
};

Premul paint(Vec3 colour, float alpha)
{
    return {colour.x * alpha, colour.y * alpha, colour.z * alpha, alpha};
}

class SoftCanvas
{
public:
    SoftCanvas(int w, int h)
        : m_w(w)
        , m_h(h)
        , m_px(size_t(w) * h)
    {}
    int width() const { return m_w; }
    int height() const { return m_h; }

    // p over what is at (x, y).
    void over(int x, int y, Premul p)
    {
        Premul& d = m_px[size_t(y) * m_w + x];
        const float k = 1.0f - p.a;
        d = {p.r + d.r * k, p.g + d.g * k, p.b + d.b * k, p.a + d.a * k};
    }

    // Black at alpha strength * mask (a mask of the canvas's size).
    void shadow(const std::vector<float>& mask, float strength)
    {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                over(x, y, paint({0, 0, 0}, strength * mask[size_t(y) * m_w + x]));
    }

    // Straight 8-bit pixels, each channel rounded from its own value.
    RgbaImage straight() const
    {
        RgbaImage out(m_w, m_h);
        for (size_t i = 0; i < m_px.size(); ++i) {
            const Premul& p = m_px[i];
            const auto a = uint8_t(std::lround(clamp01(p.a) * 255.0f));
            if (a == 0)
                continue;
            const float k = 1.0f / p.a;
            auto c = [&](float v) { return uint8_t(std::lround(clamp01(v * k) * 255.0f)); };
            out.px[i] = {c(p.r), c(p.g), c(p.b), a};
        }
        return out;
    }

private:
    int m_w, m_h;
    std::vector<Premul> m_px;
};

// How much of pixel (x, y) lies inside a shape (negative distances inside):
// a ramp `soft` pixels wide across the edge.
float coverage(float distance, float soft = 1.0f)
{
    return clamp01(0.5f - distance / soft);
}

// The coverage of a shape at every pixel, moved by (dx, dy).
std::vector<float> mask(int w, int h, const Sdf& shape, float dx = 0, float dy = 0)
{
    std::vector<float> m(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m[size_t(y) * w + x] = coverage(shape(x + 0.5f - dx, y + 0.5f - dy));
    return m;
}

// Three box blurs of radius r each way: close to a Gaussian.
std::vector<float> blurred(std::vector<float> m, int w, int h, int r)
{
    std::vector<float> t(m.size());
    auto pass = [&](bool bRows) {
        const int n = bRows ? w : h, lines = bRows ? h : w;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> float& { return bRows ? m[size_t(line) * w + i] : m[size_t(i) * w + line]; };
            auto to = [&](int i) -> float& { return bRows ? t[size_t(line) * w + i] : t[size_t(i) * w + line]; };
            for (int i = 0; i < n; ++i) {
                float sum = 0;
                for (int k = -r; k <= r; ++k)
                    sum += (i + k >= 0 && i + k < n) ? at(i + k) : 0.0f;
                to(i) = sum / float(2 * r + 1);
            }
        }
        m.swap(t);
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    return m;
}

} // namespace

RgbaImage drawGlassOrb()
{
    const int w = 96, h = 108;
    const float cx = 44, cy = 42, r = 32;
    SoftCanvas c(w, h);
    auto ground = [](float x, float y) { return sdf::ellipse(x, y, 50, 84, 30, 7); };
    c.shadow(blurred(mask(w, h, ground), w, h, 4), 0.55f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cover = coverage(sdf::circle(px, py, cx, cy, r));
            if (cover <= 0)
                continue;
            const float nx = (px - cx) / r, ny = (py - cy) / r;
            const float z = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
            const float rim = std::pow(1.0f - z, 2.0f);
            // Light from the upper left gathers on the far side of the glass.
            const float glow = std::exp(-((nx - 0.35f) * (nx - 0.35f) + (ny - 0.45f) * (ny - 0.45f)) * 6.0f);
            const Vec3 tint = mix(rgb(40, 150, 165), rgb(10, 60, 90), rim) + rgb(120, 220, 210) * (0.6f * glow);
            c.over(x, y, paint(tint, cover * clamp01(0.32f + 0.6f * rim + 0.25f * glow)));
            // The window of the sky on its upper left, and a small spark.
            const float spot = std::exp(-((nx + 0.38f) * (nx + 0.38f) + (ny + 0.42f) * (ny + 0.42f)) * 30.0f);
            const float spark = std::exp(-((nx - 0.5f) * (nx - 0.5f) + (ny + 0.1f) * (ny + 0.1f)) * 200.0f);
            c.over(x, y, paint({1, 1, 1}, cover * clamp01(0.95f * spot + 0.7f * spark)));
        }
    return c.straight();
}

RgbaImage drawLeaf()
{
    const int w = 104, h = 88;
    // The blade: two circles' overlap, its long axis turned by 35 degrees.
    const float angle = -35.0f * kPi / 180.0f, ca = std::cos(angle), sa = std::sin(angle);
    const float cx = 50, cy = 40;
    auto local = [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return std::pair<float, float>{dx * ca - dy * sa, dx * sa + dy * ca};
    };
    auto blade = [=](float x, float y) {
        const auto [u, v] = local(x, y);
        const float d1 = sdf::circle(u, v, 0, 34, 50), d2 = sdf::circle(u, v, 0, -34, 50);
        return std::max(d1, d2);
    };
    auto stem = [=](float x, float y) {
        const auto [u, v] = local(x, y);
        return sdf::capsule(u, v, -36, 0, -46, 3, 1.6f);
    };
    auto leaf = [=](float x, float y) { return std::min(blade(x, y), stem(x, y)); };
    SoftCanvas c(w, h);
    c.shadow(blurred(mask(w, h, leaf, 7, 8), w, h, 3), 0.45f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cover = coverage(leaf(px, py), 1.4f);
            if (cover <= 0)
                continue;
            const auto [u, v] = local(px, py);
            const float along = clamp01((u + 40.0f) / 80.0f);
            Vec3 colour = mix(rgb(60, 120, 30), rgb(150, 190, 50), along);
            // The midrib and the side veins, which run out towards the tip.
            const float rib = std::exp(-v * v * 0.6f);
            const float side = std::fabs(std::sin((u - std::fabs(v) * 1.3f) * 0.32f));
            const float vein = std::exp(-side * side * 12.0f) * smoothstep(1.0f, 4.0f, std::fabs(v));
            colour = mix(colour, rgb(200, 220, 120), 0.55f * rib + 0.15f * vein);
            colour = colour * (0.85f + 0.15f * fbm2(px * 0.15f, py * 0.15f, 3, kSeed));
            if (stem(px, py) < blade(px, py))
                colour = rgb(110, 90, 40);
            c.over(x, y, paint(colour, cover));
        }
    return c.straight();
}

RgbaImage drawCloud()
{
    const int w = 144, h = 92;
    struct Puff
    {
        float x, y, r;
    };
    const Puff puffs[] = {{40, 56, 20}, {64, 42, 26}, {92, 46, 22}, {112, 58, 16}, {74, 62, 22}, {52, 64, 16}};
    SoftCanvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Vapour: a sum of soft puffs, thinned and thickened by noise, so
            // that no puff shows an edge of its own.
            float density = 0;
            for (const Puff& p : puffs) {
                const float d2 = ((px - p.x) * (px - p.x) + (py - p.y) * (py - p.y)) / (p.r * p.r);
                density += std::exp(-1.6f * d2);
            }
            density *= 0.8f + 0.4f * fbm2(px * 0.07f, py * 0.07f, 4, kSeed + 1);
            const float alpha = 0.94f * (1.0f - std::exp(-3.0f * std::max(0.0f, density - 0.08f)));
            if (alpha < 0.5f / 255.0f)
                continue;
            // Lit from above: the thick underside is a little grey.
            const float below = clamp01((py - 34.0f) / 45.0f) * clamp01(density);
            c.over(x, y, paint(mix(rgb(255, 255, 255), rgb(190, 198, 216), below), alpha));
        }
    return c.straight();
}

RgbaImage drawPebble()
{
    const int w = 76, h = 60;
    const float cx = 36, cy = 27, rx = 28, ry = 19;
    auto stone = [=](float x, float y) {
        return sdf::ellipse(x, y, cx, cy, rx, ry) + 1.8f * fbm2(x * 0.08f, y * 0.08f, 2, kSeed + 2);
    };
    SoftCanvas c(w, h);
    c.shadow(blurred(mask(w, h, stone, 2, 5), w, h, 2), 0.6f);
    const Vec3 light = normalize({-0.5f, -0.6f, 0.62f});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cover = coverage(stone(px, py));
            if (cover <= 0)
                continue;
            const float nx = (px - cx) / rx, ny = (py - cy) / ry;
            const Vec3 n = normalize({nx, ny, std::sqrt(std::max(0.05f, 1.0f - nx * nx - ny * ny))});
            const float lit = 0.25f + 0.75f * std::max(0.0f, dot(n, light));
            const float speckle = 0.9f + 0.2f * noise2(px * 0.9f, py * 0.9f, kSeed + 3);
            c.over(x, y, paint(rgb(150, 132, 112) * (lit * speckle), cover));
        }
    return c.straight();
}

} // namespace picgen
