#include "QuillaneLayer.h"

#include "LayerRaster.h"

#include <new>

CQuillaneLayer::CQuillaneLayer()
    : m_nID(0)
    , m_nZOrder(0)
    , m_bVisible(false)
    , m_bHasRegion(false)
    , m_bMovable(false)
    , m_bDragging(false)
    , m_bDragOnTop(true)
    , m_ptDragLast{0, 0}
    , m_bTransparent(false)
    ,
    // Magenta until the owner chooses a key colour or a key pixel.
    m_crTransparent(RGB(255, 0, 255))
    , m_ptTransparent{-1, -1}
    , m_ptPosition{0, 0}
    , m_bOutlineDrag(false)
    , m_bOutlineDragging(false)
    , m_crOutline(RGB(255, 0, 0))
    , m_bPerPixelAlpha(false)
    , m_nOpacity(255)
{
    m_strToolTip.Empty();
}

CQuillaneLayer::CQuillaneLayer(const CQuillaneLayer& layer)
{
    Copy(layer);
}

CQuillaneLayer& CQuillaneLayer::operator=(const CQuillaneLayer& layer)
{
    Copy(layer);
    return *this;
}

CQuillaneLayer::~CQuillaneLayer()
{
    m_strToolTip.Empty();
    if (m_bitmap.GetSafeHandle() != nullptr)
        m_bitmap.DeleteObject();
    if (m_rgn.GetSafeHandle() != nullptr)
        m_rgn.DeleteObject();
}

// Copies every field of the source. The source is only read, and our own
// bitmap and region are replaced only after the source's pixels and region
// data have been read, so copying a record onto itself changes nothing.
void CQuillaneLayer::Copy(const CQuillaneLayer& layer)
{
    m_nID = layer.m_nID;
    m_nZOrder = layer.m_nZOrder;
    m_strToolTip = layer.m_strToolTip;
    m_bVisible = layer.m_bVisible;
    m_bHasRegion = layer.m_bHasRegion;
    m_bTransparent = layer.m_bTransparent;
    m_crTransparent = layer.m_crTransparent;
    m_ptTransparent = layer.m_ptTransparent;
    m_ptPosition = layer.m_ptPosition;
    m_bMovable = layer.m_bMovable;
    m_bDragging = layer.m_bDragging;
    m_bDragOnTop = layer.m_bDragOnTop;
    m_ptDragLast = layer.m_ptDragLast;
    m_bOutlineDrag = layer.m_bOutlineDrag;
    m_bOutlineDragging = layer.m_bOutlineDragging;
    m_crOutline = layer.m_crOutline;
    m_bPerPixelAlpha = layer.m_bPerPixelAlpha;
    m_nOpacity = layer.m_nOpacity;

    // A copy that fails for want of memory keeps the bitmap we had. A source
    // without any bitmap leaves us without one too: otherwise a record moved
    // down the stack over another would go on showing that other's picture.
    if (!quillane::control::CopyBitmapBy(quillane::control::RasterPath::Rows, layer.m_bitmap, m_bitmap,
                                         quillane::control::CopiedBytes::All) &&
        layer.m_bitmap.GetSafeHandle() == nullptr && m_bitmap.GetSafeHandle() != nullptr)
        m_bitmap.DeleteObject();

    // The region travels only with the flag that says it is the hit region.
    if (!m_bHasRegion)
        return;

    const int nBytes = layer.m_rgn.GetSafeHandle() != nullptr ? layer.m_rgn.GetRegionData(nullptr, 0) : 0;
    if (nBytes <= 0) {
        m_bHasRegion = false;
        return;
    }
    BYTE* pBuffer = new (std::nothrow) BYTE[static_cast<size_t>(nBytes)];
    if (pBuffer == nullptr) {
        m_bHasRegion = false;
        return;
    }
    RGNDATA* pData = reinterpret_cast<RGNDATA*>(pBuffer);
    if (layer.m_rgn.GetRegionData(pData, nBytes) == nBytes) {
        if (m_rgn.GetSafeHandle() != nullptr)
            m_rgn.DeleteObject();
        m_rgn.CreateFromData(nullptr, nBytes, pData);
    } else {
        m_bHasRegion = false;
    }
    delete[] pBuffer;
}
