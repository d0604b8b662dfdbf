/*
 * Builds a modeless dialog from an in-memory template and drives it with injected keys, so that
 * key presses pass through the dialog's own Tab, Enter and Esc handling. Set-up registers the
 * template's module and makes it the resource source before creating the dialog; tear-down undoes
 * this in reverse and compares the GDI object counts. Notifications from the control are recorded
 * in the dialog, where tests read them back. The template gives the control no WS_TABSTOP, so Tab
 * passes it by until a test switches keyboard moves on.
 */
#include "KeysFixture.h"

#include "resources.h"
#include "wndplatform.h"

namespace quillane::test {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// In dialog units: the control's client area comes out at about 150 x 100
// pixels, whatever the font's base units.
const quillane::wnd::DialogItemResource kKeysItems[] = {
    {"BUTTON", "First:", 0, IDC_STATIC, 7, 7, 130, 34, kChild | BS_GROUPBOX, 0},
    {"COMBOBOX", "", 0, IDC_LIST, 16, 21, 113, 60, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {"STATIC", "", 0, IDC_PICTURE, 7, 46, 100, 60, kChild | SS_BLACKFRAME | SS_NOTIFY, 0},
    {"BUTTON", "OK", 0, IDOK, 115, 46, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"BUTTON", "Cancel", 0, IDCANCEL, 115, 64, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
};

const quillane::wnd::DialogResource kKeysDialogs[] = {
    {IDD_KEYS, "Keys", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, WS_EX_DLGMODALFRAME, 0, 0, 172,
     112, 8, "MS Sans Serif", 400, 0, 1, false, kKeysItems, std::size(kKeysItems)},
};

const quillane::wnd::ResourceModule kKeysModule = {
    "keys_tests", kKeysDialogs, std::size(kKeysDialogs), nullptr, 0, nullptr, 0, nullptr, 0,
};

} // namespace

BEGIN_MESSAGE_MAP(CKeysDlg, CDialog)
    ON_NOTIFY(QLN_BEGINMOVE, IDC_PICTURE, OnLayerMove)
    ON_NOTIFY(QLN_ENDMOVE, IDC_PICTURE, OnLayerMove)
    ON_NOTIFY(QLN_PUTBACK, IDC_PICTURE, OnLayerMove)
END_MESSAGE_MAP()

void CKeysDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Ties the member to the window the template created, so the control's class handles that
    // window's messages from the first data exchange on.
    DDX_Control(pDX, IDC_PICTURE, m_ctrl);
    DDX_Control(pDX, IDC_LIST, m_list);
}

// The base class is not called, so Esc or Cancel leaves the dialog open and a test can go on after
// counting it.
void CKeysDlg::OnCancel()
{
    ++m_nCancels;
}

void CKeysDlg::OnLayerMove(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMQUILLANEMOVE move = *reinterpret_cast<NMQUILLANEMOVE*>(pNMHDR);
    // Recorded before the callback runs, so a callback that looks at m_moves finds the current
    // notification last. The callback gets the local copy, not a reference into the vector, which
    // could reallocate.
    m_moves.push_back(move);
    if (m_onMove)
        m_onMove(move);
    *pResult = 0;
}

std::vector<UINT> CodesOf(const std::vector<NMQUILLANEMOVE>& moves)
{
    std::vector<UINT> codes;
    for (const NMQUILLANEMOVE& move : moves)
        codes.push_back(move.hdr.code);
    return codes;
}

void KeysTest::SetUp()
{
    // Counted before anything is created, so that the comparison in TearDown covers the dialog and
    // all its layers.
    m_counts = GdiCounts();
    m_previous = AfxGetResourceHandle();
    m_module = quillane::wnd::RegisterResourceModule(kKeysModule);
    // Create looks the template up through the current resource handle, so this has to come before
    // it.
    AfxSetResourceHandle(m_module);
    m_dlg = std::make_unique<CKeysDlg>();
    ASSERT_TRUE(m_dlg->Create(IDD_KEYS));
    m_dlg->ShowWindow(SW_SHOW);
    Ctrl().SetBackgroundColor(kGrey, false);
    Ctrl().SetShowToolTips(true);
    Pump();
}

void KeysTest::TearDown()
{
    ReleasesButtons<::testing::Test>::TearDown();
    // Destroys the window through the dialog's destructor, while the module with its template is
    // still registered.
    m_dlg.reset();
    Pump();
    AfxSetResourceHandle(m_previous);
    quillane::wnd::UnregisterResourceModule(m_module);
    Pump();
    // Temporary wrapper objects go before the count, or they could show up as a difference.
    quillane::wnd::DeleteTempObjects();
    EXPECT_TRUE(m_counts.Unchanged()) << "GDI objects leaked or freed twice";
}

void KeysTest::AddLayer(int nID, const Rows& rows, POINT pos, bool bMovable, const char* pszTip, bool bRegion)
{
    auto layer = MakeHitLayer(nID, rows, pos, bMovable, false, pszTip);
    layer->m_bVisible = true;
    if (!bRegion) {
        // The region and its flag are changed together, so the record does not claim a region it
        // no longer has.
        layer->m_rgn.DeleteObject();
        layer->m_bHasRegion = false;
    }
    ASSERT_TRUE(Ctrl().AddLayer(*layer));
}

void KeysTest::Key(UINT vk)
{
    quillane::wnd::InjectKey(vk, true);
    quillane::wnd::InjectKey(vk, false);
}

// Shift goes down first and up last, and both events of the key itself carry MK_SHIFT, as when a
// user holds it.
void KeysTest::ShiftKey(UINT vk)
{
    quillane::wnd::InjectKey(VK_SHIFT, true);
    quillane::wnd::InjectKey(vk, true, MK_SHIFT);
    quillane::wnd::InjectKey(vk, false, MK_SHIFT);
    quillane::wnd::InjectKey(VK_SHIFT, false);
}

// Starting from the list makes the count independent of where the focus was. With keyboard moves
// on, 1 reaches the topmost layer that takes the focus and 2 the one below it.
void KeysTest::TabFromList(int nTabs)
{
    m_dlg->GotoDlgCtrl(&m_dlg->m_list);
    for (int i = 0; i < nTabs; ++i)
        Key(VK_TAB);
}

int KeysTest::FocusLayer()
{
    int nID = -1;
    return Ctrl().GetFocusLayer(nID) ? nID : -1;
}

POINT KeysTest::Position(int nID)
{
    // Starts at a position no test uses, so a lookup that writes nothing shows up as a mismatch.
    POINT pt{-999, -999};
    Ctrl().GetLayerPosition(nID, pt);
    return pt;
}

Picture KeysTest::Shown()
{
    // Forces a pending paint to happen now; otherwise the surface read next could still hold the
    // earlier picture.
    Ctrl().UpdateWindow();
    return ReadBitmap(quillane::wnd::GetWindowSurface(Ctrl().GetSafeHwnd()));
}

} // namespace quillane::test
