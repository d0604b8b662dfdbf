// CQuillaneCtrl: a child window that shows a stack of bitmap layers, opaque,
// with a key colour left out or blended by their alpha and opacity, composed
// off-screen over a background colour. Layers can be dragged with the left mouse button, live or by an
// outline, and the layer under the cursor gives its text to a tooltip.
//
// Including this header gives an owner everything the control's interface
// uses: the window classes, the tooltip, the layer record and the bitmap
// helpers.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"

#include <memory>
#include <vector>

#include "BitmapUtils.h"
#include "QuillaneLayer.h"

namespace quillane::control {
class DragSession;
}

class CQuillaneCtrl : public CStatic
{
public:
    CQuillaneCtrl();
    virtual ~CQuillaneCtrl();

    using CStatic::Create;
    // Makes the control's own child window (WS_CHILD | WS_VISIBLE) in the
    // framework's default child-window class.
    BOOL Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Layer stack. AddLayer stores a deep copy of the record as the new top
    // layer and writes its z-order back into the caller's record. Pointers
    // from FindLayer stay valid only until the next add, remove or sort.
    bool AddLayer(CQuillaneLayer& layer);
    bool RemoveLayer(int nID);
    CQuillaneLayer* FindLayer(int nID);
    bool RenumberZOrder();
    bool SortLayers();
    bool SwapLayers(int nID1, int nID2);
    bool BringLayerToTop(int nID);

    // Per-layer settings, by layer ID. None of them repaints: call Refresh.
    bool SetLayerVisible(int nID, bool bVisible);
    bool SetLayerTransparentColor(int nID, bool bTransparent, COLORREF crTransparent);
    bool SetLayerTransparentPixel(int nID, bool bTransparent, const POINT& ptTransparent);
    bool IsLayerTransparent(int nID);
    COLORREF GetLayerTransparentColor(int nID);
    bool SetLayerToolTipText(int nID, const CString& strText);
    bool GetLayerToolTipText(int nID, CString& strText);
    bool SetLayerMovable(int nID, bool bMovable);
    bool IsLayerMovable(int nID);
    bool SetLayerDragOnTop(int nID, bool bDragOnTop);
    bool IsLayerDragOnTop(int nID);
    bool SetLayerPosition(int nID, const POINT& ptPosition);
    bool GetLayerPosition(int nID, POINT& ptPosition);
    bool GetLayerSize(int nID, SIZE& size);
    bool SetLayerOutlineDrag(int nID, bool bOutlineDrag);
    bool IsLayerOutlineDrag(int nID);
    bool SetLayerOutlineColor(int nID, COLORREF crOutline);
    COLORREF GetLayerOutlineColor(int nID);
    int GetLayerZOrder(int nID);

    // Alpha (QuillaneCtrlAlpha.cpp). A layer's opacity, 0 to 255, fades it as
    // a whole, whatever its kind; at 0 it is neither drawn nor hit. With
    // per-pixel alpha the fourth byte of each of its pixels is its alpha,
    // premultiplied; AddLayer keeps that byte only for such a layer.
    // SetLayerOpacity refuses an opacity outside 0 to 255; GetLayerOpacity
    // gives -1 for an ID not in the stack.
    bool SetLayerOpacity(int nID, int nOpacity);
    int GetLayerOpacity(int nID);
    bool SetLayerPerPixelAlpha(int nID, bool bPerPixelAlpha);
    bool IsLayerPerPixelAlpha(int nID);
    // Reads a picture file (PNG, JPEG, BMP or GIF) into the record's bitmap,
    // its alpha premultiplied once, as drawing takes it: the one call that
    // puts a picture with soft edges into a layer. m_bPerPixelAlpha is set
    // when the picture has a pixel that is not fully opaque, and cleared
    // otherwise. The size is recorded with the bitmap; the region is not
    // made. S_OK, or CImage::Load's failure with the record unchanged.
    HRESULT LoadLayerImage(CQuillaneLayer& layer, LPCTSTR pszFileName);
    // The same for a picture of the module's resources, as
    // CImage::LoadFromResource finds it: its BITMAP nIDResource, or else its
    // PNG. False, the record unchanged, when there is neither or it cannot
    // be read.
    bool LoadLayerImageFromResource(CQuillaneLayer& layer, HINSTANCE hInstance, UINT nIDResource);

    // Centres the layer in the client area (the region is not moved).
    bool CenterLayer(int nID);
    bool CenterLayer(CQuillaneLayer& layer);
    // Builds the layer's hit region from its non-key pixels (with per-pixel
    // alpha: those at least half opaque, alpha 128 or more), at the bitmap's
    // own origin.
    bool CreateLayerRegion(int nID);
    bool CreateLayerRegion(CQuillaneLayer* pLayer);
    // True when the two layers' rectangles overlap with a non-zero area;
    // the overlap goes to pRect when given.
    bool GetLayerIntersection(int nID1, int nID2, RECT* pRect = nullptr);
    bool GetLayerIntersection(CQuillaneLayer* pLayer1, CQuillaneLayer* pLayer2, RECT* pRect);

    // Sorts the stack, rebuilds the composite and repaints the window.
    bool Refresh();

    // Tooltips; switch on only once the window exists.
    void SetShowToolTips(bool bShow);
    bool GetShowToolTips() const;
    void CreateToolTip();

    // Background colour: automatic (the system colour that suits the
    // parent) or explicit.
    void SetAutoBackgroundColor(bool bOn, bool bRefresh);
    bool GetAutoBackgroundColor() const;
    void SetBackgroundColor(COLORREF crBackground, bool bRefresh);
    COLORREF GetBackgroundColor() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    bool RebuildComposite();
    bool DrawLayer(CBitmap* pTarget, CQuillaneLayer* pLayer);
    CQuillaneLayer* CreateOutlineLayer(CDC* pDC, int x, int y, int cx, int cy, COLORREF crOutline);
    // The topmost visible layer of an opacity above 0 whose region holds the
    // point, or NULL.
    CQuillaneLayer* HitTestLayers(const POINT& point);

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    CBitmap m_bmpComposite;                                 // the visible layers over the background
    CArray<CQuillaneLayer, const CQuillaneLayer&> m_layers; // the stack, bottom first
    bool m_bShowToolTips;                                   // tooltips wanted
    bool m_bToolTipCreated;                                 // the tooltip has been set up
    bool m_bMoving;                                         // a drag has moved a layer since it began
    CString m_strToolTipText;                               // text the tooltip now offers
    CToolTipCtrl m_toolTip;                                 // the tooltip
    bool m_bParentIsDialog;                                 // automatic colour: button face, else window
    bool m_bAutoBackground;                                 // the background follows the system colour
    COLORREF m_crBackground;                                // background colour of the composite
    // The drag: which layers are in it, where they began, what its last paint showed.
    std::unique_ptr<quillane::control::DragSession> m_pDrag;
};
