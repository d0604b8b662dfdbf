// "Hurricane Aftermath": a battered coast the morning after the storm. Heavy
// grey clouds with one break of light, a rough grey-green sea breaking into
// foam, dark wet sand strewn with planks and branches, a damaged pier, a
// broken dune fence and a wind-bent palm that lost half its fronds.
//
// The scene is rendered at a multiple of the final size (rays against the
// sand height field, the water plane and a list of boxes and rods), the palm
// is painted over it, and the result is filtered down.
#include "noise.h"
#include "pictures.h"

#include <cmath>
#include <optional>

namespace picgen {

namespace {

constexpr uint32_t kSeed = 9281;
// Direction of the break in the clouds, low over the sea on the right.
const Vec3 kBreak = normalize({0.42f, 0.16f, 1.0f});
const Vec3 kEye{0.0f, 3.4f, 0.0f};

// ---------------------------------------------------------------- the land

float shoreZ(float x)
{
    return 16.0f + 0.32f * x + 2.5f * fbm2(x * 0.04f, 1.5f, 3, kSeed);
}

// Height of the sand above the still water level.
float sandHeight(float x, float z, float detail)
{
    float d = shoreZ(x) - z;
    float h = 0.05f * d + 0.012f * std::max(0.0f, d - 8.0f) * std::max(0.0f, d - 8.0f) * 0.1f;
    // A low dune on the left, cut into a small cliff by the surge.
    float dune = smoothstep(-1.5f, -5.0f, x + 0.3f * z) * smoothstep(16.0f, 6.0f, z);
    h += dune * (0.9f + 0.4f * fbm2(x * 0.2f, z * 0.2f, 3, kSeed + 1));
    h += 0.08f * fbm2(x * 0.15f, z * 0.15f, 3, kSeed + 2);
    if (detail < 40) {
        // Runnels left by the retreating water and small scour marks.
        h += 0.025f * fbm2(x * 0.9f, z * 1.6f, 3, kSeed + 3);
        h += 0.008f * noise2(x * 6.0f, z * 6.0f, kSeed + 4);
    }
    return h;
}

// ---------------------------------------------------------------- objects

enum class Stuff
{
    Plank,
    Post,
    Deck,
    Slat,
    Branch,
    Coconut,
    Wire,
    Frond
};

struct Box
{
    Vec3 centre, half;
    float yaw = 0, tilt = 0; // turn about the vertical, then lean about the box's own long (x) axis
    Stuff kind;
    uint32_t seed;
};

struct Rod
{
    Vec3 a, b;
    float radius;
    Stuff kind;
    uint32_t seed;
};

struct World
{
    std::vector<Box> boxes;
    std::vector<Rod> rods;
};

Vec3 rotateIn(const Box& b, Vec3 v)
{
    // World to box space: undo the yaw, then the tilt.
    float cy = std::cos(b.yaw), sy = std::sin(b.yaw);
    Vec3 r{cy * v.x - sy * v.z, v.y, sy * v.x + cy * v.z};
    float ct = std::cos(b.tilt), st = std::sin(b.tilt);
    return {ct * r.x + st * r.y, -st * r.x + ct * r.y, r.z};
}

Vec3 rotateOut(const Box& b, Vec3 v)
{
    float ct = std::cos(b.tilt), st = std::sin(b.tilt);
    Vec3 r{ct * v.x - st * v.y, st * v.x + ct * v.y, v.z};
    float cy = std::cos(b.yaw), sy = std::sin(b.yaw);
    return {cy * r.x + sy * r.z, r.y, -sy * r.x + cy * r.z};
}

struct ObjectHit
{
    float t = 1e9f;
    Vec3 n;
    Vec3 local; // hit point in the object's own frame, for its texture
    Stuff kind = Stuff::Plank;
    uint32_t seed = 0;
};

bool hitBox(const Box& b, const Vec3& o, const Vec3& d, ObjectHit& best)
{
    Vec3 lo = rotateIn(b, o - b.centre), ld = rotateIn(b, d);
    float t0 = -1e9f, t1 = 1e9f;
    int axis = 0;
    float sign = 1;
    const float half[3] = {b.half.x, b.half.y, b.half.z};
    const float oo[3] = {lo.x, lo.y, lo.z}, dd[3] = {ld.x, ld.y, ld.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dd[i]) < 1e-9f) {
            if (std::fabs(oo[i]) > half[i])
                return false;
            continue;
        }
        float a = (-half[i] - oo[i]) / dd[i], c = (half[i] - oo[i]) / dd[i];
        float s = -1;
        if (a > c) {
            std::swap(a, c);
            s = 1;
        }
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, c);
    }
    if (t0 > t1 || t1 < 0 || t0 < 0.01f || t0 >= best.t)
        return false;
    Vec3 n{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    best = {t0, rotateOut(b, n), lo + ld * t0, b.kind, b.seed};
    return true;
}

