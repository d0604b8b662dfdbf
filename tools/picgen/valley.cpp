// "Valley of Fire": a desert valley between red sandstone formations under a
// blue sky, rendered by marching rays over a height field. The sun lights the
// rock from the left; normals shade the faces, shadow rays cast the shadows,
// and distance fades everything into a pale blue haze.
#include "noise.h"
#include "pictures.h"

#include <cmath>

namespace picgen {

namespace {

constexpr uint32_t kSeed = 4127;
const Vec3 kSun = normalize({-0.66f, 0.36f, 0.40f});

// A formation placed by hand so that the picture has a composition.
struct Formation
{
    float x, z, radius, height, steep;
};

const Formation kFormations[] = {
    {-64, 108, 30, 40, 0.30f}, // the dome cluster on the left
    {-88, 134, 32, 48, 0.34f},
    {-42, 96, 18, 27, 0.28f},
    {-50, 78, 10, 13, 0.25f},
    {-22, 60, 9, 10, 0.3f},   // an outlier before it
    {72, 150, 26, 33, 0.33f}, // the wall on the right
    {98, 172, 30, 42, 0.36f},
    {52, 128, 14, 18, 0.3f},
    {8, 430, 80, 52, 0.40f},            // a butte far down the valley
    {-150, 330, 70, 60, 0.35f},         // far left cliffs
    {-10.5f, 15.5f, 3.2f, 1.7f, 0.45f}, // outcrops near the camera
    {13, 24, 2.2f, 1.1f, 0.5f},
    {4.2f, 4.6f, 1.4f, 0.42f, 0.18f}, // a flat slab at the bottom right
    {-2.8f, 3.3f, 0.7f, 0.16f, 0.6f},
};

struct Sample
{
    float h = 0;
    float rock = 0;  // 0 sand .. 1 sandstone
    float shrub = 0; // > 0 on a bush
    float stone = 0; // > 0 on a loose stone
    float wash = 0;  // 1 in the bed of the dry wash
};

float domeProfile(float u, float steep)
{
    if (u >= 1.0f)
        return 0.0f;
    return std::pow(1.0f - u * u, steep);
}

// Soft terraces: the layers of the sandstone weather back in ledges.
float terrace(float h, float step)
{
    float k = h / step;
    float f = std::floor(k);
    float t = k - f;
    float s = smoothstep(0.15f, 0.85f, t);
    return (f + mix(t, s, 0.6f)) * step;
}

Sample terrain(float x, float z, float detail)
{
    Sample s;
    // Valley floor: gentle hummocks that rise towards the sides.
    float floorH = 0.9f * fbm2(x * 0.012f, z * 0.012f, 3, kSeed) + 0.004f * std::fabs(x) * std::min(1.0f, z / 60.0f);
    if (detail < 60)
        floorH += 0.15f * fbm2(x * 0.25f, z * 0.25f, 3, kSeed + 1) + 0.45f * fbm2(x * 0.09f, z * 0.09f, 3, kSeed + 18);
    // A dry wash winds down the valley towards the camera.
    if (z > 2 && z < 220) {
        // Its course as a direction from the camera: in from the lower left, away to the middle.
        float along = -0.35f + 0.43f * smoothstep(4.0f, 60.0f, z) - 0.1f * smoothstep(60.0f, 150.0f, z);
        float centre = along * z + 0.8f * fbm2(z * 0.05f, 0.5f, 3, kSeed + 35);
        float width = 0.9f + 0.02f * z + 0.3f * noise2(z * 0.1f, 2.0f, kSeed + 36);
        s.wash = std::exp(-(x - centre) * (x - centre) / (width * width));
        floorH -= 0.3f * s.wash;
    }

    // Rock: the hand-placed formations, their outlines broken by noise, plus a
    // noise field of smaller formations further away.
    float rockH = 0;
    float wx = 16.0f * fbm2(x * 0.02f, z * 0.02f, 3, kSeed + 2);
    float wz = 16.0f * fbm2(x * 0.02f + 7.3f, z * 0.02f, 3, kSeed + 3);
    if (detail < 400) {
        wx += 4.0f * fbm2(x * 0.09f, z * 0.09f, 3, kSeed + 13);
        wz += 4.0f * fbm2(x * 0.09f + 3.1f, z * 0.09f, 3, kSeed + 14);
    }
    for (const Formation& f : kFormations) {
        float scale = f.radius / 40.0f;
        float dx = x - f.x + wx * scale, dz = z - f.z + wz * scale;
        float dist = std::hypot(dx, dz);
        float u = dist / f.radius;
        if (f.radius < 5)
            u *= 1.0f + 0.22f * noise2(std::atan2(dz, dx) * 1.7f, f.x, kSeed + 34); // a ragged outline
        if (u >= 1.0f)
            continue;
        float dome = f.height * domeProfile(u, f.steep);
        if (f.radius > 5 && detail < 500) {
            // Gullies run down the flanks from the top, and fins stand between them.
            float angle = std::atan2(dz, dx);
            float g = ridged2(angle * f.radius * 0.12f, dist * 0.06f, 3, kSeed + 15);
            float fins = 0.5f + 0.5f * noise2(angle * f.radius * 0.45f, dist * 0.15f, kSeed + 28);
            dome *= 1.0f - (0.3f * g + 0.18f * fins) * smoothstep(0.15f, 0.75f, u);
            // Knobs and saddles break up the crest.
            dome *= 0.85f + 0.25f * fbm2(x * 0.06f, z * 0.06f, 3, kSeed + 29) * smoothstep(0.6f, 0.0f, u);
        } else if (f.height < 3) {
            // Small outcrops show their thin beds as ledges.
            dome = terrace(dome, 0.13f) * 0.7f + dome * 0.3f;
        }
        rockH = std::max(rockH, dome);
    }
    float field = fbm2((x + wx) * 0.007f, (z + wz) * 0.007f, 4, kSeed + 4) * 1.8f - 0.35f +
                  0.5f * smoothstep(200.0f, 600.0f, z) + 0.35f * smoothstep(60.0f, 200.0f, std::fabs(x - 8.0f));
    field *= smoothstep(120.0f, 260.0f, z + std::fabs(x) * 0.8f);
    if (field > 0)
        rockH = std::max(rockH, 55.0f * std::pow(smoothstep(0.0f, 0.45f, field), 0.5f));

    if (rockH > 0) {
        // Weathering: gullies and rounded knobs, then ledges along the layers.
        float gully = ridged2(x * 0.035f, z * 0.035f, detail < 300 ? 4 : 2, kSeed + 5);
        rockH *= 0.78f + 0.3f * gully;
        if (detail < 200)
            rockH += 0.5f * fbm2(x * 0.3f, z * 0.3f, 3, kSeed + 6) * smoothstep(0.0f, 2.0f, rockH);
        rockH = terrace(rockH, 2.6f) * 0.55f + rockH * 0.45f;
        if (detail < 100) {
            // Joints split the rock into blocks, and its skin is rough.
            Cells c = cells2(x * 0.8f + 0.3f * rockH, z * 0.8f, kSeed + 24);
            float crack = 1.0f - smoothstep(0.0f, 0.1f, c.f2 - c.f1);
            float skin = smoothstep(0.0f, 0.3f, rockH);
            rockH += skin * (0.07f * fbm2(x * 3.0f, z * 3.0f, 3, kSeed + 25) - 0.22f * crack);
        }
        s.rock = smoothstep(0.02f, 0.25f, rockH);
    }

    // Low hills closing the far end of the valley floor.
    float hills =
        smoothstep(280.0f, 650.0f, z) * (8.0f + 26.0f * (0.5f + 0.5f * fbm2(x * 0.006f, z * 0.006f, 4, kSeed + 27)));
    rockH = std::max(rockH, hills);

    // Far mountains behind the valley.
    float far = smoothstep(700.0f, 2200.0f, z);
    float mountains = 0;
    if (far > 0)
        mountains = far * (120.0f + 260.0f * ridged2(x * 0.0011f + 3.0f, z * 0.0011f, 5, kSeed + 7));

    s.h = floorH + std::max(rockH, mountains);
    if (mountains > rockH)
        s.rock = std::max(s.rock, smoothstep(5.0f, 40.0f, mountains));

    if (detail < 200 && s.rock < 0.5f) {
        // Bushes on a jittered grid, more of them near the camera.
        const float cell = 3.4f;
        int cx = int(std::floor(x / cell)), cz = int(std::floor(z / cell));
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                uint32_t hsh = hash2i(cx + i, cz + j, kSeed + 8);
                if (unit(hsh) > 0.26f)
                    continue;
                float px = (cx + i + unit(hash32(hsh))) * cell, pz = (cz + j + unit(hash32(hsh + 1))) * cell;
                float r = 0.3f + 0.55f * unit(hash32(hsh + 2));
                float dx = x - px, dz = z - pz;
                float d = std::hypot(dx, dz);
                if (d > r * 1.3f)
                    continue;
                float lobes = 0.82f + 0.3f * noise2(std::atan2(dz, dx) * 1.6f, float(hsh % 97), kSeed + 9);
                float u = d / (r * lobes);
                if (u < 1) {
                    float twigs =
                        noise2(x * 7.0f, z * 7.0f, kSeed + 10) + 0.5f * noise2(x * 19.0f, z * 19.0f, kSeed + 16);
                    if (twigs < -0.35f + 0.6f * u * u)
                        continue;
                    float bush = r * (0.85f + 0.3f * unit(hash32(hsh + 3))) * std::sqrt(1 - u * u);
                    bush *= 0.8f + 0.3f * twigs;
                    if (floorH + bush > s.h) {
                        s.h = floorH + bush;
                        s.shrub = 1.0f + float(hsh % 5);
                    }
                }
            }
    }
    if (detail < 150 && s.rock < 0.5f) {
        // Boulders of sandstone fallen from the formations.
        const float cell = 9.0f;
        int cx = int(std::floor(x / cell)), cz = int(std::floor(z / cell));
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                uint32_t hsh = hash2i(cx + i, cz + j, kSeed + 19);
                if (unit(hsh) > 0.2f)
                    continue;
                float px = (cx + i + unit(hash32(hsh))) * cell, pz = (cz + j + unit(hash32(hsh + 1))) * cell;
                float r = 0.35f + 1.1f * unit(hash32(hsh + 2));
                float dx = x - px, dz = z - pz;
                float ang = std::atan2(dz, dx);
                float rough = 1.0f + 0.3f * noise2(ang * 1.1f, float(hsh % 83), kSeed + 22);
                float u = std::hypot(dx, dz) / (r * rough);
                if (u < 1) {
                    float boulder = r * 0.7f * std::pow(1 - u * u, 0.4f);
                    boulder *= 1.0f + 0.15f * noise2(x * 4.0f, z * 4.0f, kSeed + 23) +
                               0.08f * noise2(x * 11.0f, z * 11.0f, kSeed + 26);
                    if (floorH + boulder > s.h) {
                        s.h = floorH + boulder;
                        s.rock = 1.0f;
                        s.shrub = 0;
                    }
                }
            }
    }
    if (detail < 80 && s.rock < 0.5f) {
        // Loose stones.
        const float cell = 1.3f;
        int cx = int(std::floor(x / cell)), cz = int(std::floor(z / cell));
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                uint32_t hsh = hash2i(cx + i, cz + j, kSeed + 11);
                if (unit(hsh) > 0.3f)
                    continue;
                float px = (cx + i + unit(hash32(hsh))) * cell, pz = (cz + j + unit(hash32(hsh + 1))) * cell;
                float r = 0.04f + 0.24f * std::pow(unit(hash32(hsh + 2)), 3.0f);
                float ang = std::atan2(z - pz, x - px);
                float rough = 1.0f + 0.25f * noise2(ang * 1.3f, float(hsh % 61), kSeed + 17);
                float u = std::hypot((x - px) / r, (z - pz) / (r * 0.8f)) / rough;
                if (u < 1) {
                    float stone = r * 0.55f * std::sqrt(1 - u * u);
                    if (floorH + stone > s.h) {
                        s.h = floorH + stone;
                        s.stone = 1.0f + float(hsh % 7);
                        s.shrub = 0;
                    }
                }
            }
    }
    if (detail < 25) {
        // Grit and ripples in the sand right before the camera.
        s.h += 0.01f * noise2(x * 9.0f, z * 9.0f, kSeed + 12) +
               0.02f * std::sin(x * 5.0f + z * 2.2f + 4.0f * noise2(x * 0.4f, z * 0.4f, kSeed + 48));
    }
    return s;
}

