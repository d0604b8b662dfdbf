// CQuillaneLayer: one picture of the control's layer stack.
#pragma once

#include "afxgdi.h"
#include "afxstr.h"

class CQuillaneLayer
{
public:
    CQuillaneLayer();
    // Deep copies: the bitmap is copied, every byte of every pixel (its size
    // recorded with the copy) and, when m_bHasRegion is set, the region is
    // copied through its data.
    CQuillaneLayer(const CQuillaneLayer& layer);
    CQuillaneLayer& operator=(const CQuillaneLayer& layer);
    virtual ~CQuillaneLayer();

    // Records compare by z-order alone.
    bool operator==(const CQuillaneLayer& layer) const { return m_nZOrder == layer.m_nZOrder; }
    bool operator<(const CQuillaneLayer& layer) const { return m_nZOrder < layer.m_nZOrder; }
    bool operator>(const CQuillaneLayer& layer) const { return m_nZOrder > layer.m_nZOrder; }

    int m_nID;                // identifier chosen by the owner, unique per control
    int m_nZOrder;            // stacking position, 0 = bottom
    CString m_strToolTip;     // tooltip text; empty = no tooltip
    bool m_bVisible;          // drawn and hit-tested
    bool m_bHasRegion;        // m_rgn holds the hit region
    bool m_bMovable;          // a left-button drag moves the layer live
    bool m_bDragging;         // a live drag is in progress
    bool m_bDragOnTop;        // shown above all layers while dragged live
    POINT m_ptDragLast;       // last mouse position of a drag, client coordinates
    bool m_bTransparent;      // pixels of the key colour are left out
    COLORREF m_crTransparent; // the key colour
    POINT m_ptTransparent;    // pixel the key colour is read from; x == -1: none
    POINT m_ptPosition;       // top-left corner in client coordinates
    bool m_bOutlineDrag;      // a left-button drag moves an outline rectangle
    bool m_bOutlineDragging;  // an outline drag is in progress
    COLORREF m_crOutline;     // colour of the outline rectangle
    bool m_bPerPixelAlpha;    // each pixel's fourth byte is its alpha, premultiplied
    int m_nOpacity;           // 0 (not drawn, not hit) to 255 (as the pixels are)
    CBitmap m_bitmap;         // the picture
    CRgn m_rgn;               // the hit region (non-key or half-opaque pixels), client coordinates

protected:
    void Copy(const CQuillaneLayer& layer);
};
