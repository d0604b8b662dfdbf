// The GDI wrapper classes and their handle maps.
//
// The permanent map knows the wrapper that owns each handle (through Attach).
// FromHandle answers from it, or else makes a temporary wrapper of the asked
// class, kept per handle and class until DeleteTempObjects; temporary
// wrappers are never in the permanent map and never delete their handle.
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "afxgdi.h"
#include "gdiplatform.h"

namespace {

// Each value stands for one wrapper class and forms half of the key under which a temporary
// wrapper is cached. Every FromHandle that goes through WrapperFor passes the value matching its
// own template type, and the downcast there depends on that pairing.
enum class WrapperClass
{
    GdiObject,
    Pen,
    Brush,
    Palette,
    Bitmap,
    Rgn
};

// The permanent maps hold plain pointers that they do not own: a wrapper enters in Attach and
// leaves in Detach. The temporary maps own their wrappers, which live until DeleteTempObjects.
struct Maps
{
    std::unordered_map<HGDIOBJ, CGdiObject*> permanentObjects;
    // The class is part of the key because one handle can be asked for as several types. A pen
    // handle requested through CPen and through CGdiObject gets two separate temporaries.
    std::map<std::pair<HGDIOBJ, WrapperClass>, std::unique_ptr<CGdiObject>> tempObjects;
    std::unordered_map<HDC, CDC*> permanentDCs;
    std::unordered_map<HDC, std::unique_ptr<CDC>> tempDCs;
};

// Never destroyed: wrappers with static storage may outlive any map object.
Maps& TheMaps()
{
    static Maps* maps = new Maps;
    return *maps;
}

// Looks for an owner first and a cached temporary second, and creates a temporary only when both
// are missing. T and cls must name the same class. A null handle gives a null pointer and adds no
// entry to either map.
template <class T>
T* WrapperFor(HGDIOBJ h, WrapperClass cls)
{
    if (!h)
        return nullptr;
    Maps& m = TheMaps();
    auto p = m.permanentObjects.find(h);
    if (p != m.permanentObjects.end()) {
        // An owner of another class does not satisfy the request. If a CPen owns h and
        // CBrush::FromHandle(h) is called, the cast gives null and the code goes on to a temporary
        // CBrush. For T = CGdiObject the cast succeeds for any owner.
        if (T* owner = dynamic_cast<T*>(p->second))
            return owner;
    }
    // Indexing inserts an empty slot when the key is new, so the null test below tells a first
    // request from a repeated one. Later requests with the same key return the same pointer until
    // the temporaries are dropped.
    auto& slot = m.tempObjects[{h, cls}];
    if (!slot) {
        auto temp = std::make_unique<T>();
        // The handle is stored directly instead of through Attach, which would enter the temporary
        // in the permanent map as the handle's owner.
        temp->m_hObject = h;
        slot = std::move(temp);
    }
    // The static downcast holds because the key contains cls, so this slot was filled by the same
    // T.
    return static_cast<T*>(slot.get());
}

// Lets the calls below accept a null wrapper pointer and pass it on as a null handle.
HGDIOBJ HandleOf(const CGdiObject* p)
{
    return p ? p->m_hObject : nullptr;
}

} // namespace

namespace quillane::gdi {

// Drops every temporary wrapper for objects and DCs while leaving the handles themselves alive.
// Pointers that FromHandle took from the temporary maps dangle after this call, so callers must
// not keep them across it. Permanent wrappers are untouched.
void DeleteTempObjects()
{
    Maps& m = TheMaps();
    // Temporary wrappers let go of their handles before they are destroyed.
    auto objects = std::move(m.tempObjects);
    // A moved-from map is valid but its contents are unspecified; clearing it guarantees that the
    // shared map starts empty.
    m.tempObjects.clear();
    // ~CGdiObject deletes whatever handle it still holds, so without this loop the clear below
    // would delete objects that belong to someone else.
    for (auto& [key, obj] : objects)
        obj->m_hObject = nullptr;
    objects.clear();
    auto dcs = std::move(m.tempDCs);
    m.tempDCs.clear();
    for (auto& [key, dc] : dcs) {
        // ~CDC tests m_hDC and calls ::DeleteDC when it is set, so it must be null before the
        // wrappers are destroyed.
        dc->m_hDC = nullptr;
        dc->m_hAttribDC = nullptr;
    }
    dcs.clear();
}

} // namespace quillane::gdi

