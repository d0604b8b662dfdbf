// Layers with alpha and opacity: the composite's exact pixels for each kind
// of layer at each opacity (the platform's AlphaBlend arithmetic), the
// operations by ID and their failure values, the record's copy that keeps
// the fourth byte and AddLayer that keeps it only for per-pixel alpha, the
// hit region of the pixels at least half opaque, the mouse going through
// what does not show, pictures loaded from files and resources premultiplied
// exactly once, and the line on standard error for straight pixels.
#include "PathTestUtil.h"

#include "LayerRaster.h"
#include "pixelrows.h"
#include "resources.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern const quillane::wnd::ResourceModule kAlphaFixture;

namespace {

using namespace quillane::test;

constexpr std::uint32_t kKeyPixel = 0x00FF00FF; // kKey as a pixel
constexpr std::uint32_t kGreyPixel = 0x00808080;

// The PNG resource of AlphaFixture.rc: 3 x 2 straight pixels, opaque red,
// half-transparent white, transparent green; opaque blue, a quarter-opaque
// grey (102, 102, 102), opaque black.
constexpr UINT kSoftPicture = 301;
const std::vector<std::uint32_t> kSoftStraight = {0xFFFF0000, 0x80FFFFFF, 0x0000FF00,
                                                  0xFF0000FF, 0x40666666, 0xFF000000};
// The same premultiplied: each colour byte times alpha / 255, rounded.
const std::vector<std::uint32_t> kSoftPremultiplied = {0xFFFF0000, 0x80808080, 0x00000000,
                                                       0xFF0000FF, 0x401A1A1A, 0xFF000000};

class AlphaTest : public CtrlWindowTest
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(8, 4);
    }

    // A record of one row of raw pixels at (0, 0), visible.
    static CQuillaneLayer Record(int nID, const std::vector<std::uint32_t>& pixels, bool perPixel, int opacity,
                                 bool keyed)
    {
        CQuillaneLayer layer;
        layer.m_nID = nID;
        layer.m_bVisible = true;
        layer.m_bPerPixelAlpha = perPixel;
        layer.m_nOpacity = opacity;
        layer.m_bTransparent = keyed;
        layer.m_crTransparent = kKey;
        MakeRawBitmap(layer.m_bitmap, static_cast<int>(pixels.size()), 1, pixels);
        return layer;
    }

    // The first n raw pixels of the composite after a Refresh.
    std::vector<std::uint32_t> CompositeRow(std::size_t n)
    {
        m_ctrl->Refresh();
        std::vector<std::uint32_t> raw = Raw(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()));
        raw.resize(std::min(raw.size(), n));
        return raw;
    }

    static HBITMAP Handle(const CBitmap& bitmap) { return static_cast<HBITMAP>(bitmap.GetSafeHandle()); }
};

// What a layer's pixels give over a background, pixel for pixel, exactly:
// AlphaBlend's arithmetic (each step c * a / 255 rounded), the composite's
// fourth byte 0 as every other draw leaves it.
TEST_F(AlphaTest, TheCompositeBlendsEachKindOfLayerAsAlphaBlendDoes)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> layer;
        bool perPixel;
        int opacity;
        bool keyed;
        COLORREF background;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"half-transparent white over black shows mid-grey", {0x80808080}, true, 255, false, kBlack, {0x00808080}},
        {"opaque, transparent and a quarter-opaque red over grey",
         {0xFF0000FF, 0x00000000, 0x40200000},
         true,
         255,
         false,
         kGrey,
         {0x000000FF, kGreyPixel, 0x00806060}},
        {"a straight pixel comes out too bright (saturated)", {0x80FFFFFF}, true, 255, false, kGrey, {0x00FFFFFF}},
        {"an opaque layer at opacity 128",
         {0x00FFFFFF, 0x00000000},
         false,
         128,
         false,
         kBlack,
         {0x00808080, 0x00000000}},
        {"a keyed layer at opacity 128 still leaves its key out",
         {kKeyPixel, 0x00FFFFFF},
         false,
         128,
         true,
         kGrey,
         {kGreyPixel, 0x00C0C0C0}},
        {"per-pixel alpha at opacity 128",
         {0x80808080, 0xFF0000FF},
         true,
         128,
         false,
         kBlack,
         {0x00404040, 0x00000080}},
        {"opacity 0 draws nothing", {0x00FFFFFF}, false, 0, false, kGrey, {kGreyPixel}},
        {"opacity 0 with per-pixel alpha draws nothing", {0xFFFFFFFF}, true, 0, false, kGrey, {kGreyPixel}},
        {"an opacity above 255 counts as 255", {0x00FFFFFF}, false, 300, false, kGrey, {0x00FFFFFF}},
        {"an opacity below 0 counts as 0", {0x00FFFFFF}, false, INT_MIN, false, kGrey, {kGreyPixel}},
        {"without per-pixel alpha the fourth byte is dropped: the key still matches",
         {0xFFFF00FF, 0x80123456},
         false,
         255,
         true,
         kGrey,
         {kGreyPixel, 0x00123456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ctrl->RemoveLayer(1);
        m_ctrl->SetBackgroundColor(c.background, false);
        CQuillaneLayer layer = Record(1, c.layer, c.perPixel, c.opacity, c.keyed);
        testing::internal::CaptureStderr(); // what a straight pixel makes AddLayer say
        ASSERT_TRUE(m_ctrl->AddLayer(layer));
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(SameRaw(c.expected, CompositeRow(c.expected.size())));
    }
}

