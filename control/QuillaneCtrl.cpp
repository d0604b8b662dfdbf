#include "QuillaneCtrl.h"

#include "DragSession.h"
#include "KeyboardFocus.h"
#include "LayerAlpha.h"
#include "LayerRaster.h"
#include "wndplatform.h"

#include <algorithm>

using quillane::control::RasterPath;

namespace {

// The client area's size; 0 x 0 without a window.
SIZE ClientSizeOf(CWnd& wnd)
{
    CRect rcClient(0, 0, 0, 0);
    if (wnd.GetSafeHwnd() != nullptr)
        wnd.GetClientRect(&rcClient);
    return SIZE{rcClient.Width(), rcClient.Height()};
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, window, message map
// ---------------------------------------------------------------------------

CQuillaneCtrl::CQuillaneCtrl()
    : m_bShowToolTips(false)
    , m_bToolTipCreated(false)
    , m_bMoving(false)
    , m_bParentIsDialog(true)
    , m_bAutoBackground(false)
    , m_crBackground(RGB(0, 0, 0))
    , m_pDrag(std::make_unique<quillane::control::DragSession>())
    , m_pKeys(std::make_unique<quillane::control::KeyboardFocus>())
{
    EnableActiveAccessibility(); // the layers are its children (QuillaneAccess.cpp)
}

CQuillaneCtrl::~CQuillaneCtrl()
{
    m_layers.RemoveAll();
    m_strToolTipText.Empty();
}

BOOL CQuillaneCtrl::Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID, nullptr);
}

BEGIN_MESSAGE_MAP(CQuillaneCtrl, CStatic)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Layer stack
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::AddLayer(CQuillaneLayer& layer)
{
    const int nCount = m_layers.GetSize();
    if (FindLayer(layer.m_nID) != nullptr)
        return false;
    layer.m_nZOrder = nCount;
    m_layers.Add(layer);
    quillane::control::StoreAlpha(m_layers[nCount]);
    return true;
}

bool CQuillaneCtrl::RemoveLayer(int nID)
{
    for (int i = 0; i < m_layers.GetSize(); i++) {
        if (m_layers[i].m_nID == nID) {
            m_layers.RemoveAt(i);
            RenumberZOrder();
            return true;
        }
    }
    // The z-orders are renumbered even when the ID is not in the stack.
    RenumberZOrder();
    return false;
}

CQuillaneLayer* CQuillaneCtrl::FindLayer(int nID)
{
    for (int i = 0; i < m_layers.GetSize(); i++) {
        if (m_layers[i].m_nID == nID)
            return &m_layers[i];
    }
    return nullptr;
}

bool CQuillaneCtrl::RenumberZOrder()
{
    if (m_layers.GetSize() == 0)
        return false;
    for (int i = 0; i < m_layers.GetSize(); i++)
        m_layers[i].m_nZOrder = i;
    return true;
}

bool CQuillaneCtrl::SortLayers()
{
    if (m_layers.GetSize() == 0)
        return false;
    // Records move by copy, which re-creates their bitmaps and regions, so a
    // stack that is already in order is left alone.
    CQuillaneLayer* pFirst = m_layers.GetData();
    CQuillaneLayer* pLast = pFirst + m_layers.GetSize();
    if (!std::is_sorted(pFirst, pLast))
        std::sort(pFirst, pLast);
    return true;
}

bool CQuillaneCtrl::SwapLayers(int nID1, int nID2)
{
    CQuillaneLayer* pLayer1 = FindLayer(nID1);
    CQuillaneLayer* pLayer2 = FindLayer(nID2);
    if (pLayer1 == nullptr || pLayer2 == nullptr)
        return false;
    std::swap(pLayer1->m_nZOrder, pLayer2->m_nZOrder);
    return SortLayers();
}

bool CQuillaneCtrl::BringLayerToTop(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_nZOrder = m_layers.GetSize();
    SortLayers();
    return RenumberZOrder();
}

// ---------------------------------------------------------------------------
// Per-layer settings
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::SetLayerVisible(int nID, bool bVisible)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bVisible = bVisible;
    return true;
}