// ---------------------------------------------------------------------------
// CGdiObject
// ---------------------------------------------------------------------------
CGdiObject::~CGdiObject()
{
    // This is the member function, which does nothing for an empty wrapper. An object that must
    // outlive its wrapper has to be released with Detach first.
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return WrapperFor<CGdiObject>(hObject, WrapperClass::GdiObject);
}

// Takes ownership: from here on the destructor deletes the handle. It refuses a null handle, and
// refuses to replace one already held, which would otherwise be lost without being deleted.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    // The assignment overwrites an existing entry, so when two wrappers attach the same handle
    // FromHandle answers with the later one.
    TheMaps().permanentObjects[hObject] = this;
    return TRUE;
}

// Gives up ownership without deleting and returns the handle, or null if there was none. The
// caller is then responsible for it.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h) {
        auto& perm = TheMaps().permanentObjects;
        auto it = perm.find(h);
        // The entry may have been taken over by a later Attach of the same handle from another
        // wrapper; only the wrapper it names may remove it.
        if (it != perm.end() && it->second == this)
            perm.erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach runs before the global call, so the map entry is gone before the system can reuse the
    // handle value. The wrapper ends up empty even when ::DeleteObject fails.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    if (m_hObject)
        return FALSE;
    // The stock handle is attached like any other, so this wrapper becomes its entry in the
    // permanent map. If GetStockObject returns null, Attach turns that into FALSE.
    return Attach(::GetStockObject(nIndex));
}

// Attaches a newly made object, or deletes it when the wrapper already holds
// one (it never leaks).
static BOOL AttachNew(CGdiObject* w, HGDIOBJ h)
{
    // A null handle means that the creating call failed; the wrapper stays empty and can be used
    // for another attempt.
    if (!h)
        return FALSE;
    if (!w->Attach(h)) {
        ::DeleteObject(h);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// CPen, CBrush, CPalette
// ---------------------------------------------------------------------------
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor cannot return the result, so a failed creation shows only as a null m_hObject.
    // The same holds for the CBrush constructor.
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return WrapperFor<CPen>(hPen, WrapperClass::Pen);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // Testing before the call avoids making an object that AttachNew would have to delete at once.
    // The other Create functions use the same guard, so a wrapper must be emptied before it is
    // reused.
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreatePenIndirect(lpLogPen));
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen);
}

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return WrapperFor<CBrush>(hBrush, WrapperClass::Brush);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateBrushIndirect(lpLogBrush));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

CPalette* CPalette::FromHandle(HPALETTE hPalette)
{
    return WrapperFor<CPalette>(hPalette, WrapperClass::Palette);
}

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreatePalette(lpLogPalette));
}

int CPalette::GetEntryCount() const
{
    WORD n = 0;
    // For a palette, GetObject writes only a 16-bit entry count, hence the WORD buffer. A failed
    // call returns 0 and so does this function, which makes failure look like an empty palette.
    return ::GetObject(m_hObject, sizeof n, &n) ? n : 0;
}

// ---------------------------------------------------------------------------
// CBitmap
// ---------------------------------------------------------------------------
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return WrapperFor<CBitmap>(hBitmap, WrapperClass::Bitmap);
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateBitmapIndirect(lpBitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // pDC is dereferenced below, so null is refused here; CreateCompatibleDC, by contrast, accepts
    // a null pDC.
    if (m_hObject || !pDC)
        return FALSE;
    return AttachNew(this, ::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap);
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    // Starting from zero gives a defined result, (0, 0), if the call fails and leaves the
    // structure unwritten.
    SIZE old{0, 0};
    ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), nWidth, nHeight, &old);
    return CSize(old);
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE s{0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
    return CSize(s);
}