float heightAt(float x, float z, float detail)
{
    return terrain(x, z, detail).h;
}

Vec3 skyColour(const Vec3& d)
{
    float up = std::max(d.y, 0.0f);
    Vec3 zenith = srgb(38, 92, 178);
    Vec3 horizon = srgb(168, 196, 222);
    Vec3 c = mix(horizon, zenith, std::pow(up, 0.55f));
    float sunAmount = std::max(0.0f, dot(d, kSun));
    c += srgb(255, 236, 200) * (0.35f * std::pow(sunAmount, 6.0f));
    // Soft clouds on a layer high above.
    if (d.y > 0.01f) {
        float t = 1800.0f / d.y;
        float px = d.x * t, pz = d.z * t;
        float n = fbm2(px * 0.00045f + 2.0f, pz * 0.00045f, 6, kSeed + 20);
        float wisp = fbm2(px * 0.002f, pz * 0.0006f, 4, kSeed + 21);
        float density = smoothstep(0.02f, 0.45f, n + 0.25f * wisp - 0.05f);
        density *= smoothstep(0.02f, 0.15f, d.y);
        // Light side towards the sun, grey bellies underneath.
        float lit = smoothstep(
            -0.2f, 0.5f, n - fbm2(px * 0.00045f + 2.0f + kSun.x * 0.2f, pz * 0.00045f + kSun.z * 0.2f, 4, kSeed + 20));
        Vec3 cloud = mix(srgb(178, 186, 200), srgb(255, 252, 246), 0.55f + 0.45f * lit);
        c = mix(c, cloud * 1.05f, density * 0.9f);
    }
    return c;
}

