// CQuillaneCtrl: a child window that shows a stack of bitmap layers, opaque,
// with a key colour left out or blended by their alpha and opacity, composed
// off-screen over a background colour. Layers can be dragged with the left
// mouse button, live or by an outline, and the layer under the cursor gives
// its text to a tooltip. The keyboard can move them too, once the owner
// switches that on; screen readers see each layer as a picture; the parent
// hears of every move.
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
class KeyboardFocus;
} // namespace quillane::control

// ---------------------------------------------------------------------------
// Notifications of moves
// ---------------------------------------------------------------------------
// Whenever a user moves a layer, with the mouse or the keyboard, the control
// tells its parent with WM_NOTIFY (wParam the control's ID, lParam an
// NMQUILLANEMOVE): QLN_BEGINMOVE when the move begins (a press that starts a
// drag of the layer, the first arrow key), QLN_ENDMOVE when it ends (the
// release, Enter, the keyboard focus leaving the layer) and QLN_PUTBACK when
// Esc puts the layer back where the move began. A drag of several layers
// tells of each. Each comes once the control has done its part (for an end,
// the Refresh that shows the layer where it was dropped), so the parent may
// change the layers in its handler. The parent's message map takes them by
// code and control ID: ON_NOTIFY(QLN_ENDMOVE, IDC_PICTURE, OnPictureMoved).
// The codes are positive, apart from the negative ranges of the platform's
// own controls; the result is not read.
constexpr UINT QLN_BEGINMOVE = 1;
constexpr UINT QLN_ENDMOVE = 2;
constexpr UINT QLN_PUTBACK = 3;

struct NMQUILLANEMOVE
{
    NMHDR hdr;      // the control's window and ID, and the code
    int nLayerID;   // the layer moved
    POINT ptBefore; // where it stood when the move began, in client coordinates
    POINT ptAfter;  // where it stands now: ptBefore again at QLN_BEGINMOVE and QLN_PUTBACK
};
typedef NMQUILLANEMOVE* LPNMQUILLANEMOVE;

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

    // Keyboard moves: off until switched on, once the window exists. On, the
    // control is a tab stop. Tab and Shift+Tab give the keyboard focus to
    // each shown layer with a hit region in turn, topmost first, and then
    // let the dialog go on to its next control; once keys are in use the
    // focused layer shows a dotted frame and its tooltip. The arrow keys
    // move a movable layer by a pixel (with Shift by ten) as a drag moves
    // it, live or by outline; Enter, or the focus leaving the layer, ends the
    // move; Esc puts it back. Keys move nothing while a mouse drag goes on; a
    // press on a layer gives it the focus.
    void SetKeyboardMoves(bool bOn);
    bool GetKeyboardMoves() const;
    // The layer that has the keyboard focus; false when the control lacks
    // the focus or no layer has it.
    bool GetFocusLayer(int& nID);

    // What screen readers read (oleacc.h). The control is a pane named by its
    // window text, else by the label before it; each shown layer is a
    // picture in it, child 1 the topmost, named by its tooltip text, placed
    // at its rectangle cut to the control, its place in the control ("at x,
    // y") as its description, focusable when the keyboard visits it, focused
    // and selected while it has the keyboard focus. The hit test finds the
    // layer the mouse would hit.
    HRESULT get_accChildCount(long* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
    HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
    HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT get_accFocus(VARIANT* pvarChild) override;
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;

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

    // The keyboard (QuillaneKeys.cpp): focus, keys, the focus frame, the tip.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    CRect ClientRect();
    void FocusOnLayer(int nID);
    void FocusOnPress(CPoint point);
    void MoveFocusBy(bool bBack);
    void MoveFocusedLayer(int dx, int dy);
    void EndKeyboardMove(bool bPutBack);
    bool KeyboardMoveGoesOn();
    void KeepKeyboardFocus();
    void InvalidateFocusFrame();
    void ShowKeyboardFocus();
    void DrawKeyboardFocus(CDC& dc);
    void ShowFocusTip();

    // Screen readers (QuillaneAccess.cpp): layers as children, told changes.
    CQuillaneLayer* LayerOfChild(const VARIANT& varChild);
    LONG ChildOfLayer(int nID);
    void TellLayerChanges();
    void TellFocus();

    // Moves told (QuillaneMoves.cpp): to the parent, and to screen readers.
    std::vector<NMQUILLANEMOVE> MovesInDrag();
    void TellMoves(UINT nCode, std::vector<NMQUILLANEMOVE> moves);
    void TellLayerMoved(int nID);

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
    // The keyboard focus, and what screen readers were last told.
    std::unique_ptr<quillane::control::KeyboardFocus> m_pKeys;
};
