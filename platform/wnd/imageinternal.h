// imageinternal.h - reading picture files into DIB sections, for CImage
// (atlimage.h) and for the fuzz target that feeds the reader random bytes:
// which formats there are, whether a file is whole, and the reader.
//
// Plain C++ here; the reader uses Qt's image readers inside
// (picturefile.cpp). Not a public header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdiplatform.h"
#include "wingdi.h"

namespace quillane::wnd::detail {

enum class PictureFormat
{
    Unknown,
    Png,
    Jpeg,
    Bmp,
    Gif
};

// The format of a picture file, told by its first bytes (never by a name).
PictureFormat PictureFormatOf(const std::uint8_t* data, std::size_t size);

// True when the file's structure reaches the end its format marks: a JPEG's
// end-of-image marker after its last scan, a GIF's trailer after its last
// block, all of a BMP's pixels (or its run-length end marker) inside the
// file. Qt's readers fill in what a file cut short lacks and call it read;
// this tells the two apart. A PNG counts as whole here: its reader checks
// every chunk itself.
bool IsPictureFileWhole(PictureFormat format, const std::uint8_t* data, std::size_t size);

// The header of a 32-bit BI_RGB DIB of w x h pixels (h > 0: bottom-up), as
// every DIB section of a picture is made.
BITMAPINFO PictureDibInfo(int w, int h);

// The largest picture read: at most what a bitmap can hold.
struct PictureLimits
{
    int maxSide = quillane::gdi::kMaxBitmapSide;
    std::int64_t maxPixels = quillane::gdi::kMaxBitmapPixels;
};

// Makes a new bottom-up 32-bit DIB section holding the first picture of a
// PNG, JPEG, BMP or GIF file: pixels 0xAARRGGBB, the alpha straight (not
// premultiplied), 255 in a picture without alpha (*pbAlpha false). S_OK, or
// one of these with nothing made:
//   HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)  not one of the four formats;
//   HRESULT_FROM_WIN32(ERROR_INVALID_DATA)   cut short, corrupt, or no picture;
//   E_OUTOFMEMORY  larger than the limits (told by its header, before
//                  anything is allocated for its pixels), or memory ran out.
// Never reads outside [data, data + size).
HRESULT ReadPictureFile(const void* data, std::size_t size, const PictureLimits& limits, HBITMAP* phbm, bool* pbAlpha);

} // namespace quillane::wnd::detail
