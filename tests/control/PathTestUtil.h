// What the tests of the rows way share (PathDrawTest, PathRegionTest,
// PathCompositeTest, PathPaintTest): each runs an operation of LayerRaster.h
// the control's own way and by the raster calls that define it, on the same
// awkward inputs, and compares every pixel (fourth bytes included), every
// result and every field written. Pictures made to meet the row loops' edge
// cases, readers of every pixel, and the window fixture of the composite and
// paint tests.
#pragma once

#include "CtrlTestUtil.h"
#include "LayerRaster.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillane::test {

using quillane::control::RasterPath;

// The fixture of the tests that need no window of their own.
using PathTest = CtrlWindowTest;

// A picture of w x h pixels from a fixed pseudo-random sequence over the
// given colours, so that runs of every length meet block edges.
Picture Noise(int w, int h, unsigned seed, const std::vector<COLORREF>& colours);

// A keyed picture like a mask: every other row all key, the rest one long
// run of noise at a varying place, so that half the picture or more is key.
Picture Mask(int w, int h, unsigned seed, COLORREF key);

// A keyed picture like a stencil: in each row the key lies between two
// edges that move from row to row, with some opaque pixels between them and
// opaque noise outside; some rows hold no key, some nothing else.
Picture Stencil(int w, int h, unsigned seed);

// Every pixel of a bitmap (colour or monochrome) as its context reads it.
Picture ReadAny(CBitmap& bitmap);

// The raw 32-bit pixels of a colour bitmap, fourth byte included (empty for
// a monochrome bitmap).
std::vector<std::uint32_t> Raw(HBITMAP hbm);
::testing::AssertionResult SameRaw(const std::vector<std::uint32_t>& expected,
                                   const std::vector<std::uint32_t>& actual);

// Sets the fourth byte of some pixels, which no raster call ever sets.
void MarkFourthBytes(CBitmap& bitmap);

// A colour bitmap of w x h pixels 0xAARRGGBB, rows top first, every byte as
// given (SetDIBits at 32 bits).
void MakeRawBitmap(CBitmap& bitmap, int w, int h, const std::vector<std::uint32_t>& pixels);

// The premultiplied pixels of a soft sprite of w x h from a fixed
// pseudo-random sequence: runs of every length of fully transparent, fully
// opaque and partly transparent pixels, some opaque ones of the key colour
// (which a layer without per-pixel alpha then leaves out).
std::vector<std::uint32_t> SoftPixels(int w, int h, unsigned seed);

// A monochrome bitmap of the picture, each pixel as SetPixel makes it.
void MakeMono(CBitmap& bitmap, const Picture& picture);

constexpr int W = 40;
constexpr int H = 30;