// ---------------------------------------------------------------------------
// CRgn
// ---------------------------------------------------------------------------
CRgn* CRgn::FromHandle(HRGN hRgn)
{
    return WrapperFor<CRgn>(hRgn, WrapperClass::Rgn);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateRectRgnIndirect(lpRect));
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreateEllipticRgnIndirect(lpRect));
}

BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode)
{
    if (m_hObject)
        return FALSE;
    return AttachNew(this, ::CreatePolygonRgn(lpPoints, nCount, nMode));
}

BOOL CRgn::CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData)
{
    // A negative count must be stopped before the cast to DWORD, where -1 would become 4294967295.
    if (m_hObject || nCount < 0)
        return FALSE;
    return AttachNew(this, ::ExtCreateRegion(lpXForm, static_cast<DWORD>(nCount), pRgnData));
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    // A null rectangle leaves the region as it was.
    if (lpRect)
        SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Stores the result in the region this wrapper already holds, so one must have been created
// beforehand, for instance an empty rectangle. The return value is the region type, or ERROR on
// failure.
int CRgn::CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(HandleOf(pRgn1)),
                        static_cast<HRGN>(HandleOf(pRgn2)), nCombineMode);
}

int CRgn::CopyRgn(CRgn* pRgnSrc)
{
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(HandleOf(pRgnSrc)), nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(CRgn* pRgn) const
{
    return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(HandleOf(pRgn)));
}

int CRgn::OffsetRgn(int x, int y)
{
    return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y);
}

int CRgn::OffsetRgn(POINT point)
{
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y);
}

BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect);
}

int CRgn::GetRegionData(LPRGNDATA lpRgnData, int nCount) const
{
    // A negative size is passed as 0 instead of wrapping to a huge DWORD that would overstate the
    // buffer.
    return static_cast<int>(
        ::GetRegionData(static_cast<HRGN>(m_hObject), nCount < 0 ? 0u : static_cast<DWORD>(nCount), lpRgnData));
}

// ---------------------------------------------------------------------------
// CDC
// ---------------------------------------------------------------------------
CDC::~CDC()
{
    // Detach removes the permanent entry before the DC is deleted, so FromHandle cannot return
    // this dying wrapper.
    if (m_hDC)
        ::DeleteDC(Detach());
}

// Works like WrapperFor but needs no class in the key, since CDC is the only type made here and
// any permanent owner is returned as it is.
CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    Maps& m = TheMaps();
    auto p = m.permanentDCs.find(hDC);
    if (p != m.permanentDCs.end())
        return p->second;
    auto& slot = m.tempDCs[hDC];
    if (!slot) {
        slot = std::make_unique<CDC>();
        // Both handles are set directly, bypassing Attach, so that the temporary stays out of the
        // permanent map.
        slot->m_hDC = hDC;
        slot->m_hAttribDC = hDC;
    }
    return slot.get();
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (m_hDC)
        return FALSE;
    // A null pDC passes a null handle, which asks for a memory DC compatible with the screen.
    HDC h = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    if (!h)
        return FALSE;
    return Attach(h);
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC || m_hDC)
        return FALSE;
    // The two handle members are set together here and cleared together in Detach; code that sets
    // one by hand must keep the other in step.
    m_hDC = hDC;
    m_hAttribDC = hDC;
    TheMaps().permanentDCs[hDC] = this;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h) {
        auto& perm = TheMaps().permanentDCs;
        auto it = perm.find(h);
        if (it != perm.end() && it->second == this)
            perm.erase(it);
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return h;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // The result wraps the pen that was selected before, so the caller can select it back later.
    // If no CPen owns that pen, the pointer is a temporary that lasts only until
    // DeleteTempObjects.
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, HandleOf(pPen))));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, HandleOf(pBrush))));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, HandleOf(pBitmap))));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    HGDIOBJ h = HandleOf(pObject);
    // Regions are singled out because ::SelectObject returns a region type for them, and
    // FromHandle would mistake that number for a handle.
    if (::GetObjectType(h) == OBJ_REGION) {
        ::SelectClipRgn(m_hDC, static_cast<HRGN>(h));
        return nullptr; // a region selection answers with a type, not an object
    }
    return CGdiObject::FromHandle(::SelectObject(m_hDC, h));
}

