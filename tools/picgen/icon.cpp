// The application icon: Tobbin's head in the sixteen standard colours, once
// at 32 x 32 and once redrawn for 16 x 16, each with its see-through mask.
#include "pictures.h"
#include "sprite.h"

#include <cmath>

namespace picgen {

namespace {

// Indices into the standard sixteen-colour palette.
enum : uint8_t
{
    Black = 0,
    DarkBlue = 4,
    DarkCyan = 6,
    Silver = 7,
    Grey = 8,
    Red = 9,
    Cyan = 14,
    White = 15,
};

struct HeadShape
{
    float cx, cy, rx, ry;    // head ellipse
    float antennaTop, bulbR; // antenna
    float earR;              // ear bolts on both sides
    float screenCy, screenHx, screenHy, screenR;
    float eyeDx, eyeY, eyeR;      // eyes left and right of the centre
    float smileY, smileR, smileW; // the smile's ring, lower half only
};

IconImage drawHead(int size, const HeadShape& s)
{
    IconImage icon;
    icon.size = size;
    icon.index.assign(size_t(size) * size, Black);
    icon.transparent.assign(size_t(size) * size, 1);
    auto set = [&](int x, int y, uint8_t colour) {
        icon.index[size_t(y) * size + x] = colour;
        icon.transparent[size_t(y) * size + x] = 0;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            if (sdf::capsule(fx, fy, s.cx, s.cy - s.ry, s.cx, s.antennaTop + s.bulbR, 0.6f) < 0)
                set(x, y, Grey);
            if (sdf::circle(fx, fy, s.cx, s.antennaTop + s.bulbR, s.bulbR) < 0)
                set(x, y, Red);
            for (float side : {-1.0f, 1.0f})
                if (sdf::circle(fx, fy, s.cx + side * s.rx, s.cy, s.earR) < 0)
                    set(x, y, DarkCyan);
            float head = sdf::ellipse(fx, fy, s.cx, s.cy, s.rx, s.ry);
            if (head < 0) {
                // Lit from the upper left: a white gleam, a grey shade on the lower right.
                float lx = (fx - s.cx) / s.rx, ly = (fy - s.cy) / s.ry;
                uint8_t c = Silver;
                if (std::hypot(lx + 0.45f, ly + 0.55f) < 0.3f)
                    c = White;
                else if (lx * 0.5f + ly * 0.8f > 0.62f)
                    c = Grey;
                set(x, y, c);
            }
            if (sdf::box(fx, fy, s.cx, s.screenCy, s.screenHx, s.screenHy, s.screenR) < 0) {
                set(x, y, DarkBlue);
                for (float side : {-1.0f, 1.0f})
                    if (sdf::circle(fx, fy, s.cx + side * s.eyeDx, s.eyeY, s.eyeR) < 0)
                        set(x, y, Cyan);
                float ring = std::fabs(std::hypot(fx - s.cx, fy - (s.smileY - s.smileR)) - s.smileR) - s.smileW;
                if (ring < 0 && fy > s.smileY - s.smileR * 0.4f)
                    set(x, y, Cyan);
            }
        }
    // A black edge all round keeps the head readable on any background.
    std::vector<uint8_t> solid = icon.transparent;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (solid[size_t(y) * size + x])
                continue;
            auto clear = [&](int xx, int yy) {
                return xx < 0 || yy < 0 || xx >= size || yy >= size || solid[size_t(yy) * size + xx];
            };
            if (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1))
                icon.index[size_t(y) * size + x] = Black;
        }
    return icon;
}

// At 16 x 16 shapes no longer survive being computed: the small head is drawn pixel by pixel.
IconImage smallHead()
{
    static const char* const rows[16] = {
        "................", "......KRRK......", "......KRRK......", ".......gg.......",
        "....KKKKKKKK....", "...KWWSSSSSSK...", "..KWSSSSSSSSSK..", ".cKSBBBBBBBBSKc.",
        ".cKSBCCBBCCBSKc.", ".cKSBCCBBCCBSKc.", "..KSBBBBBBBBGK..", "..KSBCBBBBCBGK..",
        "...KSBCCCCBGK...", "....KGGGGGGK....", ".....KKKKKK.....", "................",
    };
    IconImage icon;
    icon.size = 16;
    for (const char* row : rows)
        for (int x = 0; x < 16; ++x) {
            uint8_t c = Black;
            switch (row[x]) {
            case 'R':
                c = Red;
                break;
            case 'g':
            case 'G':
                c = Grey;
                break;
            case 'W':
                c = White;
                break;
            case 'S':
                c = Silver;
                break;
            case 'B':
                c = DarkBlue;
                break;
            case 'C':
                c = Cyan;
                break;
            case 'c':
                c = DarkCyan;
                break;
            default:
                break;
            }
            icon.index.push_back(c);
            icon.transparent.push_back(row[x] == '.' ? 1 : 0);
        }
    return icon;
}

} // namespace

std::vector<IconImage> drawIcon()
{
    HeadShape big{16.0f, 18.0f, 13.0f, 11.0f, 0.6f, 2.2f,  2.6f, 19.8f, 9.6f,
                  6.0f,  4.0f,  5.0f,  17.6f, 2.4f, 22.6f, 3.0f, 0.7f};
    return {drawHead(32, big), smallHead()};
}

} // namespace picgen
