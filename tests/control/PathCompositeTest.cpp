// RebuildComposite the control's way (a row at a time, by kernels chosen per
// layer, runs kept with the bitmaps) against the raster calls that draw the
// layers one by one: the same pixels and key reads, whatever the stack holds
// and whatever its owner writes into a layer between rebuilds.
#include "PathTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>

namespace {

using namespace quillane::test;

TEST_F(WindowPathTest, CompositeUnderACoveringOpaqueLayer)
{
    // Keyed layers with key pixels below the photograph: hidden by it, they
    // still read their key.
    Add(1, m_shape, {3, 3}, true, {0, 0});
    Add(2, m_shape, {9, 5}, false);
    CQuillaneLayer& photo = Add(3, m_photo, {0, 0}, false);
    Add(4, m_shape, {12, 10}, true, {0, 0});
    ExpectSameComposite();

    const std::vector<OwnerChange> steps = {
        {"photograph one pixel right: no longer covers",
         [&] {
             m_ctrl->FindLayer(3)->m_ptPosition = {1, 0};
         }},
        {"photograph one pixel up: its block no longer reaches the bottom",
         [&] {
             m_ctrl->FindLayer(3)->m_ptPosition = {0, -1};
         }},
        {"photograph keyed",
         [&] {
             m_ctrl->FindLayer(3)->m_ptPosition = {0, 0};
             m_ctrl->FindLayer(3)->m_bTransparent = true;
         }},
        {"photograph hidden",
         [&] {
             m_ctrl->FindLayer(3)->m_bTransparent = false;
             m_ctrl->FindLayer(3)->m_bVisible = false;
         }},
        {"photograph shown again", [&] { m_ctrl->FindLayer(3)->m_bVisible = true; }},
    };
    ExpectSameCompositeAfterEach(steps);
    (void)photo;
}

TEST_F(WindowPathTest, CompositeUnderALargerPhotographAndAHeldOne)
{
    Add(1, m_shape, {3, 3}, true, {0, 0});
    Add(2, Noise(W + 7, H + 3, 4, {kBlack, kGrey}), {0, 0}, false);
    ExpectSameComposite();

    // A photograph whose bitmap another context holds cannot be drawn as it
    // is; nothing below it may be left out then.
    Add(3, m_photo, {0, 0}, false);
    CDC holder;
    holder.CreateCompatibleDC(nullptr);
    CBitmap* pOld = holder.SelectObject(&m_ctrl->FindLayer(3)->m_bitmap);
    ExpectSameComposite();
    holder.SelectObject(pOld);
}

TEST_F(WindowPathTest, CompositeOfAwkwardLayers)
{
    // Keyed layers cut on every side, an opaque one larger than the client
    // area at a negative position, a key read from outside a bitmap, black
    // pixels that are not the key, recorded sizes that are not the bitmap's.
    Add(1, Noise(W + 20, H + 10, 9, {kBlack, RGB(0, 0, 200)}), {-6, -4}, false);
    Add(2, m_shape, {-3, -2}, true);
    Add(3, m_shape, {36, 26}, true);
    Add(4, Noise(W + 8, H + 8, 10, {kKey, kBlack, RGB(3, 3, 3)}), {-4, -4}, true, {0, 0});
    Add(5, m_shape, {10, 10}, true, {20, 20});
    Add(6, m_shape, {20, 5}, false);
    Add(7, m_shape, {15, 15}, true);
    ExpectSameComposite();

    const std::vector<OwnerChange> steps = {
        {"background with bits above the colour",
         [&] { m_ctrl->SetBackgroundColor(0x12000000u | RGB(7, 8, 9), false); }},
        {"key with bits above the colour", [&] { m_ctrl->FindLayer(7)->m_crTransparent = 0x01000000u | kKey; }},
        {"recorded sizes larger, smaller, zero and negative",
         [&] {
             m_ctrl->FindLayer(2)->m_bitmap.SetBitmapDimension(20, 20);
             m_ctrl->FindLayer(3)->m_bitmap.SetBitmapDimension(3, 2);
             m_ctrl->FindLayer(6)->m_bitmap.SetBitmapDimension(0, 0);
             m_ctrl->FindLayer(7)->m_bitmap.SetBitmapDimension(-4, 5);
         }},
        {"pixels with a fourth byte",
         [&] {
             m_bCleanPixels = false;
             MarkFourthBytes(m_ctrl->FindLayer(1)->m_bitmap);
             MarkFourthBytes(m_ctrl->FindLayer(4)->m_bitmap);
         }},
        {"a layer without a bitmap", [&] { m_ctrl->FindLayer(5)->m_bitmap.DeleteObject(); }},
        {"nothing visible",
         [&] {
             for (int nID = 1; nID <= 7; ++nID)
                 m_ctrl->SetLayerVisible(nID, false);
         }},
        {"all visible again, one monochrome",
         [&] {
             for (int nID = 1; nID <= 7; ++nID)
                 m_ctrl->SetLayerVisible(nID, true);
             m_ctrl->FindLayer(3)->m_bitmap.DeleteObject();
             MakeMono(m_ctrl->FindLayer(3)->m_bitmap, m_shape);
         }},
    };
    ExpectSameCompositeAfterEach(steps);
}

TEST_F(WindowPathTest, CompositeFollowsWhatIsWrittenIntoALayer)
{
    // The composite remembers what it learnt of keyed layers' pixels between
    // rebuilds; an owner may write into a layer's bitmap in any way before
    // the next Refresh, and the picture must show it. The writes leave each
    // key pixel (0, 0) alone, so that only the pixels tell.
    Add(1, Noise(W, H, 5, {kKey, kBlack, RGB(0, 0, 200)}), {0, 0}, true, {0, 0});
    Add(2, m_shape, {6, 4}, true, {0, 0});
    Add(3, m_shape, {10, 8}, false);
    Add(4, m_shape, {14, 6}, true, {0, 0});
    Add(5, Mask(W + 20, H, 2, kKey), {-10, 0}, true, {0, 0});
    ExpectSameComposite();

    const auto bitmapOf = [&](int nID) {
        return static_cast<HBITMAP>(m_ctrl->FindLayer(nID)->m_bitmap.GetSafeHandle());
    };
    const std::vector<OwnerChange> steps = {
        {"drawn into through a context",
         [&] {
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(2)->m_bitmap);
             dc.FillSolidRect(6, 0, 2, 2, RGB(9, 99, 9));
             dc.FillSolidRect(2, 2, 2, 2, kKey);
             dc.SelectObject(pOld);
         }},
        {"bits set",
         [&] {
             std::vector<std::uint32_t> bits(static_cast<size_t>(W) * H, 0x00FF00FFu);
             for (size_t i = 1; i < bits.size(); i += 3)
                 bits[i] = 0x00102030u;
             BITMAPINFO bi = DibInfo(W, -H, 32);
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             ASSERT_EQ(H, ::SetDIBits(dc.GetSafeHdc(), bitmapOf(1), 0, H, bits.data(), &bi, DIB_RGB_COLORS));
         }},
        {"a long run drawn into",
         [&] {
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(5)->m_bitmap);
             dc.FillSolidRect(0, 2, W + 20, 1, RGB(1, 2, 3));
             dc.FillSolidRect(10, 3, 30, 1, kKey);
             dc.SelectObject(pOld);
         }},
        {"written through its storage",
         [&] {
             quillane::gdi::PixelAccess pa;
             ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(bitmapOf(4), &pa));
             for (int x = 0; x < pa.width; ++x)
                 pa.bits[static_cast<size_t>(2) * pa.stride + x] = 0x00FF00FFu;
         }},
        {"key read from another pixel",
         [&] {
             m_ctrl->FindLayer(2)->m_ptTransparent = {2, 0};
         }},
        {"given another bitmap",
         [&] {
             m_ctrl->FindLayer(4)->m_bitmap.DeleteObject();
             MakeBitmap(m_ctrl->FindLayer(4)->m_bitmap, Noise(9, 7, 8, {kKey, RGB(200, 0, 0)}));
         }},
        {"stack reordered", [&] { ASSERT_TRUE(m_ctrl->SwapLayers(1, 4)); }},
        {"keyed layer made opaque and back",
         [&] {
             m_ctrl->FindLayer(2)->m_bTransparent = false;
             ExpectSameComposite();
             m_ctrl->FindLayer(2)->m_bTransparent = true;
         }},
    };
    ExpectSameCompositeAfterEach(steps);
}