bool hitRod(const Rod& r, const Vec3& o, const Vec3& d, ObjectHit& best)
{
    // Ray against a capsule: the cylinder part, then the two end caps.
    Vec3 ba = r.b - r.a, oa = o - r.a;
    float baba = dot(ba, ba), bard = dot(ba, d), baoa = dot(ba, oa), rdoa = dot(d, oa), oaoa = dot(oa, oa);
    float a = baba - bard * bard;
    float b = baba * rdoa - baoa * bard;
    float c = baba * oaoa - baoa * baoa - r.radius * r.radius * baba;
    float h = b * b - a * c;
    float t = -1;
    if (h >= 0 && a > 1e-12f) {
        t = (-b - std::sqrt(h)) / a;
        float y = baoa + t * bard;
        if (!(y > 0 && y < baba)) {
            Vec3 oc = y <= 0 ? oa : o - r.b;
            float bb = dot(d, oc), cc = dot(oc, oc) - r.radius * r.radius;
            float hh = bb * bb - cc;
            t = hh > 0 ? -bb - std::sqrt(hh) : -1;
        }
    } else if (a <= 1e-12f) {
        return false;
    }
    if (t < 0.01f || t >= best.t)
        return false;
    Vec3 p = o + d * t;
    Vec3 pa = p - r.a;
    float k = std::clamp(dot(pa, ba) / baba, 0.0f, 1.0f);
    Vec3 n = normalize(pa - ba * k);
    best = {t, n, {k * std::sqrt(baba), std::atan2(n.y, n.x), 0}, r.kind, r.seed};
    return true;
}

std::optional<ObjectHit> hitObjects(const World& w, const Vec3& o, const Vec3& d, float tMax)
{
    ObjectHit best;
    best.t = tMax;
    bool any = false;
    for (const Box& b : w.boxes)
        any = hitBox(b, o, d, best) || any;
    for (const Rod& r : w.rods)
        any = hitRod(r, o, d, best) || any;
    if (!any)
        return std::nullopt;
    return best;
}

