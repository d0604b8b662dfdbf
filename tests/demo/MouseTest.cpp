// The demo's layers under the mouse: which picture a press takes, where a
// drag leaves it, and which text the tooltip shows.
#include "DemoTestUtil.h"

namespace demotest {
namespace {

using quillane::wnd::PumpEvents;

using DemoMouseTest = DemoDialogTest;

// A client point on a non-key pixel of a picture layer, the one nearest
// `near` (in the picture's coordinates) of those `allowed` accepts.
POINT OpaquePoint(
    CQuillaneCtrl& ctrl, int nID, UINT nBitmap, POINT near,
    const std::function<bool(POINT)>& allowed = [](POINT) { return true; })
{
    POINT pos{};
    ctrl.GetLayerPosition(nID, pos);
    const Pixels picture = LoadPicture(nBitmap);
    POINT best = {-1, -1};
    long bestDistance = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const POINT client = {pos.x + x, pos.y + y};
            if (picture.At(x, y) == picture.At(1, 1) || !allowed(client))
                continue;
            const long d = static_cast<long>(x - near.x) * (x - near.x) + static_cast<long>(y - near.y) * (y - near.y);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = client;
            }
        }
    }
    return best;
}

bool Outside(POINT p, RECT box)
{
    return p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom;
}

// The boxes of the hat and the sunglasses, which lie over the figures and
// over the chainsaw's right end.
constexpr RECT kHatBox = {207, 197, 252, 230};
constexpr RECT kGlassesBox = {210, 222, 245, 249};

POINT Position(CQuillaneCtrl& ctrl, int nID)
{
    POINT pos{-1, -1};
    ctrl.GetLayerPosition(nID, pos);
    return pos;
}