TEST_F(WindowPathTest, CompositeOfManyOverlappingLayers)
{
    // Layers of every kind piled up at random, partly outside the client
    // area, some with fourth bytes, then moved and reordered: each pixel
    // must come from the layer that shows it.
    m_bCleanPixels = false;
    std::mt19937 random(17);
    const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::vector<COLORREF> colours = {kKey, kBlack, RGB(200, 0, 0), RGB(0, 0, 200), RGB(254, 0, 255)};
    constexpr int kLayers = 14;
    for (int nID = 1; nID <= kLayers; ++nID) {
        const int w = between(1, W + 6);
        const int h = between(1, H + 6);
        CQuillaneLayer& layer = Add(nID, Noise(w, h, static_cast<unsigned>(nID), colours),
                                    {between(-w / 2, W - w / 2), between(-h / 2, H - h / 2)}, between(0, 3) != 0,
                                    {between(-1, w - 1), between(-1, h - 1)});
        if (between(0, 3) == 0)
            MarkFourthBytes(layer.m_bitmap);
    }
    // Opaque bands as wide as the client area or wider, under and over
    // others: rows they span whole start from them.
    Add(kLayers + 1, Noise(W, 6, 3, colours), {0, 4}, false);
    Add(kLayers + 2, Noise(W + 9, 5, 4, colours), {-4, H - 9}, false);
    // Mask-like keyed layers, cut on every side.
    Add(kLayers + 3, Mask(W + 30, H + 4, 5, kKey), {-20, -2}, true, {0, 0});
    Add(kLayers + 4, Mask(50, 20, 6, kKey), {5, 12}, true, {0, 0});
    MarkFourthBytes(m_ctrl->FindLayer(kLayers + 4)->m_bitmap);
    ASSERT_TRUE(m_ctrl->SwapLayers(kLayers + 1, 3));
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ExpectSameComposite();
        const int nID = between(1, kLayers + 4);
        switch (between(0, 3)) {
        case 0:
            m_ctrl->SetLayerPosition(nID, {between(-10, W), between(-10, H)});
            break;
        case 1:
            m_ctrl->SwapLayers(nID, between(1, kLayers + 4));
            break;
        case 2:
            m_ctrl->SetLayerVisible(nID, between(0, 1) == 0);
            break;
        default:
            m_ctrl->FindLayer(nID)->m_bTransparent = !m_ctrl->FindLayer(nID)->m_bTransparent;
            break;
        }
    }
}

