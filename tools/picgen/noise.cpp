/*
 * Turns coordinates and a seed into repeatable pseudo-random values. The integer hashes are the
 * base: they pick a gradient for each grid corner, which noise2 and noise3 blend into smooth
 * noise, and cells2 uses them to place one point in each grid cell. The fractal functions add up
 * several octaves of that noise, each with its own seed, and divide by the total weight. These
 * functions keep no state, so pixels can be computed in any order; only Rng carries state from
 * call to call.
 */
#include "noise.h"

#include <cmath>

namespace picgen {

// Each step can be undone (xor with a shifted copy, multiplication by an odd number), so different
// inputs give different results. Zero maps to zero.
uint32_t hash32(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// Hashing y with the seed before x is mixed in keeps (x, y) and (y, x) apart. Negative coordinates
// simply wrap to unsigned.
uint32_t hash2i(int x, int y, uint32_t seed)
{
    return hash32(uint32_t(x) * 0x8da6b343u ^ hash32(uint32_t(y) * 0xd8163841u ^ seed * 0x9e3779b9u));
}

uint32_t hash3i(int x, int y, int z, uint32_t seed)
{
    return hash32(uint32_t(z) * 0xcb1ab31fu ^ hash2i(x, y, seed));
}

namespace {

// Runs from 0 to 1 with flat ends, fade(0.5) being 0.5, so neighbouring cells join without visible
// creases.
inline float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
inline float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Dot product of the corner's gradient with the offset from that corner, hence zero at the corner
// itself.
inline float grad2(int ix, int iy, uint32_t seed, float dx, float dy)
{
    // Eight evenly spread directions.
    static const float gx[8] = {1, -1, 0, 0, 0.7071f, -0.7071f, 0.7071f, -0.7071f};
    static const float gy[8] = {0, 0, 1, -1, 0.7071f, 0.7071f, -0.7071f, -0.7071f};
    uint32_t h = hash2i(ix, iy, seed) & 7;
    return gx[h] * dx + gy[h] * dy;
}

inline float grad3(int ix, int iy, int iz, uint32_t seed, float dx, float dy, float dz)
{
    // The twelve edge directions of a cube.
    switch (hash3i(ix, iy, iz, seed) % 12) {
    case 0:
        return dx + dy;
    case 1:
        return -dx + dy;
    case 2:
        return dx - dy;
    case 3:
        return -dx - dy;
    case 4:
        return dx + dz;
    case 5:
        return -dx + dz;
    case 6:
        return dx - dz;
    case 7:
        return -dx - dz;
    case 8:
        return dy + dz;
    case 9:
        return -dy + dz;
    case 10:
        return dy - dz;
    default:
        return -dy - dz;
    }
}

} // namespace

float noise2(float x, float y, uint32_t seed)
{
    // Floor, not a plain cast, keeps offsets in range below zero: -0.25 gives cell -1 and offset
    // 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float dx = x - fx, dy = y - fy;
    float u = fade(dx), v = fade(dy);
    float a = grad2(ix, iy, seed, dx, dy);
    float b = grad2(ix + 1, iy, seed, dx - 1, dy);
    float c = grad2(ix, iy + 1, seed, dx, dy - 1);
    float d = grad2(ix + 1, iy + 1, seed, dx - 1, dy - 1);
    // At a cell's centre, four diagonal gradients pointing inwards give 0.7071 each; the factor
    // 1.4 stretches that to about 0.99.
    return 1.4f * lerp(lerp(a, b, u), lerp(c, d, u), v);
}

float noise3(float x, float y, float z, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = int(fx), iy = int(fy), iz = int(fz);
    float dx = x - fx, dy = y - fy, dz = z - fz;
    float u = fade(dx), v = fade(dy), w = fade(dz);
    float x00 = lerp(grad3(ix, iy, iz, seed, dx, dy, dz), grad3(ix + 1, iy, iz, seed, dx - 1, dy, dz), u);
    float x10 =
        lerp(grad3(ix, iy + 1, iz, seed, dx, dy - 1, dz), grad3(ix + 1, iy + 1, iz, seed, dx - 1, dy - 1, dz), u);
    float x01 =
        lerp(grad3(ix, iy, iz + 1, seed, dx, dy, dz - 1), grad3(ix + 1, iy, iz + 1, seed, dx - 1, dy, dz - 1), u);
    float x11 = lerp(grad3(ix, iy + 1, iz + 1, seed, dx, dy - 1, dz - 1),
                     grad3(ix + 1, iy + 1, iz + 1, seed, dx - 1, dy - 1, dz - 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

// Needs at least one octave, since otherwise the final division is 0 / 0. Three octaves at gain
// 0.5 weigh 0.5 + 0.25 + 0.125 = 0.875.
float fbm2(float x, float y, int octaves, uint32_t seed, float gain, float lacunarity)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + uint32_t(i) * 1013u);
        norm += amp;
        // Rotate a little each octave so the grids do not line up.
        float nx = 0.8f * x - 0.6f * y, ny = 0.6f * x + 0.8f * y;
        x = nx * lacunarity + 17.1f;
        y = ny * lacunarity - 9.3f;
        amp *= gain;
    }
    return sum / norm;
}

float fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain, float lacunarity)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise3(x, y, z, seed + uint32_t(i) * 1013u);
        norm += amp;
        // Turns only the x-z plane; y is just scaled and shifted.
        float nx = 0.8f * x - 0.6f * z, nz = 0.6f * x + 0.8f * z;
        x = nx * lacunarity + 5.3f;
        y = y * lacunarity - 3.7f;
        z = nz * lacunarity + 11.9f;
        amp *= gain;
    }
    return sum / norm;
}

float ridged2(float x, float y, int octaves, uint32_t seed, float gain)
{
    float sum = 0, amp = 0.5f, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        float n = 1.0f - std::fabs(noise2(x, y, seed + uint32_t(i) * 7919u));
        // Squares n and scales it by the previous octave's weight, so fine detail gathers on the
        // ridges. Noise of 0.5 gives n = 0.25 and passes on a weight of 0.5.
        n *= n * weight;
        weight = std::fmin(1.0f, n * 2.0f);
        sum += amp * n;
        norm += amp;
        float nx = 0.8f * x - 0.6f * y, ny = 0.6f * x + 0.8f * y;
        x = nx * 2.03f + 3.1f;
        y = ny * 2.03f + 7.7f;
        amp *= gain;
    }
    return sum / norm;
}

Cells cells2(float x, float y, uint32_t seed)
{
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    Cells c;
    c.f1 = c.f2 = 1e9f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            uint32_t h = hash2i(ix + i, iy + j, seed);
            float px = float(ix + i) + unit(h);
            // Hashing again gives y an offset of its own; reusing h would put every point on its
            // cell's diagonal.
            float py = float(iy + j) + unit(hash32(h));
            float d = std::hypot(px - x, py - y);
            if (d < c.f1) {
                c.f2 = c.f1;
                c.f1 = d;
                // The id belongs to the nearest point's cell, so all positions around that point
                // share it.
                c.id = h;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

uint32_t Rng::next()
{
    // Split-mix step: a well spread 64-bit sequence from a counter.
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}

} // namespace picgen
