// The main dialog: its state after start-up, its lists and the layers each
// choice shows, the system menu, the icon and the ways it ends.
#include "DemoTestUtil.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstring>

namespace demotest {
namespace {

using quillane::wnd::InjectKey;
using quillane::wnd::InjectMouse;
using quillane::wnd::PumpEvents;

struct ListItems
{
    int nListID;
    std::vector<std::string> items;
};

// An item's place in its row is the index that Choose and CB_GETCURSEL use, with "(None)" at 0 in
// each list.
const ListItems kLists[] = {
    {IDC_LAYER1_COMBO, {"(None)", "Hurricane Aftermath", "Valley of Fire"}},
    {IDC_LAYER2_COMBO, {"(None)", "Chameleon Tobbin", "Vantrel's Tobbin", "Show All"}},
    {IDC_LAYER3_COMBO, {"(None)", "Chainsaw", "Sunglasses", "Cowboy Hat", "Show All"}},
    {IDC_LAYER4_COMBO, {"(None)", "Grid", "Triangle", "Ellipse", "Cone", "Show All"}},
};

std::string ItemText(HWND hList, int index)
{
    const LRESULT length = ::SendMessage(hList, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return "<none>";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessage(hList, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

using DialogStateTest = DemoDialogTest;

TEST_F(DialogStateTest, StartsWithEveryLayerHiddenAndOnlyTheBackgroundShown)
{
    EXPECT_EQ(VisibleLayers(), std::vector<int>{});
    for (const ListItems& list : kLists)
        EXPECT_EQ(::SendMessage(List(list.nListID), CB_GETCURSEL, 0, 0), 0) << "list " << list.nListID;

    // The dialog has a modal frame, so the background is the button face.
    EXPECT_TRUE(Ctrl().GetAutoBackgroundColor());
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Ctrl().GetBackgroundColor(), face);
    const Pixels shown = Shown();
    // An empty picture would have no differing pixels and pass the count below.
    ASSERT_GT(shown.width, 0);
    // Differing pixels are counted and checked once, so a wrong background gives one failure and
    // not one for each pixel.
    int others = 0;
    for (const COLORREF c : shown.pixels)
        others += (c != face) ? 1 : 0;
    EXPECT_EQ(others, 0) << "pixels other than the button face";

    EXPECT_TRUE(Ctrl().GetShowToolTips());
    // The framework gave the focus to the first list.
    EXPECT_EQ(::GetFocus(), List(IDC_LAYER1_COMBO));
}

TEST_F(DialogStateTest, EachPhotographCoversTheWholeControl)
{
    // The control's static is 266 x 190 dialog units of 8-point "MS Sans
    // Serif": 399 x 309 pixels at 96 dpi, whose client area, inside its
    // frame, a 400 x 300 photograph covers.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The pixel sizes below follow from dialog units and the font at 96 dpi, so at another
    // resolution the test stops here rather than report misleading sizes.
    ASSERT_EQ(screen->logicalDotsPerInchX(), 96);
    ASSERT_EQ(screen->logicalDotsPerInchY(), 96);
    CRect window;
    Ctrl().GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 399);
    EXPECT_EQ(window.Height(), 309);
    const SIZE client = ClientSize();
    EXPECT_LE(client.cx, 400);
    EXPECT_LE(client.cy, 300);

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int photo : {1, 2}) {
        Choose(IDC_LAYER1_COMBO, photo);
        const Pixels shown = Shown();
        int grey = 0;
        for (const COLORREF c : shown.pixels)
            grey += (c == face) ? 1 : 0;
        // A photograph may hold a few pixels of the button face colour itself, so some are
        // allowed, but fewer than two full rows' worth. With a client width of 395 the count must
        // stay below 790.
        EXPECT_LT(grey, shown.width * 2) << "dialog grey beside photograph " << photo;
    }
}

TEST_F(DialogStateTest, ListsHoldTheirItemsInOrder)
{
    for (const ListItems& list : kLists) {
        SCOPED_TRACE("list " + std::to_string(list.nListID));
        const HWND hList = List(list.nListID);
        // Checked first because a surplus item would go unseen by the loop, which runs over the
        // expected items only.
        ASSERT_EQ(::SendMessage(hList, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(list.items.size()));
        for (std::size_t i = 0; i < list.items.size(); ++i)
            EXPECT_EQ(ItemText(hList, static_cast<int>(i)), list.items[i]) << "item " << i;
    }
}

TEST_F(DialogStateTest, MembersAreBoundToTheDialogControls)
{
    EXPECT_EQ(m_dlg->m_ctrlQuillane.GetSafeHwnd(), ::GetDlgItem(m_dlg->GetSafeHwnd(), IDC_QUILLANE));
    // FromHandlePermanent gives only objects attached to a handle, never a temporary wrapper.
    // Equality therefore proves that the dialog's own member is bound to the list.
    EXPECT_EQ(CWnd::FromHandlePermanent(List(IDC_LAYER1_COMBO)), &m_dlg->m_cboLayer1);
    EXPECT_EQ(CWnd::FromHandlePermanent(List(IDC_LAYER2_COMBO)), &m_dlg->m_cboLayer2);
    EXPECT_EQ(CWnd::FromHandlePermanent(List(IDC_LAYER3_COMBO)), &m_dlg->m_cboLayer3);
    EXPECT_EQ(CWnd::FromHandlePermanent(List(IDC_LAYER4_COMBO)), &m_dlg->m_cboLayer4);
    EXPECT_EQ(CWnd::FromHandlePermanent(CtrlWnd()), &m_dlg->m_ctrlQuillane);
}

TEST_F(DialogStateTest, SystemMenuEndsWithTheAboutItem)
{
    // FALSE asks for the window's own copy of the menu, with the changes made to it; TRUE would
    // reset it to the standard one.
    const HMENU menu = ::GetSystemMenu(m_dlg->GetSafeHwnd(), FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = ::GetMenuItemCount(menu);
    // Keeps the position count - 2 used below from going negative.
    ASSERT_GE(count, 2);
    EXPECT_NE(::GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    char text[64] = {};
    ::GetMenuString(menu, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&About QuillaneDemo...");
}

TEST_F(DialogStateTest, IconIsTheApplicationIcon)
{
    const HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    // TRUE asks for the big icon and FALSE for the small one; both are expected to be the same
    // handle.
    EXPECT_EQ(m_dlg->GetIcon(TRUE), icon);
    EXPECT_EQ(m_dlg->GetIcon(FALSE), icon);
    // The cursor while the minimised window is dragged.
    EXPECT_EQ(reinterpret_cast<HICON>(m_dlg->SendMessage(WM_QUERYDRAGICON)), icon);
}

// ---------------------------------------------------------------------------
// The visibility table: each list's choice sets its own slot afresh and
// leaves the other slots as they are.
// ---------------------------------------------------------------------------
struct VisibilityRow
{
    int nListID;
    int index;
    std::vector<int> visible; // of the slot's layers
};

// The order of rows matters, because Choose fails if a list already shows the wanted item. The
// test starts the lists at 2, 3, 4 and 5, each list's first row selects 1, and no row repeats the
// item before it. Note that items do not always follow layer IDs: in the third list item 2 shows
// 106 and item 3 shows 105, and item 4 of the fourth list shows two layers.
const VisibilityRow kVisibility[] = {
    {IDC_LAYER1_COMBO, 1, {100}},      {IDC_LAYER1_COMBO, 2, {101}},           {IDC_LAYER1_COMBO, 0, {}},
    {IDC_LAYER2_COMBO, 1, {102}},      {IDC_LAYER2_COMBO, 2, {103}},           {IDC_LAYER2_COMBO, 3, {102, 103}},
    {IDC_LAYER2_COMBO, 0, {}},         {IDC_LAYER3_COMBO, 1, {104}},           {IDC_LAYER3_COMBO, 2, {106}},
    {IDC_LAYER3_COMBO, 3, {105}},      {IDC_LAYER3_COMBO, 4, {104, 105, 106}}, {IDC_LAYER3_COMBO, 0, {}},
    {IDC_LAYER4_COMBO, 1, {107}},      {IDC_LAYER4_COMBO, 2, {108}},           {IDC_LAYER4_COMBO, 3, {109}},
    {IDC_LAYER4_COMBO, 4, {108, 109}}, {IDC_LAYER4_COMBO, 5, {107, 108, 109}}, {IDC_LAYER4_COMBO, 0, {}},
};

// Gives all layers a list governs, shown or not. The default stands for the fourth list, so a
// further list would need a case of its own.
std::vector<int> SlotOf(int nListID)
{
    switch (nListID) {
    case IDC_LAYER1_COMBO:
        return {100, 101};
    case IDC_LAYER2_COMBO:
        return {102, 103};
    case IDC_LAYER3_COMBO:
        return {104, 105, 106};
    default:
        return {107, 108, 109};
    }
}

using VisibilityTest = DemoDialogTest;

TEST_F(VisibilityTest, EachChoiceShowsItsLayersAndLeavesOtherSlotsAlone)
{
    // Other slots are kept busy, so that a choice touching them shows.
    Choose(IDC_LAYER1_COMBO, 2);
    Choose(IDC_LAYER2_COMBO, 3);
    Choose(IDC_LAYER3_COMBO, 4);
    Choose(IDC_LAYER4_COMBO, 5);
    // State carries over from row to row; nothing is reset in between.
    for (const VisibilityRow& row : kVisibility) {
        SCOPED_TRACE("list " + std::to_string(row.nListID) + " item " + std::to_string(row.index));
        const std::vector<int> slot = SlotOf(row.nListID);
        std::vector<int> expected;
        // The expectation is built before the choice: visible layers outside the slot stay, and
        // the row's own are added. For the first row 101 to 109 are visible, the slot {100, 101}
        // drops 101, and adding 100 gives 100 and 102 to 109.
        for (const int id : VisibleLayers())
            if (std::find(slot.begin(), slot.end(), id) == slot.end())
                expected.push_back(id);
        expected.insert(expected.end(), row.visible.begin(), row.visible.end());
        // VisibleLayers reports ascending IDs, while the row's layers were appended at the end.
        std::sort(expected.begin(), expected.end());

        Choose(row.nListID, row.index);
        EXPECT_EQ(VisibleLayers(), expected)
            << "visible " << IdList(VisibleLayers()) << ", expected " << IdList(expected);
    }
}

TEST_F(VisibilityTest, NoSelectionCountsAsNone)
{
    Choose(IDC_LAYER3_COMBO, 4);
    ASSERT_EQ(VisibleLayers(), (std::vector<int>{104, 105, 106}));
    // The list loses its selection; the notification comes as from the list.
    ::SendMessage(List(IDC_LAYER3_COMBO), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ASSERT_EQ(::SendMessage(List(IDC_LAYER3_COMBO), CB_GETCURSEL, 0, 0), CB_ERR);
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the notification is sent by hand, with the
    // list's ID in the low word and the code in the high word.
    m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LAYER3_COMBO, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(List(IDC_LAYER3_COMBO)));
    EXPECT_EQ(VisibleLayers(), std::vector<int>{});
}

TEST_F(VisibilityTest, ItemBeyondTheTableOnlyRefreshes)
{
    Choose(IDC_LAYER1_COMBO, 1);
    // A pixel of the figure that differs from the photograph below it.
    const Pixels figure = LoadPicture(IDB_TOBBIN);
    const Pixels before = Shown();
    // A negative x means that nothing has been found yet; it ends both loops as soon as a point is
    // stored.
    POINT at = {-1, -1};
    // The figure's top left corner lies at (200, 210) in the control. Pixels with the colour at
    // (1, 1) are passed over, and the chosen one must differ from the photograph, or the checks
    // below could not tell the two apart.
    for (int y = 0; y < figure.height && at.x < 0; ++y)
        for (int x = 0; x < figure.width && at.x < 0; ++x)
            if (figure.At(x, y) != figure.At(1, 1) && figure.At(x, y) != before.At(200 + x, 210 + y))
                at = {x, y};
    ASSERT_GE(at.x, 0);
    // The same point in control coordinates: (40, 12) in the figure becomes (240, 222).
    const POINT inFigure = {200 + at.x, 210 + at.y};
    const COLORREF photo = before.At(inFigure.x, inFigure.y);

    // A layer made visible without a refresh is not on the screen yet.
    ASSERT_TRUE(Ctrl().SetLayerVisible(103, true));
    // Shown forces any pending paint, so seeing the photograph here proves that SetLayerVisible
    // alone does not redraw the picture.
    ASSERT_EQ(Shown().At(inFigure.x, inFigure.y), photo);

    // An item the table does not know keeps every visibility and refreshes.
    ::SendMessage(List(IDC_LAYER1_COMBO), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Extra"));
    // The list had items 0 to 2, so the added one is item 3, which has no entry for the first
    // list.
    Choose(IDC_LAYER1_COMBO, 3);
    // Layer 100 remains from the first choice and 103 from the direct call. That 103 now reaches
    // the screen shows that the refresh took place.
    EXPECT_EQ(VisibleLayers(), (std::vector<int>{100, 103}));
    EXPECT_EQ(Shown().At(inFigure.x, inFigure.y), figure.At(at.x, at.y));
}

TEST_F(VisibilityTest, SwitchingPhotographsShowsTheOtherOne)
{
    const Pixels hurricane = LoadPicture(IDB_HURRICANE_AFTERMATH);
    const Pixels valley = LoadPicture(IDB_VALLEY_OF_FIRE);
    // A point where the two photographs differ.
    int x = 0;
    // Only row 100 is searched, and the bound is tested first so that x never reads past 299.
    // Should the photographs agree along that stretch, the ASSERT stops the test.
    while (x < 300 && hurricane.At(x, 100) == valley.At(x, 100))
        ++x;
    ASSERT_LT(x, 300);

    Choose(IDC_LAYER1_COMBO, 1);
    EXPECT_EQ(Shown().At(x, 100), hurricane.At(x, 100));
    Choose(IDC_LAYER1_COMBO, 2);
    EXPECT_EQ(Shown().At(x, 100), valley.At(x, 100));
    EXPECT_EQ(VisibleLayers(), std::vector<int>{101});
    Choose(IDC_LAYER1_COMBO, 0);
    EXPECT_EQ(Shown().At(x, 100), ::GetSysColor(COLOR_BTNFACE));
}

// ---------------------------------------------------------------------------
// System commands: the About box for 0x0010 to 0x001F, the usual handling
// for the rest.
// ---------------------------------------------------------------------------
using SystemCommandTest = DemoDialogTest;

// Sends the command; if the About box opens, notes it and closes it from
// inside its loop. True when it opened.
bool AboutOpensFor(CWnd& dlg, UINT nCommand)
{
    bool opened = false;
    bool checked = false;
    // Queued before the command because an opened box keeps SendMessage from returning; the lambda
    // then runs in the box's loop and closes it. If no box opens, the lambda runs in PumpEvents
    // below and finds none.
    QTimer::singleShot(0, qApp, [&] {
        checked = true;
        if (QWidget* about = VisibleAbout()) {
            opened = true;
            ::SendMessage(WindowOfPeer(about), WM_COMMAND, IDOK, 0);
        }
    });
    dlg.SendMessage(WM_SYSCOMMAND, nCommand, 0);
    PumpEvents();
    // Tells "no box opened" from "nobody looked": without it a timer that never fired would count
    // as a closed box.
    EXPECT_TRUE(checked);
    EXPECT_EQ(VisibleAbout(), nullptr) << "the About box stayed open";
    return opened;
}

TEST_F(SystemCommandTest, AboutBoxOpensForItsCommandAndTheLowFourBits)
{
    // Windows uses the low four bits of a system command itself, so handlers mask them off: 0x0013
    // & 0xFFF0 is 0x0010. All sixteen values must therefore open the box.
    for (UINT command = 0x0010; command <= 0x001F; ++command)
        EXPECT_TRUE(AboutOpensFor(*m_dlg, command)) << "command " << command;
}

TEST_F(SystemCommandTest, AboutBoxOpensForNoOtherCommand)
{
    // 0x000F and 0x0020 lie just outside the range. 0x0110, 0x1010, 0x8010 and 0xFF10 share the
    // low byte 0x10, so they catch a comparison that ignores the higher bits.
    const UINT commands[] = {0x0000, 0x0001, 0x000F, 0x0020, 0x002F, 0x0110, 0x1010, 0x8010, 0xFF10};
    for (const UINT command : commands)
        EXPECT_FALSE(AboutOpensFor(*m_dlg, command)) << "command " << command;
    // None of these commands may have closed the dialog either.
    EXPECT_TRUE(::IsWindow(m_dlg->GetSafeHwnd()));
}

TEST_F(SystemCommandTest, StandardCommandsWorkAsUsual)
{
    const HWND hDlg = m_dlg->GetSafeHwnd();
    m_dlg->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(::IsIconic(hDlg));
    m_dlg->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(::IsIconic(hDlg));
    EXPECT_EQ(VisibleAbout(), nullptr);
}

// While minimised the dialog draws its icon centred in its client area.
TEST_F(SystemCommandTest, MinimisedDialogDrawsItsIconCentred)
{
    const HWND hDlg = m_dlg->GetSafeHwnd();
    m_dlg->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(::IsIconic(hDlg));
    ::InvalidateRect(hDlg, nullptr, TRUE);
    ::UpdateWindow(hDlg);
    PumpEvents();

    RECT rc{};
    ::GetClientRect(hDlg, &rc);
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    // Adding 1 before halving rounds an odd gap up: a client width of 101 with a 32-pixel icon
    // gives 70 / 2 = 35, and a width of 100 gives 69 / 2 = 34. The test must use the same rounding
    // as the drawing, or every pixel would be compared one off.
    const int x = (rc.right - cxIcon + 1) / 2;
    const int y = (rc.bottom - cyIcon + 1) / 2;

    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    const HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_TRUE(quillane::wnd::GetIconImage(icon, 32, &argb, &w, &h));
    // The image is compared pixel by pixel, so its size has to match the metrics from which the
    // position was worked out.
    ASSERT_EQ(w, cxIcon);
    ASSERT_EQ(h, cyIcon);
    const Pixels shown = ReadBitmap(quillane::wnd::GetWindowSurface(hDlg));
    int opaque = 0, wrong = 0;
    for (int iy = 0; iy < h; ++iy) {
        for (int ix = 0; ix < w; ++ix) {
            // The image is stored row by row, with alpha in the top byte.
            const std::uint32_t p = argb[static_cast<std::size_t>(iy) * w + ix];
            // Only fully opaque pixels are compared, as others would let the background through.
            // Points outside the surface are skipped, which also covers a client area smaller than
            // the icon, where x or y turns negative.
            if ((p >> 24) != 0xFF || !shown.Contains(x + ix, y + iy))
                continue;
            ++opaque;
            // The image keeps red in bits 16 to 23 but a COLORREF has it in the lowest byte, so
            // the channels are taken apart and rebuilt: 0xFFFF9900 becomes RGB(255, 153, 0).
            if (shown.At(x + ix, y + iy) != RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))
                ++wrong;
        }
    }
    // Guards the next check, which would hold trivially if hardly any pixel had been compared.
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(wrong, 0) << "icon pixels not where (" << x << ", " << y << ") puts them";
    m_dlg->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

} // namespace
} // namespace demotest
