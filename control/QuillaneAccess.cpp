// The control as screen readers read it: CWnd's accessibility members,
// answered for the control itself and for its layers, and the events that
// tell the accessibility bus what changed.
//
// Child IDs 1 to n are the shown layers (ShownLayers: visible, or lifted by
// a live drag), the topmost first, in the order Tab visits them; any child
// windows follow as n + 1 and on. A child ID names a place, not a layer: when
// layers come, go or change order the bus is told (EVENT_OBJECT_REORDER),
// and a child whose place now holds another layer is told of anew.
#include "QuillaneCtrl.h"

#include "KeyboardFocus.h"

#include <algorithm>

using quillane::control::ShownLayers;

namespace {

bool IsSelf(const VARIANT& v)
{
    return v.vt == VT_I4 && v.lVal == CHILDID_SELF;
}

void SetChildId(VARIANT* pv, LONG nId)
{
    VariantInit(pv);
    pv->vt = VT_I4;
    pv->lVal = nId;
}

// The layer IDs of the shown layers, child 1 first.
std::vector<int> ShownIds(const quillane::control::LayerStack& layers)
{
    std::vector<int> ids;
    for (const int i : ShownLayers(layers))
        ids.push_back(layers[i].m_nID);
    return ids;
}

} // namespace

CQuillaneLayer* CQuillaneCtrl::LayerOfChild(const VARIANT& varChild)
{
    if (varChild.vt != VT_I4 || varChild.lVal < 1)
        return nullptr;
    const std::vector<int> shown = ShownLayers(m_layers);
    if (varChild.lVal > static_cast<LONG>(shown.size()))
        return nullptr;
    return &m_layers[shown[static_cast<std::size_t>(varChild.lVal - 1)]];
}

LONG CQuillaneCtrl::ChildOfLayer(int nID)
{
    const std::vector<int> ids = ShownIds(m_layers);
    const auto at = std::find(ids.begin(), ids.end(), nID);
    return at != ids.end() ? static_cast<LONG>(at - ids.begin()) + 1 : CHILDID_SELF;
}

// ---------------------------------------------------------------------------
// The accessibility members
// ---------------------------------------------------------------------------

HRESULT CQuillaneCtrl::get_accChildCount(long* pcountChildren)
{
    const HRESULT hr = CStatic::get_accChildCount(pcountChildren);
    if (SUCCEEDED(hr))
        *pcountChildren += static_cast<long>(ShownLayers(m_layers).size());
    return hr;
}

HRESULT CQuillaneCtrl::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (LayerOfChild(varChild) != nullptr) {
        *ppdispChild = nullptr;
        return S_FALSE; // an element the control describes itself
    }
    if (varChild.vt == VT_I4 && varChild.lVal > 0)
        varChild.lVal -= static_cast<LONG>(ShownLayers(m_layers).size());
    return CStatic::get_accChild(varChild, ppdispChild);
}

HRESULT CQuillaneCtrl::get_accName(VARIANT varChild, BSTR* pszName)
{
    if (const CQuillaneLayer* pLayer = LayerOfChild(varChild)) {
        *pszName = pLayer->m_strToolTip.IsEmpty() ? nullptr : pLayer->m_strToolTip.AllocSysString();
        return *pszName != nullptr ? S_OK : S_FALSE;
    }
    CString strText;
    if (IsSelf(varChild) && GetSafeHwnd() != nullptr)
        GetWindowText(strText);
    if (strText.IsEmpty())
        return CStatic::get_accName(varChild, pszName); // the label before it
    *pszName = strText.AllocSysString();
    return S_OK;
}

HRESULT CQuillaneCtrl::get_accDescription(VARIANT varChild, BSTR* pszDescription)
{
    const CQuillaneLayer* pLayer = LayerOfChild(varChild);
    if (pLayer == nullptr)
        return CStatic::get_accDescription(varChild, pszDescription);
    CString strPlace;
    strPlace.Format("at %d, %d", static_cast<int>(pLayer->m_ptPosition.x), static_cast<int>(pLayer->m_ptPosition.y));
    *pszDescription = strPlace.AllocSysString();
    return S_OK;
}

HRESULT CQuillaneCtrl::get_accRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (LayerOfChild(varChild) != nullptr) {
        SetChildId(pvarRole, ROLE_SYSTEM_GRAPHIC);
        return S_OK;
    }
    if (IsSelf(varChild)) {
        SetChildId(pvarRole, ROLE_SYSTEM_PANE);
        return S_OK;
    }
    return CStatic::get_accRole(varChild, pvarRole);
}

