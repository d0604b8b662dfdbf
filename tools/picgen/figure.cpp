// Tobbin, the demo's mascot: a small friendly robot, 54 x 75 pixels.
//
// Figure-local landmarks (the accessories are placed against them):
//   head     ellipse centred (28, 22), radii 18 x 15: x 10..46, y 7..37
//   eyes     centres (21, 24.5) and (35, 24.5), radius 3, on the face screen
//   left hand  centre (6, 48), radius 4.6 (the hand that holds the chainsaw)
//   right hand raised in a wave, centre (49, 35)
//   feet     bottom at y 73
#include "pictures.h"
#include "sprite.h"

#include <cmath>

namespace picgen {

namespace {

const Vec3 kInk = rgb(28, 32, 44);

// Parts carry names so that the outline version can pick its lines by them.
Canvas buildFigure()
{
    Canvas c(54, 75);
    const Vec3 steel = rgb(72, 150, 178);
    const Vec3 steelDark = rgb(52, 100, 130);
    const Vec3 silver = rgb(218, 224, 232);
    const Vec3 joint = rgb(96, 104, 118);

    c.add({"antenna", [](float x, float y) { return sdf::capsule(x, y, 28, 8, 28, 3.5f, 0.9f); }, joint, 1.0f, 0.2f});
    c.add({"bulb", [](float x, float y) { return sdf::circle(x, y, 28, 2.7f, 2.4f); }, rgb(236, 64, 86), 2.4f, 0.8f});
    c.add({"neck", [](float x, float y) { return sdf::box(x, y, 28, 37.5f, 4.5f, 2.5f, 1.0f); }, joint, 1.5f, 0.1f});

    // Legs and feet.
    for (float lx : {22.0f, 34.0f}) {
        c.add({"leg", [lx](float x, float y) { return sdf::capsule(x, y, lx, 55, lx, 67, 3.3f); }, steelDark, 3.3f,
               0.2f});
    }
    for (float fx : {20.5f, 35.5f}) {
        c.add({"foot", [fx](float x, float y) { return sdf::box(x, y, fx, 70.2f, 6.2f, 3.4f, 3.0f); }, joint, 3.0f,
               0.35f});
    }

    // The right arm waves, the left arm reaches out to hold things.
    c.add({"arm",
           [](float x, float y) {
               return std::min(sdf::capsule(x, y, 40, 42, 47, 45.5f, 2.8f),
                               sdf::capsule(x, y, 47, 45.5f, 49, 38, 2.8f));
           },
           steelDark, 2.8f, 0.2f});
    c.add({"hand", [](float x, float y) { return sdf::circle(x, y, 49, 35, 3.8f); }, joint, 3.8f, 0.4f});
    c.add({"arm", [](float x, float y) { return sdf::capsule(x, y, 16, 42, 8, 47, 3.0f); }, steelDark, 3.0f, 0.2f});
    c.add({"hand", [](float x, float y) { return sdf::circle(x, y, 6, 48, 4.6f); }, joint, 4.6f, 0.4f});

    c.add({"torso", [](float x, float y) { return sdf::box(x, y, 28, 48, 14, 10.5f, 6); }, steel, 6.0f, 0.35f});
    c.add({"panel", [](float x, float y) { return sdf::box(x, y, 28, 48.5f, 7.5f, 5.5f, 2.5f); }, silver, 1.5f, 0.2f});
    c.add({"heart",
           [](float x, float y) {
               float lobes = std::min(sdf::circle(x, y, 26, 47, 2.3f), sdf::circle(x, y, 30, 47, 2.3f));
               float point = sdf::polygon(x, y, {{23.7f, 47.8f}, {32.3f, 47.8f}, {28, 52.6f}});
               return std::min(lobes, point);
           },
           rgb(226, 44, 70), 2.0f, 0.6f, false});

    c.add({"ear", [](float x, float y) { return sdf::circle(x, y, 10.5f, 22, 3.2f); }, steel, 3.0f, 0.3f});
    c.add({"ear", [](float x, float y) { return sdf::circle(x, y, 45.5f, 22, 3.2f); }, steel, 3.0f, 0.3f});
    c.add({"head", [](float x, float y) { return sdf::ellipse(x, y, 28, 22, 18, 15); }, silver, 9.0f, 0.5f});
    c.add({"screen", [](float x, float y) { return sdf::box(x, y, 28, 26.5f, 13.5f, 8.3f, 6.5f); }, rgb(30, 40, 74),
           2.0f, 0.45f, true,
           [](float x, float y, Vec3 s) {
               // A faint glassy sheen across the upper left of the screen.
               float g = smoothstep(1.5f, 0.0f, std::fabs((x - 19) + (y - 21) * 1.3f - 2));
               return s + Vec3{0.10f, 0.13f, 0.18f} * g * (y < 24 ? 1.0f : 0.0f);
           }});
    const Vec3 glow = rgb(110, 232, 255);
    for (float ex : {21.0f, 35.0f}) {
        c.add({"eye", [ex](float x, float y) { return sdf::circle(x, y, ex, 24.5f, 3.0f); }, glow, 3.0f, 0.2f, false,
               [ex](float x, float y, Vec3 s) {
                   // A small white catch light makes the eyes look alive.
                   return sdf::circle(x, y, ex - 1, 23.5f, 1.0f) < 0 ? Vec3{1, 1, 1} : s;
               }});
    }
    c.add({"mouth",
           [](float x, float y) {
               float ring = std::fabs(std::hypot(x - 28, y - 26.2f) - 4.6f) - 0.75f;
               return y > 28.5f ? ring : 1.0f;
           },
           glow, 1.0f, 0.0f, false});
    for (float kx : {16.5f, 39.5f}) {
        c.add({"cheek", [kx](float x, float y) { return sdf::ellipse(x, y, kx, 29.5f, 1.8f, 1.1f); },
               rgb(236, 120, 160), 1.0f, 0.0f, false});
    }
    return c;
}

} // namespace

KeyedPicture drawTobbin()
{
    Canvas c = buildFigure();
    c.edges(kInk);
    return {"tobbin.bmp", c.render(kOrange), kOrange, {}, false};
}

KeyedPicture drawChameleonTobbin()
{
    // The same figure as a line drawing: the silhouette, the edges of the
    // bigger parts and the face; the rest stays see-through.
    Canvas c = buildFigure();
    const Vec3 line = rgb(24, 72, 40);
    Image img(c.width(), c.height(), kMagenta);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            int id = c.id(x, y);
            if (id == 0)
                continue;
            const std::string& name = c.part(id).name;
            bool draw = c.isSilhouetteEdge(x, y);
            if (!draw && c.isInnerEdge(x, y))
                draw = name == "head" || name == "screen" || name == "panel" || name == "torso" || name == "hand" ||
                       name == "foot";
            if (name == "eye" || name == "mouth" || name == "bulb")
                draw = true;
            if (name == "eye" && sdf::circle(x + 0.5f, y + 0.5f, x < 28 ? 20.0f : 34.0f, 23.5f, 1.0f) < 0)
                img.at(x, y) = {235, 255, 240};
            else if (draw)
                img.at(x, y) = toRgb(line);
        }
    return {"chameleon_tobbin.bmp", img, kMagenta, {}, true};
}

} // namespace picgen
