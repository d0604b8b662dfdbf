#include "BitmapUtils.h"

#include "LayerRaster.h"
#include "pixelrows.h"

#include <cstring>
#include <new>

bool CopyBitmap(const CBitmap& bmpSrc, CBitmap& bmpDst)
{
    return quillane::control::CopyBitmapBy(quillane::control::RasterPath::Rows, bmpSrc, bmpDst);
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

    // A colour bitmap that no context holds is read in memory, as a new
    // context that selects it reads it: CLR_INVALID outside, the colour
    // without the fourth byte inside.
    const auto hbm = static_cast<HBITMAP>(pBitmap->GetSafeHandle());
    quillane::gdi::PixelAccess pixels;
    if (quillane::gdi::AccessBitmapPixelsToRead(hbm, &pixels) && !quillane::gdi::IsBitmapHeld(hbm)) {
        const std::uint32_t* row = quillane::gdi::PixelRow(pixels, pt.y);
        if (row == nullptr || pt.x < 0 || pt.x >= pixels.width)
            return CLR_INVALID;
        return quillane::gdi::PixelToColour(row[pt.x]);
    }

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(pBitmap);
    const COLORREF cr = dc.GetPixel(pt.x, pt.y);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    dc.DeleteDC();
    return cr;
}
