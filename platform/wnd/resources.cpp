// resources.cpp - the resource registry, bitmaps, strings and icons.
#include "resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "afxgdi.h"
#include "afxstr.h"
#include "gdiplatform.h"

namespace quillane::wnd {

namespace {

// The default icon size of the screen (SM_CXICON, SM_CYICON).
constexpr int kIconSize = 32;

// One image of an icon, decoded.
struct IconImage
{
    // Width and height come from the image's own BITMAPINFOHEADER, not from the directory entry of
    // the ICO file, and the height is already halved. Pixel (x, y) sits at index y * width + x in
    // each of the vectors below.
    int width = 0;
    int height = 0;
    // Used after decoding only to break ties in ChooseImage, where the deeper of two equally sized
    // images wins.
    int bitCount = 0;
    std::vector<std::uint32_t> color; // the XOR image, 0x00RRGGBB, rows top first
    std::vector<std::uint8_t> mask;   // the AND mask: 1 = transparent
    // Empty unless some pixel has a non-zero fourth byte; readers test for emptiness to decide
    // whether alpha or mask rules.
    std::vector<std::uint8_t> alpha;  // 32-bit images whose alpha channel is used
};

struct Icon
{
    HINSTANCE module = nullptr;
    UINT id = 0;
    // LoadIcon registers an icon only after DecodeIconFile has found at least one image, so this
    // is not empty for a registered icon.
    std::vector<IconImage> images;
};

struct Registry
{
    // The modules are not owned: only their addresses are kept, so each must outlive its
    // registration. The order matters, as the first entry is the default instance handle.
    std::vector<std::pair<HINSTANCE, const ResourceModule*>> modules; // in registration order
    std::uintptr_t nextModule = 1;
    // Null means that no module was chosen, and AfxGetResourceHandle then falls back to the first
    // registered one.
    HINSTANCE resourceHandle = nullptr;

