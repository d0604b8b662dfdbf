// Basic types, handles, structures and constants of the API, shared by the
// raster platform (platform/gdi) and the window platform (platform/wnd).
//
// Integer types keep their API widths on 64-bit Linux: DWORD, UINT, LONG,
// COLORREF and BOOL are 32 bits; WPARAM, LPARAM and LRESULT are pointer-sized.
// Constants are typed constexpr values rather than macros, so they cannot
// collide with identifiers in other libraries' headers.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Integer and pointer types
// ---------------------------------------------------------------------------
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef unsigned int UINT;
typedef int INT;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef int BOOL;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
// Red sits in the lowest byte, green and blue above it, as RGB packs them. The top byte is 0 in a
// packed colour, which keeps CLR_INVALID distinct from all of them.
typedef DWORD COLORREF;

typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
// Signed, while WPARAM is unsigned. Widening a negative 32-bit value to LPARAM therefore copies
// its sign into the upper half, which MAKELPARAM has to prevent.
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef INT* LPINT;
typedef BOOL* LPBOOL;
typedef COLORREF* LPCOLORREF;

// TCHAR is plain char, so LPCTSTR and LPCSTR are one type. A pair such as ExtTextOut and
// ExtTextOutA therefore has identical signatures and cannot be told apart by overloading.
typedef char TCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;

// Results of the automation calls (negative: failure), and their texts: a
// BSTR is UTF-8 with its length kept before it (SysAllocString, oleacc.h).
typedef LONG HRESULT;
typedef char OLECHAR;
// The compiler sees the same type as LPSTR, so it won't catch an ordinary string passed where a
// BSTR is expected. Such a string has no length in front of it for SysStringLen to read.
typedef OLECHAR* BSTR;

#define _T(x) x
#define _TEXT(x) x
#define TEXT(x) x

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// ---------------------------------------------------------------------------
// Handles. Each kind is a distinct opaque pointer type; HGDIOBJ and HANDLE are
// untyped so that any GDI handle converts to them implicitly.
// ---------------------------------------------------------------------------
typedef void* HANDLE;
typedef void* HGDIOBJ;

// The struct is declared but never defined, so a handle can't be dereferenced and an HPEN won't
// pass as an HBRUSH. Conversion to HGDIOBJ is implicit, but the way back needs a cast, as for the
// result of SelectObject. The use supplies the final semicolon.
#define QUILLANE_DECLARE_HANDLE(name) \
    struct name##__;                  \
    typedef name##__* name

QUILLANE_DECLARE_HANDLE(HBITMAP);
QUILLANE_DECLARE_HANDLE(HRGN);
QUILLANE_DECLARE_HANDLE(HPEN);
QUILLANE_DECLARE_HANDLE(HBRUSH);
QUILLANE_DECLARE_HANDLE(HPALETTE);
QUILLANE_DECLARE_HANDLE(HDC);
QUILLANE_DECLARE_HANDLE(HFONT);
QUILLANE_DECLARE_HANDLE(HWND);
QUILLANE_DECLARE_HANDLE(HICON);
QUILLANE_DECLARE_HANDLE(HINSTANCE);
QUILLANE_DECLARE_HANDLE(HMENU);
// An alias, not a new kind: the compiler accepts a cursor wherever an icon is expected.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

