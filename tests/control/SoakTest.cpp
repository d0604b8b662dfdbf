// A long seeded run of random operations on a control in a window: stack
// changes, every setter, regions, background changes, real mouse presses,
// moves and releases, refreshes and paints. A model of our own keeps what
// each operation should have done; after every step the stack, the fields and
// the GDI object count are compared with it, and after every refresh or
// repaint the composite and what the window shows are compared with a
// composition drawn from the model, pixel by pixel.
//
// The mouse is never captured, so moves and releases outside the control
// reach it not at all; a drag stays marked until a release over it.
//
// Key pixels outside the bitmap read CLR_INVALID, which equals no pixel: such
// a keyed layer draws its whole rectangle and its region is the whole bitmap.
#include "CtrlTestUtil.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quillane::test;

// The client size of the control. The composite, the random positions, the mouse range and the
// size limit for opaque layers in DrawByRule all follow from these two values.
constexpr int W = 160;
constexpr int H = 120;
// A fixed seed makes a failing step come back in the next run with the same standard library. Any
// added, removed or reordered Rand call changes all steps after it.
constexpr unsigned kSeed = 20240611u;
constexpr int kSteps = 10000;

// Few colours, so that key colours often meet pixels of the layers.
const COLORREF kColours[] = {RGB(0, 0, 0),    RGB(255, 255, 255), kKey, RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255),
                             RGB(12, 34, 56), RGB(200, 200, 10)};

// A hit region as a mask plus an offset. Moving the region changes the offset alone; the mask
// changes when the region is built again.
struct Rgn
{
    std::vector<char> mask; // bitmap-sized, 1 = in the region
    POINT offset{0, 0};
};

// What the control should hold for one layer, compared field by field in CheckState. The members
// from dragging on follow the mouse, and dragLast is the point from which the next move is
// measured.
struct ModelLayer
{
    int id = 0;
    Picture pixels;
    POINT pos{0, 0};
    bool visible = true;
    bool transparent = false;
    COLORREF key = kKey;
    POINT keyPt{-1, -1};
    bool movable = false;
    bool dragOnTop = true;
    bool outline = false;
    COLORREF outlineColour = RGB(255, 0, 0);
    std::string tip;
    bool hasRegion = false;
    Rgn rgn;
    bool dragging = false;
    bool outlineDragging = false;
    POINT dragLast{0, 0};

    int w() const { return pixels.width; }
    int h() const { return pixels.height; }
    COLORREF PixelOrInvalid(POINT pt) const
    {
        // The bounds are tested here because Picture::At does no check of its own.
        return pt.x >= 0 && pt.y >= 0 && pt.x < w() && pt.y < h() ? pixels.At(pt.x, pt.y) : CLR_INVALID;
    }
    // Region building: the key is re-read when the key pixel's x is 0 or more.
    void BuildRegion()
    {
        if (keyPt.x >= 0)
            key = PixelOrInvalid(keyPt);
        hasRegion = true;
        // A rebuilt region starts at the bitmap's origin wherever the layer is. Until something
        // shifts it, the region of a layer at (30, 40) lies at (0, 0), and callers that want it on
        // the layer set the offset afterwards.
        rgn.offset = {0, 0};
        rgn.mask.assign(static_cast<size_t>(w()) * h(), 0);
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x)
                rgn.mask[static_cast<size_t>(y) * w() + x] = pixels.At(x, y) != key ? 1 : 0;
    }
    // Takes a client point to a cell of the mask: with the offset (30, 40), the point (32, 41) is
    // column 2 of row 1. A layer without a region is never hit.
    bool InRegion(POINT p) const
    {
        if (!hasRegion)
            return false;
        const int x = p.x - rgn.offset.x;
        const int y = p.y - rgn.offset.y;
        return x >= 0 && y >= 0 && x < w() && y < h() && rgn.mask[static_cast<size_t>(y) * w() + x] != 0;
    }
    RECT Rect() const { return RECT{pos.x, pos.y, pos.x + w(), pos.y + h()}; }
};