TEST_F(AlphaTest, OperationsByIdAndTheirFailureValues)
{
    CQuillaneLayer layer = Record(7, {0xFF000000}, false, 255, false);
    ASSERT_TRUE(m_ctrl->AddLayer(layer));

    EXPECT_EQ(m_ctrl->GetLayerOpacity(7), 255);
    EXPECT_FALSE(m_ctrl->IsLayerPerPixelAlpha(7));
    for (const int nOpacity : {0, 1, 128, 255}) {
        EXPECT_TRUE(m_ctrl->SetLayerOpacity(7, nOpacity));
        EXPECT_EQ(m_ctrl->GetLayerOpacity(7), nOpacity);
    }
    for (const int nOpacity : {-1, 256, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(m_ctrl->SetLayerOpacity(7, nOpacity)) << nOpacity;
        EXPECT_EQ(m_ctrl->GetLayerOpacity(7), 255) << "a refused opacity changes nothing";
    }
    EXPECT_TRUE(m_ctrl->SetLayerPerPixelAlpha(7, true));
    EXPECT_TRUE(m_ctrl->IsLayerPerPixelAlpha(7));
    EXPECT_TRUE(m_ctrl->SetLayerPerPixelAlpha(7, false));
    EXPECT_FALSE(m_ctrl->IsLayerPerPixelAlpha(7));

    // An ID not in the stack.
    EXPECT_FALSE(m_ctrl->SetLayerOpacity(8, 100));
    EXPECT_EQ(m_ctrl->GetLayerOpacity(8), -1);
    EXPECT_FALSE(m_ctrl->SetLayerPerPixelAlpha(8, true));
    EXPECT_FALSE(m_ctrl->IsLayerPerPixelAlpha(8));
    EXPECT_EQ(m_ctrl->GetLayerOpacity(7), 255);
}

// The record's copy keeps every byte; AddLayer keeps the fourth byte only of
// a layer with per-pixel alpha, and switching it off loses nothing.
TEST_F(AlphaTest, TheFourthByteIsKeptWhereItIsAlpha)
{
    const std::vector<std::uint32_t> pixels = {0x80808080, 0x12345678, 0xFF0000FF};
    const std::vector<std::uint32_t> colours = {0x00808080, 0x00345678, 0x000000FF};
    CQuillaneLayer layer = Record(1, pixels, false, 255, false);

    const CQuillaneLayer copied(layer);
    EXPECT_TRUE(SameRaw(pixels, Raw(Handle(copied.m_bitmap)))) << "copy construction";
    CQuillaneLayer assigned;
    assigned = layer;
    EXPECT_TRUE(SameRaw(pixels, Raw(Handle(assigned.m_bitmap)))) << "assignment";
    CQuillaneLayer& self = layer;
    layer = self;
    EXPECT_TRUE(SameRaw(pixels, Raw(Handle(layer.m_bitmap)))) << "assignment to itself";
    CBitmap helperCopy;
    ASSERT_TRUE(CopyBitmap(layer.m_bitmap, helperCopy));
    EXPECT_TRUE(SameRaw(colours, Raw(Handle(helperCopy)))) << "CopyBitmap still copies through 24 bits";

    ASSERT_TRUE(m_ctrl->AddLayer(layer));
    EXPECT_TRUE(SameRaw(colours, Raw(Handle(m_ctrl->FindLayer(1)->m_bitmap)))) << "stored without per-pixel alpha";
    layer.m_nID = 2;
    layer.m_bPerPixelAlpha = true;
    testing::internal::CaptureStderr(); // 0x12345678 is not premultiplied
    ASSERT_TRUE(m_ctrl->AddLayer(layer));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(SameRaw(pixels, Raw(Handle(m_ctrl->FindLayer(2)->m_bitmap)))) << "stored with per-pixel alpha";

    // Off and on again, with the stack's records copied between (a layer
    // added, the stack sorted anew): the alpha is still there.
    ASSERT_TRUE(m_ctrl->SetLayerPerPixelAlpha(2, false));
    CQuillaneLayer more = Record(3, {0}, false, 255, false);
    ASSERT_TRUE(m_ctrl->AddLayer(more));
    ASSERT_TRUE(m_ctrl->SwapLayers(1, 2));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_ctrl->SetLayerPerPixelAlpha(2, true));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(SameRaw(pixels, Raw(Handle(m_ctrl->FindLayer(2)->m_bitmap))));
}

