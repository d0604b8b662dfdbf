// cimage.cpp - CImage (atlimage.h): pictures in DIB sections, read by the
// picture reader (imageinternal.h) from files and resources.
#include "atlimage.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <new>
#include <vector>

#include "imageinternal.h"
#include "pixelrows.h"
#include "resources.h"

namespace {

// A picture file's bytes; the reader's limits make anything larger than
// this a picture too large to hold (a byte a pixel is the least any of the
// four formats spends uncompressed; 8 leaves room for every real file).
constexpr std::int64_t kMaxFileBytes = quillane::gdi::kMaxBitmapPixels * 8;

// Reads the file in one go and turns each failure into an HRESULT. After a failure the contents of
// bytes are not to be used.
HRESULT ReadWholeFile(const char* path, std::vector<std::uint8_t>* bytes)
{
    const QString name = QString::fromUtf8(path);
    const QFileInfo info(name);
    // Tested separately so that a missing file gets its own code, distinct from one that exists
    // but cannot be read.
    if (!info.exists())
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    QFile file(name);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    // Comes before the allocation, so an enormous file is refused without the memory being
    // requested first.
    if (file.size() > kMaxFileBytes)
        return E_OUTOFMEMORY;
    // The exception is turned into a result here, so Load reports lack of memory in the same way
    // as its other errors.
    try {
        bytes->resize(static_cast<std::size_t>(file.size()));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const qint64 read = file.read(reinterpret_cast<char*>(bytes->data()), file.size());
    // A short read, for example because the file shrank in the meantime, fails as a whole: the
    // rest of the buffer would be zeros, not picture data.
    if (read != file.size())
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    return S_OK;
}

// A new bottom-up section holding a BITMAP resource's pixels, its fourth
// byte 255 as every picture without alpha has it.
HBITMAP SectionOfBitmapResource(HINSTANCE hInstance, UINT nID)
{
    // The loaded bitmap is only a source for the copy and is deleted on every path. The section
    // returned belongs to the caller.
    HBITMAP loaded = ::LoadBitmap(hInstance, MAKEINTRESOURCE(nID));
    BITMAP bm{};
    if (!loaded || ::GetObject(loaded, sizeof bm, &bm) == 0) {
        ::DeleteObject(loaded);
        return nullptr;
    }
    BITMAPINFO bi = quillane::wnd::detail::PictureDibInfo(bm.bmWidth, bm.bmHeight);
    void* pv = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pv, nullptr, 0);
    HDC screen = ::GetDC(nullptr);
    // A bottom-up DIB is laid out as the section is: one read fills it.
    if (section && ::GetDIBits(screen, loaded, 0, static_cast<UINT>(bm.bmHeight), pv, &bi, DIB_RGB_COLORS) != 0) {
        // One 32-bit word a pixel means that the rows have no padding, so the whole section can be
        // walked as a single array. A 10 by 4 picture has 40 words.
        auto* pixels = static_cast<std::uint32_t*>(pv);
        const std::size_t n = static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight);
        for (std::size_t i = 0; i < n; i++)
            pixels[i] |= quillane::gdi::kAlphaMask;
    } else {
        ::DeleteObject(section);
        section = nullptr;
    }
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(loaded);
    return section;
}

} // namespace

CImage::~CImage()
{
    Destroy();
}

// Accepts 32 bits a pixel only, and only while the object is empty; call Destroy before creating
// again.
BOOL CImage::Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags)
{
    if (!IsNull() || nBPP != 32)
        return FALSE;
    const BITMAPINFO bi = quillane::wnd::detail::PictureDibInfo(nWidth, nHeight);
    HBITMAP hbm = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
    if (!hbm)
        return FALSE;
    // The flag is merely remembered. It later decides whether Draw blends or copies, and leaves
    // the pixels as they are.
    Take(hbm, (dwFlags & createAlphaChannel) != 0);
    return TRUE;
}