// The composite and the paint of a control in a window, each made the
// control's way and by the raster calls.
class WindowPathTest : public CtrlWindowTest
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(m_w, m_h);
        m_ctrl->SetBackgroundColor(kGrey, false);
    }

    // The client size; a fixture may set another before SetUp.
    int m_w = W;
    int m_h = H;

    CQuillaneLayer& Add(int nID, const Picture& picture, POINT pos, bool keyed, POINT keyPixel = {-1, -1})
    {
        CQuillaneLayer layer;
        MakeBitmap(layer.m_bitmap, picture);
        return Add(nID, layer, pos, keyed, keyPixel);
    }

    // A layer of premultiplied pixels (SoftPixels), by its alpha or not, at
    // an opacity.
    CQuillaneLayer& AddSoft(int nID, SIZE size, unsigned seed, POINT pos, bool keyed, bool perPixel, int opacity)
    {
        CQuillaneLayer layer;
        MakeRawBitmap(layer.m_bitmap, size.cx, size.cy, SoftPixels(size.cx, size.cy, seed));
        layer.m_bPerPixelAlpha = perPixel;
        layer.m_nOpacity = opacity;
        return Add(nID, layer, pos, keyed);
    }

    CQuillaneLayer& Add(int nID, CQuillaneLayer& layer, POINT pos, bool keyed, POINT keyPixel = {-1, -1})
    {
        layer.m_nID = nID;
        layer.m_ptPosition = pos;
        layer.m_bTransparent = keyed;
        layer.m_crTransparent = kKey;
        layer.m_ptTransparent = keyPixel;
        layer.m_bVisible = true;
        EXPECT_TRUE(m_ctrl->AddLayer(layer));
        return *m_ctrl->FindLayer(nID);
    }

    // Key colours of all layers, each first set to a colour no pixel has, so
    // that a key read back shows.
    void ResetKeys()
    {
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i)
            m_ctrl->m_layers[i].m_crTransparent = RGB(1, 2, 3);
    }
    std::vector<COLORREF> Keys()
    {
        std::vector<COLORREF> keys;
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i)
            keys.push_back(m_ctrl->m_layers[i].m_crTransparent);
        return keys;
    }

    HBITMAP Surface() { return quillane::wnd::GetWindowSurface(m_ctrl->GetSafeHwnd()); }

    // One paint of the invalid rectangle (all when null), fast or reference,
    // over a surface striped first so that what is left alone shows.
    struct Painted
    {
        Picture picture;
        std::vector<std::uint32_t> raw;
        std::vector<COLORREF> keys;
    };
    Painted Paint(bool reference, const RECT* pInvalid)
    {
        ResetKeys();
        CDC* pDC = m_ctrl->GetDC();
        CRect rc;
        m_ctrl->GetClientRect(&rc);
        for (int y = 0; y < rc.Height(); y += 2)
            pDC->FillSolidRect(0, y, rc.Width(), 1, RGB(0, 99, 0));
        m_ctrl->ReleaseDC(pDC);
        m_ctrl->ValidateRect(nullptr);
        m_ctrl->InvalidateRect(pInvalid, TRUE);
        if (reference) {
            CPaintDC dc(m_ctrl.get());
            quillane::control::PaintLayers(RasterPath::RasterCalls, dc, m_ctrl->m_bmpComposite, m_ctrl->m_layers,
                                           m_ctrl->ClientSize(), m_ctrl->GetBackgroundColor());
        } else {
            m_ctrl->UpdateWindow();
        }
        return {ReadBitmap(Surface()), Raw(Surface()), Keys()};
    }

    void ExpectSamePaint(const RECT* pInvalid = nullptr)
    {
        const auto expected = Paint(true, pInvalid);
        const auto actual = Paint(false, pInvalid);
        EXPECT_TRUE(SamePicture(expected.picture, actual.picture, kPal));
        if (m_bCleanPixels) {
            EXPECT_TRUE(SameRaw(expected.raw, actual.raw));
        }
        EXPECT_EQ(actual.keys, expected.keys) << "key colours read back into the layers";
    }

    // A change between paints, and the part of the window invalidated
    // before the paint that follows it (none: the whole window).
    struct PaintChange
    {
        const char* name;
        std::function<void()> change;
        const RECT* invalid;
    };

    // Makes each change in turn and compares the paint after it with the
    // raster calls'.
    void ExpectSamePaintAfterEach(const std::vector<PaintChange>& changes)
    {
        for (const PaintChange& c : changes) {
            SCOPED_TRACE(c.name);
            c.change();
            ExpectSamePaint(c.invalid);
        }
    }

    // Starts a live drag (and an outline drag when asked) of the layer as the
    // mouse does, and moves it to pos.
    void Drag(int nID, POINT pos, bool live, bool outline)
    {
        CQuillaneLayer* pLayer = m_ctrl->FindLayer(nID);
        ASSERT_NE(pLayer, nullptr);
        pLayer->m_bDragging = live;
        pLayer->m_bOutlineDragging = outline;
        if (live)
            pLayer->m_bVisible = false;
        m_ctrl->Refresh();
        m_ctrl->SetLayerPosition(nID, pos);
    }

    // The composite as the raster calls build it: the background, then every
    // visible layer drawn by the raster calls of DrawLayer; raw pixels.
    std::vector<std::uint32_t> ReferenceComposite()
    {
        CDC* pDC = m_ctrl->GetDC();
        CBitmap composite;
        quillane::control::ComposeLayers(RasterPath::RasterCalls, composite, m_ctrl->m_layers,
                                         m_ctrl->GetBackgroundColor(), SIZE{m_w, m_h}, pDC);
        m_ctrl->ReleaseDC(pDC);
        return Raw(static_cast<HBITMAP>(composite.GetSafeHandle()));
    }

    Picture PictureOfRaw(const std::vector<std::uint32_t>& raw) const
    {
        Picture p(m_w, m_h, 0);
        for (size_t i = 0; i < raw.size() && i < p.pixels.size(); ++i)
            p.pixels[i] =
                RGB(static_cast<BYTE>(raw[i] >> 16), static_cast<BYTE>(raw[i] >> 8), static_cast<BYTE>(raw[i]));
        return p;
    }

    void ExpectSameComposite()
    {
        ResetKeys();
        ASSERT_TRUE(m_ctrl->RebuildComposite());
        const std::vector<std::uint32_t> actual = Raw(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()));
        const std::vector<COLORREF> actualKeys = Keys();
        ResetKeys();
        const std::vector<std::uint32_t> expected = ReferenceComposite();
        EXPECT_TRUE(SamePicture(PictureOfRaw(expected), PictureOfRaw(actual), kPal));
        if (m_bCleanPixels) {
            EXPECT_TRUE(SameRaw(expected, actual));
        }
        EXPECT_EQ(actualKeys, Keys()) << "key colours read back into the layers";
    }

    // A change an owner makes to the stack or to its layers' pixels, named
    // for the failure report.
    struct OwnerChange
    {
        const char* name;
        std::function<void()> change;
    };

    // Makes each change in turn and compares the composite after it with
    // the raster calls' `composites` times: the second composite of a stack
    // left alone is the first to use what the first one kept.
    void ExpectSameCompositeAfterEach(const std::vector<OwnerChange>& changes, int composites = 1)
    {
        for (const OwnerChange& c : changes) {
            SCOPED_TRACE(c.name);
            c.change();
            for (int k = 0; k < composites; k++)
                ExpectSameComposite();
        }
    }

    // No raster call ever sets the fourth byte of a colour pixel. Once a test
    // has set some in layers, the raster calls of a keyed draw clear it in
    // every pixel of the client area, while the fast paths leave pixels that
    // no step changes alone: the colours stay equal, the raw bytes need not.
    bool m_bCleanPixels = true;

    const Picture m_shape = PictureFromRows(kShape, kPal);
    const Picture m_photo = Noise(W, H, 21, {RGB(200, 10, 10), RGB(10, 200, 10), kBlack});
};

// A picture too large for the caches to keep has its narrow layers' rows
// asked for ahead while it is made, from before each one's first row.
class LargeWindowPathTest : public WindowPathTest
{
protected:
    LargeWindowPathTest()
    {
        m_w = 1210; // 1210 x 900 pixels: over 4 MiB
        m_h = 900;
    }
};

} // namespace quillane::test