TEST_F(AlphaTest, TheRegionHoldsThePixelsAtLeastHalfOpaque)
{
    // Alpha 127 is out, 128 in; the key plays no part, nor the opacity.
    const std::vector<std::uint32_t> pixels = {0x7F7F7F7F, 0x80FF00FF, 0xFFFF00FF, 0x00000000, 0x80000000, //
                                               0xFFFFFFFF, 0x01010101, 0xC8102030, 0xC8102030, 0x7F000000};
    CQuillaneLayer layer;
    MakeRawBitmap(layer.m_bitmap, 5, 2, pixels);
    layer.m_bPerPixelAlpha = true;
    layer.m_bTransparent = true;
    layer.m_crTransparent = kKey;
    layer.m_nOpacity = 0;
    CRgn expected;
    MakeRegionFromRects(expected, {{1, 0, 3, 1}, {4, 0, 5, 1}, {0, 1, 1, 2}, {2, 1, 4, 2}});
    for (const RasterPath path : {RasterPath::Rows, RasterPath::RasterCalls}) {
        SCOPED_TRACE(path == RasterPath::Rows ? "rows" : "raster calls");
        layer.m_bHasRegion = false;
        ASSERT_TRUE(quillane::control::BuildLayerRegion(path, &layer));
        EXPECT_TRUE(layer.m_bHasRegion);
        EXPECT_TRUE(SameRegion(expected, layer.m_rgn));
    }
    // Without per-pixel alpha the same pixels give the region of the key.
    layer.m_bPerPixelAlpha = false;
    ASSERT_TRUE(m_ctrl->CreateLayerRegion(&layer));
    CRgn keyed;
    MakeRegionFromRects(keyed, {{0, 0, 1, 1}, {3, 0, 5, 1}, {0, 1, 5, 2}});
    EXPECT_TRUE(SameRegion(keyed, layer.m_rgn));
}