bool CQuillaneCtrl::SetLayerTransparentColor(int nID, bool bTransparent, COLORREF crTransparent)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bTransparent = bTransparent;
    pLayer->m_crTransparent = crTransparent;
    return true;
}

bool CQuillaneCtrl::SetLayerTransparentPixel(int nID, bool bTransparent, const POINT& ptTransparent)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bTransparent = bTransparent;
    pLayer->m_ptTransparent = ptTransparent;
    quillane::control::ReadKeyColour(*pLayer, quillane::control::KeyPixelRule::Setting);
    return true;
}

bool CQuillaneCtrl::IsLayerTransparent(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bTransparent : false;
}

COLORREF CQuillaneCtrl::GetLayerTransparentColor(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_crTransparent : RGB(0, 0, 0);
}

bool CQuillaneCtrl::SetLayerToolTipText(int nID, const CString& strText)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_strToolTip = strText;
    return true;
}

bool CQuillaneCtrl::GetLayerToolTipText(int nID, CString& strText)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    strText = pLayer->m_strToolTip;
    return true;
}

bool CQuillaneCtrl::SetLayerMovable(int nID, bool bMovable)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bMovable = bMovable;
    return true;
}

bool CQuillaneCtrl::IsLayerMovable(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bMovable : false;
}

bool CQuillaneCtrl::SetLayerDragOnTop(int nID, bool bDragOnTop)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bDragOnTop = bDragOnTop;
    return true;
}

bool CQuillaneCtrl::IsLayerDragOnTop(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bDragOnTop : false;
}

bool CQuillaneCtrl::SetLayerPosition(int nID, const POINT& ptPosition)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    // The region moves with the layer, flag or no flag, by the offset
    // between the two places (which need not fit in an int).
    quillane::control::MoveRegionWithLayer(*pLayer, static_cast<long long>(ptPosition.x) - pLayer->m_ptPosition.x,
                                           static_cast<long long>(ptPosition.y) - pLayer->m_ptPosition.y);
    pLayer->m_ptPosition = ptPosition;
    return true;
}

bool CQuillaneCtrl::GetLayerPosition(int nID, POINT& ptPosition)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    ptPosition = pLayer->m_ptPosition;
    return true;
}

bool CQuillaneCtrl::GetLayerSize(int nID, SIZE& size)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    // A layer without a bitmap reads 0 x 0.
    size = pLayer->m_bitmap.GetBitmapDimension();
    return true;
}

bool CQuillaneCtrl::SetLayerOutlineDrag(int nID, bool bOutlineDrag)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bOutlineDrag = bOutlineDrag;
    return true;
}

bool CQuillaneCtrl::IsLayerOutlineDrag(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bOutlineDrag : false;
}

bool CQuillaneCtrl::SetLayerOutlineColor(int nID, COLORREF crOutline)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_crOutline = crOutline;
    return true;
}

COLORREF CQuillaneCtrl::GetLayerOutlineColor(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_crOutline : RGB(255, 0, 0);
}

int CQuillaneCtrl::GetLayerZOrder(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_nZOrder : -1;
}

bool CQuillaneCtrl::CenterLayer(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    return CenterLayer(*pLayer);
}

bool CQuillaneCtrl::CenterLayer(CQuillaneLayer& layer)
{
    // Without a window there is no client area to centre in.
    if (GetSafeHwnd() == nullptr)
        return false;
    CRect rcClient;
    GetClientRect(&rcClient);

    // The bitmap's own size, so that a record fresh from its owner works.
    BITMAP bm;
    if (layer.m_bitmap.GetSafeHandle() == nullptr || layer.m_bitmap.GetObject(sizeof(BITMAP), &bm) == 0)
        return false;

    // Each term divided on its own: 400 wide and 55 wide give 200 - 27.
    layer.m_ptPosition.x = (rcClient.left + rcClient.right) / 2 - bm.bmWidth / 2;
    layer.m_ptPosition.y = (rcClient.top + rcClient.bottom) / 2 - bm.bmHeight / 2;
    return true;
}

bool CQuillaneCtrl::CreateLayerRegion(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    return CreateLayerRegion(pLayer);
}

