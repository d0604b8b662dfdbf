// "Lakeside": a still mountain lake on a summer afternoon, the ground under
// the soft sprites. A sky that pales towards the horizon with a few high
// clouds, two ranges of hills fading into haze, a lake that mirrors them
// with ripples breaking the mirror towards the shore, and a grassy bank
// with a path of sand in front. Drawn in linear light at several samples a
// pixel, tone-mapped and dithered like the demo's photographs.
#include "noise.h"
#include "pictures.h"

#include <cmath>

namespace picgen {

namespace {

constexpr uint32_t kSeed = 7717;
constexpr float kHorizon = 0.56f; // the lake's far shore, as a fraction of the height

// Height of a range of hills above the horizon at x (0..1 across), in
// fractions of the picture's height.
float ridge(float x, float base, float rise, float scale, uint32_t seed)
{
    return base + rise * (0.5f + 0.6f * fbm2(x * scale, 0.5f, 5, seed)) +
           0.25f * rise * ridged2(x * scale * 2.0f, 1.5f, 3, seed + 1);
}

Vec3 sky(float u, float v)
{
    // v: 0 at the top, kHorizon at the horizon.
    const float t = clamp01(v / kHorizon);
    Vec3 c = mix(srgb(70, 120, 200), srgb(190, 215, 235), std::pow(t, 1.6f));
    const float clouds = smoothstep(0.15f, 0.7f, fbm2(u * 3.0f + 7.0f, v * 9.0f, 5, kSeed + 2));
    return mix(c, srgb(245, 245, 240), clouds * 0.75f * (1.0f - t * 0.7f));
}

// The land above the horizon seen along a ray at (u, v), or the sky.
Vec3 above(float u, float v)
{
    const float far = kHorizon - ridge(u, 0.07f, 0.12f, 2.2f, kSeed + 3);
    const float near = kHorizon - ridge(u + 0.3f, 0.01f, 0.09f, 3.5f, kSeed + 5);
    if (v >= near) {
        // Forested slopes: dark greens with the texture of tree crowns.
        const float crowns = fbm2(u * 90.0f, v * 60.0f, 3, kSeed + 7);
        const Vec3 green = mix(srgb(28, 58, 32), srgb(70, 100, 52), 0.5f + 0.5f * crowns);
        const float lit = 0.8f + 0.4f * fbm2(u * 12.0f, v * 12.0f, 3, kSeed + 6); // sunlit and shaded slopes
        return mix(green * lit, srgb(150, 175, 195), 0.12f);                      // a little haze
    }
    if (v >= far) {
        const float rock = fbm2(u * 40.0f, v * 30.0f, 4, kSeed + 8);
        // Snow on the highest crests only.
        const float crest = smoothstep(0.16f, 0.19f, kHorizon - far);
        const float snow = crest * smoothstep(0.02f, 0.0f, v - far) * smoothstep(0.3f, 0.7f, rock + 0.5f);
        const Vec3 slope = mix(srgb(80, 100, 120), srgb(130, 145, 160), 0.5f + 0.5f * rock);
        return mix(mix(slope, srgb(235, 240, 245), snow * 0.7f), srgb(175, 195, 215), 0.3f); // haze
    }
    return sky(u, v);
}

Vec3 lake(float u, float v, float shore)
{
    // Mirror about the horizon, the ripples growing towards the near shore.
    const float depth = (v - kHorizon) / (shore - kHorizon);
    const float ripple = 0.004f * (0.3f + 2.0f * depth) * noise2(u * 60.0f, v * 260.0f, kSeed + 9);
    const Vec3 mirrored = above(u + ripple * 3.0f, 2.0f * kHorizon - v + ripple);
    const Vec3 water = srgb(30, 60, 70);
    // Less of the sky is mirrored looking down into the water.
    const float fresnel = 0.85f - 0.45f * depth;
    Vec3 c = mix(water, mirrored, fresnel);
    const float glint = smoothstep(0.72f, 0.95f, noise2(u * 140.0f, v * 420.0f, kSeed + 10));
    return c + srgb(230, 230, 220) * (0.35f * glint * depth);
}

Vec3 bank(float u, float v, float shore)
{
    const float t = (v - shore) / (1.0f - shore);
    // A path of pale sand winds through the grass.
    const float pathX = 0.62f + 0.12f * std::sin(t * 4.0f) - 0.18f * t;
    const float onPath =
        smoothstep(0.06f + 0.05f * t, 0.02f, std::fabs(u - pathX) - 0.02f * fbm2(u * 30, v * 30, 2, 4));
    const float blades = fbm2(u * 220.0f, v * 60.0f, 3, kSeed + 11);
    Vec3 grass = mix(srgb(60, 95, 35), srgb(120, 150, 60), 0.5f + 0.5f * blades);
    grass = grass * (0.7f + 0.3f * t);
    const Vec3 sand = mix(srgb(190, 170, 130), srgb(160, 140, 105), 0.5f + 0.5f * fbm2(u * 80, v * 80, 3, kSeed + 12));
    return mix(grass, sand, onPath);
}

Vec3 scene(float u, float v)
{
    const float shore = 0.78f + 0.03f * fbm2(u * 6.0f, 0.2f, 3, kSeed + 13);
    if (v < kHorizon)
        return above(u, v);
    if (v < shore)
        return lake(u, v, shore);
    return bank(u, v, shore);
}

} // namespace

Image drawLakeside(int quality)
{
    const int w = 480, h = 320;
    const int n = std::max(1, quality);
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec3 sum;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    sum += scene((x + (sx + 0.5f) / n) / w, (y + (sy + 0.5f) / n) / h);
            const Vec3 linear = sum / float(n * n);
            const float dither = (unit(hash2i(x, y, kSeed)) - 0.5f);
            out.at(x, y) = toRgb(toneMap(linear, 1.6f), dither);
        }
    return out;
}

} // namespace picgen
