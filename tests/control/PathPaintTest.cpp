// OnPaint the control's way (the composite and a drag's overlays straight
// onto the window's surface, cut to the parts being painted) against the
// raster calls that paint over a copy of the composite.
#include "PathTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>

namespace {

using namespace quillane::test;

// A wide keyed layer dragged live is drawn by its runs from its second
// paint on, under a higher keyed layer, and never by runs gone stale.
TEST_F(LargeWindowPathTest, ADraggedKeyedLayerPaintsByItsRunsAsThroughACopy)
{
    Add(1, Noise(m_w, m_h, 12, {kBlack, RGB(0, 90, 200)}), {0, 0}, false);
    Add(2, Stencil(700, 600, 13), {100, 80}, true, {1, 0});
    m_ctrl->SetLayerDragOnTop(2, false);
    Add(3, Stencil(500, 400, 14), {300, 200}, true, {1, 0});
    Drag(2, {150, 100}, true, false);
    auto paints = [&] {
        for (int k = 0; k < 3; ++k)
            ExpectSamePaint();
    };
    paints();
    {
        SCOPED_TRACE("drawn into by its owner");
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(2)->m_bitmap);
        dc.FillSolidRect(100, 50, 300, 400, kBlue);
        dc.FillSolidRect(450, 100, 200, 300, kKey);
        dc.SelectObject(pOld);
        paints();
    }
    {
        SCOPED_TRACE("moved partly outside");
        m_ctrl->SetLayerPosition(2, {-200, -100});
        paints();
    }
}

TEST_F(WindowPathTest, PaintsAsThroughACopy)
{
    // A drag-on-top layer, one that stays under the layers above it, and
    // above it: a keyed layer, an opaque one, a keyed one whose key pixel
    // lies outside its bitmap, a hidden one and one that only touches.
    Add(1, m_photo, {0, 0}, false);
    Add(2, m_shape, {8, 6}, true, {0, 0});
    Add(3, m_shape, {12, 8}, true, {0, 0});
    m_ctrl->SetLayerDragOnTop(3, false);
    Add(4, m_shape, {14, 9}, true);
    Add(5, PictureFromRows({"RRRR", "RYYR", "RRRR"}, kPal), {10, 11}, false);
    Add(6, m_shape, {16, 7}, true, {30, 0});
    Add(7, m_shape, {13, 9}, true);
    m_ctrl->SetLayerVisible(7, false);
    Add(8, m_shape, {20, 14}, true);
    Add(9, Noise(W + 10, H + 10, 8, {kKey, kBlack}), {0, 0}, true);
    m_ctrl->SetLayerVisible(9, false);
    m_ctrl->Refresh();

    const RECT part{5, 4, 23, 17};
    const std::vector<PaintChange> steps = {
        {"no drag", [] {}, nullptr},
        {"on top, live",
         [&] {
             Drag(2, {30, 20}, true, false);
         },
         nullptr},
        {"on top, live, cut at the left and top",
         [&] {
             m_ctrl->SetLayerPosition(2, {-3, -4});
         },
         nullptr},
        {"on top, live and outlined",
         [&] {
             Drag(2, {35, 26}, true, true);
         },
         nullptr},
        {"under, live",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             Drag(3, {13, 8}, true, false);
         },
         nullptr},
        {"under, live and outlined",
         [&] {
             Drag(3, {12, 9}, true, true);
         },
         nullptr},
        {"under, painting a part", [] {}, &part},
        {"under, key pixel outside",
         [&] {
             m_ctrl->FindLayer(3)->m_ptTransparent = {50, 50};
         },
         nullptr},
        {"under, pixels with a fourth byte",
         [&] {
             m_bCleanPixels = false;
             for (int nID : {1, 3, 4, 5})
                 MarkFourthBytes(m_ctrl->FindLayer(nID)->m_bitmap);
             m_ctrl->Refresh();
         },
         nullptr},
        {"outline only, magenta",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->SetLayerOutlineColor(4, kKey);
             Drag(4, {3, 2}, false, true);
         },
         nullptr},
        {"outline only, cut on every side",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             Drag(9, {-5, -5}, false, true);
         },
         nullptr},
        {"outline only, magenta with a fourth byte",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->SetLayerOutlineColor(4, kKey | 0x01000000);
             Drag(4, {5, 3}, false, true);
         },
         nullptr},
        {"outline only, one pixel wide",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->SetLayerOutlineColor(4, RGB(0, 0, 255));
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(1, 3);
             Drag(4, {6, 4}, false, true);
         },
         nullptr},
        {"outline only, recorded as no width",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(0, 5);
             Drag(4, {6, 4}, false, true);
         },
         nullptr},
        {"outline only, recorded with a negative size",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(-4, 5);
             Drag(4, {9, 4}, false, true);
         },
         nullptr},
        {"recorded size not the bitmap's",
         [&] {
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(8, 6);
             m_ctrl->FindLayer(5)->m_bitmap.SetBitmapDimension(9, 9);
             Drag(3, {11, 10}, true, false);
         },
         nullptr},
        {"under, a layer above beside it, the recorded sizes the bitmaps' again",
         [&] {
             m_ctrl->FindLayer(5)->m_bitmap.SetBitmapDimension(4, 3);
             m_ctrl->SetLayerPosition(8, {0, 0});
         },
         nullptr},
        // A handle changed, no size recorded: the size kept from the paint
        // just before (the rows way's) is not the layer's any more, and it now
        // reaches over. The rows way paints first here.
        {"under, that layer given a wider bitmap",
         [&] {
             CBitmap& beside = m_ctrl->FindLayer(8)->m_bitmap;
             CBitmap& wide = m_ctrl->FindLayer(9)->m_bitmap;
             const HBITMAP hbmBeside = static_cast<HBITMAP>(beside.Detach());
             beside.Attach(wide.Detach());
             wide.Attach(hbmBeside);
             const auto shown = Paint(false, nullptr);
             EXPECT_TRUE(SamePicture(Paint(true, nullptr).picture, shown.picture, kPal));
         },
         nullptr},
    };
    ExpectSamePaintAfterEach(steps);
}