TEST_F(DemoMouseTest, DraggingTheChainsawMovesItAndItsRegion)
{
    Choose(IDC_LAYER3_COMBO, 1);
    const POINT grip = OpaquePoint(Ctrl(), 104, IDB_CHAINSAW, {32, 32});
    ASSERT_GE(grip.x, 0);

    MouseMove(grip);
    Press(grip);
    const CQuillaneLayer* saw = Ctrl().FindLayer(104);
    ASSERT_NE(saw, nullptr);
    EXPECT_TRUE(saw->m_bDragging);
    EXPECT_TRUE(saw->m_bOutlineDragging);
    MouseMove({grip.x - 30, grip.y - 25});
    MouseMove({grip.x - 60, grip.y - 50});
    // Mid-drag: the red outline frames the picture at its new place.
    const Pixels during = Shown();
    EXPECT_EQ(during.At(150 - 60, 230 - 50), RGB(255, 0, 0));
    EXPECT_EQ(during.At(150 - 60 + 64, 230 - 50 + 64), RGB(255, 0, 0));
    Release({grip.x - 60, grip.y - 50});

    const POINT pos = Position(Ctrl(), 104);
    EXPECT_EQ(pos.x, 90);
    EXPECT_EQ(pos.y, 180);
    saw = Ctrl().FindLayer(104);
    EXPECT_TRUE(saw->m_bVisible);
    EXPECT_FALSE(saw->m_bDragging);
    EXPECT_FALSE(saw->m_bOutlineDragging);
    EXPECT_TRUE(Ctrl().FindLayer(104)->m_rgn.PtInRegion(grip.x - 60, grip.y - 50));
    EXPECT_FALSE(Ctrl().FindLayer(104)->m_rgn.PtInRegion(grip.x, grip.y));

    // The picture shows at the new place, the old place is background.
    const Pixels picture = LoadPicture(IDB_CHAINSAW);
    const Pixels after = Shown();
    const POINT inPicture = {grip.x - 150, grip.y - 230};
    EXPECT_EQ(after.At(grip.x - 60, grip.y - 50), picture.At(inPicture.x, inPicture.y));
    EXPECT_EQ(after.At(grip.x, grip.y), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(DemoMouseTest, DraggedPictureKeepsItsPlaceWhenHiddenAndShownAgain)
{
    Choose(IDC_LAYER3_COMBO, 1);
    const POINT grip = OpaquePoint(Ctrl(), 104, IDB_CHAINSAW, {32, 32});
    DragBy(grip, 40, -70);
    Choose(IDC_LAYER3_COMBO, 0);
    Choose(IDC_LAYER3_COMBO, 1);
    EXPECT_EQ(Position(Ctrl(), 104).x, 190);
    EXPECT_EQ(Position(Ctrl(), 104).y, 160);
    // Still taken by a press at its new place.
    DragBy({grip.x + 40, grip.y - 70}, -10, 10);
    EXPECT_EQ(Position(Ctrl(), 104).x, 180);
    EXPECT_EQ(Position(Ctrl(), 104).y, 170);
}

TEST_F(DemoMouseTest, PressWhereBothFiguresAreOpaqueTakesTheUpperOne)
{
    Choose(IDC_LAYER2_COMBO, 3);
    const Pixels chameleon = LoadPicture(IDB_CHAMELEON_TOBBIN);
    const POINT grip = OpaquePoint(Ctrl(), 103, IDB_TOBBIN, {27, 40}, [&](POINT p) {
        const int x = p.x - 200, y = p.y - 210;
        return chameleon.At(x, y) != chameleon.At(1, 1);
    });
    ASSERT_GE(grip.x, 0);
    DragBy(grip, 50, 0);
    EXPECT_EQ(Position(Ctrl(), 103).x, 250);
    EXPECT_EQ(Position(Ctrl(), 102).x, 200);
}

TEST_F(DemoMouseTest, PhotographShowsThroughTheChameleonWhichIsNotHitThere)
{
    Choose(IDC_LAYER1_COMBO, 1);
    Choose(IDC_LAYER2_COMBO, 1);
    const Pixels chameleon = LoadPicture(IDB_CHAMELEON_TOBBIN);
    const Pixels photo = LoadPicture(IDB_HURRICANE_AFTERMATH);
    // A key pixel inside the figure: key colour with opaque pixels on both
    // sides of its row.
    POINT inside = {-1, -1};
    const COLORREF key = chameleon.At(1, 1);
    for (int y = chameleon.height / 3; y < chameleon.height && inside.x < 0; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < chameleon.width; ++x)
            if (chameleon.At(x, y) != key) {
                if (first < 0)
                    first = x;
                last = x;
            }
        for (int x = first + 1; x < last && inside.x < 0; ++x)
            if (chameleon.At(x, y) == key && chameleon.At(x - 1, y) == key && chameleon.At(x + 1, y) == key)
                inside = {x, y};
    }
    ASSERT_GE(inside.x, 0);
    const POINT client = {200 + inside.x, 210 + inside.y};
    EXPECT_EQ(Shown().At(client.x, client.y), photo.At(client.x, client.y));
    DragBy(client, 30, 30);
    EXPECT_EQ(Position(Ctrl(), 102).x, 200);
    EXPECT_EQ(Position(Ctrl(), 102).y, 210);
}

TEST_F(DemoMouseTest, MasksAndPhotographsAreNeverHit)
{
    Choose(IDC_LAYER1_COMBO, 2);
    Choose(IDC_LAYER3_COMBO, 1);
    Choose(IDC_LAYER4_COMBO, 5);
    // A chainsaw pixel hidden under a mask's black still takes the press.
    const Pixels shown = Shown();
    const POINT underBlack =
        OpaquePoint(Ctrl(), 104, IDB_CHAINSAW, {32, 32}, [&](POINT p) { return shown.At(p.x, p.y) == kBlack; });
    ASSERT_GE(underBlack.x, 0) << "no chainsaw pixel lies under black";
    DragBy(underBlack, -20, -20);
    EXPECT_EQ(Position(Ctrl(), 104).x, 130);
    // Over the photograph and the masks alone nothing moves.
    DragBy({20, 20}, 40, 40);
    for (const int id : AllLayerIds()) {
        if (id == 104)
            continue;
        const POINT pos = Position(Ctrl(), id);
        EXPECT_TRUE(pos.x == 0 || pos.x >= 150) << "layer " << id << " moved";
    }
    EXPECT_EQ(Position(Ctrl(), 101).x, 0);
    EXPECT_EQ(Position(Ctrl(), 107).x, 0);
    EXPECT_EQ(Position(Ctrl(), 109).y, 0);
}

// Where the boxes of the hat and the sunglasses overlap, the hat is drawn
// over the sunglasses and its key pixels let them show through.
TEST_F(DemoMouseTest, HatLiesOverTheSunglasses)
{
    Choose(IDC_LAYER3_COMBO, 4);
    const Pixels hat = LoadPicture(IDB_COWBOY_HAT);
    const Pixels glasses = LoadPicture(IDB_SUNGLASSES);
    const Pixels shown = Shown();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int fromGlasses = 0;
    for (int y = kGlassesBox.top; y < kHatBox.bottom; ++y) {
        for (int x = kGlassesBox.left; x < kGlassesBox.right; ++x) {
            const COLORREF h = hat.At(x - kHatBox.left, y - kHatBox.top);
            const COLORREF g = glasses.At(x - kGlassesBox.left, y - kGlassesBox.top);
            COLORREF expected = face;
            if (h != hat.At(1, 1)) {
                expected = h;
            } else if (g != glasses.At(1, 1)) {
                expected = g;
                ++fromGlasses;
            }
            EXPECT_EQ(shown.At(x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(fromGlasses, 0) << "the sunglasses show nowhere under the hat's box";
}

// ---------------------------------------------------------------------------
// Tooltips
// ---------------------------------------------------------------------------
using DemoToolTipTest = DemoDialogTest;

// Rests the mouse at the point (the tooltip hears from the second move on).
std::string TipAt(DemoDialogTest& test, POINT p, const std::function<void(POINT)>& move)
{
    (void)test;
    move(p);
    move({p.x + 1, p.y});
    move(p);
    PumpEvents();
    QWidget* tip = VisibleTip();
    return tip ? tip->windowTitle().toStdString() : std::string();
}

TEST_F(DemoToolTipTest, TopmostPictureUnderTheMouseGivesTheText)
{
    Choose(IDC_LAYER1_COMBO, 1);
    Choose(IDC_LAYER2_COMBO, 2);
    Choose(IDC_LAYER3_COMBO, 4);
    Choose(IDC_LAYER4_COMBO, 5);
    const auto move = [this](POINT p) { MouseMove(p); };

    const POINT glasses = OpaquePoint(Ctrl(), 106, IDB_SUNGLASSES, {17, 16}, [](POINT p) {
        return Outside(p, kHatBox) && Outside({p.x + 1, p.y}, kHatBox);
    });
    ASSERT_GE(glasses.x, 0);
    const Pixels saw = LoadPicture(IDB_CHAINSAW);
    const POINT chainsaw = OpaquePoint(Ctrl(), 104, IDB_CHAINSAW, {20, 32}, [&](POINT p) {
        return p.x + 1 < 200 && saw.At(p.x + 1 - 150, p.y - 230) != saw.At(1, 1);
    });
    ASSERT_GE(chainsaw.x, 0);

    EXPECT_EQ(TipAt(*this, glasses, move), "Sunglasses");
    // Away from the pictures (photograph and masks only) the tip goes.
    EXPECT_EQ(TipAt(*this, {20, 20}, move), "");
    // Under the masks' black the picture still gives its text.
    EXPECT_EQ(TipAt(*this, chainsaw, move), "Chainsaw");
    EXPECT_EQ(TipAt(*this, {20, 20}, move), "");
}

} // namespace
} // namespace demotest