// A transparent pixel and a layer of opacity 0 let the mouse through to the
// layer below, for a press that drags and for the tooltip alike.
TEST_F(AlphaTest, TheMouseGoesThroughWhatDoesNotShow)
{
    CQuillaneLayer below = Record(1, std::vector<std::uint32_t>(8, 0x00FF0000), false, 255, false);
    below.m_strToolTip = "below";
    below.m_bMovable = true;
    m_ctrl->CreateLayerRegion(&below);
    ASSERT_TRUE(m_ctrl->AddLayer(below));
    CQuillaneLayer above = Record(2, {0xFFFFFFFF, 0x00000000, 0x7F7F7F7F, 0x80808080}, true, 255, false);
    above.m_strToolTip = "above";
    m_ctrl->CreateLayerRegion(&above);
    ASSERT_TRUE(m_ctrl->AddLayer(above));
    m_ctrl->SetShowToolTips(true);
    m_ctrl->Refresh();

    auto hit = [&](int x) {
        const CQuillaneLayer* pLayer = m_ctrl->HitTestLayers(CPoint(x, 0));
        return pLayer != nullptr ? pLayer->m_nID : 0;
    };
    EXPECT_EQ(hit(0), 2) << "opaque";
    EXPECT_EQ(hit(1), 1) << "transparent";
    EXPECT_EQ(hit(2), 1) << "less than half opaque";
    EXPECT_EQ(hit(3), 2) << "half opaque";
    EXPECT_EQ(hit(5), 1) << "beside the layer";
    m_ctrl->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 0));
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(m_ctrl->m_strToolTipText)), "below");

    ASSERT_TRUE(m_ctrl->SetLayerOpacity(2, 1));
    EXPECT_EQ(hit(0), 2) << "opacity 1 is still hit";
    ASSERT_TRUE(m_ctrl->SetLayerOpacity(2, 0));
    EXPECT_EQ(hit(0), 1) << "opacity 0";
    m_ctrl->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(m_ctrl->m_strToolTipText)), "below");
    m_ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    EXPECT_TRUE(m_ctrl->FindLayer(1)->m_bDragging) << "the press reaches the layer below";
    m_ctrl->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
}

// Pictures read from files and resources into a layer: premultiplied once,
// so that a half-transparent white pixel over black shows mid-grey.
class LoadLayerImageTest : public AlphaTest
{
protected:
    // Writes `image` in `format` into the temporary folder; its path.
    std::string Write(const QImage& image, const char* name, const char* format)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path, format)) << name;
        return path.toStdString();
    }

    static QImage ImageOf(const std::vector<std::uint32_t>& straight, int w, int h)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                image.setPixel(x, y, straight[static_cast<std::size_t>(y * w + x)]);
        return image;
    }

    QTemporaryDir m_dir;
};

TEST_F(LoadLayerImageTest, APictureWithAlphaIsPremultipliedOnce)
{
    const std::string path = Write(ImageOf(kSoftStraight, 3, 2), "soft.png", "PNG");
    CQuillaneLayer layer;
    layer.m_nID = 1;
    layer.m_bVisible = true;
    for (int load = 0; load < 2; load++) {
        SCOPED_TRACE(load == 0 ? "first load" : "loaded again into the same record");
        ASSERT_EQ(m_ctrl->LoadLayerImage(layer, path.c_str()), S_OK);
        EXPECT_TRUE(layer.m_bPerPixelAlpha);
        EXPECT_EQ(layer.m_bitmap.GetBitmapDimension(), CSize(3, 2));
        EXPECT_TRUE(SameRaw(kSoftPremultiplied, Raw(Handle(layer.m_bitmap))));
    }
    m_ctrl->SetBackgroundColor(kBlack, false);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_ctrl->AddLayer(layer));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "premultiplied pixels need no word";
    EXPECT_TRUE(SameRaw({0x00FF0000, 0x00808080, 0x00000000}, CompositeRow(3)));
}