// Layers with alpha and opacity dragged live and by outline, on top and
// under soft and faded layers above them, whole and in parts.
TEST_F(WindowPathTest, PaintsADragOfLayersWithAlphaAsThroughACopy)
{
    Add(1, m_photo, {0, 0}, false);
    AddSoft(2, {14, 12}, 1, {6, 5}, false, true, 255);
    m_ctrl->SetLayerDragOnTop(2, false);
    AddSoft(3, {16, 10}, 2, {12, 9}, false, true, 255);
    AddSoft(4, {12, 12}, 3, {8, 12}, true, false, 128);
    Add(5, m_shape, {14, 6}, false).m_nOpacity = 70;
    AddSoft(6, {10, 10}, 4, {18, 14}, false, true, 0);
    m_ctrl->Refresh();

    // A part that holds the dragged layer, which every paint repaints.
    const RECT part{4, 3, 27, 23};
    const std::vector<PaintChange> steps = {
        {"under, live",
         [&] {
             Drag(2, {10, 8}, true, false);
         },
         nullptr},
        {"under, live and outlined",
         [&] {
             Drag(2, {11, 9}, true, true);
         },
         nullptr},
        {"under, painting a part", [] {}, &part},
        {"under, the layers above faded",
         [&] {
             m_ctrl->SetLayerOpacity(3, 40);
             m_ctrl->SetLayerOpacity(6, 255);
         },
         nullptr},
        {"on top, live, at half opacity",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->SetLayerOpacity(4, 128);
             Drag(4, {20, 15}, true, false);
         },
         nullptr},
        {"on top, live, cut at the left and top",
         [&] {
             m_ctrl->SetLayerPosition(4, {-3, -4});
         },
         nullptr},
        {"on top, at opacity 0", [&] { m_ctrl->SetLayerOpacity(4, 0); }, nullptr},
        {"outline only, soft",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             Drag(3, {2, 1}, false, true);
         },
         nullptr},
    };
    ExpectSamePaintAfterEach(steps);
}