// Layers with alpha and opacity among the others: soft layers by their
// alpha, opaque and keyed ones faded, cut on every side, under and over each
// other and over layers drawn by their runs.
TEST_F(WindowPathTest, CompositeOfLayersWithAlpha)
{
    AddSoft(1, {W + 10, H + 6}, 1, {-5, -3}, false, true, 255);
    Add(2, m_shape, {3, 3}, true, {0, 0});
    AddSoft(3, {17, 13}, 2, {10, 6}, false, true, 255);
    AddSoft(4, {20, 9}, 3, {25, 20}, true, false, 128);
    Add(5, m_photo, {12, -4}, false).m_nOpacity = 90;
    AddSoft(6, {9, 30}, 4, {-3, 2}, false, true, 200);
    Add(7, m_shape, {30, 25}, true).m_nOpacity = 128;
    ExpectSameComposite();

    const std::vector<OwnerChange> steps = {
        {"opacities changed",
         [&] {
             m_ctrl->SetLayerOpacity(3, 1);
             m_ctrl->SetLayerOpacity(5, 254);
         }},
        {"a layer at opacity 0", [&] { m_ctrl->SetLayerOpacity(6, 0); }},
        {"per-pixel alpha switched off and on",
         [&] {
             // Drawn opaque, the layer carries its alpha into the composite.
             m_bCleanPixels = false;
             m_ctrl->SetLayerPerPixelAlpha(1, false);
             ExpectSameComposite();
             m_ctrl->SetLayerPerPixelAlpha(1, true);
         }},
        {"a soft layer keyed by a pixel outside it",
         [&] {
             m_ctrl->FindLayer(3)->m_bTransparent = true;
             m_ctrl->FindLayer(3)->m_ptTransparent = {40, 0};
         }},
        {"moved partly outside",
         [&] {
             m_ctrl->SetLayerPosition(3, {-8, 25});
         }},
        {"an opaque band over them all",
         [&] {
             Add(8, Noise(W + 4, 5, 6, {kBlack, kGrey}), {-2, 12}, false);
         }},
        {"the band faded", [&] { m_ctrl->SetLayerOpacity(8, 100); }},
        {"an opacity written into the record out of range",
         [&] {
             m_ctrl->FindLayer(4)->m_nOpacity = -40;
             m_ctrl->FindLayer(7)->m_nOpacity = 4000;
         }},
        {"stack reordered", [&] { ASSERT_TRUE(m_ctrl->SwapLayers(1, 7)); }},
    };
    ExpectSameCompositeAfterEach(steps);
}

