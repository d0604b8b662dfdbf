// A program for the test that reads a window's elements through the
// accessibility bus, as a screen reader does (read_elements.py): a window
// "Elements" whose child window "Pictures" draws two pictures and describes
// them as its elements. Tab gives the focus to the other picture, the arrow
// keys move the focused one by a pixel (Shift: ten), Esc ends the program.
// Each change is told with NotifyWinEvent.

#include <iterator>

#include "AccessiblePictures.h"

namespace {

class CPicturesWnd : public quillane::test::CAccessiblePicturesWnd
{
public:
    CPicturesWnd()
    {
        m_pictures = {{"Red square", CRect(10, 10, 50, 40), false}, {"Blue circle", CRect(80, 30, 130, 80), false}};
        m_nFocus = 1;
    }

protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        const COLORREF colors[] = {RGB(200, 30, 30), RGB(30, 30, 200)};
        for (std::size_t i = 0; i < m_pictures.size(); ++i)
            dc.FillSolidRect(&m_pictures[i].rect, colors[i % std::size(colors)]);
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        const int step = ::GetKeyState(VK_SHIFT) < 0 ? 10 : 1;
        switch (nChar) {
        case VK_TAB:
            m_nFocus = m_nFocus % Count() + 1;
            NotifyWinEvent(EVENT_OBJECT_FOCUS, OBJID_CLIENT, m_nFocus);
            break;
        case VK_LEFT:
            Move(-step, 0);
            break;
        case VK_RIGHT:
            Move(step, 0);
            break;
        case VK_UP:
            Move(0, -step);
            break;
        case VK_DOWN:
            Move(0, step);
            break;
        case VK_ESCAPE:
            GetParent()->DestroyWindow();
            break;
        default:
            break;
        }
    }

    DECLARE_MESSAGE_MAP()

private:
    void Move(int dx, int dy)
    {
        m_pictures[static_cast<std::size_t>(m_nFocus - 1)].rect.OffsetRect(dx, dy);
        Invalidate();
        NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, OBJID_CLIENT, m_nFocus);
    }
};

BEGIN_MESSAGE_MAP(CPicturesWnd, quillane::test::CAccessiblePicturesWnd)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CElementsApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        if (!m_frame.CreateEx(0, nullptr, "Elements", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                              CRect(100, 100, 340, 260), nullptr, 0))
            return FALSE;
        if (!m_pictures.CreateEx(0, nullptr, "Pictures", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 210, 130),
                                 &m_frame, 1))
            return FALSE;
        m_pMainWnd = &m_frame;
        m_pictures.SetFocus();
        return TRUE;
    }

private:
    CWnd m_frame;
    CPicturesWnd m_pictures;
};

CElementsApp theApp;

} // namespace
