// resources.h - the program's resources: the registry that compiled resource
// scripts fill, and the Win32/framework calls that read it.
//
// quillane_rc turns a resource script into a C++ source of constant tables
// (the structures below) and one ResourceModuleRegistration object; a program
// that compiles that source in has its resources registered before main runs.
// The first module registered is the program's own: AfxGetInstanceHandle()
// and, unless AfxSetResourceHandle() names another, AfxGetResourceHandle()
// return its handle. Plain C++: no Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wingdi.h"

namespace quillane::wnd {

// One control of a dialog template. Positions and sizes are dialog units.
struct DialogItemResource
{
    const char* className; // "BUTTON", "STATIC", "COMBOBOX", "EDIT", "LISTBOX",
                           // "SCROLLBAR" (always in capitals), or a custom class
    const char* text;      // UTF-8; "" when there is none
    WORD textId;           // nonzero: the text is this resource number (an icon
                           // for an SS_ICON static); text is then ""
    int id;                // control ID; -1 for IDC_STATIC
    int x, y, cx, cy;
    DWORD style; // includes WS_CHILD | WS_VISIBLE and the implied styles
    DWORD exStyle;
};

// A dialog template. style and exStyle are those the dialog window is created
// with: a DS_MODALFRAME dialog already carries WS_EX_DLGMODALFRAME in exStyle,
// and a template with a font carries DS_SETFONT.
struct DialogResource
{
    UINT id;
    const char* caption; // UTF-8
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;                // dialog units
    WORD pointSize;                  // 0: no font given (use the system's dialog font)
    const char* faceName;            // "" when pointSize is 0
    WORD weight;                     // FW_* value; 400 unless the template says otherwise
    BYTE italic;                     // 0 or 1
    BYTE charset;                    // DEFAULT_CHARSET (1) unless the template says otherwise
    bool extended;                   // written as DIALOGEX
    const DialogItemResource* items; // in template (tab) order
    std::size_t itemCount;
};

struct StringResource
{
    UINT id;
    const char* text; // UTF-8
};

// A resource kept as the bytes of its file: a BMP file for a bitmap, an ICO
// file for an icon, a PNG file for a PNG picture.
struct DataResource
{
    UINT id;
    const void* data;
    std::size_t size;
};

// All resources of one module. Tables may be null when their count is 0; ids
// need not be sorted.
struct ResourceModule
{
    const char* name;
    const DialogResource* dialogs;
    std::size_t dialogCount;
    const StringResource* strings;
    std::size_t stringCount;
    const DataResource* bitmaps;
    std::size_t bitmapCount;
    const DataResource* icons;
    std::size_t iconCount;
    // PNG pictures (the custom type PNG); none in a module made before them.
    const DataResource* pngs = nullptr;
    std::size_t pngCount = 0;
};

// Registers a module (which must outlive its registration) and returns the
// handle that names it; handles are never reused.
HINSTANCE RegisterResourceModule(const ResourceModule& module);
// Removes a module. Its icons are freed and their handles become invalid.
// False for a handle that names no registered module.
bool UnregisterResourceModule(HINSTANCE hInstance);

// Registers a module for as long as the object lives. Compiled resource
// scripts define one at namespace scope.
class ResourceModuleRegistration
{
public:
    explicit ResourceModuleRegistration(const ResourceModule& module);
    ~ResourceModuleRegistration();
    ResourceModuleRegistration(const ResourceModuleRegistration&) = delete;
    ResourceModuleRegistration& operator=(const ResourceModuleRegistration&) = delete;

    HINSTANCE Handle() const { return m_hInstance; }

private:
    HINSTANCE m_hInstance;
};

// Look-ups in one module; null when the module or the resource is missing.
const ResourceModule* FindResourceModule(HINSTANCE hInstance);
const DialogResource* FindDialogResource(HINSTANCE hInstance, UINT nID);
const StringResource* FindStringResource(HINSTANCE hInstance, UINT nID);
const DataResource* FindBitmapResource(HINSTANCE hInstance, UINT nID);
const DataResource* FindIconResource(HINSTANCE hInstance, UINT nID);
const DataResource* FindPngResource(HINSTANCE hInstance, UINT nID);
// The number a resource name stands for: MAKEINTRESOURCE(id) or "#id"; false
// for any other name.
bool ResourceIdFromName(LPCTSTR name, UINT* id);
// The dialog template nID of the application's resource module
// (AfxGetResourceHandle()); null when there is none.
const DialogResource* FindDialogResource(UINT nID);

// The image of an icon closest to size × size pixels (an exact size first,
// then the smallest larger one, then the largest; of equal sizes the one with
// more colours), unscaled: *width × *height pixels, rows top first, each
// 0xAARRGGBB, not premultiplied; alpha is 0 where the icon is transparent.
// False for an invalid handle or null outputs.
bool GetIconImage(HICON hIcon, int size, std::vector<std::uint32_t>* argb, int* width, int* height);

// Live icons, for tests.
int GetIconCount();

} // namespace quillane::wnd

// ---------------------------------------------------------------------------
// Module handles
// ---------------------------------------------------------------------------
// The program's own module: the first registered one still registered.
HINSTANCE AfxGetInstanceHandle();
// The module resources are loaded from: the one set with AfxSetResourceHandle
// while it stays registered, else AfxGetInstanceHandle().
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// ---------------------------------------------------------------------------
// Loading resources. A name is MAKEINTRESOURCE(id) or the string "#id".
// ---------------------------------------------------------------------------
// A new 32-bit colour bitmap for every call (the caller deletes it); NULL when
// the bitmap is missing or its data is not a readable BMP.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCTSTR lpBitmapName);

// Copies string uID into lpBuffer, at most cchBufferMax - 1 bytes (never
// splitting a UTF-8 character) and a terminating '\0'; returns the bytes
// copied, 0 when the string is missing or the buffer is null or empty.
int LoadString(HINSTANCE hInstance, UINT uID, LPTSTR lpBuffer, int cchBufferMax);

// The module's icon: read once per module and ID and shared by every caller
// (1, 4, 8, 24 and 32 bits a pixel with masks; every size in the file is
// kept). NULL when missing or malformed.
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
// Icons from LoadIcon are shared and live as long as their module: for them
// this succeeds (TRUE) and keeps the icon. FALSE for an invalid handle.
BOOL DestroyIcon(HICON hIcon);

// DrawIconEx flags
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

// Draws the icon's 32 × 32 image at (x, y): the mask with SRCAND, then the
// image with SRCINVERT, so that transparent pixels keep what lies below.
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
// As DrawIcon at cxWidth × cyWidth (0: the default icon size with
// DI_DEFAULTSIZE, else the image's own size); DI_MASK and DI_IMAGE choose the
// passes. istepIfAniCur and hbrFlickerFreeDraw are not used.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