bool CQuillaneCtrl::CreateLayerRegion(CQuillaneLayer* pLayer)
{
    return quillane::control::BuildLayerRegion(RasterPath::Rows, pLayer);
}

bool CQuillaneCtrl::GetLayerIntersection(int nID1, int nID2, RECT* pRect)
{
    CRect rcOverlap(0, 0, 0, 0);
    bool bResult = false;
    CQuillaneLayer* pLayer1 = FindLayer(nID1);
    CQuillaneLayer* pLayer2 = FindLayer(nID2);
    if (pLayer1 != nullptr && pLayer2 != nullptr)
        bResult = GetLayerIntersection(pLayer1, pLayer2, &rcOverlap);
    if (pRect != nullptr)
        ::CopyRect(pRect, &rcOverlap);
    return bResult;
}

bool CQuillaneCtrl::GetLayerIntersection(CQuillaneLayer* pLayer1, CQuillaneLayer* pLayer2, RECT* pRect)
{
    return pLayer1 != nullptr && pLayer2 != nullptr && quillane::control::LayerOverlap(*pLayer1, *pLayer2, pRect);
}

// ---------------------------------------------------------------------------
// Composite and drawing
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::RebuildComposite()
{
    // Without a window there is no client area and no composite.
    if (GetSafeHwnd() == nullptr)
        return true;

    CDC* pDC = GetDC();
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nWidth = rcClient.Width();
    const int nHeight = rcClient.Height();

    quillane::control::ComposeLayers(RasterPath::Rows, m_bmpComposite, m_layers, m_crBackground, SIZE{nWidth, nHeight},
                                     pDC);
    ReleaseDC(pDC);
    return true;
}

bool CQuillaneCtrl::DrawLayer(CBitmap* pTarget, CQuillaneLayer* pLayer)
{
    return quillane::control::DrawLayerInto(RasterPath::Rows, pTarget, pLayer, ClientSizeOf(*this));
}

CQuillaneLayer* CQuillaneCtrl::CreateOutlineLayer(CDC* pDC, int x, int y, int cx, int cy, COLORREF crOutline)
{
    return quillane::control::MakeOutlineLayer(pDC, x, y, cx, cy, crOutline);
}

// ---------------------------------------------------------------------------
// Paint and refresh
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::Refresh()
{
    SortLayers();
    if (RebuildComposite() && GetSafeHwnd() != nullptr)
        InvalidateRect(nullptr, TRUE);
    TellLayerChanges();
    return true;
}

void CQuillaneCtrl::OnPaint()
{
    // Whatever asked for this paint, the drag area goes with it, as the
    // layers stand now; the window then differs from a whole repaint
    // nowhere. The update region is read before painting begins and
    // validates it: a drag step paints only the rectangles it invalidated.
    // The overlays are found once, for both.
    const std::vector<quillane::control::DragOverlay> found =
        quillane::control::FindDragOverlays(m_layers, m_pDrag->Layers(m_layers), &m_pDrag->Sizes());
    m_pDrag->InvalidateDamage(*this, quillane::control::DraggedLayers(found));
    InvalidateFocusFrame();
    CRgn rgnUpdate;
    rgnUpdate.CreateRectRgn(0, 0, 0, 0);
    const bool bUpdate = GetUpdateRgn(&rgnUpdate, FALSE) != ERROR;
    CPaintDC dc(this);
    quillane::control::PaintLayers(RasterPath::Rows, dc, m_bmpComposite, m_layers, ClientSizeOf(*this), m_crBackground,
                                   bUpdate ? &rgnUpdate : nullptr, &found);
    DrawKeyboardFocus(dc);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

CQuillaneLayer* CQuillaneCtrl::HitTestLayers(const POINT& point)
{
    for (int i = m_layers.GetUpperBound(); i >= 0; i--) {
        CQuillaneLayer* pLayer = &m_layers[i];
        // A layer of opacity 0 shows nothing, and the mouse goes through it.
        if (pLayer->m_bVisible && pLayer->m_bHasRegion && quillane::control::DrawnOpacity(*pLayer) > 0 &&
            pLayer->m_rgn.PtInRegion(point))
            return pLayer;
    }
    return nullptr;
}

void CQuillaneCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_layers.GetSize() > 0) {
        FocusOnPress(point);
        // Only the topmost layer hit is considered, draggable or not. A
        // layer lifted for a live drag leaves the composite at the Refresh,
        // and painting draws it where it goes.
        CQuillaneLayer* pLayer = HitTestLayers(point);
        std::vector<NMQUILLANEMOVE> begun;
        if (pLayer != nullptr && quillane::control::DragSession::Begin(*pLayer, point))
            begun.push_back(NMQUILLANEMOVE{{}, pLayer->m_nID, pLayer->m_ptPosition, pLayer->m_ptPosition});
        Refresh();
        m_pDrag->Track(m_layers);
        TellMoves(QLN_BEGINMOVE, std::move(begun));
    }
    CStatic::OnLButtonDown(nFlags, point);
}

void CQuillaneCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_layers.GetSize() > 0) {
        if (nFlags & MK_LBUTTON) {
            // The composite stays as it is, and the paint draws the overlays
            // of the drag over it: only what they covered and what they cover
            // now can change on the window.
            const std::vector<CQuillaneLayer*>& moved = m_pDrag->FollowTo(m_layers, point);
            if (!moved.empty()) {
                m_bMoving = true;
                m_pDrag->InvalidateDamage(*this, moved);
            }
        }

        if (m_bShowToolTips && !m_bMoving) {
            CQuillaneLayer* pLayer = HitTestLayers(point);
            if (pLayer != nullptr && !pLayer->m_strToolTip.IsEmpty()) {
                m_strToolTipText = pLayer->m_strToolTip;
                if (m_toolTip.GetSafeHwnd() != nullptr) {
                    m_toolTip.UpdateTipText(m_strToolTipText, this, 0);
                    m_toolTip.SendMessage(TTM_UPDATE, 0, 0);
                }
                CStatic::OnMouseMove(nFlags, point);
                return;
            }
            m_strToolTipText.Empty();
            if (m_toolTip.GetSafeHwnd() != nullptr)
                m_toolTip.SendMessage(TTM_POP, 0, 0);
        }
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CQuillaneCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_layers.GetSize() > 0) {
        std::vector<NMQUILLANEMOVE> ended = MovesInDrag(); // before End forgets where they began
        if (m_pDrag->End(m_layers))
            m_bMoving = false;
        // Every layer, the dropped ones included, goes into the composite at
        // its present place.
        Refresh();
        TellMoves(QLN_ENDMOVE, std::move(ended));
    }
    CStatic::OnLButtonUp(nFlags, point);
}

// ---------------------------------------------------------------------------
// Background colour
// ---------------------------------------------------------------------------

void CQuillaneCtrl::SetAutoBackgroundColor(bool bOn, bool bRefresh)
{
    m_bAutoBackground = bOn;
    if (bOn) {
        // Under a dialog frame the button face, under other windows the
        // window colour; without a parent the last choice stands.
        CWnd* pParent = GetSafeHwnd() != nullptr ? GetParent() : nullptr;
        if (pParent != nullptr)
            m_bParentIsDialog = (pParent->GetExStyle() & WS_EX_DLGMODALFRAME) != 0;
        m_crBackground = ::GetSysColor(m_bParentIsDialog ? COLOR_BTNFACE : COLOR_WINDOW);
    } else {
        m_crBackground = RGB(0, 0, 0);
    }
    if (bRefresh)
        Refresh();
}

bool CQuillaneCtrl::GetAutoBackgroundColor() const
{
    return m_bAutoBackground;
}

void CQuillaneCtrl::SetBackgroundColor(COLORREF crBackground, bool bRefresh)
{
    m_bAutoBackground = false;
    m_crBackground = crBackground;
    if (bRefresh)
        Refresh();
}

COLORREF CQuillaneCtrl::GetBackgroundColor() const
{
    return m_crBackground;
}

void CQuillaneCtrl::OnSysColorChange()
{
    CStatic::OnSysColorChange();
    if (GetAutoBackgroundColor()) {
        m_crBackground = ::GetSysColor(m_bParentIsDialog ? COLOR_BTNFACE : COLOR_WINDOW);
        Refresh();
    }
}
