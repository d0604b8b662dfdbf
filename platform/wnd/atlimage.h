// atlimage.h - CImage: a picture held in a 32-bit DIB section, made empty
// or read from a PNG, JPEG, BMP or GIF file or from a program's resources
// (through Qt's image readers), drawn, blended and written pixel by pixel.
//
// Every picture CImage makes is 32 bits a pixel, bytes B, G, R, A: a PNG or
// GIF with transparency keeps its alpha there, straight (not premultiplied)
// as the file holds it, and any other picture has 255 there. AlphaBlend
// (wingdi.h) takes premultiplied pixels: quillane::gdi::PremultiplyBitmapAlpha
// (gdialpha.h, included here) turns a loaded picture into them, once. Plain
// C++: no Qt type appears here.
#pragma once

#include "gdialpha.h"
#include "wingdi.h"

class CImage
{
public:
    // Create's flag: the picture's fourth byte is alpha (Draw blends it).
    static constexpr DWORD createAlphaChannel = 0x01;

    // How Attach takes the rows of a bitmap: a DIB section's own header
    // always decides, so these change nothing here.
    enum DIBOrientation
    {
        DIBOR_DEFAULT,
        DIBOR_BOTTOMUP,
        DIBOR_TOPDOWN
    };

    CImage() = default;
    // Destroys the bitmap it holds.
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    operator HBITMAP() const { return m_hBitmap; }

    // A new picture of nWidth x |nHeight| pixels, all 0: bottom-up for a
    // positive height, top-down for a negative one. Only 32 bits a pixel are
    // made (nBPP other than 32: FALSE). FALSE, with nothing made, also when
    // the image is not null or the size is empty or too large.
    BOOL Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags = 0);

    // Reads a PNG, JPEG, BMP or GIF file (the first picture of a GIF), told
    // by its bytes, into a new bottom-up picture, replacing the one held. A
    // PNG or GIF with transparency has an alpha channel. S_OK, or a failure
    // that leaves the image as it was:
    //   E_INVALIDARG                              no file name;
    //   HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)  no such file;
    //   HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)   a folder, or not readable;
    //   HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)   none of the four formats;
    //   HRESULT_FROM_WIN32(ERROR_INVALID_DATA)    cut short or corrupt;
    //   E_OUTOFMEMORY  larger than a bitmap can be (checked in the file's
    //                  header, before its pixels are allocated), or memory ran
    //                  out.
    HRESULT Load(LPCTSTR pszFileName);

    // Reads resource nIDResource of the module (MAKEINTRESOURCE(id) or "#id"
    // for the name): its BITMAP, or else its PNG picture, as Load reads a
    // file. The image stays as it was when there is neither or it cannot be
    // read; IsNull tells.
    void LoadFromResource(HINSTANCE hInstance, UINT nIDResource);
    void LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName);

    // Takes a bitmap over (Destroy deletes it), replacing the one held. A DIB
    // section's bits are reached through GetBits; any other bitmap has none
    // (GetBits NULL). An attached bitmap has no alpha channel.
    void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT);
    // Gives the bitmap up without deleting it; the image is null after.
    HBITMAP Detach();
    // Deletes the bitmap; the image is null after.
    void Destroy();

    bool IsNull() const { return m_hBitmap == nullptr; }
    bool IsDIBSection() const { return m_bSection; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBPP() const { return m_nBPP; }
    // Bytes from one row to the next, top row first: negative when the rows
    // are stored bottom-up.
    int GetPitch() const { return m_nPitch; }
    // The first byte of the top row; NULL without a DIB section.
    void* GetBits();
    const void* GetBits() const;

    // Draws the picture: blended (AlphaBlend with AC_SRC_ALPHA, so the
    // pixels must be premultiplied) when it has an alpha channel, else
    // copied (StretchBlt with SRCCOPY). Sizes that differ stretch it.
    BOOL Draw(HDC hDestDC, int xDest, int yDest) const;
    BOOL Draw(HDC hDestDC, const POINT& pointDest) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const;
    BOOL Draw(HDC hDestDC, const RECT& rectDest) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
              int nSrcHeight) const;
    BOOL Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const;

    // AlphaBlend of the picture with constant alpha bSrcAlpha, and its
    // per-pixel alpha when it has an alpha channel.
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha = 0xFF, BYTE bBlendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha = 0xFF, BYTE bBlendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha = 0xFF, BYTE bBlendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha = 0xFF,
                    BYTE bBlendOp = AC_SRC_OVER) const;

    // A memory context holding the picture, to draw into it; each GetDC is
    // matched by a ReleaseDC, and the last one frees the context.
    HDC GetDC() const;
    void ReleaseDC() const;

private:
    // Takes hBitmap, with bAlpha, in place of what is held.
    void Take(HBITMAP hBitmap, bool bAlpha);
    void Forget();

    HBITMAP m_hBitmap = nullptr;
    bool m_bSection = false;
    bool m_bHasAlphaChannel = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBPP = 0;
    int m_nPitch = 0;
    BYTE* m_pBits = nullptr; // the top row's first byte
    mutable HDC m_hDC = nullptr;
    mutable int m_nDCRefCount = 0;
    mutable HGDIOBJ m_hOldBitmap = nullptr;
};