// Whatever the owner writes into a soft layer, the next composite shows the
// layer as it is, and so does the one after: colours drawn with a COLORREF
// (alpha 0, which a blend adds), bits set, the storage written. Wide layers,
// as anything kept with a bitmap to draw it faster would be kept for.
TEST_F(LargeWindowPathTest, SoftLayersShowWhatIsWrittenIntoThem)
{
    Add(1, Noise(m_w, m_h, 3, {kBlack, kGrey, kBlue}), {0, 0}, false);
    CQuillaneLayer& soft = AddSoft(2, {m_w, m_h - 4}, 9, {0, 2}, false, true, 255);
    AddSoft(3, {300, 140}, 10, {120, 90}, true, true, 255);
    ExpectSameComposite();
    ExpectSameComposite();
    auto drawInto = [&](int nID, const std::function<void(CDC&)>& draw) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(nID)->m_bitmap);
        draw(dc);
        dc.SelectObject(pOld);
    };
    const std::vector<OwnerChange> steps = {
        {"a colour filled in at the ends of the rows",
         [&] {
             drawInto(2, [&](CDC& dc) {
                 dc.FillSolidRect(0, 0, 3, 200, kBlue);
                 dc.FillSolidRect(m_w - 2, 5, 2, 90, kKey);
             });
         }},
        {"pixels set", [&] { drawInto(3, [](CDC& dc) { dc.SetPixel(0, 0, kRed); }); }},
        {"bits set: opaque at the ends, transparent between",
         [&] {
             const int w = m_w;
             const int h = m_h - 4;
             std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h, 0);
             for (int y = 0; y < h; y++)
                 bits[static_cast<std::size_t>(y) * w] = bits[static_cast<std::size_t>(y) * w + w - 1] = 0xFF123456u;
             const BITMAPINFO bi = DibInfo(w, -h, 32);
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             ASSERT_EQ(::SetDIBits(dc.GetSafeHdc(), static_cast<HBITMAP>(soft.m_bitmap.GetSafeHandle()), 0, h,
                                   bits.data(), &bi, DIB_RGB_COLORS),
                       h);
         }},
        {"written through its storage", [&] { MarkFourthBytes(m_ctrl->FindLayer(3)->m_bitmap); }},
        {"moved partly outside",
         [&] {
             m_ctrl->SetLayerPosition(2, {-7, 4});
         }},
    };
    ExpectSameCompositeAfterEach(steps, 2);
}

// A large picture of soft layers: wide ones that span the rows, narrow ones
// whose rows are asked for ahead.
TEST_F(LargeWindowPathTest, CompositeOfLayersWithAlpha)
{
    Add(1, Noise(m_w, m_h, 31, {kBlack, RGB(200, 10, 10), RGB(10, 200, 10)}), {0, 0}, false);
    AddSoft(2, {m_w, m_h / 2}, 5, {0, 100}, false, true, 255);
    AddSoft(3, {64, 64}, 6, {500, 30}, false, true, 255);
    Add(4, Stencil(m_w, m_h, 2), {0, 0}, true, {1, 0}).m_nOpacity = 160;
    AddSoft(5, {300, 700}, 7, {800, 150}, true, false, 90);
    ExpectSameComposite();
    ExpectSameComposite();
}

