// The scenes the benchmarks measure, each a control of a given client size in
// a top-level window: the demo's ten layers, all visible (the photographs
// tiled to fill the client area, the small pictures spread over it); and N
// sprites of 64 x 64 over a photograph of the client size. Also the pictures
// they are made of.
#pragma once

#include "QuillaneCtrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillane::bench {

// Client sizes measured, smallest first.
struct ClientSize
{
    int w;
    int h;
};
const std::vector<ClientSize>& ClientSizes();
std::string SizeName(int w, int h); // "3840x2160"
// Sprite counts of the sprite scenes, and their one client size.
const std::vector<int>& SpriteCounts();
ClientSize SpriteClientSize();
// The name that the benchmarks of a sprite scene begin with: "Sprites1000/",
// or "AlphaSprites1000/" for the soft sprites.
std::string SpriteSceneName(int n, bool bAlpha);

// The control with the inner steps that are timed on their own.
class BenchCtrl : public CQuillaneCtrl
{
public:
    using CQuillaneCtrl::HitTestLayers;
    using CQuillaneCtrl::m_bmpComposite;
    using CQuillaneCtrl::RebuildComposite;
};

// The demo's pictures, read from res/ once. A missing or unreadable file ends
// the program with a message.
struct Pictures
{
    CBitmap hurricane;  // 400 x 300
    CBitmap valley;     // 400 x 300
    CBitmap tobbin;     // 54 x 75, orange key
    CBitmap chameleon;  // 54 x 75, magenta key
    CBitmap chainsaw;   // 65 x 65, magenta key
    CBitmap sunglasses; // 35 x 27, magenta key
    CBitmap hat;        // 45 x 33, magenta key
};
Pictures& ThePictures();

// A w x h colour bitmap covered with copies of tile from its top-left corner.
void MakeTiled(CBitmap& out, CBitmap& tile, int w, int h);
// A w x h picture of the magenta-keyed small pictures side by side, row after
// row, on magenta; its pixel (1, 1) is magenta.
void MakeKeyedField(CBitmap& out, int w, int h);

// IDs of the scene's layers, as in the demo.
enum LayerId
{
    kHurricane = 100,
    kValley = 101,
    kChameleon = 102,
    kTobbin = 103,
    kChainsaw = 104,
    kHat = 105,
    kSunglasses = 106,
    kGrid = 107,
    kTriangle = 108,
    kEllipse = 109,
};

// The sprite scene's layers: the photograph is kSpriteBase, sprite k (0 is the
// bottom) is kSpriteBase + 1 + k. Even sprites are opaque cuts of the other
// photograph; odd ones are keyed, magenta outside an ellipse. In the alpha
// sprite scenes every sprite is a soft one (MakeSoftSprite).
constexpr int kSpriteBase = 1000;
constexpr int kSpriteSize = 64;
constexpr COLORREF kSpriteKey = RGB(255, 0, 255);
// The sprite that drag steps move: a keyed one in the middle of the stack.
inline int DraggedSprite(int n)
{
    return kSpriteBase + 1 + ((n / 2) | 1);
}

// Makes the layer's bitmap sprite k of an alpha sprite scene: a disc cut from
// the photograph with a soft edge, over a soft shadow, premultiplied, with
// per-pixel alpha (BenchAlphaScene.cpp).
void MakeSoftSprite(CQuillaneLayer& layer, CBitmap& photo, int k);
// Writes w x h premultiplied pixels (rows `stride` apart) of soft discs
// covering some 40% of them and a veil of half alpha over a band, on a
// transparent ground.
void DrawSoftPicture(std::uint32_t* pixels, int w, int h, int stride);
// Makes the layer's bitmap a soft picture of w x h (DrawSoftPicture), with
// per-pixel alpha.
void MakeSoftOverlay(CQuillaneLayer& layer, int w, int h);

// A top-level window holding the control with its layers, refreshed and
// painted once. Scenes are made once per kind and size and kept for the
// whole run.
class Scene
{
public:
    // The demo's ten layers.
    static Scene& Of(int w, int h);
    // n sprites over a photograph, at fixed pseudo-random places: opaque and
    // keyed ones, or soft ones with per-pixel alpha.
    static Scene& Sprites(int n, int w, int h, bool bAlpha = false);
    // A soft picture of the client size (MakeSoftOverlay) over a photograph.
    static Scene& SoftOverlay(int w, int h);
    // Closes every scene's windows; before the application object goes.
    static void DestroyAll();

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    BenchCtrl& Ctrl() { return *m_ctrl; }
    // Every layer's ID, bottom first, as the scene added them.
    const std::vector<int>& LayerIds() const { return m_ids; }

    // Paints any invalid part of the control now, as the framework does, and
    // lets Qt put what changed on the screen.
    void Update();

    // A drag through the control's own mouse handlers: a press at a point
    // where nID is the topmost hit, then moves by (dx, 0) alternately to the
    // right and back. Release restores every position and flag.
    void Press(int nID);
    void MoveAlternately(int dx);
    void Release();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

private:
    Scene(int w, int h);
    void AddDemoLayers();
    void AddSprites(int n, bool bAlpha);
    void AddPicture(int nID, CBitmap& bitmap, POINT position, bool bKeyed);
    void AddSprite(int nID, CBitmap& photo, int k, POINT position, bool bAlpha);
    void AddShape(int nID, int nShape);
    void Finish();
    CPoint HitPoint(int nID);

    int m_w;
    int m_h;
    std::unique_ptr<CWnd> m_parent;
    std::unique_ptr<BenchCtrl> m_ctrl;
    CPoint m_ptMouse;
    bool m_bRight = true;
    std::vector<int> m_ids;
    std::vector<std::pair<int, POINT>> m_positions;
};

} // namespace quillane::bench
