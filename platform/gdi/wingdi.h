// The raster API: device contexts, bitmaps, block copies, pens, brushes,
// shapes, palettes and regions, plus the rectangle helpers.
//
// Every call validates its handles: a null, deleted, forged or wrong-kind
// handle makes the call fail with the usual failure value (0, FALSE, NULL,
// CLR_INVALID or ERROR) and touches nothing.
#pragma once

#include "wintypes.h"

// ---------------------------------------------------------------------------
// Device contexts and objects
// ---------------------------------------------------------------------------
// A memory context compatible with hdc (NULL: like the screen). It starts with
// a stock 1x1 monochrome bitmap, the black pen, the white brush, black text and
// a white background colour.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// GetDC(NULL) lends a screen context (it has no bitmap: drawing on it does
// nothing); a window's context comes from the window layer.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hdc);

// Selects a bitmap, pen, brush or font and returns the one it replaces; a
// region is copied into the context as its clipping region and the region's
// type is returned (cast to HGDIOBJ), as with SelectClipRgn.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// Deleting an object still selected into a context succeeds; the object lives
// on until it is selected out. Stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ ho);
int GetObject(HGDIOBJ h, int c, LPVOID pv);
int GetObjectA(HGDIOBJ h, int c, LPVOID pv);
DWORD GetObjectType(HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
HGDIOBJ GetStockObject(int i);

int SelectClipRgn(HDC hdc, HRGN hrgn);
int GetClipBox(HDC hdc, LPRECT lprect);

// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------
// 1 plane and 1 bit: a monochrome mask (all 0 without bits); 24 or 32 bits: a
// colour bitmap. Bits, when given, are rows top first, each row padded to an
// even number of bytes.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
HBITMAP CreateBitmapIndirect(const BITMAP* pbm);
// A bitmap in the context's format: colour for the screen, a window or a memory
// context holding a colour bitmap; monochrome for a memory context holding a
// monochrome bitmap (its default one included). New colour bitmaps are black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
BOOL SetBitmapDimensionEx(HBITMAP hbm, int w, int h, LPSIZE lpsz);
BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize);

// A 32-bit colour bitmap whose storage the caller reaches (*ppvBits) and
// whose fourth byte a pixel is alpha: rows as the DIB format lays them out,
// bottom first for a positive biHeight, top first for a negative one; each
// pixel bytes B, G, R, A; all 0 at first. Only BI_RGB at 32 bits with
// DIB_RGB_COLORS and no file mapping (hSection NULL) are made; NULL (and
// *ppvBits NULL) for anything else. hdc is not used. The bits live until the
// bitmap is deleted; what the caller writes there the bitmap shows.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD offset);
// Drawing is never deferred here: nothing to wait for.
BOOL GdiFlush();

// GetDIBits writes 24 or 32 bits a pixel, SetDIBits reads 1, 4, 8, 24 or
// 32; at 32 bits both carry the fourth byte of each pixel as it is (alpha,
// for a bitmap that has it).
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);
int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
              UINT ColorUse);

COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

// ---------------------------------------------------------------------------
// Block copies
// ---------------------------------------------------------------------------
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// Blends the source rectangle over the destination rectangle, stretched
// (nearest pixel, whatever the stretch mode) when the sizes differ. The
// source is premultiplied. With SourceConstantAlpha k, each of the four
// source channels c first becomes c * k / 255; each destination channel d
// then becomes s + d * (255 - as) / 255 with as the source's alpha after that
// scaling: its fourth byte with AC_SRC_ALPHA, else 255 (an opaque source).
// Each division is rounded to the nearest integer, and a sum above 255
// (only a source whose channel exceeds its alpha, which is not
// premultiplied) stays 255. The fourth byte of a colour destination is
// blended like the others, so that a picture composed in a DIB section can
// be blended in turn. A monochrome source counts as the colours a blit gives
// it; on a monochrome destination the blended colour becomes 1 when its
// luminance is at least half of white.
// FALSE, nothing drawn, for an invalid context, a BlendOp other than
// AC_SRC_OVER, BlendFlags not 0, an AlphaFormat other than 0 and
// AC_SRC_ALPHA, a negative width or height, a source rectangle that does not
// lie wholly inside the source bitmap, or AC_SRC_ALPHA with a source that is
// not 32 bits a pixel. A zero width or height draws nothing and succeeds.
// The destination clips as a blit does.
BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);
BOOL GdiAlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                   int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

// ---------------------------------------------------------------------------
// Colours and modes
// ---------------------------------------------------------------------------
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);

// With ETO_OPAQUE the rectangle is filled with the background colour. The
// raster platform does not render text; the characters are ignored.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCTSTR lpString, UINT c, const INT* lpDx);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx);

// ---------------------------------------------------------------------------
// Pens, brushes, palettes
// ---------------------------------------------------------------------------
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* plpen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);

HPALETTE CreatePalette(const LOGPALETTE* plpal);
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
UINT RealizePalette(HDC hdc);

// ---------------------------------------------------------------------------
// Shapes and fills
// ---------------------------------------------------------------------------
// Shapes cover the pixels whose centres lie inside them (Ellipse: the ellipse
// inscribed in the box, never a pixel outside the box). A 1-pixel line leaves
// out its end point; wider pens paint a square at every point. Colours drawn
// into a monochrome bitmap become 1 when their luminance is at least half of
// white, else 0.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
// The rectangle that shows the keyboard focus: every other pixel of its
// 1-pixel frame (those whose x + y is even) inverted, so that drawing it
// again with the same rectangle takes it away. Clipped as the other fills.
// On the real system a window call (winuser.h); here it is a raster call
// like the others, so that its pixels come from the raster platform.
BOOL DrawFocusRect(HDC hDC, const RECT* lprc);

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(const RECT* lprect);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
HRGN CreateEllipticRgnIndirect(const RECT* lprect);
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int OffsetRgn(HRGN hrgn, int x, int y);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
int GetRgnBox(HRGN hrgn, LPRECT lprc);
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
// With lpRgnData NULL, or nCount too small, returns the byte count needed and
// writes nothing.
DWORD GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData);
// lpx may be NULL (identity) or a translation and axis scaling.
HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);

// ---------------------------------------------------------------------------
// Rectangle helpers
// ---------------------------------------------------------------------------
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL IsRectEmpty(const RECT* lprc);
BOOL InflateRect(LPRECT lprc, int dx, int dy);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
BOOL PtInRect(const RECT* lprc, POINT pt);
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