TEST_F(LargeWindowPathTest, CompositeUnderStencilsThatSpanTheRows)
{
    Add(1, Noise(m_w, m_h, 31, {kBlack, RGB(200, 10, 10), RGB(10, 200, 10)}), {0, 0}, false);
    Add(2, m_shape, {600, 450}, true, {0, 0});
    // Each stencil's key is read from its pixel (1, 0), a key pixel.
    Add(3, Stencil(m_w + 40, m_h, 1), {-20, 0}, true, {1, 0});
    Add(4, m_shape, {5, 7}, true, {0, 0});
    Add(5, Stencil(m_w, m_h, 2), {0, 0}, true, {1, 0});
    Add(6, Stencil(m_w, m_h + 9, 3), {0, -4}, true, {1, 0});
    // Narrow layers that begin in the first rows and end past the last.
    Add(8, m_shape, {40, 2}, false);
    Add(9, m_shape, {900, m_h - 3}, true, {0, 0});
    ExpectSameComposite();

    const std::vector<OwnerChange> steps = {
        {"the photograph hidden: the background shows between", [&] { m_ctrl->SetLayerVisible(1, false); }},
        {"the photograph keyed",
         [&] {
             m_ctrl->SetLayerVisible(1, true);
             m_ctrl->FindLayer(1)->m_bTransparent = true;
         }},
        {"the middle stencil one pixel right: it no longer spans the rows",
         [&] {
             m_ctrl->FindLayer(5)->m_ptPosition = {1, 0};
         }},
        {"the top stencil's recorded size narrower than the rows",
         [&] { m_ctrl->FindLayer(6)->m_bitmap.SetBitmapDimension(m_w - 3, m_h + 9); }},
        {"the top stencil as wide again, an opaque band over it",
         [&] {
             m_ctrl->FindLayer(6)->m_bitmap.SetBitmapDimension(m_w, m_h + 9);
             Add(7, Noise(m_w, 40, 8, {kBlack, kGrey}), {0, 300}, false);
         }},
        {"fourth bytes in the stencils",
         [&] {
             m_bCleanPixels = false;
             MarkFourthBytes(m_ctrl->FindLayer(3)->m_bitmap);
             MarkFourthBytes(m_ctrl->FindLayer(6)->m_bitmap);
         }},
    };
    ExpectSameCompositeAfterEach(steps);
}

// Keyed layers wide enough are drawn by their runs, made at the second
// composite that finds a layer unchanged and kept from then on. Whatever the
// owner does to a layer's pixels or key, the next composite shows the layer
// as it is, and so does the one after, which makes its runs anew.
TEST_F(LargeWindowPathTest, KeyedLayersDrawnByRunsNeverShowStalePixels)
{
    Add(1, Noise(m_w, m_h, 5, {kBlack, RGB(0, 90, 200)}), {0, 0}, false);
    Add(2, Stencil(m_w, m_h, 4), {0, 0}, true, {1, 0});
    Add(3, Stencil(600, 500, 6), {300, 200}, true, {1, 0});
    // A mask: runs of one colour, drawn by fills, a key window in the middle.
    Picture mask(700, 400, kBlack);
    mask.FillRect(100, 50, 600, 350, kKey);
    mask.FillRect(0, 120, 700, 130, kGreen);
    Add(4, mask, {200, 300}, true, {150, 100});
    ExpectSameComposite();
    ExpectSameComposite();

    auto drawInto = [&](int nID, const std::function<void(CDC&)>& draw) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(nID)->m_bitmap);
        draw(dc);
        dc.SelectObject(pOld);
    };
    CBitmap other;
    MakeBitmap(other, Noise(300, 200, 9, {kKey, kGrey}));
    const std::vector<OwnerChange> steps = {
        {"a block drawn over the key",
         [&] { drawInto(2, [](CDC& dc) { dc.FillSolidRect(200, 100, 200, 200, kBlue); }); }},
        {"the key painted over opaque pixels",
         [&] { drawInto(2, [](CDC& dc) { dc.FillSolidRect(600, 50, 300, 350, kKey); }); }},
        {"pixels set one by one",
         [&] {
             drawInto(3, [](CDC& dc) {
                 for (int k = 2; k < 400; ++k)
                     dc.SetPixel(k, k, k % 2 == 0 ? kKey : kBlack);
             });
         }},
        {"rows set from bits",
         [&] {
             CBitmap& bitmap = m_ctrl->FindLayer(2)->m_bitmap;
             BITMAPINFO bi = DibInfo(m_w, -m_h, 32);
             std::vector<std::uint32_t> bits(static_cast<std::size_t>(m_w) * m_h);
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             const auto hbm = static_cast<HBITMAP>(bitmap.GetSafeHandle());
             ASSERT_EQ(::GetDIBits(dc.GetSafeHdc(), hbm, 0, m_h, bits.data(), &bi, DIB_RGB_COLORS), m_h);
             std::fill(bits.begin() + 500 * m_w, bits.begin() + 520 * m_w, 0x00FF00FFu); // key
             std::fill(bits.begin() + 600 * m_w, bits.begin() + 610 * m_w, 0x0000FF00u);
             ASSERT_EQ(::SetDIBits(dc.GetSafeHdc(), hbm, 0, m_h, bits.data(), &bi, DIB_RGB_COLORS), m_h);
         }},
        {"a pixel of another colour in a run of one colour",
         [&] { drawInto(4, [](CDC& dc) { dc.SetPixel(30, 20, kBlue); }); }},
        {"a run of one colour turned into another",
         [&] { drawInto(4, [](CDC& dc) { dc.FillSolidRect(0, 200, 90, 30, kRed); }); }},
        {"another picture blitted in",
         [&] {
             CDC dcOther;
             dcOther.CreateCompatibleDC(nullptr);
             CBitmap* pOld = dcOther.SelectObject(&other);
             drawInto(2, [&](CDC& dc) { dc.BitBlt(100, 650, 300, 200, &dcOther, 0, 0, SRCCOPY); });
             dcOther.SelectObject(pOld);
         }},
        {"written through its storage",
         [&] {
             m_bCleanPixels = false;
             MarkFourthBytes(m_ctrl->FindLayer(3)->m_bitmap);
         }},
        {"drawn into again after that", [&] { drawInto(3, [](CDC& dc) { dc.FillSolidRect(10, 10, 500, 40, kKey); }); }},
        {"the key read from another pixel",
         [&] {
             m_ctrl->FindLayer(2)->m_ptTransparent = {0, 0};
         }},
        {"moved partly outside",
         [&] {
             m_ctrl->FindLayer(2)->m_ptPosition = {-100, -50};
         }},
        {"another bitmap",
         [&] {
             CBitmap& bitmap = m_ctrl->FindLayer(2)->m_bitmap;
             bitmap.DeleteObject();
             MakeBitmap(bitmap, Stencil(m_w, m_h, 11));
             CBitmap copy;
             ASSERT_TRUE(CopyBitmap(bitmap, copy));
             bitmap.DeleteObject();
             bitmap.Attach(copy.Detach());
         }},
    };
    ExpectSameCompositeAfterEach(steps, 2);
}

