// The three accessories that sit on Tobbin: a cowboy hat, sunglasses and a
// chainsaw. Each is drawn at the place in its own picture that matches the
// figure's head, eyes or left hand once the demo puts it at its position.
#include "pictures.h"
#include "sprite.h"

#include <cmath>

namespace picgen {

namespace {

const Vec3 kInk = rgb(30, 24, 22);

} // namespace

KeyedPicture drawCowboyHat()
{
    // The hat's centre line is x = 21: the figure's head centre.
    Canvas c(45, 33);
    const float cx = 21.5f;
    const Vec3 felt = rgb(164, 110, 62);
    auto brimLow = [cx](float x) {
        float v = (x - cx) / 21.5f;
        return 31.8f - 3.0f * v * v - 7.5f * v * v * v * v;
    };
    auto brimHigh = [cx](float x) {
        float v = (x - cx) / 21.5f;
        return 25.0f - 2.0f * v * v - 9.5f * v * v * v * v;
    };
    // The brim: a wide band curled up at both ends, seen a little from above.
    c.add({"brim",
           [=](float x, float y) {
               float v = (x - cx) / 21.5f;
               if (std::fabs(v) > 1.0f)
                   return 1.0f;
               return std::max(brimHigh(x) - y, y - brimLow(x));
           },
           felt * 0.92f, 2.0f, 0.25f, true,
           [=](float x, float y, Vec3 s) {
               // The front rim rolls over: darker along the lower edge.
               float t = smoothstep(brimLow(x) - 2.5f, brimLow(x), y);
               return s * (1.0f - 0.3f * t);
           }});
    // The crown, pinched at the top, standing in the middle of the brim.
    auto crownTop = [cx](float x) {
        float u = (x - cx) / 12.5f;
        return 3.0f + 3.5f * u * u + 2.6f * std::exp(-u * u / 0.05f);
    };
    c.add({"crown",
           [=](float x, float y) {
               float halfWidth = 11.0f + 2.8f * (y - 4.0f) / 22.0f;
               float side = std::fabs(x - cx) - halfWidth;
               float top = crownTop(x) - y;
               float bottom = y - (brimHigh(x) + brimLow(x)) * 0.5f + 1.0f;
               return std::max({side, top, bottom});
           },
           felt, 5.0f, 0.3f, true,
           [=](float x, float y, Vec3 s) {
               // The front crease of the pinch runs down from the dent.
               float crease = std::exp(-(x - cx) * (x - cx) / 2.0f) * smoothstep(16.0f, 5.0f, y);
               return s * (1.0f - 0.35f * crease);
           }});
    c.add({"band",
           [=](float x, float y) {
               float halfWidth = 11.0f + 2.8f * (y - 4.0f) / 22.0f + 0.6f;
               float side = std::fabs(x - cx) - halfWidth;
               float rows = std::fabs(y - 19.8f) - 2.0f;
               return std::max(side, rows);
           },
           rgb(74, 42, 26), 1.5f, 0.2f});
    c.add({"concho", [=](float x, float y) { return sdf::circle(x, y, cx + 7.5f, 19.8f, 1.6f); }, rgb(200, 204, 210),
           1.6f, 0.9f, false});
    c.edges(kInk);
    return {"cowboy_hat.bmp", c.render(kMagenta), kMagenta, {}, false};
}

KeyedPicture drawSunglasses()
{
    // Lens centres (11, 12) and (25, 12) lie over the figure's eyes.
    Canvas c(35, 27);
    const Vec3 frame = rgb(34, 34, 40);
    for (float lx : {11.0f, 25.0f}) {
        bool left = lx < 18;
        c.add({"rim",
               [lx, left](float x, float y) {
                   // Slightly flat-topped lenses, wider towards the temples.
                   float k = left ? -1.0f : 1.0f;
                   float d = sdf::ellipse(x, y, lx + 0.4f * k, 12.4f, 7.3f, 5.7f);
                   return std::max(d, 6.9f - y);
               },
               frame, 1.5f, 0.6f});
    }
    c.add({"bridge", [](float x, float y) { return sdf::box(x, y, 18, 9.6f, 2.2f, 1.6f, 0.5f); }, frame, 1.0f, 0.5f});
    c.add({"arm", [](float x, float y) { return sdf::box(x, y, 1.8f, 9.6f, 2.2f, 1.0f, 0.4f); }, frame, 1.0f, 0.4f});
    c.add({"arm", [](float x, float y) { return sdf::box(x, y, 33.2f, 9.6f, 2.2f, 1.0f, 0.4f); }, frame, 1.0f, 0.4f});
    for (float lx : {11.0f, 25.0f}) {
        bool left = lx < 18;
        c.add({"lens",
               [lx, left](float x, float y) {
                   float k = left ? -1.0f : 1.0f;
                   float d = sdf::ellipse(x, y, lx + 0.4f * k, 12.4f, 6.0f, 4.5f);
                   return std::max(d, 8.2f - y);
               },
               rgb(40, 56, 70), 2.0f, 0.0f, false,
               [lx](float x, float y, Vec3 s) {
                   // Dark tinted glass: lighter towards the bottom, with a diagonal glint.
                   Vec3 g = mix(rgb(22, 30, 44), rgb(78, 96, 112), smoothstep(8.0f, 17.0f, y));
                   float glint = std::fabs((x - lx + 2.5f) + (y - 11.0f) * 0.9f);
                   if (glint < 0.8f && y < 14.5f)
                       g = rgb(200, 214, 228);
                   return mix(g, s, 0.15f);
               }});
    }
    c.edges(kInk);
    return {"sunglasses.bmp", c.render(kMagenta), kMagenta, {}, false};
}

KeyedPicture drawChainsaw()
{
    // Held by the rear handle, whose opening lies around (56, 28.5): the
    // figure's left hand shows through it, gripping the top bar. The guide bar points up and to the left.
    Canvas c(65, 65);
    const Vec3 housing = rgb(206, 58, 38);
    const Vec3 dark = rgb(58, 58, 64);
    const Vec3 black = rgb(30, 30, 34);

    // Guide bar and chain.
    const float ax = 27, ay = 33, bx = 5.5f, by = 15.5f;
    c.add({"chain", [=](float x, float y) { return sdf::capsule(x, y, ax, ay, bx, by, 5.0f); }, rgb(70, 72, 78), 1.0f,
           0.3f, true,
           [=](float x, float y, Vec3 s) {
               // Bright cutter teeth along the dark chain.
               float along = (x - ax) * 0.79f + (y - ay) * 0.61f;
               float tooth = std::fmod(std::fabs(along), 3.0f);
               return tooth < 1.3f ? rgb(176, 178, 184) : s;
           }});
    c.add({"bar", [=](float x, float y) { return sdf::capsule(x, y, ax, ay, bx, by, 3.2f); }, rgb(186, 190, 198), 1.5f,
           0.7f, true,
           [=](float x, float y, Vec3 s) {
               float groove = std::fabs(sdf::segment(x, y, ax - 2, ay - 1.6f, bx + 2, by + 1.6f));
               if (sdf::circle(x, y, bx + 1.5f, by + 1.2f, 1.0f) < 0)
                   return s * 0.5f; // nose rivet
               return groove < 0.5f ? s * 0.75f : s;
           }});

    // Body: red top cover over a dark crankcase.
    c.add(
        {"crankcase", [](float x, float y) { return sdf::box(x, y, 38, 35.5f, 14.5f, 6.5f, 3.0f); }, dark, 3.0f, 0.3f});
    c.add(
        {"clutch", [](float x, float y) { return sdf::box(x, y, 27.5f, 32.5f, 5.0f, 6.5f, 2.5f); }, black, 2.5f, 0.3f});
    c.add({"cover",
           [](float x, float y) {
               return sdf::polygon(x, y,
                                   {{29, 30}, {31, 21}, {36, 17.5f}, {49, 17.5f}, {53, 22}, {53, 31.5f}, {29, 31.5f}});
           },
           housing, 3.5f, 0.5f, true,
           [](float x, float y, Vec3 s) {
               // Cooling slots and a pale stripe along the cover.
               if (x > 33 && x < 44 && y > 24 && y < 29.5f && std::fmod(x, 2.5f) < 1.0f)
                   return s * 0.45f;
               if (y > 20.5f && y < 22.0f && x > 36 && x < 51)
                   return Vec3{0.92f, 0.88f, 0.80f};
               return s;
           }});
    c.add({"starter", [](float x, float y) { return sdf::circle(x, y, 47.5f, 28.5f, 3.2f); }, dark, 2.0f, 0.4f});
    c.add({"cap", [](float x, float y) { return sdf::circle(x, y, 46, 39.5f, 1.8f); }, black, 1.5f, 0.6f});

    // Front handle: a tube rising from the front of the cover, over the top
    // and down onto its back; the hand guard stands before it.
    auto tube = [](float x, float y) {
        float d =
            std::min({sdf::segment(x, y, 31.5f, 19.0f, 32.5f, 11.5f), sdf::segment(x, y, 32.5f, 11.5f, 35.0f, 9.5f),
                      sdf::segment(x, y, 35.0f, 9.5f, 44.5f, 9.5f), sdf::segment(x, y, 44.5f, 9.5f, 47.0f, 11.5f),
                      sdf::segment(x, y, 47.0f, 11.5f, 48.5f, 18.5f)});
        return d - 1.9f;
    };
    c.add({"handle", tube, black, 1.9f, 0.6f});
    c.add({"guard",
           [](float x, float y) {
               return sdf::polygon(
                   x, y,
                   {{25.5f, 13.0f}, {29.5f, 10.0f}, {31.8f, 11.5f}, {32.0f, 21.0f}, {30.5f, 26.0f}, {25.0f, 26.0f}});
           },
           black, 1.5f, 0.5f});

    // Rear handle: a closed loop with the trigger in front of the grip.
    c.add({"rear",
           [](float x, float y) {
               float outer = sdf::box(x, y, 56.5f, 28.5f, 7.5f, 9.0f, 4.0f);
               float hole = sdf::box(x, y, 56.3f, 28.6f, 4.6f, 5.0f, 2.0f);
               return std::max(outer, -hole);
           },
           housing, 2.0f, 0.4f, true,
           [](float, float y, Vec3 s) {
               return y < 23.6f ? Vec3{0.16f, 0.16f, 0.18f} + s * 0.15f : s;
           }});
    c.add({"trigger", [](float x, float y) { return sdf::box(x, y, 52.5f, 25.0f, 1.0f, 1.8f, 0.5f); }, black, 1.0f,
           0.3f});
    c.edges(kInk);
    // See-through: the opening of the rear handle and the gap under the front handle.
    return {"chainsaw.bmp", c.render(kMagenta), kMagenta, {{51, 23, 62, 34}, {30, 9, 49, 19}}, false};
}

} // namespace picgen