World buildWorld()
{
    World w;
    Rng rng(kSeed);

    // The pier: pairs of piles running out to sea, the deck broken off part way.
    const float pierX0 = 8.0f, pierZ0 = 13.5f;
    const float dirX = 0.28f, dirZ = 1.0f;
    const float len = std::hypot(dirX, dirZ);
    const float ux = dirX / len, uz = dirZ / len; // along the pier
    const float yawPier = std::atan2(ux, uz) - kPi / 2;
    for (int k = 0; k < 14; ++k) {
        float s = 2.0f + k * 3.2f;
        for (int side : {-1, 1}) {
            float px = pierX0 + ux * s + side * 1.3f * uz, pz = pierZ0 + uz * s - side * 1.3f * ux;
            float top = 2.2f - (k > 9 ? rng.range(0.3f, 1.4f) : rng.range(0.0f, 0.15f));
            float bottom = -2.0f;
            float lean = (k > 8 ? rng.range(-0.18f, 0.18f) : rng.range(-0.03f, 0.03f));
            Box post{{px, (top + bottom) * 0.5f, pz},
                     {0.13f, (top - bottom) * 0.5f, 0.13f},
                     rng.range(0, 1.5f),
                     lean,
                     Stuff::Post,
                     rng.next()};
            w.boxes.push_back(post);
        }
        // Deck planks on the first stretch, with gaps; further out only a few remain.
        if (k < 8 || (k < 11 && rng.uniform() < 0.4f)) {
            for (int p = 0; p < 5; ++p) {
                if (rng.uniform() < (k < 5 ? 0.15f : 0.45f))
                    continue;
                float off = -1.2f + p * 0.6f;
                float cx = pierX0 + ux * (s + 1.6f) + off * uz * 0.0f + (off)*uz,
                      cz = pierZ0 + uz * (s + 1.6f) - off * ux;
                float sag = k >= 6 ? rng.range(-0.25f, 0.05f) : 0.0f;
                w.boxes.push_back({{cx, 2.28f + sag, cz},
                                   {0.26f, 0.04f, 1.62f},
                                   yawPier + kPi / 2 + rng.range(-0.03f, 0.03f),
                                   rng.range(-0.05f, 0.05f) + (k >= 7 ? rng.range(-0.2f, 0.2f) : 0.0f),
                                   Stuff::Deck,
                                   rng.next()});
            }
        }
        // One section hangs down into the water.
        if (k == 8) {
            float cx = pierX0 + ux * (s + 1.6f), cz = pierZ0 + uz * (s + 1.6f);
            w.boxes.push_back({{cx, 1.2f, cz}, {1.5f, 0.05f, 1.2f}, yawPier, 0.75f, Stuff::Deck, rng.next()});
        }
    }
    // Stringers under the deck along both sides of the intact part.
    for (int side : {-1, 1}) {
        float s = 13.0f;
        float cx = pierX0 + ux * s + side * 1.3f * uz, cz = pierZ0 + uz * s - side * 1.3f * ux;
        w.boxes.push_back({{cx, 2.1f, cz}, {0.08f, 0.12f, 12.0f}, yawPier + kPi / 2, 0.0f, Stuff::Post, rng.next()});
    }

    // A broken dune fence along the foot of the dune on the left.
    const float fenceYaw = std::atan2(-0.14f, 0.1f);
    Vec3 lastTop, lastLow;
    bool have = false;
    for (int k = 0; k < 36; ++k) {
        float fx = -5.6f + k * 0.1f, fz = 10.5f - k * 0.14f + 0.15f * std::sin(k * 0.4f);
        float base = sandHeight(fx, fz, 0);
        bool flattened = k > 24;
        if (rng.uniform() < (flattened ? 0.5f : 0.18f)) {
            have = false;
            continue;
        }
        float hgt = rng.range(0.75f, 1.0f);
        float lean = rng.range(-0.15f, 0.15f) + (flattened ? 1.2f + rng.range(0.0f, 0.3f) : 0.0f);
        float sink = rng.range(0.1f, 0.3f);
        Box slat{{fx, base + hgt * 0.5f - sink, fz},
                 {0.035f, hgt * 0.5f, 0.008f},
                 fenceYaw + kPi / 2,
                 lean,
                 Stuff::Slat,
                 rng.next()};
        w.boxes.push_back(slat);
        // Wire twisted between the slats, near the top and the bottom.
        Vec3 top = slat.centre + rotateOut(slat, {0, hgt * 0.38f, 0});
        Vec3 low = slat.centre + rotateOut(slat, {0, -hgt * 0.2f, 0});
        if (have && !flattened) {
            w.rods.push_back({lastTop, top, 0.006f, Stuff::Wire, rng.next()});
            w.rods.push_back({lastLow, low, 0.006f, Stuff::Wire, rng.next()});
        }
        lastTop = top;
        lastLow = low;
        have = true;
    }

    // Storm wrack on the beach: planks, branches, coconuts.
    for (int k = 0; k < 40; ++k) {
        float z = rng.range(2.8f, 16.0f);
        float x = rng.range(-0.65f, 0.65f) * z;
        if (shoreZ(x) - z < 1.0f)
            continue;
        float base = sandHeight(x, z, 0);
        float kind = rng.uniform();
        if (kind < 0.45f) {
            float l = rng.range(0.5f, 1.5f), wdt = rng.range(0.06f, 0.13f);
            w.boxes.push_back({{x, base + 0.01f, z},
                               {l, 0.025f, wdt},
                               rng.range(0, kPi),
                               rng.range(-0.08f, 0.08f),
                               Stuff::Plank,
                               rng.next()});
        } else if (kind < 0.8f) {
            float l = rng.range(0.4f, 1.6f), a = rng.range(0, kPi);
            Vec3 p0{x, base + 0.03f, z},
                p1{x + l * std::cos(a), sandHeight(x + l * std::cos(a), z + l * std::sin(a), 0) + 0.03f,
                   z + l * std::sin(a)};
            float r = rng.range(0.025f, 0.06f);
            w.rods.push_back({p0, p1, r, Stuff::Branch, rng.next()});
            // A side twig.
            Vec3 mid = (p0 + p1) * 0.5f;
            float b = a + rng.range(0.5f, 1.0f);
            w.rods.push_back({mid, mid + Vec3{0.5f * l * std::cos(b), 0.05f, 0.5f * l * std::sin(b)}, r * 0.5f,
                              Stuff::Branch, rng.next()});
        } else {
            Vec3 p{x, base + 0.09f, z};
            w.rods.push_back({p, p, 0.11f, Stuff::Coconut, rng.next()});
        }
    }

    // Palm fronds torn off by the wind, lying on the sand.
    struct Fallen
    {
        float x, z, angle, length;
    };
    for (const Fallen& f : {Fallen{-2.6f, 6.4f, 0.5f, 2.4f}, Fallen{3.6f, 8.8f, 2.5f, 2.8f},
                            Fallen{-0.6f, 12.5f, 0.1f, 2.2f}, Fallen{2.2f, 4.2f, 2.9f, 1.8f}}) {
        const int segs = 10;
        Vec3 prev{f.x, sandHeight(f.x, f.z, 0) + 0.02f, f.z};
        for (int i = 1; i <= segs; ++i) {
            float t = float(i) / segs;
            float a = f.angle + 0.35f * t * t;
            float x = f.x + std::cos(a) * f.length * t, z = f.z + std::sin(a) * f.length * t;
            Vec3 cur{x, sandHeight(x, z, 0) + 0.02f, z};
            w.rods.push_back({prev, cur, 0.025f * (1.0f - 0.6f * t), Stuff::Frond, rng.next()});
            for (int side : {-1, 1}) {
                if (rng.uniform() < 0.25f)
                    continue;
                float la = a + side * rng.range(0.7f, 1.1f);
                float ll = 0.55f * (1.0f - 0.6f * t) * rng.range(0.7f, 1.1f);
                Vec3 tip{x + std::cos(la) * ll, 0, z + std::sin(la) * ll};
                tip.y = sandHeight(tip.x, tip.z, 0) + 0.012f;
                w.rods.push_back({cur, tip, 0.012f, Stuff::Frond, rng.next()});
            }
            prev = cur;
        }
    }
    return w;
}

