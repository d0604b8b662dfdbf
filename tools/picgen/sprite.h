// Hard-edged drawing for the small key-coloured pictures. Shapes are given by
// signed distance functions (negative inside) and tested at pixel centres, so
// every pixel belongs wholly to one part or to the background: nothing blends
// into the key colour. Parts get a rounded "pillow" shading and dark edges.
#pragma once

#include "raster.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace picgen {

using Sdf = std::function<float(float, float)>;

namespace sdf {
float circle(float x, float y, float cx, float cy, float r);
float ellipse(float x, float y, float cx, float cy, float rx, float ry);
float box(float x, float y, float cx, float cy, float hx, float hy, float radius);
float capsule(float x, float y, float ax, float ay, float bx, float by, float r);
// Distance to the segment a-b (no radius).
float segment(float x, float y, float ax, float ay, float bx, float by);
// Convex or concave polygon, even-odd rule.
float polygon(float x, float y, const std::vector<std::pair<float, float>>& pts);
} // namespace sdf

using Paint = std::function<Vec3(float x, float y, Vec3 shaded)>;

struct Part
{
    Part(std::string n, Sdf s, Vec3 c, float bv = 3.0f, float sh = 0.25f, bool e = true, Paint p = {})
        : name(std::move(n))
        , shape(std::move(s))
        , colour(c)
        , bevel(bv)
        , shine(sh)
        , edged(e)
        , paint(std::move(p))
    {}
    std::string name;
    Sdf shape;
    Vec3 colour;         // base colour, display values 0..1
    float bevel = 3.0f;  // radius of the rounded edge in pixels
    float shine = 0.25f; // strength of the highlight
    bool edged = true;   // draw a dark line where it meets what lies behind
    // Optional change of the shaded colour at a point (patterns, stripes).
    Paint paint;
};

class Canvas
{
public:
    Canvas(int w, int h)
        : m_w(w)
        , m_h(h)
        , m_id(size_t(w) * h, 0)
        , m_col(size_t(w) * h)
    {}
    // Paints the part over what is there; returns its id (1, 2, ...).
    int add(const Part& part);
    // Darkens the edges: the outer silhouette in ink, inner edges in a dark shade of the part.
    void edges(Vec3 ink);
    // Whether the pixel is on the edge that add() order and edged flags give.
    bool isSilhouetteEdge(int x, int y) const;
    bool isInnerEdge(int x, int y) const;
    Image render(Rgb key) const;

    int width() const { return m_w; }
    int height() const { return m_h; }
    int id(int x, int y) const { return (x < 0 || y < 0 || x >= m_w || y >= m_h) ? 0 : m_id[size_t(y) * m_w + x]; }
    const Part& part(int id) const { return m_parts[size_t(id) - 1]; }
    Vec3& colour(int x, int y) { return m_col[size_t(y) * m_w + x]; }

private:
    int m_w, m_h;
    std::vector<int> m_id;
    std::vector<Vec3> m_col;
    std::vector<Part> m_parts;
};

} // namespace picgen