HRESULT CQuillaneCtrl::get_accState(VARIANT varChild, VARIANT* pvarState)
{
    const CQuillaneLayer* pLayer = LayerOfChild(varChild);
    if (pLayer == nullptr) {
        const HRESULT hr = CStatic::get_accState(varChild, pvarState);
        if (SUCCEEDED(hr) && IsSelf(varChild) && m_pKeys->m_bOn)
            pvarState->lVal |= STATE_SYSTEM_FOCUSABLE;
        return hr;
    }
    const CRect rcClient = ClientRect();
    LONG nState = 0;
    if (quillane::control::LayerRect(*pLayer).CutTo(quillane::control::WideRect::Of(rcClient)).Empty())
        nState |= STATE_SYSTEM_OFFSCREEN;
    if (pLayer->m_bMovable || pLayer->m_bOutlineDrag)
        nState |= STATE_SYSTEM_MOVEABLE;
    if (m_pKeys->m_bOn && quillane::control::TakesKeyboardFocus(*pLayer, rcClient))
        nState |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    int nFocusID = 0;
    if (GetFocusLayer(nFocusID) && nFocusID == pLayer->m_nID)
        nState |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
    SetChildId(pvarState, nState);
    return S_OK;
}

HRESULT CQuillaneCtrl::get_accFocus(VARIANT* pvarChild)
{
    int nID = 0;
    if (!GetFocusLayer(nID) || ChildOfLayer(nID) == CHILDID_SELF)
        return CStatic::get_accFocus(pvarChild);
    SetChildId(pvarChild, ChildOfLayer(nID));
    return S_OK;
}

HRESULT CQuillaneCtrl::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    const CQuillaneLayer* pLayer = LayerOfChild(varChild);
    if (pLayer == nullptr)
        return CStatic::accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
    const quillane::control::WideRect rcClient = quillane::control::WideRect::Of(ClientRect());
    CRect rc(quillane::control::LayerRect(*pLayer).CutTo(rcClient).ToRect());
    ClientToScreen(&rc);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CQuillaneCtrl::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    // Outside the client area the platform answers nothing; inside, the
    // layer the mouse would hit there, else the control.
    const HRESULT hr = CStatic::accHitTest(xLeft, yTop, pvarChild);
    if (hr != S_OK || !IsSelf(*pvarChild))
        return hr;
    CPoint pt(static_cast<int>(xLeft), static_cast<int>(yTop));
    ScreenToClient(&pt);
    if (const CQuillaneLayer* pLayer = HitTestLayers(pt))
        SetChildId(pvarChild, ChildOfLayer(pLayer->m_nID));
    return S_OK;
}

// ---------------------------------------------------------------------------
// Telling the bus
// ---------------------------------------------------------------------------

// After a Refresh: when the shown layers changed, the bus hears that the
// children changed, and of each place that holds another layer now; then
// the keyboard focus goes on from a layer that cannot keep it.
void CQuillaneCtrl::TellLayerChanges()
{
    if (GetSafeHwnd() == nullptr)
        return;
    std::vector<int> shown = ShownIds(m_layers);
    std::vector<int>& told = m_pKeys->m_toldChildren;
    if (shown != told) {
        NotifyWinEvent(EVENT_OBJECT_REORDER, OBJID_CLIENT, CHILDID_SELF);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            if (k < told.size() && told[k] == shown[k])
                continue;
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, OBJID_CLIENT, static_cast<LONG>(k) + 1);
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, OBJID_CLIENT, static_cast<LONG>(k) + 1);
        }
        told = std::move(shown);
    }
    KeepKeyboardFocus();
}

void CQuillaneCtrl::TellFocus()
{
    int nID = 0;
    if (GetSafeHwnd() == nullptr || ::GetFocus() != m_hWnd)
        return;
    const LONG nChild = GetFocusLayer(nID) ? ChildOfLayer(nID) : CHILDID_SELF;
    NotifyWinEvent(EVENT_OBJECT_FOCUS, OBJID_CLIENT, nChild);
    if (nChild != CHILDID_SELF)
        NotifyWinEvent(EVENT_OBJECT_SELECTION, OBJID_CLIENT, nChild);
}