// ---------------------------------------------------------------- the sky

// Rounded cloud masses: inverted turbulence gives puffs with dark creases.
float puffs(float x, float z)
{
    float sum = 0, amp = 0.5f, norm = 0, f = 1.0f;
    for (int i = 0; i < 5; ++i) {
        sum += amp * (1.0f - std::fabs(noise2(x * f, z * f, kSeed + 15 + uint32_t(i))));
        norm += amp;
        amp *= 0.42f;
        f *= 2.2f;
    }
    return sum / norm;
}

Vec3 skyColour(const Vec3& d)
{
    const float y = std::max(d.y, 0.002f);
    float t = 900.0f / (y + 0.03f);
    float px = d.x * t * 0.0005f, pz = d.z * t * 0.00035f;
    float wx = fbm2(px * 0.5f, pz * 0.5f, 3, kSeed + 10);
    float wz = fbm2(px * 0.5f + 4.1f, pz * 0.5f, 3, kSeed + 11);
    px += 0.5f * wx;
    pz += 0.5f * wz;
    float body = puffs(px, pz);
    // Light comes through from the break: the side of each mass facing it is lit.
    float bx = kBreak.x - d.x, bz = kBreak.z - d.z, bl = std::hypot(bx, bz) + 1e-4f;
    float lit = body - puffs(px + 0.04f * bx / bl, pz + 0.04f * bz / bl);
    float large = fbm2(px * 0.3f, pz * 0.3f, 3, kSeed + 12);

    // The break: a ragged hole in the cloud deck, a few degrees wide.
    float angle = std::acos(std::clamp(dot(d, kBreak), -1.0f, 1.0f));
    float radius = 0.1f + 0.12f * fbm2(px * 1.5f, pz * 1.5f, 5, kSeed + 14);
    // Thin veils drift across the opening.
    float veil = 0.45f * smoothstep(0.45f, 0.7f, body);
    float hole = smoothstep(radius, radius * 0.3f, angle) * (1.0f - veil);
    float glow = std::exp(-angle / 0.12f);

    float density = smoothstep(0.28f, 0.55f, body + 0.3f * large) * (1.0f - hole);
    Vec3 behind = mix(srgb(186, 198, 204), srgb(255, 238, 206), std::exp(-angle / 0.06f)) * (1.1f + 1.0f * glow);
    // Heavy masses: dark where thick, paler in the thinner folds and towards the break.
    float lum = clamp01(0.25f + 0.9f * (body - 0.5f) - 0.5f * large + 2.5f * lit + 0.35f * glow);
    Vec3 deck = mix(srgb(30, 33, 38), srgb(118, 122, 128), lum);
    // Edges near the break catch the light.
    float rim = glow * clamp01(1.5f * (1.0f - density) + 6.0f * lit);
    deck = mix(deck, srgb(236, 222, 196) * 1.3f, clamp01(rim));
    Vec3 c = mix(behind, deck, density);
    // Rain and spray blur the horizon.
    c = mix(c, srgb(104, 110, 114), smoothstep(0.14f, 0.0f, d.y) * 0.8f);
    return c;
}

// ---------------------------------------------------------------- the water

float waveHeight(float x, float z, float detail)
{
    // Three trains of swell rolling in towards the beach, with chop on top.
    float warp = 2.0f * fbm2(x * 0.03f, z * 0.03f, 3, kSeed + 20);
    float h = 0.45f * std::sin(x * 0.06f - z * 0.38f + warp);
    h += 0.3f * std::sin(-x * 0.22f - z * 0.5f + 1.3f * warp + 1.0f);
    h += 0.22f * std::sin(x * 0.4f - z * 0.62f + 2.0f * noise2(x * 0.08f, z * 0.08f, kSeed + 21));
    int oct = detail < 40 ? 6 : (detail < 150 ? 4 : 2);
    h += 0.4f * fbm2(x * 0.16f, z * 0.28f, oct, kSeed + 22);
    return h;
}

Vec3 waterNormal(float x, float z, float t)
{
    float e = std::max(0.03f, t * 0.004f);
    float hx = waveHeight(x + e, z, t) - waveHeight(x - e, z, t);
    float hz = waveHeight(x, z + e, t) - waveHeight(x, z - e, t);
    // Steepness fades with distance so the far sea does not sparkle noise.
    float k = 0.8f / (1.0f + t * 0.02f);
    return normalize({-hx * k, 2 * e, -hz * k});
}

