// A program for the test that reads a window's elements through the
// accessibility bus, as a screen reader does (read_elements.py): a window
// "Elements" whose child window "Pictures" draws two pictures and describes
// them as its elements. Tab gives the focus to the other picture, the arrow
// keys move the focused one by a pixel (Shift: ten), Esc ends the program.
// Each change is told with NotifyWinEvent.

#include <vector>

#include "afxwin.h"

namespace {

class CPicturesWnd : public CWnd
{
public:
    CPicturesWnd() { EnableActiveAccessibility(); }

    struct Picture
    {
        const char* name;
        CRect rect; // client coordinates
        COLORREF color;
    };

    HRESULT get_accChildCount(long* pcountChildren) override
    {
        *pcountChildren = Count();
        return S_OK;
    }
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override
    {
        *ppdispChild = nullptr;
        return IsPicture(varChild) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override
    {
        if (!IsPicture(varChild))
            return CWnd::get_accName(varChild, pszName);
        *pszName = SysAllocString(m_pictures[varChild.lVal - 1].name);
        return S_OK;
    }
    HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) override
    {
        if (!IsPicture(varChild))
            return CWnd::get_accRole(varChild, pvarRole);
        pvarRole->vt = VT_I4;
        pvarRole->lVal = ROLE_SYSTEM_GRAPHIC;
        return S_OK;
    }
    HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) override
    {
        if (!IsPicture(varChild))
            return CWnd::get_accState(varChild, pvarState);
        pvarState->vt = VT_I4;
        pvarState->lVal = STATE_SYSTEM_FOCUSABLE | (varChild.lVal == m_focus ? STATE_SYSTEM_FOCUSED : 0);
        return S_OK;
    }
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override
    {
        if (!IsPicture(varChild))
            return CWnd::accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
        CRect rc = m_pictures[varChild.lVal - 1].rect;
        ClientToScreen(&rc);
        *pxLeft = rc.left;
        *pyTop = rc.top;
        *pcxWidth = rc.Width();
        *pcyHeight = rc.Height();
        return S_OK;
    }
    HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override
    {
        CPoint pt(static_cast<int>(xLeft), static_cast<int>(yTop));
        ScreenToClient(&pt);
        for (LONG id = Count(); id >= 1; --id) {
            if (m_pictures[id - 1].rect.PtInRect(pt)) {
                pvarChild->vt = VT_I4;
                pvarChild->lVal = id;
                return S_OK;
            }
        }
        return CWnd::accHitTest(xLeft, yTop, pvarChild);
    }
    HRESULT get_accFocus(VARIANT* pvarChild) override
    {
        if (::GetFocus() != m_hWnd)
            return CWnd::get_accFocus(pvarChild);
        pvarChild->vt = VT_I4;
        pvarChild->lVal = m_focus;
        return S_OK;
    }

protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        for (const Picture& p : m_pictures)
            dc.FillSolidRect(&p.rect, p.color);
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        const int step = ::GetKeyState(VK_SHIFT) < 0 ? 10 : 1;
        switch (nChar) {
        case VK_TAB:
            m_focus = m_focus % Count() + 1;
            NotifyWinEvent(EVENT_OBJECT_FOCUS, OBJID_CLIENT, m_focus);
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
    LONG Count() const { return static_cast<LONG>(m_pictures.size()); }
    bool IsPicture(const VARIANT& v) const { return v.vt == VT_I4 && v.lVal >= 1 && v.lVal <= Count(); }

    void Move(int dx, int dy)
    {
        m_pictures[m_focus - 1].rect.OffsetRect(dx, dy);
        Invalidate();
        NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, OBJID_CLIENT, m_focus);
    }

    std::vector<Picture> m_pictures{{"Red square", CRect(10, 10, 50, 40), RGB(200, 30, 30)},
                                    {"Blue circle", CRect(80, 30, 130, 80), RGB(30, 30, 200)}};
    LONG m_focus = 1;
};

BEGIN_MESSAGE_MAP(CPicturesWnd, CWnd)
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