// The new picture is read completely before Take replaces the old one, so a failed Load leaves the
// current picture in place.
HRESULT CImage::Load(LPCTSTR pszFileName)
{
    if (!pszFileName || !*pszFileName)
        return E_INVALIDARG;
    std::vector<std::uint8_t> bytes;
    HRESULT hr = ReadWholeFile(pszFileName, &bytes);
    if (FAILED(hr))
        return hr;
    HBITMAP hbm = nullptr;
    bool bAlpha = false;
    hr = quillane::wnd::detail::ReadPictureFile(bytes.data(), bytes.size(), {}, &hbm, &bAlpha);
    if (FAILED(hr))
        return hr;
    Take(hbm, bAlpha);
    return S_OK;
}

// Tries the ID as a BITMAP resource first and as a PNG resource second, so a bitmap wins when both
// exist. Nothing is returned: on failure an earlier picture stays, and IsNull reveals the failure
// only if the object was empty before.
void CImage::LoadFromResource(HINSTANCE hInstance, UINT nIDResource)
{
    if (HBITMAP hbm = SectionOfBitmapResource(hInstance, nIDResource)) {
        Take(hbm, false);
        return;
    }
    const quillane::wnd::DataResource* png = quillane::wnd::FindPngResource(hInstance, nIDResource);
    HBITMAP hbm = nullptr;
    bool bAlpha = false;
    // Alpha comes from the reader here, whereas the bitmap branch always passes false.
    if (png && SUCCEEDED(quillane::wnd::detail::ReadPictureFile(png->data, png->size, {}, &hbm, &bAlpha)))
        Take(hbm, bAlpha);
}

void CImage::LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName)
{
    UINT nID = 0;
    // A name that cannot be turned into an ID is ignored without a report, and the current picture
    // stays.
    if (pszResourceName && quillane::wnd::ResourceIdFromName(pszResourceName, &nID))
        LoadFromResource(hInstance, nID);
}

// Takes over ownership: Destroy or the destructor will delete the handle, so the caller must
// Detach it to keep it. The orientation argument is not used, because Take reads the row order
// from the section itself. The bitmap is treated as having no alpha.
void CImage::Attach(HBITMAP hBitmap, DIBOrientation /*eOrientation*/)
{
    if (!hBitmap || ::GetObjectType(hBitmap) != OBJ_BITMAP)
        return;
    Take(hBitmap, false);
}

// Gives up ownership, so the caller has to delete the handle. Contexts obtained from GetDC end
// here, which leaves the bitmap free to be selected elsewhere.
HBITMAP CImage::Detach()
{
    HBITMAP hbm = m_hBitmap;
    Forget();
    return hbm;
}

void CImage::Destroy()
{
    // Detaching first takes the bitmap out of the memory context, since GDI does not delete a
    // bitmap that is still selected. An empty object yields null and nothing happens, so repeated
    // calls do no harm.
    HBITMAP hbm = Detach();
    if (hbm)
        ::DeleteObject(hbm);
}

// Points to the top row of the picture, whatever the order in memory; add the pitch, which may be
// negative, to go down a row. It is null for a bitmap that is not a DIB section.
void* CImage::GetBits()
{
    return m_pBits;
}

const void* CImage::GetBits() const
{
    return m_pBits;
}

void CImage::Take(HBITMAP hBitmap, bool bAlpha)
{
    // Taking the bitmap already held must not delete it, so in that case only the fields are read
    // again.
    if (hBitmap != m_hBitmap)
        Destroy();
    DIBSECTION ds{};
    // GetObject fills the whole DIBSECTION only for a section. For another bitmap it fills just
    // the leading BITMAP part, so the size fields below are valid either way and the returned
    // length tells the two apart.
    const int got = ::GetObject(hBitmap, sizeof ds, &ds);
    m_hBitmap = hBitmap;
    m_bSection = got == static_cast<int>(sizeof ds);
    m_bHasAlphaChannel = bAlpha;
    m_nWidth = ds.dsBm.bmWidth;
    m_nHeight = ds.dsBm.bmHeight;
    m_nBPP = ds.dsBm.bmBitsPixel;
    m_nPitch = ds.dsBm.bmWidthBytes;
    m_pBits = nullptr;
    if (m_bSection) {
        m_pBits = static_cast<BYTE*>(ds.dsBm.bmBits);
        // With 4 rows of 40 bytes the pointer moves 120 bytes on and the pitch becomes -40. Row 3
        // is then at 120 - 3 * 40 = 0, the start of the memory.
        if (ds.dsBmih.biHeight > 0) {
            // Bottom-up: the top row is the last in memory.
            m_pBits += static_cast<std::ptrdiff_t>(m_nHeight - 1) * m_nPitch;
            m_nPitch = -m_nPitch;
        }
    }
}

