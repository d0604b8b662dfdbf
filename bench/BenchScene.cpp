/*
 * Builds the windows, bitmaps and layers that the benchmarks measure, and drives them with
 * synthetic mouse messages. The lookup functions make a scene on first request, from pictures
 * loaded once, and hand back the same object afterwards. Construction runs in a fixed order:
 * windows, then layers from the bottom up, then Finish, which shows them, notes their places and
 * paints. A drag is Press, some moves, then Release, which needs those noted places to put the
 * scene back for the next benchmark. Set-up steps that fail visibly end the program, since a wrong
 * scene would give meaningless timings.
 */
#include "BenchScene.h"

#include "gdiplatform.h"
#include "wndplatform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

namespace quillane::bench {

const std::vector<ClientSize>& ClientSizes()
{
    static const std::vector<ClientSize> sizes{{400, 300}, {1920, 1080}, {3840, 2160}};
    return sizes;
}

const std::vector<int>& SpriteCounts()
{
    static const std::vector<int> counts{10, 100, 1000};
    return counts;
}

ClientSize SpriteClientSize()
{
    // Relies on the list running from smallest to largest, so this is 3840 x 2160.
    return ClientSizes().back();
}

std::string SpriteSceneName(int n, bool bAlpha)
{
    return (bAlpha ? "AlphaSprites" : "Sprites") + std::to_string(n) + "/";
}

std::string SizeName(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    // std::exit still runs static destructors, but the pictures and the scene map hang on plain
    // pointers, so neither is torn down on this way out.
    std::fprintf(stderr, "quillane_bench: %s\n", what.c_str());
    std::exit(2);
}

void Load(CBitmap& bitmap, const char* name)
{
    const std::string path = std::string(QUILLANE_RES_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives zero bytes; there is no separate check, and the null
    // result below is what ends the program.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    HBITMAP hbm = quillane::gdi::CreateBitmapFromBmpFile(bytes.data(), bytes.size());
    if (hbm == nullptr)
        Fail("cannot read " + path);
    bitmap.Attach(hbm);
}

SIZE SizeOf(CBitmap& bitmap)
{
    BITMAP bm{};
    bitmap.GetObject(sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

} // namespace

Pictures& ThePictures()
{
    // Allocated once and not freed, so the bitmaps stay valid for every scene, whatever the order
    // of destruction at exit.
    static Pictures* pictures = [] {
        auto* p = new Pictures;
        Load(p->hurricane, "hurricane_aftermath.bmp");
        Load(p->valley, "valley_of_fire.bmp");
        Load(p->tobbin, "tobbin.bmp");
        Load(p->chameleon, "chameleon_tobbin.bmp");
        Load(p->chainsaw, "chainsaw.bmp");
        Load(p->sunglasses, "sunglasses.bmp");
        Load(p->hat, "cowboy_hat.bmp");
        return p;
    }();
    return *pictures;
}

// The tile needs a width and height above zero, as the loops step by them. Copies that overhang
// the right and bottom edges are clipped by the bitmap: 1920 x 1080 from a 400 x 300 tile takes 5
// columns and 4 rows, with 80 pixels of the last column used.
void MakeTiled(CBitmap& out, CBitmap& tile, int w, int h)
{
    const SIZE t = SizeOf(tile);
    CDC dcOut;
    CDC dcTile;
    dcOut.CreateCompatibleDC(nullptr);
    dcTile.CreateCompatibleDC(nullptr);
    out.CreateBitmap(w, h, 1, 32, nullptr);
    CBitmap* pOldOut = dcOut.SelectObject(&out);
    CBitmap* pOldTile = dcTile.SelectObject(&tile);
    for (int y = 0; y < h; y += t.cy)
        for (int x = 0; x < w; x += t.cx)
            dcOut.BitBlt(x, y, t.cx, t.cy, &dcTile, 0, 0, SRCCOPY);
    // A bitmap can be selected into one context at a time, so the shared tile is let go here for
    // the next user.
    dcTile.SelectObject(pOldTile);
    dcOut.SelectObject(pOldOut);
}

// The orange-keyed picture is left out, as one key colour has to serve the whole field. Rows are
// 75 pixels apart, the height of the tallest picture, and shorter ones leave the magenta ground
// showing beneath them.
void MakeKeyedField(CBitmap& out, int w, int h)
{
    Pictures& p = ThePictures();
    CBitmap* tiles[] = {&p.chainsaw, &p.chameleon, &p.hat, &p.sunglasses};
    CDC dcOut;
    CDC dcTile;
    dcOut.CreateCompatibleDC(nullptr);
    dcTile.CreateCompatibleDC(nullptr);
    out.CreateBitmap(w, h, 1, 32, nullptr);
    CBitmap* pOldOut = dcOut.SelectObject(&out);
    dcOut.FillSolidRect(0, 0, w, h, RGB(255, 0, 255));
    CBitmap* pOldTile = dcTile.GetCurrentBitmap();
    // k runs on from row to row, so rows need not start alike. The four widths add up to 199, so a
    // field 400 wide takes 9 pictures in its first row and the second begins with k = 9, the
    // chameleon.
    int k = 0;
    for (int y = 0; y < h; y += 75) {
        for (int x = 0; x < w; k++) {
            CBitmap* tile = tiles[k % 4];
            const SIZE t = SizeOf(*tile);
            dcTile.SelectObject(tile);
            dcOut.BitBlt(x, y, t.cx, t.cy, &dcTile, 0, 0, SRCCOPY);
            x += t.cx;
        }
    }
    dcTile.SelectObject(pOldTile);
    dcOut.SelectObject(pOldOut);
}

namespace {

// Scenes by (sprite count, width, height, soft sprites); the demo's scene
// counts 0 sprites, the soft overlay's -1.
std::map<std::tuple<int, int, int, bool>, std::unique_ptr<Scene>>& Scenes()
{
    // Held by a pointer so that no static destructor closes windows after the application object
    // has gone; DestroyAll empties the map in time.
    static auto* scenes = new std::map<std::tuple<int, int, int, bool>, std::unique_ptr<Scene>>;
    return *scenes;
}

// A fixed pseudo-random sequence, the same in every run.
std::uint32_t NextRandom(std::uint32_t& state)
{
    // A linear congruential step, wrapping at 32 bits. The low bits of such a sequence repeat
    // soonest, so the result drops 8 of them and lies below 2^24.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

void Scene::DestroyAll()
{
    // Destroys each Scene, so references handed out earlier are dead after this.
    Scenes().clear();
}

Scene& Scene::Of(int w, int h)
{
    // Indexing inserts an empty pointer for a new key, and the reference lets the block below fill
    // that slot in place.
    std::unique_ptr<Scene>& scene = Scenes()[{0, w, h, false}];
    if (!scene) {
        scene.reset(new Scene(w, h));
        scene->AddDemoLayers();
        scene->Finish();
    }
    return *scene;
}

// n must be above 0: an opaque scene of 0 sprites would have the same key as the demo's scene and
// return that one.
Scene& Scene::Sprites(int n, int w, int h, bool bAlpha)
{
    std::unique_ptr<Scene>& scene = Scenes()[{n, w, h, bAlpha}];
    if (!scene) {
        scene.reset(new Scene(w, h));
        scene->AddSprites(n, bAlpha);
        scene->Finish();
    }
    return *scene;
}

Scene& Scene::SoftOverlay(int w, int h)
{
    std::unique_ptr<Scene>& scene = Scenes()[{-1, w, h, true}];
    if (!scene) {
        scene.reset(new Scene(w, h));
        CBitmap background;
        MakeTiled(background, ThePictures().hurricane, w, h);
        scene->AddPicture(kSpriteBase, background, POINT{0, 0}, false);
        CQuillaneLayer layer;
        layer.m_nID = kSpriteBase + 1;
        MakeSoftOverlay(layer, w, h);
        scene->m_ctrl->AddLayer(layer);
        scene->m_ids.push_back(layer.m_nID);
        scene->Finish();
    }
    return *scene;
}

Scene::Scene(int w, int h)
    : m_w(w)
    , m_h(h)
{
    m_parent = std::make_unique<CWnd>();
    if (!m_parent->CreateEx(0, nullptr, "Quillane bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, w + 40, h + 60),
                            nullptr, 0))
        Fail("cannot make the top-level window");
    m_ctrl = std::make_unique<BenchCtrl>();
    if (!m_ctrl->Create(0, CRect(10, 10, 10 + w, 10 + h), m_parent.get(), 1003))
        Fail("cannot make the control");
    CRect rc;
    m_ctrl->GetClientRect(&rc);
    // Results are filed under the client size, so a border or a clamped window that changed it
    // would put timings under the wrong name.
    if (rc.Width() != w || rc.Height() != h)
        Fail("the control's client area is " + SizeName(rc.Width(), rc.Height()) + ", not " + SizeName(w, h));
    m_ctrl->SetBackgroundColor(RGB(212, 208, 200), false);
}

void Scene::AddDemoLayers()
{
    const int w = m_w;
    const int h = m_h;
    Pictures& p = ThePictures();
    CBitmap hurricane;
    CBitmap valley;
    MakeTiled(hurricane, p.hurricane, w, h);
    MakeTiled(valley, p.valley, w, h);
    AddPicture(kHurricane, hurricane, POINT{0, 0}, false);
    AddPicture(kValley, valley, POINT{0, 0}, false);

    // The figure with its accessories where the demo has them on a 400 x 300
    // area, scaled to the client size; the second figure apart from it.
    const POINT figure{200 * w / 400, 210 * h / 300};
    AddPicture(kChameleon, p.chameleon, POINT{100 * w / 400, 60 * h / 300}, true);
    AddPicture(kTobbin, p.tobbin, figure, true);
    AddPicture(kChainsaw, p.chainsaw, POINT{figure.x - 50, figure.y + 20}, true);
    AddPicture(kSunglasses, p.sunglasses, POINT{figure.x + 10, figure.y + 12}, true);
    AddPicture(kHat, p.hat, POINT{figure.x + 7, figure.y - 13}, true);
    // The figure keeps its place in the stack when dragged, below the accessories added after it.
    m_ctrl->SetLayerDragOnTop(kTobbin, false);

    AddShape(kGrid, 0);
    AddShape(kTriangle, 1);
    AddShape(kEllipse, 2);
}

void Scene::AddSprites(int n, bool bAlpha)
{
    CBitmap background;
    CBitmap photo;
    MakeTiled(background, ThePictures().hurricane, m_w, m_h);
    // 400 x 300 whatever the client size, because MakeCutSprite computes its cuts for a photograph
    // of that size.
    MakeTiled(photo, ThePictures().valley, 400, 300);
    AddPicture(kSpriteBase, background, POINT{0, 0}, false);
    // A fixed seed and two draws per sprite, x before y, give sprite k the same place in the
    // opaque and alpha scenes of one client size, and in scenes of any count.
    std::uint32_t random = 14;
    for (int k = 0; k < n; k++) {
        // Keeps the sprite wholly inside: for a width of 3840, x runs from 0 to 3776. The client
        // area must be at least kSpriteSize each way, or the divisor is zero or wraps round.
        const int x = static_cast<int>(NextRandom(random) % static_cast<std::uint32_t>(m_w - kSpriteSize + 1));
        const int y = static_cast<int>(NextRandom(random) % static_cast<std::uint32_t>(m_h - kSpriteSize + 1));
        AddSprite(kSpriteBase + 1 + k, photo, k, POINT{x, y}, bAlpha);
    }
}

// Every layer visible, each one's place kept for Release, then a Refresh
// and its paint.
void Scene::Finish()
{
    // Meant to run once, after the last layer is added: a second call would append every position
    // again.
    for (const int nID : m_ids) {
        m_ctrl->SetLayerVisible(nID, true);
        POINT pt{};
        m_ctrl->GetLayerPosition(nID, pt);
        m_positions.emplace_back(nID, pt);
    }
    m_ctrl->Refresh();
    Update();
}

namespace {

// Makes the layer's bitmap sprite k of a sprite scene: a cut of the
// photograph, keyed outside an ellipse when k is odd.
void MakeCutSprite(CQuillaneLayer& layer, CBitmap& photo, int k)
{
    layer.m_bitmap.CreateBitmap(kSpriteSize, kSpriteSize, 1, 32, nullptr);
    CDC dcSprite;
    CDC dcPhoto;
    dcSprite.CreateCompatibleDC(nullptr);
    dcPhoto.CreateCompatibleDC(nullptr);
    CBitmap* pOldSprite = dcSprite.SelectObject(&layer.m_bitmap);
    CBitmap* pOldPhoto = dcPhoto.SelectObject(&photo);
    // The remainders keep the cut inside the photograph, with left at most 335 and top at most
    // 235. Sprite 10, for example, is cut from (34, 58).
    dcSprite.BitBlt(0, 0, kSpriteSize, kSpriteSize, &dcPhoto, (k * 37) % (400 - kSpriteSize),
                    (k * 53) % (300 - kSpriteSize), SRCCOPY);
    if (k % 2 == 1) {
        CRgn outside;
        CRgn ellipse;
        CBrush key;
        outside.CreateRectRgn(0, 0, kSpriteSize, kSpriteSize);
        ellipse.CreateEllipticRgn(2, 4, kSpriteSize - 2, kSpriteSize - 4);
        // The square less the ellipse: the corners and a thin rim, which the key colour then
        // fills.
        outside.CombineRgn(&outside, &ellipse, RGN_DIFF);
        key.CreateSolidBrush(kSpriteKey);
        dcSprite.FillRgn(&outside, &key);
        layer.m_bTransparent = true;
        layer.m_crTransparent = kSpriteKey;
        // The key is given as a colour here; (-1, -1) names no pixel of the bitmap, where
        // AddPicture names (1, 1).
        layer.m_ptTransparent = POINT{-1, -1};
    }
    dcPhoto.SelectObject(pOldPhoto);
    dcSprite.SelectObject(pOldSprite);
}

} // namespace

void Scene::AddSprite(int nID, CBitmap& photo, int k, POINT position, bool bAlpha)
{
    CQuillaneLayer layer;
    layer.m_nID = nID;
    layer.m_ptPosition = position;
    layer.m_bMovable = true;
    layer.m_bDragOnTop = false; // stays at its place in the stack, as a scene item does
    if (bAlpha)
        MakeSoftSprite(layer, photo, k);
    else
        MakeCutSprite(layer, photo, k);
    // Needs the bitmap and its key in place. The region is made relative to the bitmap's corner,
    // so it is then shifted to the layer's position, in the client coordinates that hit tests use.
    m_ctrl->CreateLayerRegion(&layer);
    layer.m_rgn.OffsetRgn(position.x, position.y);
    m_ctrl->AddLayer(layer);
    m_ids.push_back(nID);
}

Scene::~Scene()
{
    // The control goes while its parent window still exists; destroying the parent first would
    // take the child window down under a live control object.
    m_ctrl.reset();
    if (m_parent->GetSafeHwnd() != nullptr)
        m_parent->DestroyWindow();
}

// Lends the caller's bitmap handle to a temporary layer and takes it back after AddLayer, so one
// shared picture can serve many scenes. The bitmap must not be selected into a context meanwhile.
void Scene::AddPicture(int nID, CBitmap& bitmap, POINT position, bool bKeyed)
{
    CQuillaneLayer layer;
    layer.m_nID = nID;
    layer.m_ptPosition = position;
    layer.m_bitmap.Attach(bitmap.Detach());
    if (bKeyed) {
        // The demo's small pictures: keyed by their own pixel (1, 1), dragged
        // live and by an outline, hit on their region.
        layer.m_bTransparent = true;
        layer.m_ptTransparent = POINT{1, 1};
        layer.m_bMovable = true;
        layer.m_bOutlineDrag = true;
        m_ctrl->CreateLayerRegion(&layer);
        layer.m_rgn.OffsetRgn(position.x, position.y);
    }
    m_ctrl->AddLayer(layer);
    m_ids.push_back(nID);
    // The shared pictures stay with their owner.
    bitmap.Attach(layer.m_bitmap.Detach());
}

// The grid keys out its white ground and leaves the lines. The triangle and the ellipse work the
// other way round: the ground is opaque black and the shape is the key colour, a hole through
// which the lower layers show.
void Scene::AddShape(int nID, int nShape)
{
    // Drawn as the demo draws its grid and masks, at the client size.
    CQuillaneLayer layer;
    layer.m_nID = nID;
    layer.m_bTransparent = true;
    layer.m_crTransparent = nShape == 0 ? RGB(255, 255, 255) : RGB(255, 0, 255);
    CDC* pDC = m_ctrl->GetDC();
    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    // Made compatible with the window's context, not with dcMem: a fresh memory context holds a
    // monochrome bitmap and would give a monochrome layer.
    layer.m_bitmap.CreateCompatibleBitmap(pDC, m_w, m_h);
    CBitmap* pOldBitmap = dcMem.SelectObject(&layer.m_bitmap);
    CPen* pOldPen = dcMem.GetCurrentPen();
    CBrush* pOldBrush = dcMem.GetCurrentBrush();
    if (nShape == 0) {
        dcMem.FillSolidRect(0, 0, m_w, m_h, RGB(255, 255, 255));
        CPen grey;
        CPen black;
        grey.CreatePen(PS_SOLID, 2, RGB(192, 192, 192));
        black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        // Starts at 1, so no line lies on the left edge; a width of 400 gives 13 lines, at 30 to
        // 390.
        for (int k = 1; k <= m_w / 30; k++) {
            dcMem.SelectObject(&grey);
            dcMem.MoveTo(30 * k, 0);
            dcMem.LineTo(30 * k, m_h);
            dcMem.SelectObject(&black);
            dcMem.MoveTo(30 * k + 1, 0);
            dcMem.LineTo(30 * k + 1, m_h);
        }
        for (int k = 1; k <= m_h / 30; k++) {
            dcMem.SelectObject(&grey);
            dcMem.MoveTo(0, 30 * k);
            dcMem.LineTo(m_w, 30 * k);
            dcMem.SelectObject(&black);
            dcMem.MoveTo(0, 30 * k + 1);
            dcMem.LineTo(m_w, 30 * k + 1);
        }
        // The pens are destroyed at the end of this block, and a pen still selected into a context
        // cannot be deleted.
        dcMem.SelectObject(pOldPen);
    } else {
        dcMem.FillSolidRect(0, 0, m_w, m_h, RGB(0, 0, 0));
        CPen pen;
        CBrush brush;
        // The outline takes the key colour too, so that the hole reaches the shape's edge; the
        // default black pen would shrink it.
        pen.CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
        brush.CreateSolidBrush(RGB(255, 0, 255));
        dcMem.SelectObject(&pen);
        dcMem.SelectObject(&brush);
        if (nShape == 1) {
            const POINT points[4] = {{m_w / 2, 0}, {0, m_h}, {m_w, m_h}, {m_w / 2, 0}};
            dcMem.Polygon(points, 4);
        } else {
            dcMem.Ellipse(2, 2, m_w - 2, m_h - 2);
        }
        dcMem.SelectObject(pOldPen);
        dcMem.SelectObject(pOldBrush);
    }
    // Deselected before AddLayer, so that the bitmap is free to be selected into another context.
    dcMem.SelectObject(pOldBitmap);
    m_ctrl->AddLayer(layer);
    m_ids.push_back(nID);
    m_ctrl->ReleaseDC(pDC);
}

void Scene::Update()
{
    m_ctrl->UpdateWindow();
    quillane::wnd::PumpEvents();
}

// Returns a client point where nID itself is the topmost hit, passing over points covered by other
// layers. A 64 x 64 sprite at (100, 50) is tried first at (132, 82), then in growing squares
// around it.
CPoint Scene::HitPoint(int nID)
{
    POINT pos{};
    SIZE size{};
    m_ctrl->GetLayerPosition(nID, pos);
    m_ctrl->GetLayerSize(nID, size);
    // Nearest the middle of the layer first, so that the press lies well inside it.
    for (int r = 0; r < std::max(size.cx, size.cy); r++) {
        // Each square covers the inner points again, but those have missed already, so the first
        // hit still lies on the smallest possible ring.
        for (int dy = -r; dy <= r; dy++) {
            for (int dx = -r; dx <= r; dx++) {
                const CPoint pt(pos.x + size.cx / 2 + dx, pos.y + size.cy / 2 + dy);
                CQuillaneLayer* pHit = m_ctrl->HitTestLayers(pt);
                if (pHit != nullptr && pHit->m_nID == nID)
                    return pt;
            }
        }
    }
    // Reached when the layer is fully covered or has no size. Fail does not return, so no value is
    // needed here.
    Fail("layer " + std::to_string(nID) + " cannot be hit");
}

void Scene::Press(int nID)
{
    m_ptMouse = HitPoint(nID);
    // Makes the first move of each drag go right, whatever the last drag ended on.
    m_bRight = true;
    m_ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m_ptMouse.x, m_ptMouse.y));
    Update();
}

// Leaves painting to the caller, who calls Update for it. With dx = 3 and a press at x = 132 the
// mouse goes to 135, 132, 135, so an even number of moves ends where it began.
void Scene::MoveAlternately(int dx)
{
    m_ptMouse.x += m_bRight ? dx : -dx;
    m_bRight = !m_bRight;
    m_ctrl->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m_ptMouse.x, m_ptMouse.y));
}

void Scene::Release()
{
    // The button goes up first, so that the drag has ended before the positions are set back. An
    // odd number of moves leaves the layer dx away from its place.
    m_ctrl->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(m_ptMouse.x, m_ptMouse.y));
    for (const auto& [nID, pt] : m_positions)
        m_ctrl->SetLayerPosition(nID, pt);
    m_ctrl->Refresh();
    Update();
}

} // namespace quillane::bench
