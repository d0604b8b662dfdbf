/*
 * Drives the demo's main dialog as a user would and reads back what it shows. Win32 handles are
 * mapped to their Qt widgets and back, because choices are made on the Qt side while results are
 * checked through window messages, layer flags and surface pixels. The fixture records the GDI
 * object and window counts before it makes the dialog and compares them after destroying it, so a
 * test that leaks fails in TearDown. Input helpers take client points and convert them to screen
 * points before injecting.
 */
#include "DemoTestUtil.h"

#include <QApplication>
#include <QVariant>

#include <sstream>

namespace demotest {

using quillane::wnd::InjectMouse;
using quillane::wnd::PumpEvents;

const std::vector<int>& AllLayerIds()
{
    static const std::vector<int> ids = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    return ids;
}

Pixels LoadPicture(UINT nBitmap)
{
    CBitmap bitmap;
    // The CBitmap takes ownership of the loaded handle and deletes it on return, so reading a
    // picture leaves no bitmap behind for TearDown to count.
    bitmap.Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmap)));
    return ReadBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

// Finds the widget by geometry: a visible combo box whose global rectangle equals that of the
// window. A window from (10, 20) to (110, 44) looks for a box at (10, 20) sized 100 x 24. The
// position must be mapped to global because a child widget's own position is relative to its
// parent.
QComboBox* ComboPeer(HWND hList)
{
    RECT rc{};
    if (!::GetWindowRect(hList, &rc))
        return nullptr;
    const QRect want(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    for (QWidget* w : QApplication::allWidgets()) {
        auto* combo = qobject_cast<QComboBox*>(w);
        if (combo && combo->isVisible() && QRect(combo->mapToGlobal(QPoint(0, 0)), combo->size()) == want)
            return combo;
    }
    return nullptr;
}

std::vector<QWidget*> TopLevels(const std::function<bool(QWidget*)>& test)
{
    std::vector<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && test(w))
            found.push_back(w);
    return found;
}

QWidget* VisibleTip()
{
    const auto tips = TopLevels([](QWidget* w) { return w->windowType() == Qt::ToolTip; });
    return tips.empty() ? nullptr : tips.front();
}

QWidget* VisibleAbout()
{
    const auto boxes = TopLevels([](QWidget* w) { return w->windowTitle() == "About QuillaneDemo"; });
    return boxes.empty() ? nullptr : boxes.front();
}

HWND WindowOfPeer(const QWidget* peer)
{
    if (!peer)
        return nullptr;
    // A widget without the property yields 0, and so a null handle.
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(peer->property("quillaneHwnd").toULongLong()));
}

std::string IdList(const std::vector<int>& ids)
{
    std::ostringstream out;
    out << "{";
    // The separator goes before each ID but the first: {100, 101}, and {} for an empty list.
    for (std::size_t i = 0; i < ids.size(); ++i)
        out << (i ? ", " : "") << ids[i];
    out << "}";
    return out.str();
}

// ---------------------------------------------------------------------------
// DemoDialogTest
// ---------------------------------------------------------------------------
void DemoDialogTest::SetUp()
{
    // Events and temporary wrappers left by earlier tests are cleared first, so that the counts
    // taken here are a steady baseline.
    PumpEvents();
    quillane::wnd::DeleteTempObjects();
    m_objectsBefore = quillane::gdi::GetObjectCounts();
    m_windowsBefore = quillane::wnd::GetWindowCount();
    m_dlg = std::make_unique<CQuillaneDemoDlg>();
    ASSERT_TRUE(m_dlg->Create(CQuillaneDemoDlg::IDD));
    PumpEvents();
}

void DemoDialogTest::TearDown()
{
    // The window may be gone already, if creation failed or the test closed it.
    if (m_dlg && m_dlg->GetSafeHwnd())
        m_dlg->DestroyWindow();
    m_dlg.reset();
    PumpEvents();
    // Temporary wrappers made during the test would otherwise be counted as leaks.
    quillane::wnd::DeleteTempObjects();
    const quillane::gdi::ObjectCounts after = quillane::gdi::GetObjectCounts();
    EXPECT_EQ(after.bitmaps, m_objectsBefore.bitmaps) << "bitmaps left";
    EXPECT_EQ(after.regions, m_objectsBefore.regions) << "regions left";
    EXPECT_EQ(after.pens, m_objectsBefore.pens) << "pens left";
    EXPECT_EQ(after.brushes, m_objectsBefore.brushes) << "brushes left";
    EXPECT_EQ(after.dcs, m_objectsBefore.dcs) << "contexts left";
    EXPECT_EQ(quillane::wnd::GetWindowCount(), m_windowsBefore) << "windows left";
}

void DemoDialogTest::Choose(int nListID, int index)
{
    QComboBox* combo = ComboPeer(List(nListID));
    ASSERT_NE(combo, nullptr) << "no Qt control for list " << nListID;
    // Qt signals no change when the index stays the same, so the dialog would hear nothing and the
    // test would prove nothing. A failed ASSERT here leaves only this helper; the calling test
    // goes on.
    ASSERT_NE(combo->currentIndex(), index) << "list " << nListID << " shows item " << index << " already";
    combo->setCurrentIndex(index);
    PumpEvents();
    ASSERT_EQ(::SendMessage(List(nListID), CB_GETCURSEL, 0, 0), index);
}

std::vector<int> DemoDialogTest::VisibleLayers()
{
    std::vector<int> visible;
    for (const int id : AllLayerIds()) {
        const CQuillaneLayer* layer = Ctrl().FindLayer(id);
        if (layer && layer->m_bVisible)
            visible.push_back(id);
    }
    return visible;
}

Pixels DemoDialogTest::Shown()
{
    // Pending events may still invalidate the control, so they are handled before the paint is
    // forced and the surface read.
    PumpEvents();
    ::UpdateWindow(CtrlWnd());
    return ReadBitmap(quillane::wnd::GetWindowSurface(CtrlWnd()));
}

SIZE DemoDialogTest::ClientSize()
{
    RECT rc{};
    ::GetClientRect(CtrlWnd(), &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

void DemoDialogTest::MouseMove(POINT ptClient)
{
    EXPECT_TRUE(InjectMouse(WM_MOUSEMOVE, quillane::test::ScreenPoint(CtrlWnd(), ptClient.x, ptClient.y)));
}

void DemoDialogTest::Press(POINT ptClient)
{
    EXPECT_TRUE(InjectMouse(WM_LBUTTONDOWN, quillane::test::ScreenPoint(CtrlWnd(), ptClient.x, ptClient.y)));
}

void DemoDialogTest::Release(POINT ptClient)
{
    EXPECT_TRUE(InjectMouse(WM_LBUTTONUP, quillane::test::ScreenPoint(CtrlWnd(), ptClient.x, ptClient.y)));
}

void DemoDialogTest::DragBy(POINT from, int dx, int dy)
{
    MouseMove(from);
    Press(from);
    // Halves are cut toward zero: a drag by (7, -5) goes through (3, -2) before its end. The
    // control thus sees two moves while the button is down, not one jump.
    const POINT half = {from.x + dx / 2, from.y + dy / 2};
    const POINT to = {from.x + dx, from.y + dy};
    MouseMove(half);
    MouseMove(to);
    Release(to);
    PumpEvents();
}

} // namespace demotest