#undef QUILLANE_DECLARE_HANDLE

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
struct POINT
{
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;
typedef POINT* PPOINT;
typedef const POINT* LPCPOINT;

struct RECT
{
    LONG left;
    LONG top;
    // By the API's convention right and bottom lie just outside the rectangle: left 10 and right
    // 30 cover pixels 10 to 29, a width of 20.
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef RECT* PRECT;
typedef const RECT* LPCRECT;

struct SIZE
{
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;
typedef SIZE* PSIZE;
typedef const SIZE* LPCSIZE;

// ---------------------------------------------------------------------------
// Bitmaps and device-independent bitmaps
// ---------------------------------------------------------------------------
struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Counts padding too. With rows padded to an even number of bytes, a monochrome row 17 pixels
    // wide needs 3 bytes and takes 4.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;
typedef BITMAP* PBITMAP;

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    // The sign gives only the row order, so take the absolute value before using this as a row
    // count or in a size.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;
typedef BITMAPINFOHEADER* PBITMAPINFOHEADER;
// Holds only while LONG is 32 bits: three 4-byte fields, two WORDs and six more 4-byte fields make
// 40. The native 64-bit long would break the layout of stored headers.
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct RGBQUAD
{
    // Blue comes first, the reverse of COLORREF and PALETTEENTRY, so colours must be converted
    // channel by channel and not copied as four bytes.
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
typedef RGBQUAD* LPRGBQUAD;

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    // First entry of a table that runs on past the struct. Allocate for the real count: 256
    // colours need 40 + 256 * 4 = 1064 bytes, while sizeof(BITMAPINFO) covers just one.
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;
typedef BITMAPINFO* PBITMAPINFO;

#pragma pack(push, 2)
// Packing to 2 bytes matches the header as stored in a file, with bfSize at offset 2 and bfOffBits
// at 10. Natural alignment would move bfSize to 4 and grow the struct to 16 bytes.
struct BITMAPFILEHEADER
{
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
typedef BITMAPFILEHEADER* LPBITMAPFILEHEADER;
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

// ---------------------------------------------------------------------------
// Regions, transforms, pens, brushes, palettes, painting
// ---------------------------------------------------------------------------
struct RGNDATAHEADER
{
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32, "RGNDATAHEADER is 32 bytes");

struct RGNDATA
{
    RGNDATAHEADER rdh;
    // The RECTs start here, at offset 32, and run past the struct. Three rectangles need 32 + 3 *
    // 16 = 80 bytes. Count from the header's size, because sizeof(RGNDATA) is 36 with its padding.
    char Buffer[1];
};
typedef RGNDATA* LPRGNDATA;
typedef RGNDATA* PRGNDATA;

struct XFORM
{
    // x becomes x * eM11 + y * eM21 + eDx, so eM11 = 2 and eDx = 5 take x = 10 to 25 when eM21 is
    // 0. Scaling and translation alone leave eM12 and eM21 at 0.
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
};
typedef XFORM* LPXFORM;

struct LOGPEN
{
    UINT lopnStyle;
    // Only x carries the pen width; y is ignored.
    POINT lopnWidth;
    COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

struct LOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};
typedef LOGBRUSH* LPLOGBRUSH;

struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

struct LOGPALETTE
{
    WORD palVersion;
    WORD palNumEntries;
    // First of palNumEntries entries. Sixteen colours need 4 + 16 * 4 = 68 bytes, more than
    // sizeof(LOGPALETTE).
    PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// ---------------------------------------------------------------------------
// Colour and word packing helpers
// ---------------------------------------------------------------------------
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    // RGB(0x12, 0x34, 0x56) gives 0x00563412. The parameters are bytes, so a channel of 256
    // arrives as 0.
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// The three getters ignore the top byte, so CLR_INVALID reads as white (255, 255, 255). Compare
// with CLR_INVALID before splitting a colour.
constexpr BYTE GetRValue(COLORREF rgb)
{
    return static_cast<BYTE>(rgb & 0xFF);
}
constexpr BYTE GetGValue(COLORREF rgb)
{
    return static_cast<BYTE>((rgb >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF rgb)
{
    return static_cast<BYTE>((rgb >> 16) & 0xFF);
}

// The result is unsigned. A packed coordinate of -1 comes back as 65535 and must be cast to SHORT
// to regain its sign.
constexpr WORD LOWORD(DWORD_PTR l)
{
    return static_cast<WORD>(l & 0xFFFF);
}
constexpr WORD HIWORD(DWORD_PTR l)
{
    return static_cast<WORD>((l >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(DWORD_PTR w)
{
    return static_cast<BYTE>(w & 0xFF);
}
constexpr BYTE HIBYTE(DWORD_PTR w)
{
    return static_cast<BYTE>((w >> 8) & 0xFF);
}
constexpr LONG MAKELONG(DWORD_PTR lo, DWORD_PTR hi)
{
    // The masks keep a negative low half from spilling into the high one. A high half of 0x8000 or
    // more makes the result negative: MAKELONG(1, 0xFFFF) is 0xFFFF0001, or -65535.
    return static_cast<LONG>((static_cast<DWORD>(lo) & 0xFFFFu) | ((static_cast<DWORD>(hi) & 0xFFFFu) << 16));
}
constexpr WORD MAKEWORD(DWORD_PTR lo, DWORD_PTR hi)
{
    return static_cast<WORD>((lo & 0xFF) | ((hi & 0xFF) << 8));
}
constexpr WPARAM MAKEWPARAM(DWORD_PTR lo, DWORD_PTR hi)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
constexpr LPARAM MAKELPARAM(DWORD_PTR lo, DWORD_PTR hi)
{
    // The step through DWORD fills the upper 32 bits with zeros. Widening the LONG directly would
    // turn 0xFFFF0001 into 0xFFFFFFFFFFFF0001.
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
constexpr LRESULT MAKELRESULT(DWORD_PTR lo, DWORD_PTR hi)
{
    return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(lo, hi)));
}

// A resource identifier carried in a string pointer, as resource calls expect.
inline LPTSTR MAKEINTRESOURCE(ULONG_PTR id)
{
    // The identifier is cut to 16 bits, so 70000 becomes 4464. The result is a number in pointer
    // form and must not be read as a string; test with IS_INTRESOURCE first.
    return reinterpret_cast<LPTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCTSTR p)
{
    // A null pointer also counts as an identifier, namely 0.
    return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}

// ---------------------------------------------------------------------------
// Raster operations (BitBlt, StretchBlt, PatBlt)
// ---------------------------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are the truth table of the operation, with pattern 0xF0, source 0xCC and
// destination 0xAA. Here 0xCC | 0xAA = 0xEE: source or destination.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
// 0xFB is pattern | ~source | destination, so unlike PATCOPY and PATINVERT this code depends on a
// source.
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
// The order of the sources matters: the result is the first region without the second.
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr int ERROR = 0;
// An empty region is a success and not 0, so a test for nonzero tells failure from success but not
// whether anything is left.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;

constexpr DWORD RDH_RECTANGLES = 1;

// Polygon fill modes
constexpr int ALTERNATE = 1;
// The modes differ where an outline crosses itself: the middle of a five-pointed star drawn in one
// stroke is filled with WINDING and left open with ALTERNATE.
constexpr int WINDING = 2;

// ---------------------------------------------------------------------------
// Pens and brushes
// ---------------------------------------------------------------------------
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
// Same value as BS_NULL, so a switch can't have a case for both.
constexpr UINT BS_HOLLOW = BS_NULL;

// ---------------------------------------------------------------------------
// Object types (GetObjectType, GetCurrentObject)
// ---------------------------------------------------------------------------
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_METADC = 4;
constexpr UINT OBJ_PAL = 5;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_METAFILE = 9;
constexpr UINT OBJ_MEMDC = 10;
constexpr UINT OBJ_EXTPEN = 11;

// ---------------------------------------------------------------------------
// Stock objects (GetStockObject)
// ---------------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// Index 9 has no name here: the stock numbers are not contiguous, which matters to a loop or table
// over them.
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// ---------------------------------------------------------------------------
// Colours, DIBs, stretching, text
// ---------------------------------------------------------------------------
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
// The STRETCH_ names repeat the four values above, so either spelling compares equal to a stored
// mode.
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

// The ETO_ values are bits to be combined with | and tested with &, unlike the background modes
// below, where OPAQUE also happens to be 2.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Background modes (SetBkMode)
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
