// Deterministic noise for the procedural pictures: integer hashes, gradient
// noise, fractal sums and cell noise. Everything depends only on its inputs
// and the seed, so every run draws the same pictures.
#pragma once

#include <cstdint>

namespace picgen {

uint32_t hash32(uint32_t v);
uint32_t hash2i(int x, int y, uint32_t seed);
uint32_t hash3i(int x, int y, int z, uint32_t seed);
// Uniform value in [0, 1) from a hash.
inline float unit(uint32_t h)
{
    return float(h >> 8) * (1.0f / 16777216.0f);
}

// Gradient noise, roughly in [-1, 1].
float noise2(float x, float y, uint32_t seed);
float noise3(float x, float y, float z, uint32_t seed);

// Fractal sums of gradient noise; the result stays roughly in [-1, 1].
float fbm2(float x, float y, int octaves, uint32_t seed, float gain = 0.5f, float lacunarity = 2.03f);
float fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain = 0.5f, float lacunarity = 2.03f);
// Sharp creases where the noise crosses zero, in [0, 1].
float ridged2(float x, float y, int octaves, uint32_t seed, float gain = 0.5f);

// Distance to the nearest and second nearest feature point of a jittered grid.
struct Cells
{
    float f1 = 0, f2 = 0;
    uint32_t id = 0;
};
Cells cells2(float x, float y, uint32_t seed);

// Small deterministic generator for placing things.
class Rng
{
public:
    explicit Rng(uint64_t seed)
        : m_state(seed)
    {}
    uint32_t next();
    float uniform() { return unit(next()); }
    float range(float a, float b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint64_t m_state;
};

} // namespace picgen