// Foam cover in [0, 1] at a water point.
float foamAt(float x, float z, float t)
{
    float fromShore = z - shoreZ(x);
    float foam = 0;
    // Breaker lines parallel to the beach, each trailing white water shoreward.
    for (float line : {2.5f, 7.0f, 13.0f, 21.0f, 32.0f}) {
        float wobble = 2.0f * fbm2(x * 0.06f, line, 3, kSeed + 30);
        float dl = fromShore - line - wobble;
        float crest = smoothstep(2.2f, 0.0f, std::fabs(dl)) * (dl < 0 ? 1.0f : 0.6f);
        float trail = dl < 0 ? std::exp(dl * 0.2f) * 0.9f : 0.0f;
        float breakup = smoothstep(-0.6f, 0.1f, fbm2(x * 0.15f, z * 0.4f, 4, kSeed + 31 + uint32_t(line)));
        foam = std::max(foam, (crest + trail) * breakup * smoothstep(50.0f, 18.0f, line));
    }
    // Lace: the net of bubbles that thin white water leaves.
    Cells c = cells2(x * 1.1f, z * 2.0f, kSeed + 32);
    float lace = smoothstep(0.22f, 0.0f, c.f2 - c.f1);
    foam = std::max(foam * (0.5f + 0.5f * lace), lace * smoothstep(4.0f, 0.0f, fromShore) * 0.85f);
    // Whitecaps out at sea, torn into streaks by the wind.
    float crest = waveHeight(x, z, t) - 0.35f;
    float patch = fbm2(x * 0.12f, z * 0.3f, 4, kSeed + 33);
    foam = std::max(foam, smoothstep(0.0f, 0.45f, crest + 0.8f * patch) * 0.9f);
    return clamp01(foam);
}

// ---------------------------------------------------------------- shading

struct Renderer
{
    World world;

    float contactShade(const Vec3& p, const Vec3& n) const
    {
        // A few rays over the hemisphere: darker where objects lie close.
        static const Vec3 dirs[5] = {{0, 1, 0}, {0.6f, 0.8f, 0}, {-0.6f, 0.8f, 0}, {0, 0.8f, 0.6f}, {0, 0.8f, -0.6f}};
        float open = 0;
        for (const Vec3& d0 : dirs) {
            Vec3 d = normalize(d0 + n * 0.3f);
            open += hitObjects(world, p + n * 0.01f, d, 1.2f) ? 0.0f : 1.0f;
        }
        return 0.35f + 0.65f * open / 5.0f;
    }

    Vec3 lightAt(const Vec3& p, const Vec3& n, float t) const
    {
        // Overcast: light comes from the whole sky, more from above and from the break.
        float sky = 0.55f + 0.45f * n.y;
        float breakSide = std::max(0.0f, dot(n, kBreak));
        float shade = t < 35 ? contactShade(p, n) : 1.0f;
        float sunny = 1.0f;
        if (t < 35 && hitObjects(world, p + n * 0.01f, kBreak, 30.0f))
            sunny = 0.0f;
        Vec3 l = srgb(150, 154, 160) * (1.35f * sky * shade);
        l += srgb(255, 236, 200) * (0.6f * breakSide * sunny * shade);
        return l;
    }

    Vec3 shadeSand(const Vec3& p, float t, const Vec3& dir) const
    {
        float e = std::max(0.01f, t * 0.002f);
        float hx = sandHeight(p.x + e, p.z, t) - sandHeight(p.x - e, p.z, t);
        float hz = sandHeight(p.x, p.z + e, t) - sandHeight(p.x, p.z - e, t);
        Vec3 n = normalize({-hx, 2 * e, -hz});
        float h = p.y;
        float grain = fbm2(p.x * 2.0f, p.z * 2.0f, 4, kSeed + 40);
        Vec3 dry = mix(srgb(160, 146, 120), srgb(184, 170, 142), 0.5f + 0.5f * grain);
        Vec3 damp = mix(srgb(112, 100, 80), srgb(132, 118, 94), 0.5f + 0.5f * grain);
        Vec3 wet = srgb(76, 70, 58);
        float wetness = smoothstep(0.75f + 0.15f * fbm2(p.x * 0.1f, 0, 2, kSeed + 41), 0.15f, h);
        Vec3 albedo = mix(mix(dry, damp, smoothstep(0.0f, 0.6f, wetness)), wet, smoothstep(0.6f, 1.0f, wetness));
        // The wrack line: dark seaweed and bits left at the highest reach of the surge.
        float wrackLevel = 0.5f + 0.06f * fbm2(p.x * 0.15f, 3.0f, 3, kSeed + 42);
        float wrack = smoothstep(0.018f, 0.004f, std::fabs(h - wrackLevel)) *
                      smoothstep(-0.1f, 0.3f, fbm2(p.x * 2.0f, p.z * 2.0f, 4, kSeed + 43));
        albedo = mix(albedo, srgb(46, 42, 30), 0.85f * wrack);
        // Scattered shell grit and dark clumps of weed.
        if (t < 30) {
            Cells c = cells2(p.x * 6.0f, p.z * 6.0f, kSeed + 44);
            if (c.f1 < 0.12f && unit(c.id) < 0.2f)
                albedo = mix(albedo, unit(hash32(c.id)) < 0.4f ? srgb(196, 188, 172) : srgb(60, 54, 40), 0.5f);
        }
        Vec3 c = albedo * lightAt(p, n, t);
        if (wetness > 0.5f) {
            // Wet sand mirrors the sky, softly.
            Vec3 rn = normalize(n + Vec3{0.04f * noise2(p.x * 3, p.z * 3, kSeed + 45), 0,
                                         0.04f * noise2(p.z * 3, p.x * 3, kSeed + 46)});
            Vec3 r = reflect(dir, rn);
            float fres = 0.04f + 0.96f * std::pow(1.0f - std::max(0.0f, -dot(dir, rn)), 5.0f);
            float film = smoothstep(0.5f, 1.0f, wetness) *
                         (0.5f + 0.5f * smoothstep(-0.2f, 0.3f, fbm2(p.x * 0.5f, p.z * 0.8f, 3, kSeed + 47)));
            c = mix(c, skyColour(r), std::min(1.0f, fres * 1.4f + 0.1f) * film);
        }
        return c;
    }

