// Helpers for the tests of CQuillaneCtrl: a subclass that opens the
// control's state to the tests, layer records built from small pictures, and
// a top-level window with the control in it.
#pragma once

#include "QuillaneCtrl.h"
#include "Mouse.h"
#include "ObjectCounts.h"
#include "Picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillane::test {

// The control with its state and inner operations open to the tests.
class TestCtrl : public CQuillaneCtrl
{
public:
    using CQuillaneCtrl::ClientRect;
    using CQuillaneCtrl::CreateOutlineLayer;
    using CQuillaneCtrl::DrawLayer;
    using CQuillaneCtrl::HitTestLayers;
    using CQuillaneCtrl::RebuildComposite;

    using CQuillaneCtrl::m_bAutoBackground;
    using CQuillaneCtrl::m_bMoving;
    using CQuillaneCtrl::m_bmpComposite;
    using CQuillaneCtrl::m_bParentIsDialog;
    using CQuillaneCtrl::m_bShowToolTips;
    using CQuillaneCtrl::m_bToolTipCreated;
    using CQuillaneCtrl::m_crBackground;
    using CQuillaneCtrl::m_layers;
    using CQuillaneCtrl::m_strToolTipText;
    using CQuillaneCtrl::m_toolTip;

    // The client size the control draws for; 0 x 0 without a window.
    SIZE ClientSize()
    {
        CRect rc(0, 0, 0, 0);
        if (GetSafeHwnd() != nullptr)
            GetClientRect(&rc);
        return SIZE{rc.Width(), rc.Height()};
    }

    // DrawLayer as the raster calls that define it make it.
    bool DrawLayerReference(CBitmap* pTarget, CQuillaneLayer* pLayer);

    // Layer IDs bottom first; every z-order must equal its index.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (int i = 0; i < m_layers.GetSize(); ++i) {
            EXPECT_EQ(m_layers[i].m_nZOrder, i) << "z-order of layer " << m_layers[i].m_nID;
            ids.push_back(m_layers[i].m_nID);
        }
        return ids;
    }
};

// The keyed shape of the control's tests: magenta corners, black pixels that
// are not the key, 8 x 6.
inline const Rows kShape = {
    "MMKKWWMM", "MKRRGGKM", "KRRBBGGK", "KRRBBGGK", "MKRRGGKM", "MMKKWWMM",
};

// A keyed ring: magenta corners, a black ring that is not the key, white
// inside, 6 x 5.
inline const Rows kRing = {
    "MMKKMM", "MKWWKM", "KWWWWK", "MKWWKM", "MMKKMM",
};

// An opaque block with a border, 8 x 5.
inline const Rows kBlock = {
    "RRRRRRRR", "RYYYYYYR", "RYBBBBYR", "RYYYYYYR", "RRRRRRRR",
};

// A layer record with a bitmap from rows of letters, at a position.
std::unique_ptr<CQuillaneLayer> MakeLayer(int nID, const std::vector<std::string>& rows, const Palette& palette,
                                          POINT position = {0, 0});
// A layer record keyed on magenta (kKey), its outline green, with its hit
// region made where it stands (not yet visible).
std::unique_ptr<CQuillaneLayer> MakeHitLayer(int nID, const Rows& rows, POINT position, bool bMovable,
                                             bool bOutlineDrag, const char* pszTip);
// Same, with a plain w x h bitmap of one colour.
std::unique_ptr<CQuillaneLayer> MakeSolidLayer(int nID, int w, int h, COLORREF colour, POINT position = {0, 0});

// The rectangles of a region, band by band, as text: "(l,t)-(r,b) ...".
std::string RegionText(HRGN hrgn);
// A region made of the given rectangles.
void MakeRegionFromRects(CRgn& rgn, const std::vector<RECT>& rects);
// Region equality with both regions' rectangles shown on failure.
::testing::AssertionResult SameRegion(const CRgn& expected, const CRgn& actual);

// A visible top-level window with a control of clientW x clientH in it,
// made with Create at (10, 10) of the parent's client area.
class CtrlWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the parent (with the given extended style) and the control.
    void MakeWindows(int clientW, int clientH, DWORD dwParentExStyle = 0);
    // Refresh, then paint at once; the picture the control's window shows.
    Picture RefreshAndRead();
    // Paints any pending update, then reads what the window shows.
    Picture Read();
    // Adds a copy of the record (with its region, if any) as a visible layer.
    void Add(CQuillaneLayer& layer);
    // Where the control's client point lies on the screen.
    POINT ScreenPoint(int x, int y) const { return quillane::test::ScreenPoint(m_ctrl->GetSafeHwnd(), x, y); }

    GdiCounts m_counts;
    std::unique_ptr<CWnd> m_parent;
    std::unique_ptr<TestCtrl> m_ctrl;
};

// Writes the picture as a PNG file, each pixel scale x scale, to look at
// what a test saw.
bool SavePng(const Picture& picture, const std::string& path, int scale = 1);
// When QUILLANE_TEST_PNG_DIR names a folder, saves the picture there as
// NAME.png, 8 times enlarged; otherwise does nothing.
void ShowPng(const Picture& picture, const std::string& name);

// Pumps the platform's pending events (posted messages, paints).
void Pump();

} // namespace quillane::test
