// Bitmap helpers shared by the layer record and the control's painting.
#pragma once

#include "afxgdi.h"

// Makes an independent copy of the whole bitmap in bmpDst, in the screen's
// pixel format, and records its width and height as the copy's bitmap
// dimension. The pixels pass through a 24-bit buffer. Source and destination
// may be the same object. False, with the destination unchanged, when the
// source holds no bitmap or memory runs out.
bool CopyBitmap(const CBitmap& bmpSrc, CBitmap& bmpDst);

// Replaces bmpDst with a new bitmap, compatible with pDC, holding the pixels
// of rect in bmpSrc (one to one), and records the rectangle's width and
// height as its dimension. Always true.
bool CopyBitmapRect(CBitmap& bmpSrc, CBitmap& bmpDst, const RECT& rect, CDC* pDC);

// A new zero-filled header of a bottom-up 24-bit DIB of nWidth x nHeight
// pixels, rows padded to 4 bytes; the caller frees it with delete. NULL when
// memory runs out.
BITMAPINFO* CreateBitmapInfo24(int nWidth, int nHeight);

// The colour of pixel pt of the bitmap; 0 when pBitmap is NULL or holds no
// readable bitmap, CLR_INVALID for a point outside the bitmap.
COLORREF GetBitmapPixel(const POINT& pt, CBitmap* pBitmap);