// A live drag of layer 2 under soft and faded layers 3 to 5, over what a
// case puts below it.
class DragUnderBlendTest : public WindowPathTest
{
protected:
    // Adds layers 2 to 5 over the stack, drags layer 2 a few steps and
    // expects each step to show what composing the stack with it there
    // shows.
    void ExpectDragShowsTheDrop()
    {
        for (int nID = 2; nID <= 5; nID++) {
            CQuillaneLayer& layer = AddSoft(nID, {16, 12}, static_cast<unsigned>(nID), {4 * nID, 3 * nID}, nID == 4,
                                            nID != 4, nID == 4 ? 140 : 255);
            layer.m_bMovable = true;
            layer.m_bDragOnTop = false;
        }
        // Pressed where no other layer lies, on a region of its whole rectangle.
        CQuillaneLayer& dragged = *m_ctrl->FindLayer(2);
        dragged.m_rgn.CreateRectRgn(8, 6, 24, 18);
        dragged.m_bHasRegion = true;
        m_ctrl->Refresh();
        CPoint at(9, 7);
        ASSERT_EQ(m_ctrl->HitTestLayers(at), m_ctrl->FindLayer(2));
        m_ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        for (const CSize step : {CSize(3, 1), CSize(2, 2), CSize(-1, 3)}) {
            SCOPED_TRACE(testing::Message() << "moved to " << at.x + step.cx << ", " << at.y + step.cy);
            at += step;
            m_ctrl->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            const Picture shown = Read();
            // The same stack composed whole, the dragged layer shown at its place.
            CQuillaneLayer& layer = *m_ctrl->FindLayer(2);
            layer.m_bVisible = true;
            layer.m_bDragging = false;
            const Picture dropped = PictureOfRaw(ReferenceComposite());
            layer.m_bVisible = false;
            layer.m_bDragging = true;
            EXPECT_TRUE(SamePicture(dropped, shown, kPal));
        }
        // Last: it sets the layers' keys to a colour no pixel has.
        ExpectSamePaint();
        m_ctrl->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
};

// While a layer is dragged live under layers that blend, the window shows
// the stack as composing it there would: a soft layer above it blended once
// over it, not once more over the composite, which holds it already. The box
// under them is made anew from what lies below the dragged layer: the
// background and every layer there, or only those from the topmost that
// covers the box, whatever that is.
TEST_F(DragUnderBlendTest, ADragUnderLayersThatBlendShowsWhatTheDropShows)
{
    const Picture keyedPhoto = Noise(W, H, 22, {RGB(200, 10, 10), kKey, kBlack});
    struct Under
    {
        const char* name;
        std::function<void()> add; // the layers below the dragged one
    };
    const std::vector<Under> unders = {
        {"a soft layer",
         [&] {
             AddSoft(1, {W, H}, 1, {0, 0}, false, true, 255);
         }},
        {"an opaque photograph",
         [&] {
             Add(1, m_photo, {0, 0}, false);
         }},
        {"a faded photograph",
         [&] {
             Add(1, m_photo, {0, 0}, false).m_nOpacity = 200;
         }},
        {"a keyed photograph",
         [&] {
             Add(1, keyedPhoto, {0, 0}, true);
         }},
        {"a small opaque layer over a soft one",
         [&] {
             AddSoft(1, {W, H}, 1, {0, 0}, false, true, 255);
             Add(6, m_shape, {13, 9}, false);
         }},
    };
    for (const Under& under : unders) {
        SCOPED_TRACE(under.name);
        for (const int nID : {1, 2, 3, 4, 5, 6})
            m_ctrl->RemoveLayer(nID);
        under.add();
        ExpectDragShowsTheDrop();
    }
}

TEST_F(WindowPathTest, PaintsADragUnderLayersNearTheEndsOfTheRange)
{
    // Layers above the dragged one whose rectangles, wrapped, would span
    // the whole range: they overlap nothing here.
    Add(1, m_photo, {0, 0}, false);
    Add(2, m_shape, {3, 3}, true, {0, 0});
    m_ctrl->SetLayerDragOnTop(2, false);
    Add(3, m_shape, {INT_MAX - 2, 4}, true);
    Add(4, m_shape, {INT_MAX - 5, INT_MAX - 3}, false);
    Add(5, m_shape, {INT_MIN + 2, 6}, false);
    Add(6, m_shape, {14, 10}, true);
    m_ctrl->Refresh();
    Drag(2, {12, 8}, true, true);
    ExpectSamePaint();
    const RECT part{10, 6, 30, 20};
    ExpectSamePaint(&part);
    // A recorded size that reaches left of INT_MIN.
    m_ctrl->FindLayer(5)->m_bitmap.SetBitmapDimension(-8, 6);
    ExpectSamePaint();
}

TEST_F(WindowPathTest, PaintsNothingBeforeTheFirstRefresh)
{
    Add(1, m_shape, {3, 3}, true);
    m_ctrl->FindLayer(1)->m_bDragging = true;
    ExpectSamePaint();
}

TEST_F(WindowPathTest, PaintsAfterTheWindowChangedSize)
{
    Add(1, m_photo, {0, 0}, false);
    Add(2, m_shape, {30, 20}, true);
    m_ctrl->Refresh();
    Drag(2, {33, 25}, true, true);
    for (const CSize size : {CSize(W + 6, H + 4), CSize(W - 9, H - 7)}) {
        SCOPED_TRACE(testing::Message() << "client " << size.cx << " x " << size.cy);
        m_ctrl->MoveWindow(10, 10, size.cx, size.cy, FALSE);
        ExpectSamePaint();
    }
}

} // namespace
