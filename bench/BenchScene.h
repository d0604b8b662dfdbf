// The scene the benchmarks measure: the demo's ten layers, all visible, in a
// control of a given client size (the photographs tiled to fill the client
// area, the small pictures spread over it), and the pictures it is made of.
#pragma once

#include "QuillaneCtrl.h"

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

// A top-level window holding the control with the ten layers, refreshed and
// painted once. Scenes are made once per size and kept for the whole run.
class Scene
{
public:
    static Scene& Of(int w, int h);
    // Closes every scene's windows; before the application object goes.
    static void DestroyAll();

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    BenchCtrl& Ctrl() { return *m_ctrl; }

    // Paints any invalid part of the control now, as the framework does.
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
    void AddPicture(int nID, CBitmap& bitmap, POINT position, bool bKeyed);
    void AddShape(int nID, int nShape);
    CPoint HitPoint(int nID);

    int m_w;
    int m_h;
    std::unique_ptr<CWnd> m_parent;
    std::unique_ptr<BenchCtrl> m_ctrl;
    CPoint m_ptMouse;
    bool m_bRight = true;
    std::vector<std::pair<int, POINT>> m_positions;
};

} // namespace quillane::bench