// One draw by the rule: opaque layers copy a client-sized block from their
// top-left corner (so at most their first W columns and H rows), keyed layers
// every pixel that is not the key; everything is cut at the picture's edges.
void DrawByRule(Picture& target, const Picture& src, POINT pos, bool keyed, COLORREF key)
{
    // An opaque layer 200 wide at x = -50 gives up its columns 0 to 159, which land on -50 to 109.
    // Columns 110 to 149 of the target stay as they were, although the layer's rectangle covers
    // them.
    const int cx = keyed ? src.width : std::min(src.width, W);
    const int cy = keyed ? src.height : std::min(src.height, H);
    for (int j = 0; j < cy; ++j)
        for (int i = 0; i < cx; ++i) {
            const long long x = static_cast<long long>(pos.x) + i;
            const long long y = static_cast<long long>(pos.y) + j;
            if (x < 0 || y < 0 || x >= target.width || y >= target.height)
                continue;
            const COLORREF c = src.At(i, j);
            if (keyed && c == key)
                continue;
            target.Set(static_cast<int>(x), static_cast<int>(y), c);
        }
}

// Draws a layer of the model; a keyed layer with a key pixel re-reads its key.
void DrawModelLayer(Picture& target, ModelLayer& layer)
{
    // Drawing skips the read for x = -1 alone, while BuildRegion skips it for every negative x. A
    // key pixel at (-2, 0) therefore turns the key into CLR_INVALID when drawn but leaves it alone
    // when a region is built. The key is written back to the layer because the control's record is
    // expected to change in the same way.
    if (layer.transparent && layer.keyPt.x != -1)
        layer.key = layer.PixelOrInvalid(layer.keyPt);
    DrawByRule(target, layer.pixels, layer.pos, layer.transparent, layer.key);
}

// Writes out even when the result is false, so the rectangle has a meaning only after true. Edges
// that merely touch give a width or height of 0 and count as no overlap.
bool Overlap(const RECT& a, const RECT& b, RECT* out)
{
    out->left = std::max(a.left, b.left);
    out->top = std::max(a.top, b.top);
    out->right = std::min(a.right, b.right);
    out->bottom = std::min(a.bottom, b.bottom);
    return out->left < out->right && out->top < out->bottom;
}

