#include "BitmapUtils.h"

#include "gdiplatform.h"

#include <cstdint>
#include <cstring>
#include <new>

bool CopyBitmap(const CBitmap& bmpSrc, CBitmap& bmpDst)
{
    BITMAP bm;
    if (bmpSrc.GetSafeHandle() == nullptr || bmpSrc.GetObject(sizeof(BITMAP), &bm) == 0)
        return false;

    // A colour bitmap is copied row by row into the new bitmap. The 24-bit
    // buffer of the reference sequence keeps 8 bits a channel and drops the
    // fourth byte of each pixel; masking that byte gives the same pixels.
    quillane::gdi::PixelAccess from;
    if (!quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(bmpSrc.GetSafeHandle()), &from))
        return CopyBitmapReference(bmpSrc, bmpDst);

    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbmNew = ::CreateCompatibleBitmap(hdcScreen, bm.bmWidth, bm.bmHeight);
    quillane::gdi::PixelAccess to;
    if (hbmNew == nullptr || !quillane::gdi::AccessBitmapPixels(hbmNew, &to) || to.width != from.width ||
        to.height != from.height) {
        if (hbmNew != nullptr)
            ::DeleteObject(hbmNew);
        ::ReleaseDC(nullptr, hdcScreen);
        return CopyBitmapReference(bmpSrc, bmpDst);
    }
    constexpr std::uint32_t kColourBits = 0x00FFFFFF;
    constexpr size_t kBlock = 16; // whole blocks, so that the loop becomes vector code
    const size_t n = static_cast<size_t>(from.width);
    for (int y = 0; y < from.height; y++) {
        const std::uint32_t* __restrict s = from.bits + static_cast<size_t>(y) * static_cast<size_t>(from.stride);
        std::uint32_t* __restrict d = to.bits + static_cast<size_t>(y) * static_cast<size_t>(to.stride);
        size_t x = 0;
        for (; x + kBlock <= n; x += kBlock)
            for (size_t k = 0; k < kBlock; k++)
                d[x + k] = s[x + k] & kColourBits;
        for (; x < n; x++)
            d[x] = s[x] & kColourBits;
    }

    // The source has been read whole: it may be the destination itself.
    if (bmpDst.GetSafeHandle() != nullptr)
        bmpDst.DeleteObject();
    bmpDst.Attach(hbmNew);
    bmpDst.SetBitmapDimension(bm.bmWidth, bm.bmHeight);
    ::ReleaseDC(nullptr, hdcScreen);
    return true;
}

bool CopyBitmapReference(const CBitmap& bmpSrc, CBitmap& bmpDst)
{
    BITMAP bm;
    if (bmpSrc.GetSafeHandle() == nullptr || bmpSrc.GetObject(sizeof(BITMAP), &bm) == 0)
        return false;

    HDC hdcScreen = ::GetDC(nullptr);

    BITMAPINFO* pbmi = CreateBitmapInfo24(bm.bmWidth, bm.bmHeight);
    if (pbmi == nullptr) {
        ::ReleaseDC(nullptr, hdcScreen);
        return false;
    }

    BYTE* pBits = new (std::nothrow) BYTE[pbmi->bmiHeader.biSizeImage];
    if (pBits == nullptr) {
        delete pbmi;
        ::ReleaseDC(nullptr, hdcScreen);
        return false;
    }

    // Read every pixel before the destination is touched: source and
    // destination may be the same object.
    HBITMAP hbmSrc = static_cast<HBITMAP>(bmpSrc.GetSafeHandle());
    ::GetDIBits(hdcScreen, hbmSrc, 0, static_cast<UINT>(bm.bmHeight), pBits, pbmi, DIB_RGB_COLORS);

    if (bmpDst.GetSafeHandle() != nullptr)
        bmpDst.DeleteObject();

    HBITMAP hbmNew = ::CreateCompatibleBitmap(hdcScreen, bm.bmWidth, bm.bmHeight);
    ::SetDIBits(hdcScreen, hbmNew, 0, static_cast<UINT>(bm.bmHeight), pBits, pbmi, DIB_RGB_COLORS);
    bmpDst.Attach(hbmNew);
    bmpDst.SetBitmapDimension(bm.bmWidth, bm.bmHeight);

    delete[] pBits;
    delete pbmi;
    ::ReleaseDC(nullptr, hdcScreen);
    return true;
}

bool CopyBitmapRect(CBitmap& bmpSrc, CBitmap& bmpDst, const RECT& rect, CDC* pDC)
{
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;

    CDC dcDst;
    CDC dcSrc;
    dcDst.CreateCompatibleDC(pDC);
    dcSrc.CreateCompatibleDC(pDC);

    // The new bitmap is made and filled before the destination lets go of
    // its old one, so that a bitmap can also be cut down to a part of itself.
    CBitmap bmpNew;
    bmpNew.CreateCompatibleBitmap(pDC, w, h);

    CBitmap* pOldSrc = dcSrc.SelectObject(&bmpSrc);
    CBitmap* pOldDst = dcDst.SelectObject(&bmpNew);
    dcDst.StretchBlt(0, 0, w, h, &dcSrc, rect.left, rect.top, w, h, SRCCOPY);
    bmpNew.SetBitmapDimension(w, h);
    if (pOldSrc != nullptr)
        dcSrc.SelectObject(pOldSrc);
    if (pOldDst != nullptr)
        dcDst.SelectObject(pOldDst);
    dcSrc.DeleteDC();
    dcDst.DeleteDC();

    if (bmpDst.GetSafeHandle() != nullptr)
        bmpDst.DeleteObject();
    bmpDst.Attach(bmpNew.Detach());
    return true;
}

BITMAPINFO* CreateBitmapInfo24(int nWidth, int nHeight)
{
    BITMAPINFO* pbmi = new (std::nothrow) BITMAPINFO;
    if (pbmi == nullptr)
        return nullptr;
    std::memset(pbmi, 0, sizeof(BITMAPINFO));

    // 3 bytes a pixel, each row rounded up to a multiple of 4 bytes.
    const DWORD dwRowSize = (static_cast<DWORD>(nWidth) * 3 + 3) & ~DWORD{3};

    BITMAPINFOHEADER& bih = pbmi->bmiHeader;
    bih.biSize = sizeof(BITMAPINFOHEADER);
    bih.biWidth = nWidth;
    bih.biHeight = nHeight;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = dwRowSize * static_cast<DWORD>(nHeight);
    return pbmi;
}

COLORREF GetBitmapPixel(const POINT& pt, CBitmap* pBitmap)
{
    BITMAP bm;
    if (pBitmap == nullptr || pBitmap->GetSafeHandle() == nullptr || pBitmap->GetObject(sizeof(BITMAP), &bm) == 0)
        return 0;

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(pBitmap);
    const COLORREF cr = dc.GetPixel(pt.x, pt.y);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    dc.DeleteDC();
    return cr;
}