int CDC::SelectObject(CRgn* pRgn)
{
    // A null pRgn becomes a null handle, which removes the clipping region.
    return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ h = ::GetStockObject(nIndex);
    // Palettes cannot be selected with ::SelectObject, so the default palette takes its own route.
    // The previous palette comes back as a CPalette seen through the base pointer.
    if (::GetObjectType(h) == OBJ_PAL)
        return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(h), FALSE));
    return CGdiObject::FromHandle(::SelectObject(m_hDC, h));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(HandleOf(pPalette)), bForceBackground));
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

CPen* CDC::GetCurrentPen() const
{
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CPalette* CDC::GetCurrentPalette() const
{
    return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)));
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source DC is passed through for operations that read no source, such as PATCOPY or
    // BLACKNESS.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        nSrcWidth, nSrcHeight, blend);
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    return ::SetStretchBltMode(m_hDC, nStretchMode);
}
int CDC::GetStretchBltMode() const
{
    return ::GetStretchBltMode(m_hDC);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return ::SetBkColor(m_hDC, crColor);
}
COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hDC);
}
COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return ::SetTextColor(m_hDC, crColor);
}
COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hDC);
}
int CDC::SetBkMode(int nBkMode)
{
    return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::GetBkMode() const
{
    return ::GetBkMode(m_hDC);
}
int CDC::SetPolyFillMode(int nPolyFillMode)
{
    return ::SetPolyFillMode(m_hDC, nPolyFillMode);
}
int CDC::GetPolyFillMode() const
{
    return ::GetPolyFillMode(m_hDC);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}
COLORREF CDC::GetPixel(POINT point) const
{
    return ::GetPixel(m_hDC, point.x, point.y);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    return ::SetPixel(m_hDC, x, y, crColor);
}
COLORREF CDC::SetPixel(POINT point, COLORREF crColor)
{
    return ::SetPixel(m_hDC, point.x, point.y, crColor);
}

// Fills by drawing an empty string with ETO_OPAQUE, which paints the rectangle in the background
// colour, so no brush is needed. The DC's background colour stays at clr afterwards; a caller that
// needs the old one must save and restore it.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // The right and bottom edges are exclusive: x = 10 with cx = 5 gives right = 15 and fills
    // columns 10 to 14.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)), static_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (!lpRect)
        return;
    // Turns edges into sizes for the other overload: left 10 and right 15 become x = 10 and cx =
    // 5.
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

// Draws a frame one pixel thick just inside the rectangle as four solid strips, leaving the
// interior alone. Since it uses FillSolidRect, the DC's background colour is clrBottomRight at the
// end.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners take
    // the bottom-right colour. With x = 10, y = 20, cx = 5, cy = 4, the top covers columns 10 to
    // 13 and the left rows 20 to 22, while column 14 and row 23 are drawn in full.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    // The leading :: is essential in these forwarders: without it, name lookup would stop at the
    // member functions of the same name.
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Rectangle(LPCRECT lpRect)
{
    // A null rectangle yields FALSE here instead of being dereferenced; the Ellipse overload does
    // the same.
    return lpRect ? ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return lpRect ? ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}
BOOL CDC::Polygon(LPPOINT lpPoints, int nCount)
{
    return ::Polygon(m_hDC, lpPoints, nCount);
}
BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    return ::Polygon(m_hDC, lpPoints, nCount);
}

CPoint CDC::MoveTo(int x, int y)
{
    // Holds the position before the move, which is what the function returns; it stays (0, 0) if
    // the call fails.
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::MoveTo(POINT point)
{
    return MoveTo(point.x, point.y);
}
BOOL CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT point)
{
    return LineTo(point.x, point.y);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return CPoint(p);
}