Vec3 fog(const Vec3& colour, float t, const Vec3& dir)
{
    float amount = 1.0f - std::exp(-t * 0.00062f);
    Vec3 haze = mix(srgb(164, 188, 214), srgb(214, 206, 196), 0.4f * std::max(0.0f, dot(dir, kSun)));
    // Dust low over the ground warms the haze at the horizon.
    haze = mix(haze, srgb(196, 170, 150), 0.45f * smoothstep(0.06f, 0.0f, std::fabs(dir.y)));
    return mix(colour, haze, amount);
}

// The colour of the sandstone layer at height y: reds and oranges with pale bands.
Vec3 strata(float y, float x, float z)
{
    // Cross-bedding: the layers wave and dip a little differently from place to place.
    float warp = 3.0f * fbm2(x * 0.015f, z * 0.015f, 4, kSeed + 30) + 0.06f * x * std::sin(z * 0.01f) +
                 0.4f * std::sin(x * 0.3f + z * 0.2f);
    float v = y + warp;
    float band = 0.5f + 0.5f * std::sin(v * 1.9f + 2.0f * std::sin(v * 0.37f));
    float fine = 0.5f + 0.5f * std::sin(v * 7.3f + 1.3f * noise2(x * 0.1f, z * 0.1f, kSeed + 31));
    Vec3 deep = srgb(148, 54, 34), red = srgb(186, 78, 42), orange = srgb(206, 112, 64);
    Vec3 c = mix(deep, red, band);
    c = mix(c, orange, 0.35f * fine);
    // Pale, bleached layers higher up.
    float pale = smoothstep(0.86f, 0.97f, 0.5f + 0.5f * std::sin(v * 0.55f + 1.0f)) * smoothstep(8.0f, 18.0f, y);
    c = mix(c, srgb(214, 160, 124), 0.5f * pale);
    // A purple-brown cast low down.
    c = mix(c, srgb(120, 52, 48), 0.3f * smoothstep(4.0f, 0.0f, y));
    return c;
}

