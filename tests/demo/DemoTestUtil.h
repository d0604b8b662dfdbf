// Helpers for the demo's tests: the main dialog made modelessly for a test,
// user-like choices in its lists, real mouse input on its control, and
// readers for what the control shows and what the pictures hold.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Mouse.h"
#include "Picture.h"
#include "QuillaneDemoDlg.h"
#include "gdiplatform.h"
#include "wndplatform.h"

namespace demotest {

// All ten layer IDs of the demo, in ascending order.
const std::vector<int>& AllLayerIds();

// What the control shows and what the pictures hold, read by the shared
// picture helpers.
using Pixels = quillane::test::Picture;
using quillane::test::ReadBitmap;
using quillane::test::SamePicture;

// A bitmap resource of the demo, loaded with LoadBitmap and read.
Pixels LoadPicture(UINT nBitmap);

// The Qt combo box that shows a list window (null when there is none).
QComboBox* ComboPeer(HWND hList);
// Visible top-level Qt windows whose test holds, e.g. the tip window or the
// About box.
std::vector<QWidget*> TopLevels(const std::function<bool(QWidget*)>& test);
QWidget* VisibleTip();
QWidget* VisibleAbout();
// The window of a Qt peer.
HWND WindowOfPeer(const QWidget* peer);

// The main dialog, made modelessly from its template for each test; the
// live GDI objects and windows must be back where they were when the test
// ends.
class DemoDialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CQuillaneCtrl& Ctrl() { return m_dlg->m_ctrlQuillane; }
    HWND CtrlWnd() { return m_dlg->m_ctrlQuillane.GetSafeHwnd(); }
    HWND List(int nListID) { return ::GetDlgItem(m_dlg->GetSafeHwnd(), nListID); }

    // Chooses an item the way a user does: the list's own control changes
    // its selection, which the dialog hears as CBN_SELCHANGE.
    void Choose(int nListID, int index);
    // The layers now visible, in ascending ID order.
    std::vector<int> VisibleLayers();
    // What the control shows now, after any pending paint.
    Pixels Shown();
    // The control's client size.
    SIZE ClientSize();
    // Real mouse input on the control, at client points.
    void MouseMove(POINT ptClient);
    void Press(POINT ptClient);
    void Release(POINT ptClient);
    void DragBy(POINT from, int dx, int dy);

    std::unique_ptr<CQuillaneDemoDlg> m_dlg;
    quillane::gdi::ObjectCounts m_objectsBefore;
    int m_windowsBefore = 0;
};

// A readable list of IDs for failure messages.
std::string IdList(const std::vector<int>& ids);

// The colours the demo draws its shapes with, as the control shows them.
using quillane::test::kBlack;
using quillane::test::kWhite;
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kOrange = RGB(255, 153, 0);

} // namespace demotest