// The composite is made anew at every Refresh, and a large one may take over
// the storage of a picture of its size deleted before it, old pixels and all:
// every pixel must still come out as the layers and the background give it.
TEST_F(PathTest, LargeCompositeOverReusedStorage)
{
    constexpr int kW = 640; // large enough for deleted storage to be reused
    constexpr int kH = 480;
    MakeWindows(kW, kH);
    m_ctrl->SetBackgroundColor(kGrey, false);
    const COLORREF kRed = RGB(200, 10, 10);
    struct Case
    {
        const char* name;
        CRect rcLayer;
        bool keyed;
    };
    const Case cases[] = {
        {"background around an opaque layer", CRect(10, 20, 110, 70), false},
        {"background around a keyed layer", CRect(600, 400, 700, 500), true},
        {"a layer that covers it all", CRect(0, 0, kW, kH), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = MakeSolidLayer(1, c.rcLayer.Width(), c.rcLayer.Height(), kRed, c.rcLayer.TopLeft());
        layer->m_bTransparent = c.keyed;
        layer->m_crTransparent = kKey;
        layer->m_bVisible = true;
        ASSERT_TRUE(m_ctrl->AddLayer(*layer));
        m_ctrl->Refresh();
        for (int round = 0; round < 2; ++round) {
            // Scribble over the composite and over a deleted picture of its size.
            quillane::gdi::PixelAccess pa;
            ASSERT_TRUE(
                quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()), &pa));
            std::fill(pa.bits, pa.bits + static_cast<size_t>(pa.stride) * pa.height, 0x00ABCDEFu);
            CBitmap scrap;
            ASSERT_TRUE(scrap.CreateBitmap(kW, kH, 1, 32, nullptr));
            ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(scrap.GetSafeHandle()), &pa));
            std::fill(pa.bits, pa.bits + static_cast<size_t>(pa.stride) * pa.height, 0x00FEDCBAu);
            scrap.DeleteObject();

            m_ctrl->Refresh();
            const std::vector<std::uint32_t> raw = Raw(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()));
            ASSERT_EQ(raw.size(), static_cast<size_t>(kW) * kH);
            long long wrong = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::uint32_t expected = c.rcLayer.PtInRect(CPoint(x, y)) ? 0x00C80A0Au : 0x00808080u;
                    wrong += raw[static_cast<size_t>(y) * kW + x] != expected ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << "round " << round;
        }
        ASSERT_TRUE(m_ctrl->RemoveLayer(1));
    }
}

} // namespace