// Clears the fields without deleting the bitmap, which is what lets Detach return it.
void CImage::Forget()
{
    // Releases for callers that have not done so yet, until the shared context is gone. A handle
    // they got from GetDC is invalid afterwards.
    while (m_nDCRefCount > 0)
        ReleaseDC();
    m_hBitmap = nullptr;
    m_bSection = false;
    m_bHasAlphaChannel = false;
    m_nWidth = m_nHeight = m_nBPP = m_nPitch = 0;
    m_pBits = nullptr;
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const
{
    return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const POINT& pointDest) const
{
    return Draw(hDestDC, pointDest.x, pointDest.y);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const
{
    return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest) const
{
    // Turns edges into sizes, since right and bottom lie just outside: from 10 to 110 the width is
    // 100.
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top);
}

// The overloads of Draw end here. A picture with alpha is blended and any other is copied with
// SRCCOPY; both stretch when the source and destination sizes differ.
BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight) const
{
    if (m_bHasAlphaChannel)
        return AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
    HDC hdc = GetDC();
    if (!hdc)
        return FALSE;
    const BOOL bDone =
        ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hdc, xSrc, ySrc, nSrcWidth, nSrcHeight, SRCCOPY);
    // Must run whether or not the copy succeeded, or the bitmap would stay selected in the memory
    // context.
    ReleaseDC();
    return bDone;
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const
{
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top,
                rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    return AlphaBlend(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, bSrcAlpha, bBlendOp);
}

BOOL CImage::AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    return AlphaBlend(hDestDC, pointDest.x, pointDest.y, bSrcAlpha, bBlendOp);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    HDC hdc = GetDC();
    if (!hdc)
        return FALSE;
    // The per-pixel format is requested only when the picture has alpha. Otherwise bSrcAlpha alone
    // sets the strength, and the fourth byte of the pixels is not used.
    const BLENDFUNCTION blend{bBlendOp, 0, bSrcAlpha, m_bHasAlphaChannel ? AC_SRC_ALPHA : BYTE{0}};
    const BOOL bDone =
        ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hdc, xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
    ReleaseDC();
    return bDone;
}

BOOL CImage::AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    return AlphaBlend(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
                      rectSrc.bottom - rectSrc.top, bSrcAlpha, bBlendOp);
}

// Lends one memory context, shared by nested calls and counted. Each successful call needs one
// ReleaseDC; a null result adds nothing to the count and needs none.
HDC CImage::GetDC() const
{
    if (IsNull())
        return nullptr;
    if (m_nDCRefCount == 0) {
        m_hDC = ::CreateCompatibleDC(nullptr);
        if (!m_hDC)
            return nullptr;
        // A bitmap can be selected into only one context at a time. The previous one is kept
        // because it has to go back before the context is deleted.
        m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
        if (!m_hOldBitmap) {
            // Another context holds the bitmap: nothing to draw through.
            ::DeleteDC(m_hDC);
            m_hDC = nullptr;
            return nullptr;
        }
    }
    m_nDCRefCount++;
    return m_hDC;
}

void CImage::ReleaseDC() const
{
    // The first test keeps the count from falling below zero on a surplus call. While other users
    // remain, only the count drops and the context stays.
    if (m_nDCRefCount == 0 || --m_nDCRefCount > 0)
        return;
    ::SelectObject(m_hDC, m_hOldBitmap);
    ::DeleteDC(m_hDC);
    // Cleared after the context is deleted, so that the next GetDC starts afresh.
    m_hDC = nullptr;
    m_hOldBitmap = nullptr;
}
