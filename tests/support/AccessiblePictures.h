// A window that describes the pictures it draws as elements of its own, the
// way a control with parts that are not windows speaks to screen readers:
// for the accessibility tests, offscreen and on the accessibility bus.
//
// Child IDs 1 to n are the pictures: images named by their names, at their
// rectangles on the screen, focusable, the one in m_nFocus focused while the
// window has the keyboard focus, selected as marked. The window's child
// windows follow them as children n + 1 and on. The hit test finds the
// topmost picture (the last one listed) before any child window.
#pragma once

#include <vector>

#include "afxwin.h"

namespace quillane::test {

class CAccessiblePicturesWnd : public CWnd
{
public:
    // bSpeaks false: the window leaves its description to the platform.
    explicit CAccessiblePicturesWnd(bool bSpeaks = true)
    {
        if (bSpeaks)
            EnableActiveAccessibility();
    }

    struct Picture
    {
        const char* name;
        CRect rect; // client coordinates
        bool selected;
    };
    // By default a square and, partly over it, a circle.
    std::vector<Picture> m_pictures{{"Red square", CRect(10, 10, 40, 30), false},
                                    {"Blue circle", CRect(30, 20, 70, 60), true}};
    LONG m_nFocus = 2; // the picture with the focus; 0 when the window itself has it

    HRESULT get_accChildCount(long* pcountChildren) override
    {
        const HRESULT hr = CWnd::get_accChildCount(pcountChildren);
        *pcountChildren += Count();
        return hr;
    }
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override
    {
        *ppdispChild = nullptr;
        if (IsPicture(varChild))
            return S_FALSE;
        VARIANT window = varChild;
        window.lVal -= Count();
        return CWnd::get_accChild(window, ppdispChild);
    }
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override
    {
        if (!IsPicture(varChild))
            return CWnd::get_accName(varChild, pszName);
        *pszName = SysAllocString(PictureOf(varChild).name);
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
        pvarState->lVal = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE |
                          (FocusedPicture() == varChild.lVal ? STATE_SYSTEM_FOCUSED : 0) |
                          (PictureOf(varChild).selected ? STATE_SYSTEM_SELECTED : 0);
        return S_OK;
    }
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override
    {
        if (!IsPicture(varChild))
            return CWnd::accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
        CRect rc = PictureOf(varChild).rect;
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
            if (m_pictures[static_cast<std::size_t>(id - 1)].rect.PtInRect(pt)) {
                pvarChild->vt = VT_I4;
                pvarChild->lVal = id;
                return S_OK;
            }
        }
        return CWnd::accHitTest(xLeft, yTop, pvarChild);
    }
    HRESULT get_accFocus(VARIANT* pvarChild) override
    {
        if (!FocusedPicture())
            return CWnd::get_accFocus(pvarChild);
        pvarChild->vt = VT_I4;
        pvarChild->lVal = m_nFocus;
        return S_OK;
    }

protected:
    LONG Count() const { return static_cast<LONG>(m_pictures.size()); }
    bool IsPicture(const VARIANT& v) const { return v.vt == VT_I4 && v.lVal >= 1 && v.lVal <= Count(); }
    Picture& PictureOf(const VARIANT& v) { return m_pictures[static_cast<std::size_t>(v.lVal - 1)]; }
    LONG FocusedPicture() const { return ::GetFocus() == m_hWnd && m_nFocus <= Count() ? m_nFocus : 0; }
};

} // namespace quillane::test