struct Hit
{
    bool hit = false;
    float t = 0;
    Vec3 p;
};

Hit march(const Vec3& o, const Vec3& d, float tMax)
{
    float t = 0.3f, lastT = t;
    for (int i = 0; i < 1500; ++i) {
        if (t >= tMax)
            return {};
        Vec3 p = o + d * t;
        float gap = p.y - heightAt(p.x, p.z, t);
        if (gap < 0) {
            // Refine between the last point above and this one below.
            float lo = lastT, hi = t;
            for (int k = 0; k < 8; ++k) {
                float mid = 0.5f * (lo + hi);
                Vec3 q = o + d * mid;
                if (q.y - heightAt(q.x, q.z, mid) < 0)
                    hi = mid;
                else
                    lo = mid;
            }
            return {true, hi, o + d * hi};
        }
        lastT = t;
        t += std::max(gap * 0.35f, 0.004f + t * 0.003f);
    }
    // A ray that skims the ground this long is as good as on it.
    return {true, t, o + d * t};
}

float softShadow(const Vec3& p, float detail)
{
    float shade = 1.0f;
    float t = 0.05f + detail * 0.002f;
    for (int i = 0; i < 64 && t < 400; ++i) {
        Vec3 q = p + kSun * t;
        float gap = q.y - heightAt(q.x, q.z, detail + t);
        if (gap < 0)
            return 0.0f;
        shade = std::min(shade, 10.0f * gap / t);
        t += std::max(gap * 0.5f, 0.03f + t * 0.02f);
    }
    return clamp01(shade);
}