    // Owns the icons. The unique_ptr keeps an Icon at the same address while other entries come
    // and go.
    std::map<HICON, std::unique_ptr<Icon>> icons;
    // Maps module and id to a handle in icons. LoadIcon adds to both maps and
    // UnregisterResourceModule removes from both, so that no entry here names an icon that is
    // gone.
    std::map<std::pair<HINSTANCE, UINT>, HICON> sharedIcons;
    std::uintptr_t nextIcon = 1;
};

Registry& TheRegistry()
{
    // Built on first use, so that registrations made while the program starts
    // find it whatever the order of static initialisation, and never destroyed,
    // so that objects destroyed at exit may still call in.
    static Registry* const registry = new Registry;
    return *registry;
}

// Linear search; when an id occurs twice the first entry wins. The pointer returned points into
// the module's own table.
template <class T>
const T* FindById(const T* table, std::size_t count, UINT id)
{
    if (!table)
        return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].id == id)
            return &table[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// ICO files: a directory of images, each a BITMAPINFOHEADER (height doubled),
// a colour table for up to 8 bits a pixel, the XOR image and the 1-bit AND
// mask, rows bottom first, each row padded to 4 bytes.

std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Decodes one image of an ICO file into top-first rows. All sizes are checked before any pixel is
// read, and *out is written only on success.
bool DecodeIconImage(const std::uint8_t* data, std::size_t size, IconImage* out)
{
    constexpr std::size_t kHeaderSize = 40;
    if (size < kHeaderSize)
        return false;
    const std::uint32_t headerSize = ReadU32(data);
    const auto width = static_cast<std::int32_t>(ReadU32(data + 4));
    const auto doubledHeight = static_cast<std::int32_t>(ReadU32(data + 8));
    const std::uint16_t bitCount = ReadU16(data + 14);
    const std::uint32_t compression = ReadU32(data + 16);
    const std::uint32_t colorsUsed = ReadU32(data + 32);
    // A header longer than 40 bytes is accepted and its extra bytes are skipped through offset.
    // The upper bound also keeps size - offset below from wrapping.
    if (headerSize < kHeaderSize || headerSize > size)
        return false;
    // The stored height counts the XOR and AND images together, so a 32 × 32 icon says 64 and an
    // odd value cannot be halved. Negative heights are refused too. The limit of 256 a side keeps
    // the later products small, at most 65536 pixels.
    if (width < 1 || width > 256 || doubledHeight < 2 || doubledHeight > 512 || doubledHeight % 2)
        return false;
    if (compression != BI_RGB)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    const int height = doubledHeight / 2;

    std::size_t offset = headerSize;
    std::vector<std::uint32_t> palette;
    if (bitCount <= 8) {
        const std::uint32_t maxColors = 1u << bitCount;
        const std::uint32_t colors = colorsUsed ? colorsUsed : maxColors;
        // The first test limits colors to 256 before it is multiplied, so colors * 4 cannot
        // overflow.
        if (colors > maxColors || colors * 4 > size - offset)
            return false;
        // The table always gets its full length, 2, 16 or 256 entries, so no index that 1, 4 or 8
        // bits can form falls outside it.
        palette.resize(maxColors, 0); // indexes past a short table are black
        for (std::uint32_t i = 0; i < colors; ++i) {
            const std::uint8_t* q = data + offset + i * 4;
            // Colours are stored blue, green, red; the fourth byte of the entry is ignored.
            palette[i] = (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
        }
        offset += colors * 4;
    }
    // Rounds the row's bits up to whole 32-bit words: 17 pixels of 24 bits are 408 bits, (408 +
    // 31) / 32 = 13 words, so 52 bytes for 51 bytes of pixels.
    const std::size_t xorStride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::size_t andStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t xorSize = xorStride * static_cast<std::size_t>(height);
    const std::size_t andSize = andStride * static_cast<std::size_t>(height);
    // Each size is compared with what is left after the parts before it, rather than adding them
    // all up, so the subtractions cannot wrap. The mask must be present even for 32-bit images.
    if (offset > size || xorSize > size - offset || andSize > size - offset - xorSize)
        return false;
    const std::uint8_t* xorBits = data + offset;
    const std::uint8_t* andBits = xorBits + xorSize;

    IconImage image;
    image.width = width;
    image.height = height;
    image.bitCount = bitCount;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.color.resize(pixels);
    image.mask.resize(pixels);
    // A 32-bit image may leave its fourth bytes all 0. Taken as alpha that would make the whole
    // icon invisible, so alpha is kept only when some pixel has a non-zero value; otherwise the
    // AND mask decides.
    bool alphaUsed = false;
    std::vector<std::uint8_t> alpha(bitCount == 32 ? pixels : 0);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom first.
        const std::uint8_t* xorRow = xorBits + static_cast<std::size_t>(height - 1 - y) * xorStride;
        const std::uint8_t* andRow = andBits + static_cast<std::size_t>(height - 1 - y) * andStride;
        for (int x = 0; x < width; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            std::uint32_t c = 0;
            switch (bitCount) {
            case 1:
                // The leftmost pixel is in the highest bit: x = 10 reads byte 1 and shifts by 7 -
                // 2 = 5.
                c = palette[(xorRow[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // Two pixels share a byte, the even x in the high four bits and the odd x in the
                // low four.
                c = palette[(xorRow[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
                break;
            case 8:
                c = palette[xorRow[x]];
                break;
            case 24: {
                const std::uint8_t* q = xorRow + x * 3;
                c = (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
                break;
            }
            case 32: {
                const std::uint8_t* q = xorRow + x * 4;
                c = (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
                alpha[i] = q[3];
                alphaUsed = alphaUsed || q[3] != 0;
                break;
            }
            default:
                break;
            }
            image.color[i] = c;
            image.mask[i] = (andRow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    if (alphaUsed)
        image.alpha = std::move(alpha);
    *out = std::move(image);
    return true;
}

// Reads every image of an ICO file that we can read; false when there is none.
bool DecodeIconFile(const std::uint8_t* data, std::size_t size, std::vector<IconImage>* images)
{
    constexpr std::size_t kDirSize = 6;
    constexpr std::size_t kEntrySize = 16;
    if (!data || size < kDirSize)
        return false;
    // The directory starts with a zero word and the type, where 1 stands for icons; cursor files,
    // with type 2, are refused.
    if (ReadU16(data) != 0 || ReadU16(data + 2) != 1)
        return false;
    const std::size_t count = ReadU16(data + 4);
    // Dividing the remaining bytes by the entry size checks that the whole directory fits: a file
    // of 38 bytes has room for (38 - 6) / 16 = 2 entries.
    if (count == 0 || count > (size - kDirSize) / kEntrySize)
        return false;
    images->clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + kDirSize + i * kEntrySize;
        const std::uint32_t bytes = ReadU32(entry + 8);
        const std::uint32_t offset = ReadU32(entry + 12);
        // A bad entry loses only its own image; the others are still tried. Testing offset first
        // keeps size - offset from wrapping.
        if (offset > size || bytes > size - offset)
            continue;
        IconImage image;
        // Images we cannot read (compressed ones among them) are left out.
        if (DecodeIconImage(data + offset, bytes, &image))
            images->push_back(std::move(image));
    }
    return !images->empty();
}

// Picks the image with the lowest rank, judging each by its longer side. With sides 16, 32 and 48
// and a wanted size of 24, 32 wins over 48 by distance (8 against 24), and over 16 because larger
// images come before smaller ones.
const IconImage* ChooseImage(const Icon& icon, int size)
{
    const IconImage* best = nullptr;
    auto rank = [size](const IconImage& im) {
        const int side = std::max(im.width, im.height);
        // exact first, then the smallest larger, then the largest smaller
        const int group = side == size ? 0 : side > size ? 1 : 2;
        const int distance = group == 2 ? size - side : side - size;
        // Tuples compare from the left, so depth counts only between images of the same group and
        // distance; it is negated to put the deeper one first.
        return std::make_tuple(group, distance, -im.bitCount);
    };
    for (const IconImage& im : icon.images) {
        // The strict comparison keeps the earlier image of the file when two rank the same.
        if (!best || rank(im) < rank(*best))
            best = &im;
    }
    return best;
}

// Looks the handle up rather than casting it to a pointer, so an unknown or null handle gives
// nullptr. The result is valid until the icon's module is unregistered.
Icon* FindIcon(HICON hIcon)
{
    Registry& r = TheRegistry();
    const auto it = r.icons.find(hIcon);
    return it == r.icons.end() ? nullptr : it->second.get();
}

// The image's pixel at (x, y) as 0xAARRGGBB.
std::uint32_t ArgbAt(const IconImage& im, std::size_t i)
{
    // Alpha, where present, replaces the mask altogether. Without it a pixel is fully opaque or 0,
    // and the colour under a set mask bit is dropped.
    if (!im.alpha.empty())
        return (static_cast<std::uint32_t>(im.alpha[i]) << 24) | im.color[i];
    return im.mask[i] ? 0u : 0xFF000000u | im.color[i];
}

} // namespace

// ---------------------------------------------------------------------------
// Registry

HINSTANCE RegisterResourceModule(const ResourceModule& module)
{
    Registry& r = TheRegistry();
    // Handles are counter values, not addresses: 0x10000, then 0x20000 and so on. The counter
    // starts at 1 and only grows, so a handle is not null, and that of an unregistered module is
    // not given out again.
    const auto handle = reinterpret_cast<HINSTANCE>(r.nextModule++ << 16);
    r.modules.emplace_back(handle, &module);
    return handle;
}

// Also drops what hangs on the module: its choice as resource module and its loaded icons, whose
// HICONs are unknown from then on. Returns false, changing nothing, for an unknown handle.
bool UnregisterResourceModule(HINSTANCE hInstance)
{
    Registry& r = TheRegistry();
    const auto it =
        std::find_if(r.modules.begin(), r.modules.end(), [&](const auto& m) { return m.first == hInstance; });
    if (it == r.modules.end())
        return false;
    r.modules.erase(it);
    if (r.resourceHandle == hInstance)
        r.resourceHandle = nullptr;
    for (auto s = r.sharedIcons.begin(); s != r.sharedIcons.end();) {
        if (s->first.first == hInstance) {
            r.icons.erase(s->second);
            // erase returns the next entry; advancing the erased iterator instead would be
            // invalid. The icon goes first because s->second is needed to find it.
            s = r.sharedIcons.erase(s);
        } else {
            ++s;
        }
    }
    return true;
}

ResourceModuleRegistration::ResourceModuleRegistration(const ResourceModule& module)
    : m_hInstance(RegisterResourceModule(module))
{}

// May run while the program exits, which works because TheRegistry is never destroyed.
// Unregistering a handle that is already gone does nothing.
ResourceModuleRegistration::~ResourceModuleRegistration()
{
    UnregisterResourceModule(m_hInstance);
}

const ResourceModule* FindResourceModule(HINSTANCE hInstance)
{
    if (!hInstance)
        return nullptr;
    for (const auto& m : TheRegistry().modules) {
        if (m.first == hInstance)
            return m.second;
    }
    return nullptr;
}

// As with the lookups below, an unknown module and a missing id both give nullptr, and there is no
// fallback to another module.
const DialogResource* FindDialogResource(HINSTANCE hInstance, UINT nID)
{
    const ResourceModule* m = FindResourceModule(hInstance);
    return m ? FindById(m->dialogs, m->dialogCount, nID) : nullptr;
}

const StringResource* FindStringResource(HINSTANCE hInstance, UINT nID)
{
    const ResourceModule* m = FindResourceModule(hInstance);
    return m ? FindById(m->strings, m->stringCount, nID) : nullptr;
}

const DataResource* FindBitmapResource(HINSTANCE hInstance, UINT nID)
{
    const ResourceModule* m = FindResourceModule(hInstance);
    return m ? FindById(m->bitmaps, m->bitmapCount, nID) : nullptr;
}

const DataResource* FindIconResource(HINSTANCE hInstance, UINT nID)
{
    const ResourceModule* m = FindResourceModule(hInstance);
    return m ? FindById(m->icons, m->iconCount, nID) : nullptr;
}

const DataResource* FindPngResource(HINSTANCE hInstance, UINT nID)
{
    const ResourceModule* m = FindResourceModule(hInstance);
    return m ? FindById(m->pngs, m->pngCount, nID) : nullptr;
}

// Accepts an id packed into the pointer or text such as #101; other names are refused, as is id 0.
// The pointer must be tested first, since a packed id is not an address that can be read.
bool ResourceIdFromName(LPCTSTR name, UINT* id)
{
    if (IS_INTRESOURCE(name)) {
        *id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
        return *id != 0;
    }
    if (name[0] != '#' || name[1] == '\0')
        return false;
    UINT value = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<UINT>(*p - '0');
        // Checked after every digit, so value is at most 65535 before the next step and 65535 * 10
        // + 9 still fits a UINT.
        if (value > 0xFFFF)
            return false;
    }
    *id = value;
    return value != 0;
}

const DialogResource* FindDialogResource(UINT nID)
{
    return FindDialogResource(AfxGetResourceHandle(), nID);
}

// The caller gets the image at its own size, reported through width and height, which may differ
// from the size asked for; nothing is scaled. On failure the outputs are left alone.
bool GetIconImage(HICON hIcon, int size, std::vector<std::uint32_t>* argb, int* width, int* height)
{
    const Icon* icon = FindIcon(hIcon);
    if (!icon || !argb || !width || !height)
        return false;
    const IconImage* im = ChooseImage(*icon, size);
    if (!im)
        return false;
    argb->resize(im->color.size());
    for (std::size_t i = 0; i < im->color.size(); ++i)
        (*argb)[i] = ArgbAt(*im, i);
    *width = im->width;
    *height = im->height;
    return true;
}

int GetIconCount()
{
    return static_cast<int>(TheRegistry().icons.size());
}

} // namespace quillane::wnd

using quillane::wnd::TheRegistry;

// ---------------------------------------------------------------------------
// Module handles

HINSTANCE AfxGetInstanceHandle()
{
    // If the first module is unregistered, the next in order takes its place as the default.
    const auto& modules = TheRegistry().modules;
    return modules.empty() ? nullptr : modules.front().first;
}

HINSTANCE AfxGetResourceHandle()
{
    const HINSTANCE set = TheRegistry().resourceHandle;
    return set ? set : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    // An unknown handle is treated like null and restores the default, so a handle stored here
    // names a registered module.
    TheRegistry().resourceHandle = quillane::wnd::FindResourceModule(hInstResource) ? hInstResource : nullptr;
}

// ---------------------------------------------------------------------------
// Bitmaps and strings

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCTSTR lpBitmapName)
{
    UINT id = 0;
    if (!lpBitmapName || !quillane::wnd::ResourceIdFromName(lpBitmapName, &id))
        return nullptr;
    const quillane::wnd::DataResource* r = quillane::wnd::FindBitmapResource(hInstance, id);
    if (!r || !r->data)
        return nullptr;
    return quillane::gdi::CreateBitmapFromBmpFile(r->data, r->size);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    const HBITMAP hbm = ::LoadBitmap(AfxGetResourceHandle(), lpszResourceName);
    if (!hbm)
        return FALSE;
    // On success the CBitmap holds the handle; on failure it is still ours to delete.
    if (!Attach(hbm)) {
        // Already holding a bitmap: do not leak the new one.
        ::DeleteObject(hbm);
        return FALSE;
    }
    return TRUE;
}

int LoadString(HINSTANCE hInstance, UINT uID, LPTSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax <= 0)
        return 0;
    // From here on the buffer holds a terminated string even when the id is not found.
    lpBuffer[0] = '\0';
    const quillane::wnd::StringResource* s = quillane::wnd::FindStringResource(hInstance, uID);
    if (!s || !s->text)
        return 0;
    // One byte is kept for the terminator. For the three bytes of "aé" and a buffer of 3, n starts
    // at 2; byte 2 is the second half of é, so n drops to 1 and only "a" is copied.
    std::size_t n = std::min(std::strlen(s->text), static_cast<std::size_t>(cchBufferMax - 1));
    // Cut before a UTF-8 continuation byte, never inside a character.
    while (n > 0 && n < std::strlen(s->text) && (static_cast<unsigned char>(s->text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(lpBuffer, s->text, n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL CString::LoadString(UINT nID)
{
    const quillane::wnd::StringResource* s = quillane::wnd::FindStringResource(AfxGetResourceHandle(), nID);
    // An empty text counts as not found: the string is emptied and FALSE returned, so old contents
    // do not survive a failed load.
    if (!s || !s->text || s->text[0] == '\0') {
        Empty();
        return FALSE;
    }
    *this = s->text;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Icons

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName)
{
    UINT id = 0;
    if (!lpIconName || !quillane::wnd::ResourceIdFromName(lpIconName, &id))
        return nullptr;
    quillane::wnd::Registry& r = TheRegistry();
    // Loading the same id of the same module again returns the same handle without decoding.
    // Failures are not remembered and are tried anew each time.
    const auto shared = r.sharedIcons.find({hInstance, id});
    if (shared != r.sharedIcons.end())
        return shared->second;
    const quillane::wnd::DataResource* res = quillane::wnd::FindIconResource(hInstance, id);
    if (!res)
        return nullptr;
    auto icon = std::make_unique<quillane::wnd::Icon>();
    icon->module = hInstance;
    icon->id = id;
    if (!quillane::wnd::DecodeIconFile(static_cast<const std::uint8_t*>(res->data), res->size, &icon->images))
        return nullptr;
    // The number is taken only after decoding succeeded. Handles are 0x10, 0x20 and so on, and are
    // not reused.
    const auto handle = reinterpret_cast<HICON>(r.nextIcon++ << 4);
    r.icons.emplace(handle, std::move(icon));
    r.sharedIcons.emplace(std::make_pair(hInstance, id), handle);
    return handle;
}

BOOL DestroyIcon(HICON hIcon)
{
    // The icon stays loaded, because LoadIcon hands the same handle to every caller and others may
    // still use it. It is freed when its module is unregistered.
    return quillane::wnd::FindIcon(hIcon) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT /*istepIfAniCur*/,
                HBRUSH /*hbrFlickerFreeDraw*/, UINT diFlags)
{
    using quillane::wnd::IconImage;
    const quillane::wnd::Icon* icon = quillane::wnd::FindIcon(hIcon);
    if (!icon || cxWidth < 0 || cyWidth < 0 || (diFlags & DI_NORMAL) == 0)
        return FALSE;
    // Only the width chooses the image, and a width of 0 looks for 32 even when the image is then
    // drawn at its own size.
    const int wanted = cxWidth ? cxWidth : quillane::wnd::kIconSize;
    const IconImage* im = quillane::wnd::ChooseImage(*icon, wanted);
    if (!im)
        return FALSE;
    const bool defaultSize = (diFlags & DI_DEFAULTSIZE) != 0;
    // A given size wins, then 32 if DI_DEFAULTSIZE is set, then the chosen image's own size. Width
    // and height are settled separately.
    const int cx = cxWidth ? cxWidth : defaultSize ? quillane::wnd::kIconSize : im->width;
    const int cy = cyWidth ? cyWidth : defaultSize ? quillane::wnd::kIconSize : im->height;
    // At most 2^24 pixels, such as 4096 × 4096, as two buffers of 4 bytes a pixel follow. The
    // product is taken in 64 bits because it could overflow an int.
    if (static_cast<std::int64_t>(cx) * cy > std::int64_t{1} << 24)
        return FALSE;

    // The image scaled to cx × cy by nearest pixel, as an AND picture (white
    // where transparent, black elsewhere) and an XOR picture.
    const std::size_t pixels = static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy);
    std::vector<std::uint32_t> andBits(pixels);
    std::vector<std::uint32_t> xorBits(pixels);
    for (int y = 0; y < cy; ++y) {
        // Rounds down, so sy stays below the image's height: from 32 rows to 16, row 5 reads row
        // 10; from 16 to 32 it reads row 2.
        const int sy = static_cast<int>(static_cast<std::int64_t>(y) * im->height / cy);
        for (int x = 0; x < cx; ++x) {
            const int sx = static_cast<int>(static_cast<std::int64_t>(x) * im->width / cx);
            const std::size_t s =
                static_cast<std::size_t>(sy) * static_cast<std::size_t>(im->width) + static_cast<std::size_t>(sx);
            const std::size_t d =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(cx) + static_cast<std::size_t>(x);
            bool transparent = im->mask[s] != 0;
            // Without alpha the colour is kept even where the mask is set; XORed onto the
            // untouched background it inverts it, as classic icons expect.
            std::uint32_t color = im->color[s];
            if (!im->alpha.empty()) {
                // No blending here: a pixel is either drawn or left out.
                transparent = im->alpha[s] < 0x80;
                // A left-out pixel must be 0 here, or the XOR step would change the background it
                // should leave alone.
                color = transparent ? 0 : color;
            }
            andBits[d] = transparent ? 0x00FFFFFFu : 0u;
            xorBits[d] = color;
        }
    }

    const HDC mem = CreateCompatibleDC(hdc);
    if (!mem)
        return FALSE;
    const HBITMAP andBitmap = CreateBitmap(cx, cy, 1, 32, andBits.data());
    const HBITMAP xorBitmap = CreateBitmap(cx, cy, 1, 32, xorBits.data());
    BOOL ok = andBitmap && xorBitmap;
    if (ok) {
        // Only this first call returns the DC's original bitmap; the next SelectObject returns
        // andBitmap, so its result is not kept.
        const HGDIOBJ old = SelectObject(mem, andBitmap);
        // The mask goes first: AND with black clears the pixels to be drawn and AND with white
        // keeps the rest. XOR then puts the colours onto the cleared pixels. Each BitBlt stands
        // before && ok, so the second still runs if the first failed.
        if (diFlags & DI_MASK)
            ok = BitBlt(hdc, xLeft, yTop, cx, cy, mem, 0, 0, SRCAND) && ok;
        SelectObject(mem, xorBitmap);
        if (diFlags & DI_IMAGE)
            ok = BitBlt(hdc, xLeft, yTop, cx, cy, mem, 0, 0, SRCINVERT) && ok;
        // Puts the original bitmap back, since a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(mem, old);
    }
    DeleteDC(mem);
    if (andBitmap)
        DeleteObject(andBitmap);
    if (xorBitmap)
        DeleteObject(xorBitmap);
    return ok ? TRUE : FALSE;
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    // With zero sizes and DI_DEFAULTSIZE the icon is drawn at 32 × 32, whatever the size of its
    // images.
    return DrawIconEx(hDC, x, y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