    Vec3 shadeWater(const Vec3& p, float t, const Vec3& dir) const
    {
        Vec3 n = waterNormal(p.x, p.z, t);
        float depth = std::max(0.0f, -sandHeight(p.x, p.z, t));
        Vec3 r = reflect(dir, n);
        if (r.y < 0.01f)
            r = normalize({r.x, 0.01f, r.z});
        float fres = 0.02f + 0.98f * std::pow(1.0f - std::max(0.0f, -dot(dir, n)), 5.0f);
        // Churned, sandy water near the beach, grey-green further out.
        Vec3 body = mix(srgb(104, 96, 74), srgb(44, 62, 58), smoothstep(0.0f, 2.5f, depth));
        body *= 0.75f + 0.25f * std::max(0.0f, n.y);
        Vec3 c = mix(body * srgb(168, 172, 176) * 1.6f, skyColour(r), fres);
        float foam = foamAt(p.x, p.z, t);
        Vec3 white = srgb(214, 218, 216) * (0.85f + 0.25f * noise2(p.x * 4.0f, p.z * 4.0f, kSeed + 50));
        return mix(c, white * 1.1f, foam);
    }

    Vec3 shadeObject(const ObjectHit& h, const Vec3& o, const Vec3& dir) const
    {
        Vec3 p = o + dir * h.t;
        Vec3 albedo;
        float v = unit(h.seed);
        switch (h.kind) {
        case Stuff::Plank:
        case Stuff::Deck:
        case Stuff::Post:
        case Stuff::Slat: {
            // Weathered wood: grain along the length, grey where sun-bleached, dark where soaked.
            float along = h.kind == Stuff::Post ? h.local.y : h.local.x;
            float across = h.kind == Stuff::Post ? h.local.x + h.local.z : h.local.z + h.local.y;
            float g = 0.5f + 0.5f * std::sin(across * 60.0f + 3.0f * noise2(along * 2.0f, across * 8.0f, h.seed));
            Vec3 wood = mix(srgb(120, 104, 84), srgb(150, 140, 124), v);
            if (h.kind == Stuff::Post)
                wood = mix(srgb(72, 64, 54), srgb(96, 86, 72), v);
            albedo = wood * (0.8f + 0.2f * g);
            if (h.kind == Stuff::Post && p.y < 0.9f)
                albedo = mix(albedo, srgb(40, 46, 36), smoothstep(0.9f, 0.3f, p.y)); // weed and wet below the tide mark
            break;
        }
        case Stuff::Branch:
            albedo =
                mix(srgb(84, 70, 56), srgb(120, 108, 92), v) * (0.8f + 0.2f * noise2(h.local.x * 12.0f, 0, h.seed));
            break;
        case Stuff::Coconut:
            albedo = mix(srgb(70, 56, 36), srgb(104, 92, 54), v);
            break;
        case Stuff::Wire:
            albedo = srgb(50, 46, 42);
            break;
        case Stuff::Frond:
            albedo = mix(srgb(92, 98, 56), srgb(136, 116, 72), v);
            break;
        }
        return albedo * lightAt(p, h.n, h.t);
    }

    Vec3 trace(const Vec3& o, const Vec3& d) const
    {
        float tWater = d.y < 0 ? (0.0f - o.y) / d.y : 1e9f;
        float tFar = std::min(tWater, 3000.0f);
        // March the sand up to the water plane.
        float tSand = -1;
        float t = 0.2f, lastT = t;
        for (int i = 0; i < 400 && t < tFar; ++i) {
            Vec3 p = o + d * t;
            float gap = p.y - sandHeight(p.x, p.z, t);
            if (gap < 0) {
                float lo = lastT, hi = t;
                for (int k = 0; k < 8; ++k) {
                    float mid = 0.5f * (lo + hi);
                    Vec3 q = o + d * mid;
                    (q.y - sandHeight(q.x, q.z, mid) < 0 ? hi : lo) = mid;
                }
                tSand = hi;
                break;
            }
            lastT = t;
            t += std::max(gap * 0.4f, 0.01f + t * 0.004f);
        }
        float tHit = tSand > 0 ? tSand : tWater;
        auto obj = hitObjects(world, o, d, tHit < 1e8f ? tHit : 1e9f);
        Vec3 c;
        float dist;
        if (obj) {
            c = shadeObject(*obj, o, d);
            dist = obj->t;
        } else if (tSand > 0) {
            c = shadeSand(o + d * tSand, tSand, d);
            dist = tSand;
        } else if (tWater < 1e8f) {
            c = shadeWater(o + d * tWater, tWater, d);
            dist = tWater;
        } else {
            return skyColour(d);
        }
        // Spray and rain haze.
        float haze = 1.0f - std::exp(-dist * 0.0035f);
        return mix(c, srgb(120, 126, 130) * 1.1f, haze);
    }
};