Vec3 shadePoint(const Hit& hit, const Vec3& dir)
{
    const float t = hit.t;
    const Vec3 p = hit.p;
    Sample s = terrain(p.x, p.z, t);
    float e = std::max(0.004f, t * 0.0012f);
    float hx = heightAt(p.x + e, p.z, t) - heightAt(p.x - e, p.z, t);
    float hz = heightAt(p.x, p.z + e, t) - heightAt(p.x, p.z - e, t);
    Vec3 n = normalize({-hx, 2 * e, -hz});

    Vec3 albedo;
    float grain = noise2(p.x * 3.0f, p.z * 3.0f, kSeed + 40);
    Vec3 sand =
        mix(srgb(184, 112, 74), srgb(208, 148, 104), 0.5f + 0.6f * fbm2(p.x * 0.08f, p.z * 0.08f, 4, kSeed + 41));
    sand = mix(sand, srgb(160, 96, 66), 0.5f * smoothstep(0.0f, 0.7f, fbm2(p.x * 0.03f, p.z * 0.03f, 3, kSeed + 42)));
    // Wind ripples and scattered grit.
    float ripple = std::sin(p.x * 5.0f + p.z * 2.2f + 4.0f * noise2(p.x * 0.4f, p.z * 0.4f, kSeed + 48));
    sand *= (0.9f + 0.12f * grain) * (1.0f + 0.06f * ripple * smoothstep(30.0f, 5.0f, t));
    if (t < 12) {
        // Pebbles and specks.
        Cells c = cells2(p.x * 14.0f, p.z * 14.0f, kSeed + 43);
        if (c.f1 < 0.24f && unit(c.id) < 0.3f) {
            float v = unit(hash32(c.id));
            Vec3 speck = v < 0.4f ? srgb(70, 44, 36) : (v < 0.7f ? srgb(150, 140, 128) : srgb(150, 74, 50));
            sand = mix(sand, speck, 0.75f);
        }
    }
    if (s.wash > 0.05f) {
        // Coarse, darker gravel in the bed of the wash.
        float gravel = 0.5f + 0.5f * noise2(p.x * 25.0f, p.z * 25.0f, kSeed + 37);
        Vec3 bed = mix(srgb(138, 92, 70), srgb(170, 130, 100), gravel);
        sand = mix(sand, bed, smoothstep(0.2f, 0.8f, s.wash));
    }
    if (s.shrub > 0) {
        float v = unit(hash32(uint32_t(s.shrub) * 77u));
        Vec3 leaf = mix(srgb(62, 70, 40), srgb(104, 104, 66), v);
        if (v > 0.75f)
            leaf = srgb(132, 112, 86); // a dry, dead bush
        leaf *= 0.65f + 0.55f * (0.5f + 0.5f * noise2(p.x * 12.0f, p.z * 12.0f + p.y * 12.0f, kSeed + 44));
        albedo = leaf;
    } else if (s.stone > 0) {
        float v = unit(hash32(uint32_t(s.stone) * 31u));
        Vec3 kinds[4] = {srgb(66, 42, 36), srgb(128, 116, 104), srgb(146, 72, 50), srgb(104, 64, 50)};
        albedo = mix(kinds[int(v * 4) & 3], kinds[(int(v * 4) + 1) & 3], 0.3f) * (0.85f + 0.25f * grain);
    } else {
        Vec3 rock = strata(p.y, p.x, p.z);
        float steep = 1.0f - smoothstep(0.45f, 0.85f, n.y);
        // Desert varnish: dark streaks running down the steep faces.
        float streak = smoothstep(0.25f, 0.75f, fbm2(p.x * 0.9f + p.z * 0.9f, p.y * 0.08f, 3, kSeed + 45));
        rock = mix(rock, srgb(78, 40, 32), 0.55f * steep * streak);
        // Honeycomb pits on the faces.
        if (t < 150) {
            Cells c = cells2((p.x + p.z) * 1.4f, p.y * 1.9f, kSeed + 46);
            float pit = smoothstep(0.55f, 0.2f, c.f1) * steep;
            rock *= 1.0f - 0.35f * pit;
        }
        rock *= 0.9f + 0.15f * fbm2(p.x * 1.5f, p.z * 1.5f + p.y, 3, kSeed + 47);
        if (t < 40) {
            // Mottled skin close up: darker varnish patches and paler grains.
            float m = fbm2(p.x * 5.0f + p.y * 3.0f, p.z * 5.0f, 4, kSeed + 50);
            rock = mix(rock, srgb(92, 46, 34), 0.45f * smoothstep(0.05f, 0.45f, m));
            rock *= 0.85f + 0.25f * noise2(p.x * 20.0f, p.z * 20.0f + p.y * 20.0f, kSeed + 51);
        }
        // Sand gathers on the gentle tops and at the foot of the rock.
        float sandy =
            smoothstep(0.9f, 0.98f, n.y) * smoothstep(-0.1f, 0.4f, fbm2(p.x * 0.2f, p.z * 0.2f, 3, kSeed + 49)) * 0.6f +
            (1.0f - s.rock);
        albedo = mix(rock, sand, clamp01(sandy));
    }

    float sun = std::max(0.0f, dot(n, kSun)) * softShadow(p + n * (0.02f + t * 0.001f), t);
    // Ambient occlusion from the height around the point.
    float occ = 0;
    for (float r : {0.4f, 1.5f, 5.0f}) {
        float rr = r * (1.0f + t * 0.01f);
        float around = 0.25f * (heightAt(p.x + rr, p.z, t + 50) + heightAt(p.x - rr, p.z, t + 50) +
                                heightAt(p.x, p.z + rr, t + 50) + heightAt(p.x, p.z - rr, t + 50));
        occ += clamp01((around - p.y) / rr) * 0.33f;
    }
    float ao = clamp01(1.0f - 0.8f * occ);
    Vec3 light = srgb(255, 240, 218) * (3.3f * sun);
    light += srgb(120, 160, 220) * (0.75f * (0.55f + 0.45f * n.y) * ao);
    light += srgb(200, 110, 70) * (0.35f * (0.6f - 0.4f * n.y) * ao);
    Vec3 c = albedo * light;
    return fog(c, t, dir);
}

} // namespace