// Drives a control and a model of it side by side. Step picks a random operation, which acts on
// m_ctrl and makes the same change to m_model and the drag, tooltip and background members.
// CheckState then compares the fields, and CheckPictures compares pictures if the operation set
// m_refreshed or m_repaintPending. An operation whose effect is missing from the model therefore
// shows up as a failure in that step or a later one.
class SoakTest : public ReleasesButtons<CtrlWindowTest>
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(W, H);
        m_ctrl->SetShowToolTips(true);
        Pump();
        // Taken last, so that objects made for the windows and tooltips are part of the base, and
        // CheckState has to add only the layers' objects and the composite.
        m_base = LiveObjects();
    }

    // Both ends are included, and lo must not be greater than hi.
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Chance(int percent) { return Rand(0, 99) < percent; }
    COLORREF RandColour() { return kColours[Rand(0, static_cast<int>(std::size(kColours)) - 1)]; }
    // Reaches from just outside the left and top edges to a little past the right and bottom ones.
    // With w = 10, x = -10 puts the right edge of the layer at 0, so nothing of it shows.
    POINT RandPos(int w, int h) { return POINT{Rand(-w, W + 4), Rand(-h, H + 4)}; }
    POINT RandKeyPt(int w, int h)
    {
        // Half of the draws fall inside the bitmap. The others cover the three special kinds: x =
        // -1, which means no key pixel; x from -4 to -2, which drawing reads and region building
        // does not; and a y below the last row, which reads CLR_INVALID.
        switch (Rand(0, 5)) {
        case 0:
            return POINT{-1, Rand(-2, h + 1)};
        case 1:
            return POINT{Rand(-4, -2), Rand(0, h - 1)};
        case 2:
            return POINT{Rand(0, w + 2), Rand(h, h + 2)};
        default:
            return POINT{Rand(0, w - 1), Rand(0, h - 1)};
        }
    }

    // The last operations, shown when a check fails.
    void Log(const std::string& text)
    {
        m_log.push_back(text);
        if (m_log.size() > 12)
            m_log.erase(m_log.begin());
    }
    // The stack listed here is the model's, that is, the expected one; the control's values are in
    // the message of the failed check.
    std::string LogText() const
    {
        std::string text = "last operations:";
        for (const std::string& line : m_log)
            text += "\n  " + line;
        text += "\nstack, bottom first:";
        for (const ModelLayer& m : m_model)
            text += "\n  " + std::to_string(m.id) + " " + std::to_string(m.w()) + "x" + std::to_string(m.h()) + " at " +
                    Pt(m.pos) + (m.visible ? "" : " hidden") +
                    (m.transparent ? " keyed " + std::to_string(m.key) + " pt " + Pt(m.keyPt) : " opaque") +
                    (m.dragging ? " dragging" : "") + (m.outlineDragging ? " outlining" : "");
        return text;
    }
    // Appended piece by piece: g++ 12 at full optimisation warns wrongly
    // (-Wrestrict) about a literal put before a temporary string.
    static std::string Pt(POINT p)
    {
        std::string text = "(";
        text += std::to_string(p.x);
        text += ',';
        text += std::to_string(p.y);
        text += ')';
        return text;
    }

    // The pointer goes into m_model, so it is good only until a layer is added, removed or
    // reordered.
    ModelLayer* Find(int id)
    {
        for (ModelLayer& l : m_model)
            if (l.id == id)
                return &l;
        return nullptr;
    }
    int Index(int id) const
    {
        for (size_t i = 0; i < m_model.size(); ++i)
            if (m_model[i].id == id)
                return static_cast<int>(i);
        return -1;
    }
    // An ID mostly of a layer in the stack, sometimes of none.
    int RandId()
    {
        // The range 1 to 40 is the one OpAdd draws from, so the second choice can also meet a
        // layer that exists.
        return !m_model.empty() && Chance(85) ? m_model[Rand(0, static_cast<int>(m_model.size()) - 1)].id : Rand(1, 40);
    }

    Picture RandPicture(int w, int h)
    {
        Picture p(w, h, RandColour());
        const int blobs = Rand(0, 4);
        for (int b = 0; b < blobs; ++b) {
            const int x = Rand(0, w - 1), y = Rand(0, h - 1);
            // May reach past the right or bottom edge, which FillRect cuts off. Set below has no
            // such check, so its points stay within w - 1 and h - 1.
            p.FillRect(x, y, x + Rand(1, w), y + Rand(1, h), RandColour());
        }
        for (int n = Rand(0, 6); n > 0; --n)
            p.Set(Rand(0, w - 1), Rand(0, h - 1), RandColour());
        return p;
    }

    // --- operations, each on the control and the model -------------------

    void OpAdd()
    {
        ModelLayer m;
        // With 40 possible IDs, duplicates come up often enough to test the refusal, and the stack
        // cannot grow past 40 layers.
        m.id = Rand(1, 40);
        int w = Rand(1, 24), h = Rand(1, 24);
        if (Chance(4)) {
            // Larger than the client area; half of them exactly its size, so
            // that centring puts them at (0, 0) over the whole picture.
            const bool exact = Chance(50);
            w = exact ? W : Rand(W, W + 60);
            h = exact ? H : Rand(H, H + 40);
        }
        m.pixels = RandPicture(w, h);
        m.pos = Chance(5) ? POINT{0, 0} : RandPos(w, h);
        m.visible = Chance(90);
        m.transparent = Chance(60);
        m.key = RandColour();
        if (Chance(40))
            m.keyPt = RandKeyPt(w, h);
        m.movable = Chance(60);
        m.dragOnTop = Chance(50);
        m.outline = Chance(30);
        m.outlineColour = RandColour();
        m.tip = Chance(50) ? "tip " + std::to_string(m.id) : "";

        CQuillaneLayer rec;
        rec.m_nID = m.id;
        MakeBitmap(rec.m_bitmap, m.pixels);
        rec.m_ptPosition = m.pos;
        rec.m_bVisible = m.visible;
        rec.m_bTransparent = m.transparent;
        rec.m_crTransparent = m.key;
        rec.m_ptTransparent = m.keyPt;
        rec.m_bMovable = m.movable;
        rec.m_bDragOnTop = m.dragOnTop;
        rec.m_bOutlineDrag = m.outline;
        rec.m_crOutline = m.outlineColour;
        rec.m_strToolTip = m.tip.c_str();
        if (Chance(70)) {
            ASSERT_TRUE(m_ctrl->CreateLayerRegion(&rec));
            // CreateLayerRegion builds at the bitmap's origin, so the region has to be shifted to
            // the layer's position before the record is added.
            rec.m_rgn.OffsetRgn(m.pos.x, m.pos.y);
            m.BuildRegion();
            // Must follow BuildRegion, which sets the offset back to (0, 0).
            m.rgn.offset = m.pos;
        }
        Log("add " + std::to_string(m.id) + " " + std::to_string(w) + "x" + std::to_string(h) + " at " + Pt(m.pos) +
            (m.visible ? "" : " hidden") +
            (m.transparent ? " keyed " + std::to_string(m.key) + " pt " + Pt(m.keyPt) : "") +
            (m.hasRegion ? " region" : "") + (m.movable ? " movable" : "") + (m.dragOnTop ? " ontop" : "") +
            (m.outline ? " outline" : ""));
        // A marker to show whether AddLayer wrote to the caller's record. An accepted layer gets
        // its index, so 3 when three layers were there before; a refused one leaves 77.
        rec.m_nZOrder = 77;
        const bool duplicate = Find(m.id) != nullptr;
        ASSERT_EQ(m_ctrl->AddLayer(rec), !duplicate);
        // Checked before the model grows, while its size is still the index of the new layer.
        ASSERT_EQ(rec.m_nZOrder, duplicate ? 77 : static_cast<int>(m_model.size()));
        if (!duplicate)
            m_model.push_back(std::move(m));
    }

    void OpStack()
    {
        const int id = RandId();
        const int i = Index(id);
        const int what = Rand(0, 2);
        Log("stack " + std::to_string(what) + " on " + std::to_string(id));
        switch (what) {
        case 0:
            ASSERT_EQ(m_ctrl->RemoveLayer(id), i >= 0);
            // A drag that ends this way leaves m_moving as it was, since it is cleared only when a
            // layer still in the stack is released.
            if (i >= 0)
                m_model.erase(m_model.begin() + i);
            break;
        case 1: {
            const int id2 = RandId();
            const int j = Index(id2);
            // Both IDs can be the same; the swap then succeeds and changes nothing.
            ASSERT_EQ(m_ctrl->SwapLayers(id, id2), i >= 0 && j >= 0);
            if (i >= 0 && j >= 0)
                std::swap(m_model[i], m_model[j]);
            break;
        }
        default:
            ASSERT_EQ(m_ctrl->BringLayerToTop(id), i >= 0);
            if (i >= 0) {
                // Copied out first, because erase destroys the element and moves those above it
                // down. The end of the vector is the top of the stack.
                ModelLayer m = m_model[i];
                m_model.erase(m_model.begin() + i);
                m_model.push_back(std::move(m));
            }
            break;
        }
    }

    // Setters change fields and leave the composite alone, so neither m_refreshed nor
    // m_repaintPending is set here. The new values reach the composite with the next refresh. The
    // pointer m stays good throughout, as no case adds or removes a layer.
    void OpSetter()
    {
        const int id = RandId();
        ModelLayer* m = Find(id);
        const bool found = m != nullptr;
        const int what = Rand(0, 10);
        Log("setter " + std::to_string(what) + " on " + std::to_string(id));
        switch (what) {
        case 0: {
            const bool v = Chance(70);
            ASSERT_EQ(m_ctrl->SetLayerVisible(id, v), found);
            if (found)
                m->visible = v;
            break;
        }
        case 1: {
            const bool t = Chance(70);
            const COLORREF c = RandColour();
            ASSERT_EQ(m_ctrl->SetLayerTransparentColor(id, t, c), found);
            if (found) {
                m->transparent = t;
                m->key = c;
            }
            break;
        }
        case 2: {
            const bool t = Chance(70);
            // A random key pixel needs the layer's size, so a missing ID gets a fixed point.
            const POINT pt = found ? RandKeyPt(m->w(), m->h()) : POINT{0, 0};
            ASSERT_EQ(m_ctrl->SetLayerTransparentPixel(id, t, pt), found);
            if (found) {
                m->transparent = t;
                m->keyPt = pt;
                // With the flag off, the point is stored and the key stays as it is.
                if (t)
                    m->key = m->PixelOrInvalid(pt);
            }
            break;
        }
        case 3: {
            const bool b = Chance(50);
            ASSERT_EQ(m_ctrl->SetLayerMovable(id, b), found);
            if (found)
                m->movable = b;
            break;
        }
        case 4: {
            const bool b = Chance(50);
            ASSERT_EQ(m_ctrl->SetLayerDragOnTop(id, b), found);
            if (found)
                m->dragOnTop = b;
            break;
        }
        case 5: {
            const bool b = Chance(40);
            ASSERT_EQ(m_ctrl->SetLayerOutlineDrag(id, b), found);
            if (found)
                m->outline = b;
            break;
        }
        case 6: {
            const COLORREF c = RandColour();
            ASSERT_EQ(m_ctrl->SetLayerOutlineColor(id, c), found);
            if (found)
                m->outlineColour = c;
            break;
        }
        case 7: {
            const POINT pt = found ? RandPos(m->w(), m->h()) : POINT{3, 3};
            ASSERT_EQ(m_ctrl->SetLayerPosition(id, pt), found);
            if (found) {
                // The region is shifted by the difference and not placed at pt, since it need not
                // lie on the layer. With the layer at (30, 40) and a region just rebuilt at (0,
                // 0), a move to (35, 40) puts the region at (5, 0).
                if (m->hasRegion) {
                    m->rgn.offset.x += pt.x - m->pos.x;
                    m->rgn.offset.y += pt.y - m->pos.y;
                }
                m->pos = pt;
            }
            break;
        }
        case 8: {
            const std::string tip = Chance(60) ? "text " + std::to_string(Rand(0, 9)) : "";
            ASSERT_EQ(m_ctrl->SetLayerToolTipText(id, CString(tip.c_str())), found);
            if (found)
                m->tip = tip;
            break;
        }
        case 9:
            // Each half is rounded down by itself: a 5 x 5 layer goes to (80 - 2, 60 - 2) = (78,
            // 58). Unlike SetLayerPosition, centring leaves the region's offset alone in the
            // model.
            ASSERT_EQ(m_ctrl->CenterLayer(id), found);
            if (found)
                m->pos = POINT{W / 2 - m->w() / 2, H / 2 - m->h() / 2};
            break;
        default:
            ASSERT_EQ(m_ctrl->CreateLayerRegion(id), found);
            // The region goes back to the bitmap's origin, even if it lay on the layer before.
            if (found)
                m->BuildRegion();
            break;
        }
    }

    void OpBackground()
    {
        const bool refresh = Chance(50);
        Log(std::string("background") + (refresh ? " refresh" : ""));
        if (Chance(30)) {
            const bool on = Chance(50);
            // Switching the automatic colour off gives black, not the colour that was set before.
            m_ctrl->SetAutoBackgroundColor(on, refresh);
            // The parent is a plain window: the window colour.
            m_background = on ? ::GetSysColor(COLOR_WINDOW) : RGB(0, 0, 0);
        } else {
            m_background = RandColour();
            m_ctrl->SetBackgroundColor(m_background, refresh);
        }
        // Without the flag only the stored colour changes, and the composite keeps the old
        // background until the next refresh.
        if (refresh)
            ModelRefresh();
    }

    // --- the mouse ---------------------------------------------------------

    ModelLayer* HitTest(POINT p)
    {
        // Goes from the top of the stack down, so the highest layer wins. A hidden layer is passed
        // over, which includes a movable one from the moment its drag starts.
        for (size_t i = m_model.size(); i-- > 0;)
            if (m_model[i].visible && m_model[i].InRegion(p))
                return &m_model[i];
        return nullptr;
    }

    // The mouse is not captured: the control gets only what happens over it.
    static bool OverControl(POINT p) { return p.x >= 0 && p.y >= 0 && p.x < W && p.y < H; }

    void Inject(UINT message, POINT p) { ASSERT_TRUE(quillane::wnd::InjectMouse(message, ScreenPoint(p.x, p.y))); }

    POINT PressPoint()
    {
        // Mostly on a layer, so that drags start often.
        if (!m_model.empty() && Chance(80)) {
            const ModelLayer& m = m_model[Rand(0, static_cast<int>(m_model.size()) - 1)];
            const POINT p{m.pos.x + Rand(0, m.w() - 1), m.pos.y + Rand(0, m.h() - 1)};
            // The chosen layer can lie partly or wholly outside the client area. The point is then
            // dropped for a random one, so a press always lands on the control.
            if (p.x >= 0 && p.y >= 0 && p.x < W && p.y < H)
                return p;
        }
        return POINT{Rand(0, W - 1), Rand(0, H - 1)};
    }

    void OpPress()
    {
        const POINT p = PressPoint();
        Log("press " + Pt(p));
        Inject(WM_LBUTTONDOWN, p);
        m_buttonDown = true;
        m_last = p;
        // With an empty stack a press does not refresh. With layers it does, even when it hits
        // none of them.
        if (m_model.empty())
            return;
        if (ModelLayer* hit = HitTest(p)) {
            if (hit->movable || hit->outline)
                hit->dragLast = p;
            if (hit->movable) {
                hit->dragging = true;
                // Hidden before the refresh below, so that the composite is drawn without the
                // layer; ModelPaint adds it at its current place. An outline drag leaves the layer
                // visible, and a layer with both settings starts both drags.
                hit->visible = false;
            }
            if (hit->outline)
                hit->outlineDragging = true;
        }
        ModelRefresh();
    }

    void OpMove()
    {
        POINT p;
        // While the button is down the mouse goes in steps of up to 25 pixels and may stray up to
        // 30 pixels outside, so that drags leave the control and come back.
        if (m_buttonDown)
            p = POINT{std::clamp<int>(m_last.x + Rand(-25, 25), -30, W + 30),
                      std::clamp<int>(m_last.y + Rand(-25, 25), -30, H + 30)};
        else
            p = POINT{Rand(0, W - 1), Rand(0, H - 1)};
        Log("move " + Pt(p));
        Inject(WM_MOUSEMOVE, p);
        m_last = p;
        // m_last has been updated by now but dragLast has not. If a drag at (150, 50) goes to
        // (170, 50), outside, and then to (155, 60), the layer moves by (5, 10) in one go.
        if (m_model.empty() || !OverControl(p))
            return;
        bool moved = false;
        if (m_buttonDown) {
            // More than one layer can be marked, because a release outside leaves its drag
            // standing and a new press can start another. With the button up, marked layers do not
            // follow the mouse.
            for (size_t i = m_model.size(); i-- > 0;) {
                ModelLayer& m = m_model[i];
                if (!m.dragging && !m.outlineDragging)
                    continue;
                // Set by the first real move and not by the press.
                m_moving = true;
                const int dx = p.x - m.dragLast.x, dy = p.y - m.dragLast.y;
                m.pos.x += dx;
                m.pos.y += dy;
                m.rgn.offset.x += dx;
                m.rgn.offset.y += dy;
                m.dragLast = p;
                moved = true;
            }
        }
        // The tooltip text is frozen while something is being moved. Otherwise it is that of the
        // topmost visible layer hit, or empty when none is.
        if (!m_moving) {
            ModelLayer* hit = HitTest(p);
            m_tipText = hit != nullptr ? hit->tip : "";
        }
        // A drag changes what is painted over the composite, not the composite itself, so no
        // refresh is modelled here.
        if (moved)
            m_repaintPending = true;
    }

    void OpRelease()
    {
        const POINT p = Chance(20) ? POINT{Rand(-30, W + 30), Rand(-30, H + 30)} : m_last;
        Log("release " + Pt(p));
        Inject(WM_LBUTTONUP, p);
        // Cleared before the early return, as the button is up even when the control never hears
        // of it.
        m_buttonDown = false;
        // A release outside leaves every drag marked until the next release
        // over the control.
        if (m_model.empty() || !OverControl(p))
            return;
        for (ModelLayer& m : m_model) {
            if (m.dragging) {
                // The layer comes back visible whatever was set in the meantime, so hiding it in
                // the middle of a drag does not last. The end of an outline drag leaves visibility
                // alone.
                m.visible = true;
                m.dragging = false;
                m_moving = false;
            }
            if (m.outlineDragging) {
                m.outlineDragging = false;
                m_moving = false;
            }
        }
        ModelRefresh();
    }

    // --- pictures by the rule -----------------------------------------------

    void ModelRefresh()
    {
        // Starts from the background and draws bottom first, so higher layers cover lower ones.
        // Hidden layers are not drawn, and their keys are therefore not read again.
        Picture p(W, H, m_background);
        for (ModelLayer& m : m_model)
            if (m.visible)
                DrawModelLayer(p, m);
        m_composite = p;
        m_hasComposite = true;
        m_refreshed = true;
        m_repaintPending = true;
    }

    // What a paint shows: the composite, then the dragged layers, the pieces
    // of visible higher layers over a dragged layer that is not drag-on-top,
    // and the frames of outline drags.
    Picture ModelPaint()
    {
        // Works on a copy, as the dragged layers and frames must not get into the composite that
        // later paints start from.
        Picture p = m_composite;
        const ModelLayer* dragged = nullptr;
        bool restore = false;
        for (ModelLayer& m : m_model) {
            RECT rc;
            // The loop runs bottom first and restore is set only once a dragged layer has been
            // drawn, so pieces come from layers above it. A layer dragged at (10, 10)-(20, 20) and
            // a 10 x 10 layer at (15, 12) share (15, 12)-(20, 20), a piece of 5 x 8.
            if (restore && m.visible && dragged != nullptr && Overlap(dragged->Rect(), m.Rect(), &rc)) {
                Picture piece(rc.right - rc.left, rc.bottom - rc.top, 0);
                for (int y = rc.top; y < rc.bottom; ++y)
                    for (int x = rc.left; x < rc.right; ++x)
                        piece.Set(x - rc.left, y - rc.top, m.pixels.At(x - m.pos.x, y - m.pos.y));
                // Uses the key as it is stored; unlike DrawModelLayer, this does not read the key
                // pixel again.
                DrawByRule(p, piece, POINT{rc.left, rc.top}, m.transparent, m.key);
            }
            if (m.dragging) {
                DrawModelLayer(p, m);
                dragged = &m;
                if (!m.dragOnTop)
                    restore = true;
            }
            if (m.outlineDragging) {
                // Filled with the key and drawn keyed, so only the 1-pixel border lands on the
                // picture. An outline colour equal to kKey leaves no visible frame.
                Picture frame(m.w(), m.h(), kKey);
                frame.Frame(0, 0, m.w(), m.h(), m.outlineColour);
                DrawByRule(p, frame, m.pos, true, kKey);
            }
        }
        return p;
    }

    // --- checks ---------------------------------------------------------------

    void CheckState()
    {
        std::vector<int> expected;
        for (const ModelLayer& m : m_model)
            expected.push_back(m.id);
        // Has to come first: it proves that both stacks have the same length and order, on which
        // the m_model[i] below relies.
        ASSERT_EQ(m_ctrl->Ids(), expected) << "stack, bottom first";
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i) {
            const CQuillaneLayer& l = m_ctrl->m_layers[i];
            const ModelLayer& m = m_model[i];
            const std::string what = "layer " + std::to_string(m.id);
            ASSERT_EQ(CPoint(l.m_ptPosition), CPoint(m.pos)) << what;
            ASSERT_EQ(l.m_bVisible, m.visible) << what;
            ASSERT_EQ(l.m_bTransparent, m.transparent) << what;
            ASSERT_EQ(CPoint(l.m_ptTransparent), CPoint(m.keyPt)) << what;
            ASSERT_EQ(l.m_crTransparent, m.key) << what << ": key colour";
            ASSERT_EQ(l.m_bMovable, m.movable) << what;
            ASSERT_EQ(l.m_bDragOnTop, m.dragOnTop) << what;
            ASSERT_EQ(l.m_bOutlineDrag, m.outline) << what;
            ASSERT_EQ(l.m_crOutline, m.outlineColour) << what;
            ASSERT_EQ(std::string(static_cast<const char*>(l.m_strToolTip)), m.tip) << what;
            ASSERT_EQ(l.m_bHasRegion, m.hasRegion) << what;
            ASSERT_EQ(l.m_bDragging, m.dragging) << what;
            ASSERT_EQ(l.m_bOutlineDragging, m.outlineDragging) << what;
            ASSERT_EQ(CSize(l.m_bitmap.GetBitmapDimension()), CSize(m.w(), m.h())) << what;
        }
        ASSERT_EQ(m_ctrl->m_bMoving, m_moving);
        ASSERT_EQ(std::string(static_cast<const char*>(m_ctrl->m_strToolTipText)), m_tipText);
        ASSERT_EQ(m_ctrl->GetBackgroundColor(), m_background);

        // Each layer owns its bitmap and (when it has one) its region; the
        // control owns the composite once it has refreshed.
        int objects = m_base + (m_hasComposite ? 1 : 0);
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i) {
            const CQuillaneLayer& l = m_ctrl->m_layers[i];
            // After a refresh, three layers of which two have regions make m_base + 1 + 3 + 2. A
            // region that covers nothing still has a handle and counts.
            objects += (l.m_bitmap.GetSafeHandle() != nullptr ? 1 : 0) + (l.m_rgn.GetSafeHandle() != nullptr ? 1 : 0);
        }
        ASSERT_EQ(LiveObjects(), objects) << "live GDI objects";
    }

    void CheckRegions()
    {
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i) {
            const ModelLayer& m = m_model[i];
            // Layer bitmaps must keep the pixels they were added with, whatever was drawn, dragged
            // or built from them since.
            ASSERT_TRUE(
                SamePicture(m.pixels, ReadBitmap(static_cast<HBITMAP>(m_ctrl->m_layers[i].m_bitmap.GetSafeHandle()))))
                << "picture of layer " << m.id;
            if (!m.hasRegion)
                continue;
            std::vector<RECT> rects;
            // The inner loop has no step of its own, as x moves on in the body by one pixel or by
            // a whole run. A row 0 with the mask 0, 1, 1, 0 and the offset (30, 40) gives (31,
            // 40)-(33, 41).
            for (int y = 0; y < m.h(); ++y)
                for (int x = 0; x < m.w();) {
                    if (!m.rgn.mask[static_cast<size_t>(y) * m.w() + x]) {
                        ++x;
                        continue;
                    }
                    const int x0 = x;
                    while (x < m.w() && m.rgn.mask[static_cast<size_t>(y) * m.w() + x])
                        ++x;
                    rects.push_back(
                        RECT{x0 + m.rgn.offset.x, y + m.rgn.offset.y, x + m.rgn.offset.x, y + m.rgn.offset.y + 1});
                }
            CRgn expected;
            MakeRegionFromRects(expected, rects);
            ASSERT_TRUE(SameRegion(expected, m_ctrl->m_layers[i].m_rgn)) << "region of layer " << m.id;
        }
    }

    void CheckPictures()
    {
        if (m_refreshed) {
            m_refreshed = false;
            CheckRegions();
            // A failed ASSERT leaves only the function it stands in, so the caller has to look for
            // it before going on.
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_TRUE(
                SamePicture(m_composite, ReadBitmap(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()))))
                << "composite";
        }
        if (m_repaintPending) {
            m_repaintPending = false;
            // UpdateWindow has a pending paint handled at once, so the surface read below is
            // current. It also comes before ModelPaint, which may read key pixels again just as
            // the control's paint does.
            m_ctrl->UpdateWindow();
            const Picture expected = ModelPaint();
            ASSERT_TRUE(SamePicture(expected, ReadBitmap(quillane::wnd::GetWindowSurface(m_ctrl->GetSafeHwnd()))))
                << "window";
        }
    }

    void Step()
    {
        // Out of 100 steps, about 10 add a layer, 6 change the stack, 24 call a setter and 24 move
        // the mouse. Presses and releases share 18 in two ranges, and the button's state decides
        // which of the two it is.
        const int op = Rand(0, 99);
        if (op < 10)
            OpAdd();
        else if (op < 16)
            OpStack();
        else if (op < 40)
            OpSetter();
        else if (op < 43)
            OpBackground();
        else if (op < 55) {
            Log("refresh");
            m_ctrl->Refresh();
            ModelRefresh();
        } else if (op < 58) {
            // The check after the step before has already painted what was pending, so here the
            // call comes with nothing outstanding in the model.
            m_ctrl->UpdateWindow();
        } else if (op < 68) {
            if (m_buttonDown)
                OpRelease();
            else
                OpPress();
        } else if (op < 92) {
            OpMove();
        } else if (m_buttonDown) {
            OpRelease();
        } else {
            OpPress();
        }
        // After a failed operation the model may be only half updated, and further checks would
        // report differences that follow from the first.
        if (::testing::Test::HasFatalFailure())
            return;
        CheckState();
        if (::testing::Test::HasFatalFailure())
            return;
        CheckPictures();
    }

    std::mt19937 m_rng{kSeed};
    // Bottom of the stack first, in the same order as the control's m_layers.
    std::vector<ModelLayer> m_model;
    // Must equal the colour a new control starts with, since CheckState compares it from the first
    // step on.
    COLORREF m_background = RGB(0, 0, 0);
    // The picture of the last refresh. It stays as it is when setters or stack changes follow,
    // just as the control's composite is expected to.
    Picture m_composite;
    bool m_hasComposite = false;
    bool m_refreshed = false;
    bool m_repaintPending = false;
    bool m_buttonDown = false;
    bool m_moving = false;
    std::string m_tipText;
    std::vector<std::string> m_log;
    POINT m_last{0, 0};
    int m_base = 0;
};

TEST_F(SoakTest, RandomOperationsAgreeWithTheModel)
{
    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", step " + std::to_string(step));
        Step();
        // Stops at the first failing step, where the log still ends with the operations that led
        // to it.
        if (HasFatalFailure()) {
            ADD_FAILURE() << LogText();
            return;
        }
    }
    // The run can end in the middle of a press, so the button is let go before the windows are
    // destroyed.
    if (m_buttonDown)
        OpRelease();
    // Destroying the control and its parent (TearDown) brings the count
    // back to where it was before either existed.
}

} // namespace