TEST_F(LoadLayerImageTest, APictureWithoutAlphaIsAnOrdinaryOpaqueOne)
{
    // A key still cuts it: its fourth byte is 0, not the file's 255.
    const Picture picture = PictureFromRows({"MRGW"}, kPal);
    QImage image(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; x++) {
        const COLORREF c = picture.At(x, 0);
        image.setPixel(x, 0, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    for (const char* format : {"BMP", "PNG"}) {
        SCOPED_TRACE(format);
        CQuillaneLayer layer;
        layer.m_bPerPixelAlpha = true;
        ASSERT_EQ(m_ctrl->LoadLayerImage(layer, Write(image, "opaque", format).c_str()), S_OK);
        EXPECT_FALSE(layer.m_bPerPixelAlpha);
        EXPECT_TRUE(SameRaw({kKeyPixel, 0x00FF0000, 0x0000FF00, 0x00FFFFFF}, Raw(Handle(layer.m_bitmap))));
    }
}

TEST_F(LoadLayerImageTest, AFailureLeavesTheRecordAsItWas)
{
    std::ofstream(m_dir.filePath("junk.png").toStdString()) << "not a picture";
    struct Case
    {
        const char* name;
        std::string path;
        HRESULT expected;
    };
    const std::vector<Case> cases = {
        {"no such file", m_dir.filePath("missing.png").toStdString(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"a folder", m_dir.path().toStdString(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"not a picture", m_dir.filePath("junk.png").toStdString(), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
    };
    CQuillaneLayer layer = Record(1, {0x00123456}, false, 200, false);
    const HGDIOBJ bitmap = layer.m_bitmap.GetSafeHandle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_ctrl->LoadLayerImage(layer, c.path.c_str()), c.expected);
        EXPECT_EQ(layer.m_bitmap.GetSafeHandle(), bitmap);
        EXPECT_FALSE(layer.m_bPerPixelAlpha);
        EXPECT_EQ(layer.m_nOpacity, 200);
    }
    EXPECT_EQ(m_ctrl->LoadLayerImage(layer, nullptr), E_INVALIDARG);
    EXPECT_TRUE(SameRaw({0x00123456}, Raw(Handle(layer.m_bitmap))));
}

TEST_F(AlphaTest, APictureFromResourcesIsPremultipliedOnce)
{
    const quillane::wnd::ResourceModuleRegistration registration(kAlphaFixture);
    CQuillaneLayer layer = Record(1, {0x00123456}, false, 255, false);
    const HGDIOBJ before = layer.m_bitmap.GetSafeHandle();
    EXPECT_FALSE(m_ctrl->LoadLayerImageFromResource(layer, registration.Handle(), kSoftPicture + 1));
    EXPECT_EQ(layer.m_bitmap.GetSafeHandle(), before) << "no such resource: unchanged";
    EXPECT_FALSE(layer.m_bPerPixelAlpha);
    ASSERT_TRUE(m_ctrl->LoadLayerImageFromResource(layer, registration.Handle(), kSoftPicture));
    EXPECT_TRUE(layer.m_bPerPixelAlpha);
    EXPECT_EQ(layer.m_bitmap.GetBitmapDimension(), CSize(3, 2));
    EXPECT_TRUE(SameRaw(kSoftPremultiplied, Raw(Handle(layer.m_bitmap))));
}

// Straight pixels in a layer with per-pixel alpha are the best-known mistake
// with alpha: AddLayer and SetLayerPerPixelAlpha say so in one line, and
// nothing else changes.
TEST_F(AlphaTest, StraightPixelsSayWhatToDoInOneLine)
{
    auto said = [](const std::function<void()>& action) {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    };
    auto oneLineNaming = [](const std::string& line, const char* where) {
        return !line.empty() && line.find('\n') == line.size() - 1 && line.find(where) != std::string::npos &&
               line.find("not premultiplied") != std::string::npos && line.find("LoadLayerImage") != std::string::npos;
    };
    CQuillaneLayer straight = Record(1, {0x80FFFFFF, 0xFF0000FF}, true, 255, false);
    CQuillaneLayer premultiplied = Record(2, {0x80808080, 0xFF0000FF}, true, 255, false);
    CQuillaneLayer opaque = Record(3, {0x80FFFFFF}, false, 255, false);
    const std::string added = said([&] { EXPECT_TRUE(m_ctrl->AddLayer(straight)); });
    EXPECT_TRUE(oneLineNaming(added, "CQuillaneCtrl::AddLayer")) << added;
    EXPECT_EQ(said([&] { EXPECT_TRUE(m_ctrl->AddLayer(premultiplied)); }), "");
    EXPECT_EQ(said([&] { EXPECT_TRUE(m_ctrl->AddLayer(opaque)); }), "") << "without per-pixel alpha";
    EXPECT_EQ(said([&] { EXPECT_TRUE(m_ctrl->SetLayerPerPixelAlpha(2, true)); }), "");
    EXPECT_EQ(said([&] { EXPECT_TRUE(m_ctrl->SetLayerPerPixelAlpha(1, false)); }), "");
    // Layer 3 was stored without its fourth byte: its white is now above
    // alpha 0.
    const std::string switched = said([&] { EXPECT_TRUE(m_ctrl->SetLayerPerPixelAlpha(3, true)); });
    EXPECT_TRUE(oneLineNaming(switched, "CQuillaneCtrl::SetLayerPerPixelAlpha")) << switched;
    EXPECT_TRUE(m_ctrl->IsLayerPerPixelAlpha(3));
}

} // namespace