Image drawValleyOfFire(int quality)
{
    const int w = 400, h = 300;
    const Vec3 eye{1.0f, 1.55f, 0.0f};
    // Looking down the valley, a little to the right and slightly up.
    const float yaw = 0.06f, pitch = 0.035f;
    Vec3 fwd = normalize({std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)});
    Vec3 right = normalize(cross({0, 1, 0}, fwd));
    Vec3 up = cross(fwd, right);
    const float focal = 330.0f;

    FImage acc(w, h);
    const int n = std::max(1, quality);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec3 sum;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    float px = x + (sx + 0.5f) / n - w * 0.5f;
                    float py = y + (sy + 0.5f) / n - h * 0.5f;
                    Vec3 d = normalize(fwd * focal + right * px - up * py);
                    Hit hit = march(eye, d, 6000.0f);
                    sum += hit.hit ? shadePoint(hit, d) : skyColour(d);
                }
            acc.at(x, y) = sum / float(n * n);
        }

    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float vx = (x - w * 0.5f) / w, vy = (y - h * 0.5f) / h;
            float vignette = 1.0f - 0.35f * (vx * vx + vy * vy);
            Vec3 c = toneMap(acc.at(x, y) * vignette, 0.9f);
            float grain = (unit(hash2i(x, y, kSeed + 99)) - 0.5f) * 3.0f;
            img.at(x, y) = toRgb(c, grain);
        }
    return img;
}

} // namespace picgen
