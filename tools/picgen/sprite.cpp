/*
 * Draws parts given as distance functions into two layers, a part id and a colour for each pixel.
 * add() shades a part and overwrites both layers inside its shape, edges() compares neighbouring
 * ids to recolour borders, and render() converts the colours and leaves the key where the id is 0.
 * Call edges() after the last add(), since a later part would cover the lines and get none itself.
 */
#include "sprite.h"

#include <cmath>

namespace picgen {

namespace sdf {

float circle(float x, float y, float cx, float cy, float r)
{
    return std::hypot(x - cx, y - cy) - r;
}

// Only the sign is exact; the value is a scaled ratio. With rx = 10 and ry = 4, a point 2 beyond
// the long end gives (1.2 - 1) * 4 = 0.8, and pillow() turns such values into bevel depth.
float ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}

float box(float x, float y, float cx, float cy, float hx, float hy, float radius)
{
    float qx = std::fabs(x - cx) - hx + radius;
    float qy = std::fabs(y - cy) - hy + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segment(float x, float y, float ax, float ay, float bx, float by)
{
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t);
}

float capsule(float x, float y, float ax, float ay, float bx, float by, float r)
{
    return segment(x, y, ax, ay, bx, by) - r;
}

float polygon(float x, float y, const std::vector<std::pair<float, float>>& pts)
{
    float d = 1e9f;
    bool inside = false;
    // j starts at the last point to close the outline; without points the loop doesn't run and
    // 1e9, outside, comes back.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        auto [xi, yi] = pts[i];
        auto [xj, yj] = pts[j];
        d = std::min(d, segment(x, y, xi, yi, xj, yj));
        // Ends on different sides of y also rule out a division by zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside ? -d : d;
}

} // namespace sdf

namespace {

// Height of a rounded edge: a quarter circle of the bevel radius, flat beyond it.
float pillow(const Sdf& shape, float x, float y, float bevel)
{
    float d = std::clamp(-shape(x, y), 0.0f, bevel);
    float t = 1.0f - d / bevel;
    return bevel * std::sqrt(std::max(0.0f, 1.0f - t * t));
}

} // namespace

int Canvas::add(const Part& part)
{
    m_parts.push_back(part);
    // Ids start at 1 because 0 marks the background.
    const int id = int(m_parts.size());
    const Vec3 light = normalize({-0.55f, -0.7f, 0.75f});
    const Vec3 half = normalize(light + Vec3{0, 0, 1});
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            if (part.shape(fx, fy) >= 0)
                continue;
            const float e = 0.5f;
            float hx = pillow(part.shape, fx + e, fy, part.bevel) - pillow(part.shape, fx - e, fy, part.bevel);
            float hy = pillow(part.shape, fx, fy + e, part.bevel) - pillow(part.shape, fx, fy - e, part.bevel);
            Vec3 n = normalize({-hx / (2 * e), -hy / (2 * e), 1.0f});
            float diffuse = std::max(0.0f, dot(n, light));
            float spec = std::pow(std::max(0.0f, dot(n, half)), 24.0f);
            Vec3 c = part.colour * (0.42f + 0.72f * diffuse) + Vec3{1, 1, 1} * (part.shine * spec);
            // Paint gets the lit colour, so its result isn't shaded again, only clamped.
            if (part.paint)
                c = part.paint(fx, fy, c);
            m_id[size_t(y) * m_w + x] = id;
            m_col[size_t(y) * m_w + x] = {clamp01(c.x), clamp01(c.y), clamp01(c.z)};
        }
    return id;
}

bool Canvas::isSilhouetteEdge(int x, int y) const
{
    if (id(x, y) == 0)
        return false;
    // id() gives 0 outside the canvas, so a part cut off by the border gets an edge there too.
    return id(x - 1, y) == 0 || id(x + 1, y) == 0 || id(x, y - 1) == 0 || id(x, y + 1) == 0;
}

bool Canvas::isInnerEdge(int x, int y) const
{
    int own = id(x, y);
    if (own == 0 || !part(own).edged)
        return false;
    // Just the upper part of a pair carries the line, which keeps it one pixel wide; next to the
    // background the silhouette takes over.
    auto behind = [&](int n) { return n != 0 && n < own; };
    return behind(id(x - 1, y)) || behind(id(x + 1, y)) || behind(id(x, y - 1)) || behind(id(x, y + 1));
}

void Canvas::edges(Vec3 ink)
{
    std::vector<Vec3> out = m_col;
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            if (isSilhouetteEdge(x, y))
                out[size_t(y) * m_w + x] = ink;
            else if (isInnerEdge(x, y))
                out[size_t(y) * m_w + x] = mix(ink, part(id(x, y)).colour * 0.5f, 0.5f);
        }
    m_col = out;
}

Image Canvas::render(Rgb key) const
{
    Image img(m_w, m_h, key);
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x)
            if (m_id[size_t(y) * m_w + x] != 0)
                img.at(x, y) = toRgb(m_col[size_t(y) * m_w + x]);
    return img;
}

} // namespace picgen