// ---------------------------------------------------------------- the palm

struct Canvas2
{
    FImage& img;
    float scale;
    void disc(float cx, float cy, float r, const Vec3& colour) const
    {
        cx *= scale;
        cy *= scale;
        r *= scale;
        int x0 = std::max(0, int(cx - r)), x1 = std::min(img.w - 1, int(cx + r + 1));
        int y0 = std::max(0, int(cy - r)), y1 = std::min(img.h - 1, int(cy + r + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
                    img.at(x, y) = colour;
    }
    // A tapered stroke from a to b.
    void stroke(float ax, float ay, float bx, float by, float ra, float rb, const Vec3& ca, const Vec3& cb) const
    {
        float len = std::hypot(bx - ax, by - ay);
        int steps = std::max(2, int(len * scale * 2));
        for (int i = 0; i <= steps; ++i) {
            float k = float(i) / steps;
            disc(mix(ax, bx, k), mix(ay, by, k), mix(ra, rb, k), mix(ca, cb, k));
        }
    }
};

struct Pt
{
    float x, y;
};

Pt bezier(Pt a, Pt b, Pt c, Pt d, float t)
{
    float u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

void paintPalm(FImage& img, float scale, Pt base, float height, float light)
{
    Canvas2 cv{img, scale};
    Rng rng(kSeed + 70);
    // The trunk leans hard away from the sea and curves back up at the top.
    Pt p0 = base, p1{base.x - height * 0.28f, base.y - height * 0.3f},
       p2{base.x - height * 0.52f, base.y - height * 0.62f}, p3{base.x - height * 0.4f, base.y - height};
    const int n = 240;
    for (int i = 0; i <= n; ++i) {
        float t = float(i) / n;
        Pt c = bezier(p0, p1, p2, p3, t);
        Pt c2 = bezier(p0, p1, p2, p3, std::min(1.0f, t + 0.01f));
        float r = mix(height * 0.028f, height * 0.018f, t);
        float tx = c2.x - c.x, ty = c2.y - c.y, tl = std::hypot(tx, ty) + 1e-6f;
        float nx = -ty / tl, ny = tx / tl;
        // Paint across the trunk so each side gets its own shade: rounded,
        // lit from the break on the right, with the rings of old leaf bases.
        int across = std::max(3, int(r * scale * 2.5f));
        for (int j = -across; j <= across; ++j) {
            float s = float(j) / across;
            float shade = 0.45f + 0.55f * clamp01(0.5f + 0.7f * s * (nx > 0 ? 1.0f : -1.0f)) * std::sqrt(1 - s * s);
            float ring = 0.75f + 0.25f * std::sin(t * 95.0f + s * 0.8f);
            Vec3 col = mix(srgb(70, 62, 52), srgb(112, 102, 86), 0.5f + 0.5f * noise2(t * 40, s * 3, kSeed + 71)) *
                       (shade * ring * light);
            cv.disc(c.x + nx * s * r, c.y + ny * s * r, 0.75f / scale + 0.25f, col);
        }
    }
    Pt crown = p3;
    // Fronds: most are blown to the left; some are broken and hang down.
    struct Frond
    {
        float angle, length, droop;
        bool broken, dead;
    };
    std::vector<Frond> fronds;
    for (int k = 0; k < 13; ++k) {
        float a = -kPi + rng.range(-0.35f, 1.1f);
        fronds.push_back(
            {a, height * rng.range(0.36f, 0.52f), rng.range(0.15f, 0.7f), rng.uniform() < 0.3f, rng.uniform() < 0.25f});
    }
    fronds.push_back({-0.5f, height * 0.3f, 0.8f, false, false});  // one still reaching right, bent down
    fronds.push_back({-1.3f, height * 0.26f, 0.2f, false, false}); // a young frond standing up
    fronds.push_back({1.9f, height * 0.34f, 0.0f, true, true});    // snapped, hanging down the trunk
    fronds.push_back({1.4f, height * 0.3f, 0.0f, true, true});
    for (const Frond& f : fronds) {
        Vec3 green = f.dead ? mix(srgb(120, 98, 62), srgb(96, 80, 52), rng.uniform())
                            : mix(srgb(62, 80, 42), srgb(96, 104, 56), rng.uniform());
        green *= light;
        float ca = std::cos(f.angle), sa = std::sin(f.angle);
        Pt prev = crown;
        const int segs = 30;
        float torn = rng.range(0.1f, 0.5f); // share of leaflets ripped away
        for (int i = 1; i <= segs; ++i) {
            float t = float(i) / segs;
            float x, y;
            if (f.broken && t > 0.3f) {
                // Snapped at a third of its length: the rest hangs straight down.
                x = crown.x + ca * f.length * 0.3f + 0.05f * f.length * (t - 0.3f);
                y = crown.y + sa * f.length * 0.3f + f.length * (t - 0.3f) * 1.1f;
            } else {
                x = crown.x + ca * f.length * t;
                y = crown.y + sa * f.length * t + f.droop * f.length * t * t;
            }
            float spine = 0.55f * (1 - t) + 0.2f;
            cv.stroke(prev.x, prev.y, x, y, spine, spine, green * 0.7f, green * 0.7f);
            // Leaflets on both sides, swept by the wind and drooping, many torn away.
            if (i > 1) {
                float ll = f.length * 0.32f * (1.0f - 0.65f * t) * rng.range(0.7f, 1.1f);
                float dirx = x - prev.x, diry = y - prev.y, dl = std::hypot(dirx, diry) + 1e-6f;
                dirx /= dl;
                diry /= dl;
                for (int side : {-1, 1}) {
                    for (int leaf = 0; leaf < 2; ++leaf) {
                        if (rng.uniform() < torn)
                            continue;
                        // Out from the spine, then down with the weight and left with the wind.
                        float ox = -diry * side, oy = dirx * side;
                        float lx = x + (ox * 0.6f + dirx * 0.5f) * ll - 0.2f * ll;
                        float ly = y + (oy * 0.6f + diry * 0.5f) * ll + 0.45f * ll;
                        float mx = x + (ox * 0.45f + dirx * 0.3f) * ll,
                              my = y + (oy * 0.45f + diry * 0.3f) * ll + 0.1f * ll;
                        Vec3 c = green * rng.range(0.75f, 1.2f);
                        cv.stroke(x, y, mx, my, 0.38f, 0.32f, c, c);
                        cv.stroke(mx, my, lx, ly, 0.32f, 0.15f, c, c * 0.8f);
                    }
                }
            }
            prev = {x, y};
        }
    }
    // Coconuts left in the crown.
    for (int k = 0; k < 4; ++k)
        cv.disc(crown.x + rng.range(-2.0f, 2.5f), crown.y + rng.range(1.0f, 3.5f), 1.4f,
                srgb(70, 60, 34) * (light * rng.range(0.7f, 1.1f)));
}

} // namespace

Image drawHurricaneAftermath(int quality)
{
    const int w = 400, h = 300;
    const int n = std::max(1, quality);
    Renderer r;
    r.world = buildWorld();
    const float pitch = -0.085f;
    Vec3 fwd = normalize({0.0f, std::sin(pitch), std::cos(pitch)});
    Vec3 right{1, 0, 0};
    Vec3 up = cross(fwd, right);
    const float focal = 330.0f;

    FImage hi(w * n, h * n);
    for (int y = 0; y < h * n; ++y)
        for (int x = 0; x < w * n; ++x) {
            float px = (x + 0.5f) / n - w * 0.5f, py = (y + 0.5f) / n - h * 0.5f;
            Vec3 d = normalize(fwd * focal + right * px - up * py);
            hi.at(x, y) = r.trace(kEye, d);
        }
    paintPalm(hi, float(n), {122.0f, 204.0f}, 124.0f, 0.55f);

    // Shafts of light fanning down from the break.
    const float bx = w * 0.5f + focal * kBreak.x / kBreak.z,
                by = h * 0.5f - focal * (kBreak.y / kBreak.z - std::tan(pitch)) - 6;
    FImage out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec3 sum;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    sum += hi.at(x * n + sx, y * n + sy);
            Vec3 c = sum / float(n * n);
            float dx = x - bx, dy = y - by;
            if (dy > 0) {
                float angle = std::atan2(dx, dy);
                float rays = std::pow(clamp01(0.5f + 0.8f * noise2(angle * 9.0f, 0.5f, kSeed + 80)), 3.0f);
                float fall = std::exp(-std::hypot(dx, dy) / 110.0f) * smoothstep(0.0f, 30.0f, dy);
                c += srgb(255, 240, 210) * (0.16f * rays * fall);
            }
            out.at(x, y) = c;
        }

    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float vx = (x - w * 0.5f) / w, vy = (y - h * 0.5f) / h;
            float vignette = 1.0f - 0.5f * (vx * vx + vy * vy);
            Vec3 c = toneMap(out.at(x, y) * vignette, 0.8f);
            // A cool, slightly faded grade.
            float grey = (c.x + c.y + c.z) / 3.0f;
            c = mix(Vec3{grey, grey, grey}, c, 0.8f) * 0.97f + Vec3{0.01f, 0.015f, 0.02f};
            float grain = (unit(hash2i(x, y, kSeed + 99)) - 0.5f) * 4.0f;
            img.at(x, y) = toRgb(c, grain);
        }
    return img;
}

} // namespace picgen
