// The resource layer: modules, strings, bitmaps and icons loaded from modules
// that the tests register, malformed data, and the fixture script that the
// build compiles into this program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "afxstr.h"
#include "gdiplatform.h"
#include "resources.h"
#include "ResourcesFixture.h"

#include "TargetIds.h"
#include "includes/option/OptionIds.h"

// Defined by the sources that quillane_rc generates from ResourcesFixture.rc
// and includes/IncludesFixture.rc.
extern const quillane::wnd::ResourceModule kTestResourceFixture;
// A const at namespace scope is local to its own source file by default, so the generated
// definitions need external linkage for these two declarations to link.
extern const quillane::wnd::ResourceModule kIncludesFixture;

using quillane::wnd::DataResource;
using quillane::wnd::DialogItemResource;
using quillane::wnd::DialogResource;
using quillane::wnd::GetIconCount;
using quillane::wnd::GetIconImage;
using quillane::wnd::RegisterResourceModule;
using quillane::wnd::ResourceModule;
using quillane::wnd::StringResource;
using quillane::wnd::UnregisterResourceModule;

namespace {

// Stores the low 16 bits of v, low byte first, and drops the rest. The string must already reach
// at + 2, since indexing does not grow it.
void Put16(std::string& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Same byte order as Put16 over four bytes: 0x00012345 is stored as 45 23 01 00. The tests also
// use it to overwrite header fields in finished files.
void Put32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Append32(std::string& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    // The size is read again after the resize, so size - 4 is where the four new bytes begin.
    Put32(b, b.size() - 4, v);
}

// A 24-bit bottom-up BMP file whose pixel (x, y) is color(x, y) (0x00RRGGBB).
std::string MakeBmp(int width, int height, const std::function<std::uint32_t(int, int)>& color)
{
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes and gets 16, while
    // a width of 4 needs 12 and stays at 12.
    const int stride = (width * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header. Filling with zeros also sets the
    // fields not written below, among them the compression field (0, uncompressed) and the row
    // padding.
    std::string b(54 + static_cast<std::size_t>(stride) * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    // Offset 10 holds the start of the pixel data, which follows the headers directly because a
    // 24-bit image has no colour table here.
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    // A positive height means that the rows are stored bottom-up, which the row arithmetic in the
    // loop has to match.
    Put32(b, 22, static_cast<std::uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = color(x, y);
            // Row 0 of the picture goes last in the file. In a 5 x 3 bitmap with a stride of 16,
            // pixel (0, 0) lands at 54 + 2 * 16 = 86 and pixel (0, 2) at 54.
            const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * stride + x * 3;
            // The bytes go in as blue, green, red, the reverse of how 0x00RRGGBB reads.
            b[at] = static_cast<char>(c & 0xFF);
            b[at + 1] = static_cast<char>((c >> 8) & 0xFF);
            b[at + 2] = static_cast<char>((c >> 16) & 0xFF);
        }
    }
    return b;
}

// One image of an ICO file. For up to 8 bits a pixel, value(x, y) is a palette
// index; for 24 bits 0x00RRGGBB; for 32 bits 0xAARRGGBB.
struct IcoImage
{
    int width;
    // Height of the picture alone. MakeIcoImage doubles it for the header.
    int height;
    // 1, 4 and 8 have their own packing in MakeIcoImage; other values are written as bpp / 8 whole
    // bytes a pixel, which suits 24 and 32.
    int bpp;
    // Called once for each pixel, as is transparent, so both must be set: calling an empty
    // std::function throws.
    std::function<std::uint32_t(int, int)> value;
    std::function<bool(int, int)> transparent; // the AND mask bit
    // Left empty for 24 and 32 bits. It may be shorter than the depth allows, in which case pixel
    // values can point past its end.
    std::vector<std::uint32_t> palette;        // 0x00RRGGBB
};

// Lays out one image as a 40-byte header, the colour table, the colour rows (XOR bits) and the
// mask rows (AND bits). Both sets of rows are stored bottom-up.
std::string MakeIcoImage(const IcoImage& im)
{
    std::string b(40, '\0');
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<std::uint32_t>(im.width));
    // An icon's header counts the colour rows and the mask rows together, so a 16 x 16 image says
    // 32 here.
    Put32(b, 8, static_cast<std::uint32_t>(im.height * 2));
    Put16(b, 12, 1);
    Put16(b, 14, static_cast<std::uint32_t>(im.bpp));
    // The number of colours in the table. It has to equal the entries appended below, because the
    // pixel data starts right after them.
    Put32(b, 32, static_cast<std::uint32_t>(im.palette.size()));
    for (const std::uint32_t c : im.palette)
        Append32(b, c);
    // Rows are rounded up to whole 32-bit words. For a width of 9 this gives 4 bytes at 1 bit, 8
    // at 4 bits, 12 at 8 bits, 28 at 24 bits and 36 at 32 bits.
    const std::size_t xorStride = ((static_cast<std::size_t>(im.width) * im.bpp + 31) / 32) * 4;
    // The mask has one bit a pixel whatever the colour depth, so a width of 9 takes 4 bytes and a
    // width of 48 takes 8.
    const std::size_t andStride = ((static_cast<std::size_t>(im.width) + 31) / 32) * 4;
    std::string xorBits(xorStride * im.height, '\0');
    std::string andBits(andStride * im.height, '\0');
    for (int y = 0; y < im.height; ++y) {
        const std::size_t xr = static_cast<std::size_t>(im.height - 1 - y) * xorStride;
        const std::size_t ar = static_cast<std::size_t>(im.height - 1 - y) * andStride;
        for (int x = 0; x < im.width; ++x) {
            const std::uint32_t v = im.value(x, y);
            switch (im.bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 goes to byte 1, bit 6. The bits are
                // OR-ed in because eight pixels share a byte.
                xorBits[xr + x / 8] = static_cast<char>(xorBits[xr + x / 8] | ((v & 1) << (7 - x % 8)));
                break;
            case 4:
                // Even x takes the high half of the byte and odd x the low half.
                xorBits[xr + x / 2] = static_cast<char>(xorBits[xr + x / 2] | ((v & 0xF) << (x % 2 ? 0 : 4)));
                break;
            case 8:
                xorBits[xr + x] = static_cast<char>(v);
                break;
            default:
                // Low byte first: blue, green, red, and for 32 bits the alpha byte after them. At
                // 24 bits the top byte of the value is dropped.
                for (int i = 0; i < im.bpp / 8; ++i)
                    xorBits[xr + static_cast<std::size_t>(x) * (im.bpp / 8) + i] =
                        static_cast<char>((v >> (8 * i)) & 0xFF);
            }
            if (im.transparent(x, y))
                andBits[ar + x / 8] = static_cast<char>(andBits[ar + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return b + xorBits + andBits;
}

// Builds the file front to back: a 6-byte directory header, 16 bytes for each image's entry, then
// the image data in the same order. The first image of a one-image file therefore starts at 22.
std::string MakeIco(const std::vector<IcoImage>& images)
{
    std::string b(6 + 16 * images.size(), '\0');
    // Type 1 marks an icon file; 2 would be a cursor.
    Put16(b, 2, 1);
    Put16(b, 4, static_cast<std::uint32_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string data = MakeIcoImage(images[i]);
        const std::size_t entry = 6 + 16 * i;
        // The directory has one byte for each dimension, so a 256 would be stored as 0, which is
        // how the format writes that size.
        b[entry] = static_cast<char>(images[i].width & 0xFF);
        b[entry + 1] = static_cast<char>(images[i].height & 0xFF);
        Put16(b, entry + 4, 1);
        Put16(b, entry + 6, static_cast<std::uint32_t>(images[i].bpp));
        Put32(b, entry + 8, static_cast<std::uint32_t>(data.size()));
        // The current end of the string is where this image's data will start, so the offset must
        // be stored before the data is appended.
        Put32(b, entry + 12, static_cast<std::uint32_t>(b.size()));
        b += data;
    }
    return b;
}

// A plain picture: colour by position, transparent in the top-left triangle,
// and one pixel that inverts what lies below (mask 1 with a colour).
std::uint32_t PatternColor(int x, int y)
{
    // Red follows x and green follows y, so a shifted or mirrored picture shows up in comparisons.
    // Pixel (31, 31) is 0xD99B40. Red outgrows its byte from x = 37 on, so exact comparisons have
    // to stay below that.
    return (static_cast<std::uint32_t>(x * 7) << 16) | (static_cast<std::uint32_t>(y * 5) << 8) | 0x40;
}

bool PatternTransparent(int x, int y)
{
    // The second condition is the inverting pixel, placed well away from the triangle. Its colour
    // is 0x463C40.
    return x + y < 4 || (x == 10 && y == 12);
}

// The colour is 0 under the triangle, so the XOR step leaves the destination there untouched. With
// 32 bits and sizes up to 37 the top byte stays 0, which makes an image without alpha.
IcoImage TrueColorImage(int size, int bpp = 24)
{
    return {size,
            size,
            bpp,
            [](int x, int y) {
                // The inverting pixel keeps a colour under its mask bit.
                return x + y < 4 ? 0u : PatternColor(x, y);
            },
            PatternTransparent,
            {}};
}

// What an icon's pixel turns a destination pixel into: AND with the mask, then XOR.
std::uint32_t Composite(std::uint32_t dst, bool transparent, std::uint32_t color)
{
    // Three outcomes: mask 0 gives the colour, mask 1 with colour 0 keeps dst, and mask 1 with
    // another colour gives dst XOR colour. The top byte is cut off to match Canvas::At.
    return ((transparent ? dst : 0u) ^ color) & 0x00FFFFFF;
}

// Fixture for the tests below. It keeps the memory behind the modules they register, and checks
// after each test that the numbers of GDI objects and icons are back where they started.
class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counts are compared with this starting point and not with zero, so objects that
        // exist before the test do not make it fail.
        m_counts = quillane::gdi::GetObjectCounts();
        m_icons = GetIconCount();
    }

    void TearDown() override
    {
        // Must come before the counts are compared, as unregistering a module also releases its
        // shared icons. Some tests have already unregistered a handle; the second call then
        // returns FALSE, which is ignored here.
        for (const HINSTANCE h : m_registered)
            UnregisterResourceModule(h);
        const quillane::gdi::ObjectCounts now = quillane::gdi::GetObjectCounts();
        EXPECT_EQ(now.bitmaps, m_counts.bitmaps);
        EXPECT_EQ(now.dcs, m_counts.dcs);
        EXPECT_EQ(now.Total(), m_counts.Total());
        EXPECT_EQ(GetIconCount(), m_icons);
    }

    // Owns what a ResourceModule only points to. It has to outlive the registration, and it does:
    // TearDown unregisters the modules before the fixture's members are destroyed.
    struct ModuleData
    {
        // A list, because the resource entries hold pointers into these strings. A growing vector
        // would move its strings, and a short string keeps its characters inside the object, so
        // such a pointer would dangle.
        std::list<std::string> blobs;
        std::vector<DataResource> bitmaps;
        std::vector<DataResource> icons;
        std::vector<StringResource> strings;
        std::vector<DialogResource> dialogs;
        ResourceModule module{};
    };

    // What a test hands to MakeModule. The tests fill it by position, so the order of the members
    // (bitmaps, icons, strings, dialogs) matters.
    struct Contents
    {
        std::vector<std::pair<UINT, std::string>> bitmaps;
        std::vector<std::pair<UINT, std::string>> icons;
        std::vector<StringResource> strings;
        std::vector<DialogResource> dialogs;
    };

    // Registers a module and notes the handle for TearDown. The module and its tables must stay
    // alive until then, which holds for the ones compiled into the program and for those that
    // MakeModule stores.
    HINSTANCE Register(const ResourceModule& module)
    {
        const HINSTANCE h = RegisterResourceModule(module);
        m_registered.push_back(h);
        return h;
    }

    // Copies the contents into a ModuleData on the heap, points a ResourceModule at the copies and
    // registers it. Bytes are copied as given, so malformed data gets through to the loaders.
    HINSTANCE MakeModule(const Contents& c)
    {
        auto data = std::make_unique<ModuleData>();
        for (const auto& [id, bytes] : c.bitmaps) {
            data->blobs.push_back(bytes);
            // The pointer is taken from the stored copy and not from bytes, which belongs to the
            // caller.
            data->bitmaps.push_back({id, data->blobs.back().data(), data->blobs.back().size()});
        }
        for (const auto& [id, bytes] : c.icons) {
            data->blobs.push_back(bytes);
            data->icons.push_back({id, data->blobs.back().data(), data->blobs.back().size()});
        }
        data->strings = c.strings;
        data->dialogs = c.dialogs;
        // The table pointers are taken after the vectors are complete, since a later push_back
        // could move their storage.
        data->module = {"test",
                        data->dialogs.data(),
                        data->dialogs.size(),
                        data->strings.data(),
                        data->strings.size(),
                        data->bitmaps.data(),
                        data->bitmaps.size(),
                        data->icons.data(),
                        data->icons.size()};
        const HINSTANCE h = Register(data->module);
        // Moving the unique_ptr leaves the ModuleData at the same address, so the registered
        // pointers remain valid even when m_modules grows.
        m_modules.push_back(std::move(data));
        return h;
    }

    HINSTANCE IconModule(UINT id, const std::string& ico) { return MakeModule({{}, {{id, ico}}, {}, {}}); }

    // A memory context holding a w × h colour bitmap filled with colour.
    struct Canvas
    {
        Canvas(int w, int h, std::uint32_t color)
        {
            // 32 bits a pixel, so that a pixel can be read and written as one 32-bit number
            // through PixelAccess.
            bitmap = CreateBitmap(w, h, 1, 32, nullptr);
            dc = CreateCompatibleDC(nullptr);
            old = SelectObject(dc, bitmap);
            EXPECT_TRUE(quillane::gdi::AccessBitmapPixels(bitmap, &pixels));
            // Filled row by row because the stride, counted in pixels, may be larger than the
            // width.
            for (int y = 0; y < pixels.height; ++y)
                std::fill_n(pixels.bits + static_cast<std::size_t>(y) * pixels.stride, pixels.width, color);
        }
        ~Canvas()
        {
            // The bitmap has to be taken out of the context before it is deleted: GDI does not
            // delete a bitmap that is still selected. Otherwise the counts in TearDown would be
            // off.
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
        std::uint32_t At(int x, int y) const
        {
            // The top byte carries no colour, so it is removed before the comparison.
            return pixels.bits[static_cast<std::size_t>(y) * pixels.stride + x] & 0x00FFFFFF;
        }
        HBITMAP bitmap;
        HDC dc;
        HGDIOBJ old;
        // A direct view of the bitmap's memory, fetched once. At sees what DrawIcon has drawn
        // since then, but the view is valid only while the bitmap exists.
        quillane::gdi::PixelAccess pixels;
    };

    quillane::gdi::ObjectCounts m_counts;
    int m_icons = 0;
    std::vector<HINSTANCE> m_registered;
    std::vector<std::unique_ptr<ModuleData>> m_modules;
};

// ---------------------------------------------------------------------------
// Modules

TEST_F(ResourceTest, ModulesAreFoundByHandleUntilUnregistered)
{
    // Null when nothing has been registered yet. The expectations below depend on this, as other
    // modules may be present in the same process.
    const HINSTANCE before = AfxGetInstanceHandle();
    const DialogResource dialog{7, "Seven", 0, 0, 0, 0, 10, 10, 0, "", 400, 0, 1, false, nullptr, 0};
    const HINSTANCE a = MakeModule({{}, {}, {}, {dialog}});
    const HINSTANCE b = MakeModule({});
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // The program's own module is the first one registered.
    EXPECT_EQ(AfxGetInstanceHandle(), before ? before : a);
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());

    ASSERT_NE(quillane::wnd::FindDialogResource(a, 7), nullptr);
    EXPECT_STREQ(quillane::wnd::FindDialogResource(a, 7)->caption, "Seven");
    EXPECT_EQ(quillane::wnd::FindDialogResource(a, 8), nullptr);
    EXPECT_EQ(quillane::wnd::FindDialogResource(b, 7), nullptr);
    EXPECT_EQ(quillane::wnd::FindDialogResource(nullptr, 7), nullptr);

    AfxSetResourceHandle(a);
    EXPECT_EQ(AfxGetResourceHandle(), a);
    // The version without a handle searches the current resource module. Comparing addresses shows
    // that both find the same entry and not merely equal ones.
    EXPECT_EQ(quillane::wnd::FindDialogResource(7), quillane::wnd::FindDialogResource(a, 7));

    EXPECT_TRUE(UnregisterResourceModule(a));
    EXPECT_FALSE(UnregisterResourceModule(a));
    EXPECT_EQ(quillane::wnd::FindResourceModule(a), nullptr);
    EXPECT_EQ(quillane::wnd::FindDialogResource(a, 7), nullptr);
    // The resource handle falls back to the program's module.
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    // Only if a was the program's own module does its removal hand that role on, here to b, the
    // one still registered.
    if (!before) {
        EXPECT_EQ(AfxGetInstanceHandle(), b);
    }

    // A handle that names no module is not taken as the resource handle.
    AfxSetResourceHandle(a);
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

// ---------------------------------------------------------------------------
// Strings

struct LoadStringCase
{
    UINT id;
    int bufferSize;
    const char* expected;
    // The bytes copied, without the terminator. It is 0 for an empty string as well as for a
    // missing one.
    int result;
};

TEST_F(ResourceTest, LoadStringCopiesWhatFitsAndTerminates)
{
    // String 2 is 7 bytes of UTF-8 with two characters of 2 bytes. The literal is split before the
    // last letter because e is a hex digit and would be read as part of \x9F.
    const HINSTANCE h = MakeModule({{},
                                    {},
                                    {{1, "Hello"},
                                     {2, "Gr\xC3\xBC\xC3\x9F"
                                         "e"},
                                     {3, ""}},
                                    {}});
    // The buffer size includes the terminator. For string 2 a size of 4 leaves room for 3 bytes,
    // the third being half a character, so the text is cut back to 2. A size of 5 has room for the
    // whole character and gives 4.
    const LoadStringCase cases[] = {
        {1, 64, "Hello", 5},
        {1, 6, "Hello", 5},
        {1, 5, "Hell", 4},
        {1, 1, "", 0},
        {2, 64,
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         7},
        {2, 4, "Gr", 2}, // never half a character
        {2, 5, "Gr\xC3\xBC", 4},
        {3, 64, "", 0},
        {99, 64, "", 0},
    };
    for (const LoadStringCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", buffer " << c.bufferSize);
        char buffer[64];
        // A known filler, so that bytes written after the terminator can be noticed.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(h, c.id, buffer, c.bufferSize), c.result);
        EXPECT_STREQ(buffer, c.expected);
        // Looks at the byte after the terminator if that is still inside the given size, otherwise
        // at the last byte of the array. With size 64 and result 5 it is byte 6; with size 5 and
        // result 4 it is byte 63.
        EXPECT_EQ(buffer[c.result + 1 < c.bufferSize ? c.result + 1 : 63], 'x') << "wrote past the text";
    }
    // With a size of 0 there is no room even for a terminator, so the buffer must stay as it was.
    char buffer[4] = "abc";
    EXPECT_EQ(LoadString(h, 1, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(LoadString(h, 1, nullptr, 10), 0);
    EXPECT_EQ(LoadString(nullptr, 1, buffer, 4), 0);
}

TEST_F(ResourceTest, CStringLoadStringReadsTheResourceModule)
{
    const HINSTANCE h = MakeModule({{}, {}, {{101, "&About QuillaneDemo..."}, {102, ""}}, {}});
    AfxSetResourceHandle(h);
    CString s("old");
    EXPECT_TRUE(s.LoadString(101));
    EXPECT_STREQ(static_cast<LPCTSTR>(s), "&About QuillaneDemo...");
    // A failed load empties the string and does not keep the old text.
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_TRUE(s.IsEmpty());
    s = "old";
    // An empty resource string counts as a failure too, so the return value does not tell it apart
    // from a missing one.
    EXPECT_FALSE(s.LoadString(102));
    EXPECT_TRUE(s.IsEmpty());
}

// ---------------------------------------------------------------------------
// Bitmaps

TEST_F(ResourceTest, LoadBitmapGivesAFreshColourBitmapEachCall)
{
    // Red grows with x and blue with y, so the fifteen pixels all differ. The width of 5 also
    // gives each row one byte of padding, which the loader has to skip.
    auto color = [](int x, int y) { return static_cast<std::uint32_t>(0x102030 + x * 0x010000 + y); };
    const HINSTANCE h = MakeModule({{{129, MakeBmp(5, 3, color)}}, {}, {}, {}});

    const HBITMAP a = LoadBitmap(h, MAKEINTRESOURCE(129));
    // "#129" is the text form of the same number and must find the same resource.
    const HBITMAP b = LoadBitmap(h, "#129");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    BITMAP bm{};
    ASSERT_EQ(GetObject(a, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    // The file has 24 bits a pixel, but the loaded bitmap has 32.
    EXPECT_EQ(bm.bmBitsPixel, 32);
    quillane::gdi::PixelAccess px;
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(a, &px));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(px.bits[y * px.stride + x] & 0x00FFFFFF, color(x, y)) << x << "," << y;
    }
    // The caller owns each loaded bitmap. Without these calls the count in TearDown would be two
    // too high.
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
}

TEST_F(ResourceTest, LoadBitmapFailsForMissingOrMalformedBitmaps)
{
    // 102 bytes: 54 of headers and 4 rows of 12. Cut to 60, the headers are whole but only 6 pixel
    // bytes remain; cut to 20, the info header itself is incomplete.
    const std::string good = MakeBmp(4, 4, [](int, int) { return 0x123456u; });
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string wideHeader = good;
    Put32(wideHeader, 18, 1u << 20); // far more pixels than the data holds
    const HINSTANCE h = MakeModule(
        {{{1, good.substr(0, 60)}, {2, badMagic}, {3, ""}, {4, wideHeader}, {5, good.substr(0, 20)}}, {}, {}, {}});
    // Id 6 is not in the module, so the missing case runs through the same check.
    for (UINT id : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LoadBitmap(h, MAKEINTRESOURCE(id)), nullptr);
    }
    // The bitmap here is well formed, so the failures below come from the module handle or the
    // name and not from the data.
    const HINSTANCE withGood = MakeModule({{{7, good}}, {}, {}, {}});
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(7)), nullptr);
    EXPECT_EQ(LoadBitmap(withGood, nullptr), nullptr);
    EXPECT_EQ(LoadBitmap(withGood, "name"), nullptr);
    EXPECT_EQ(LoadBitmap(withGood, "#"), nullptr);
    EXPECT_EQ(LoadBitmap(withGood, "#7x"), nullptr);
}

TEST_F(ResourceTest, CBitmapLoadBitmapAttachesOnce)
{
    const HINSTANCE h = MakeModule({{{130, MakeBmp(2, 2, [](int, int) { return 0u; })}}, {}, {}, {}});
    AfxSetResourceHandle(h);
    {
        CBitmap bitmap;
        // A failed load leaves the object unattached, which is why the next load can still
        // succeed.
        EXPECT_FALSE(bitmap.LoadBitmap(131));
        EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
        EXPECT_TRUE(bitmap.LoadBitmap(130));
        const HGDIOBJ held = bitmap.GetSafeHandle();
        EXPECT_NE(held, nullptr);
        // A second load keeps the first bitmap and leaks nothing.
        EXPECT_FALSE(bitmap.LoadBitmap(130));
        EXPECT_EQ(bitmap.GetSafeHandle(), held);
        // The count is taken while the object is alive. Its destructor must delete the bitmap at
        // the end of the block for TearDown to find the starting count again.
        EXPECT_EQ(quillane::gdi::GetObjectCounts().bitmaps, m_counts.bitmaps + 1);
    }
}

// ---------------------------------------------------------------------------
// Icons

struct DepthCase
{
    const char* name;
    IcoImage image;
    // The result expected of GetIconImage: 0 where the mask is set and full alpha elsewhere,
    // except for the image with its own alpha.
    std::function<std::uint32_t(int, int)> expected; // 0xAARRGGBB
};

TEST_F(ResourceTest, LoadIconDecodesEveryDepth)
{
    const std::vector<std::uint32_t> palette16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // The multiplication comes before the XOR: entry 1 is 0x010101 ^ 0x00A000 = 0x01A101. The
    // cases use indices up to 8 * 25 + 4 = 204, so they stay inside the table.
    std::vector<std::uint32_t> palette256(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        palette256[i] = i * 0x010101u ^ 0x00A000u;
    // Odd widths put padding at the end of every row.
    auto mask = [](int x, int y) { return (x + 2 * y) % 5 == 0; };
    auto opaque = [](std::uint32_t rgb) { return 0xFF000000u | rgb; };
    const DepthCase cases[] = {
        {"1 bit",
         {9, 5, 1, [](int x, int y) { return static_cast<std::uint32_t>((x ^ y) & 1); }, mask, {0x000000, 0xFFFFFF}},
         [&](int x, int y) { return mask(x, y) ? 0u : opaque(((x ^ y) & 1) ? 0xFFFFFF : 0); }},
        {"4 bits",
         {9, 5, 4, [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 16); }, mask, palette16},
         [&](int x, int y) { return mask(x, y) ? 0u : opaque(palette16[(x + y) % 16]); }},
        {"8 bits",
         {9, 5, 8, [](int x, int y) { return static_cast<std::uint32_t>(x * 25 + y); }, mask, palette256},
         [&](int x, int y) { return mask(x, y) ? 0u : opaque(palette256[x * 25 + y]); }},
        {"8 bits, short colour table",
         {9, 5, 8, [](int x, int) { return static_cast<std::uint32_t>(x); }, mask, {0x112233, 0x445566}},
         [&](int x, int y) {
             // The table has two colours, while the pixels run from 0 to 8. An index past its end
             // must come out as opaque black.
             return mask(x, y) ? 0u : opaque(x == 0 ? 0x112233 : x == 1 ? 0x445566 : 0);
         }},
        {"24 bits",
         {9, 5, 24, [](int x, int y) { return PatternColor(x, y); }, mask, {}},
         [&](int x, int y) { return mask(x, y) ? 0u : opaque(PatternColor(x, y)); }},
        {"32 bits without alpha",
         {9, 5, 32, [](int x, int y) { return PatternColor(x, y); }, mask, {}},
         [&](int x, int y) { return mask(x, y) ? 0u : opaque(PatternColor(x, y)); }},
        {"32 bits with alpha",
         {9,
          5,
          32,
          [](int x, int y) { return (static_cast<std::uint32_t>(x * 28) << 24) | PatternColor(x, y); },
          mask,
          {}},
         [&](int x, int y) { return (static_cast<std::uint32_t>(x * 28) << 24) | PatternColor(x, y); }},
    };
    // Each case gets a module and an id of its own, so no icon from an earlier case can be
    // returned in its place.
    UINT id = 1;
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HINSTANCE h = IconModule(id, MakeIco({c.image}));
        const HICON icon = LoadIcon(h, MAKEINTRESOURCE(id));
        ++id;
        ASSERT_NE(icon, nullptr);
        std::vector<std::uint32_t> argb;
        int w = 0;
        int hgt = 0;
        // The image with alpha must keep its own values and ignore the mask: (5, 0) is masked but
        // still has alpha 140. Its column 0 has alpha 0 and keeps its colour, so alpha is judged
        // for the whole image and not pixel by pixel.
        ASSERT_TRUE(GetIconImage(icon, 9, &argb, &w, &hgt));
        ASSERT_EQ(w, 9);
        ASSERT_EQ(hgt, 5);
        for (int y = 0; y < 5; ++y) {
            // The returned pixels are packed without row padding, so the index is y times the
            // width plus x.
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(argb[y * 9 + x], c.expected(x, y)) << x << "," << y;
        }
    }
}

TEST_F(ResourceTest, LoadIconIsSharedAndKeepsEverySize)
{
    const std::string ico =
        MakeIco({TrueColorImage(16), TrueColorImage(32, 24), TrueColorImage(32, 32), TrueColorImage(48)});
    const HINSTANCE h = IconModule(128, ico);
    // The same bytes and id in another module must give a different icon, since sharing is per
    // module.
    const HINSTANCE other = IconModule(128, ico);
    const HICON icon = LoadIcon(h, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(h, MAKEINTRESOURCE(128)), icon);
    EXPECT_EQ(LoadIcon(h, "#128"), icon);
    // Three loads of the same resource by number and by text add one icon.
    EXPECT_EQ(GetIconCount(), m_icons + 1);
    const HICON second = LoadIcon(other, MAKEINTRESOURCE(128));
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, icon);

    struct
    {
        int asked;
        int got;
    } sizes[] = {{16, 16}, {32, 32}, {24, 32}, {40, 48}, {64, 48}, {1, 16}};
    // 24 lies as far from 16 as from 32, and 40 as far from 32 as from 48; both must get the
    // larger image. Sizes outside the range get the smallest or the largest one.
    for (const auto& s : sizes) {
        std::vector<std::uint32_t> argb;
        int w = 0;
        int hgt = 0;
        ASSERT_TRUE(GetIconImage(icon, s.asked, &argb, &w, &hgt));
        EXPECT_EQ(w, s.got) << "asked " << s.asked;
        EXPECT_EQ(hgt, s.got);
        EXPECT_EQ(argb.size(), static_cast<std::size_t>(s.got * s.got));
    }
    std::vector<std::uint32_t> argb;
    int w = 0;
    EXPECT_FALSE(GetIconImage(icon, 32, nullptr, &w, &w));
    EXPECT_FALSE(GetIconImage(nullptr, 32, &argb, &w, &w));
}

TEST_F(ResourceTest, MissingIconsLoadAsNull)
{
    const HINSTANCE h = IconModule(5, MakeIco({TrueColorImage(16)}));
    EXPECT_EQ(LoadIcon(h, MAKEINTRESOURCE(6)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(5)), nullptr);
    EXPECT_EQ(LoadIcon(h, nullptr), nullptr);
    EXPECT_EQ(LoadIcon(h, "five"), nullptr);
    EXPECT_EQ(LoadIcon(h, "#0"), nullptr);
    // None of the failed loads may leave an icon behind.
    EXPECT_EQ(GetIconCount(), m_icons);
}

struct MalformedIcon
{
    const char* name;
    // Changes a copy of a good file in place; it may also shorten it.
    std::function<void(std::string&)> spoil;
};

TEST_F(ResourceTest, MalformedIconsLoadAsNull)
{
    // One 16 x 16 image of 4 bits: directory entry at 6, image header at 22.
    const IcoImage image{16,
                         16,
                         4,
                         [](int x, int) { return static_cast<std::uint32_t>(x); },
                         [](int, int) { return false; },
                         std::vector<std::uint32_t>(16, 0x808080)};
    // The file is 318 bytes: header at 22, colour table at 62, 128 bytes of pixels at 126 and 64
    // bytes of mask at 254. In the directory entry the image size, 296, is at 14 and the offset,
    // 22, at 18.
    const std::string good = MakeIco({image});
    // Two cases aim at 32-bit wraparound: a size of 0xFFFFFFF0 plus the offset 22 would wrap to 6,
    // and an offset of 0xFFFFFFFF plus the size 296 to 295, both of which look as if they lay
    // inside the file.
    const MalformedIcon cases[] = {
        {"too short for a directory", [](std::string& b) { b.resize(5); }},
        {"a cursor, not an icon", [](std::string& b) { Put16(b, 2, 2); }},
        {"no images", [](std::string& b) { Put16(b, 4, 0); }},
        {"more entries than bytes", [](std::string& b) { Put16(b, 4, 200); }},
        {"image beyond the end", [](std::string& b) { Put32(b, 18, static_cast<std::uint32_t>(b.size())); }},
        {"image size beyond the end", [](std::string& b) { Put32(b, 14, 0xFFFFFFF0u); }},
        {"offset overflows", [](std::string& b) { Put32(b, 18, 0xFFFFFFFFu); }},
        {"header too small", [](std::string& b) { Put32(b, 22, 12); }},
        {"header larger than the image", [](std::string& b) { Put32(b, 22, 100000); }},
        {"no width", [](std::string& b) { Put32(b, 26, 0); }},
        {"negative width", [](std::string& b) { Put32(b, 26, 0xFFFFFFF0u); }},
        {"too wide", [](std::string& b) { Put32(b, 26, 257); }},
        {"odd height", [](std::string& b) { Put32(b, 30, 31); }},
        {"negative height", [](std::string& b) { Put32(b, 30, 0xFFFFFFE0u); }},
        {"compressed", [](std::string& b) { Put32(b, 38, 2); }},
        {"16 bits a pixel", [](std::string& b) { Put16(b, 36, 16); }},
        {"colour table too long", [](std::string& b) { Put32(b, 54, 17); }},
        {"pixels cut short",
         [](std::string& b) {
             // Header and colour table are kept whole, followed by 100 of the 128 pixel bytes.
             b.resize(22 + 40 + 64 + 100);
             // The size in the directory is lowered as well, so the entry still fits the file and
             // it is the check of the pixel data that has to fail.
             Put32(b, 14, 40 + 64 + 100);
         }},
        {"mask cut short",
         [](std::string& b) {
             b.resize(b.size() - 1);
             // Again the directory agrees with the shortened file, leaving one missing mask byte
             // as the sole defect.
             Put32(b, 14, static_cast<std::uint32_t>(b.size() - 22));
         }},
        {"compressed image data", [](std::string& b) { b.replace(22, 8, std::string("\x89PNG\r\n\x1a\n", 8)); }},
    };
    UINT id = 1;
    for (const MalformedIcon& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that defects do not add up.
        std::string bytes = good;
        c.spoil(bytes);
        const HINSTANCE h = IconModule(id, bytes);
        EXPECT_EQ(LoadIcon(h, MAKEINTRESOURCE(id)), nullptr);
        ++id;
    }
    EXPECT_EQ(GetIconCount(), m_icons);

    // An unreadable image among readable ones is left out.
    std::string mixed = MakeIco({image, TrueColorImage(32)});
    // Reads the second image's offset from its directory entry. It is 38 + 296 = 334 and needs two
    // bytes. The casts to unsigned char keep a byte of 0x80 or more from turning negative.
    const std::size_t second = static_cast<unsigned char>(mixed[6 + 16 + 12]) |
                               (static_cast<std::size_t>(static_cast<unsigned char>(mixed[6 + 16 + 13])) << 8);
    Put16(mixed, second + 14, 16); // the second image's bit count
    const HINSTANCE h = IconModule(1000, mixed);
    const HICON icon = LoadIcon(h, MAKEINTRESOURCE(1000));
    ASSERT_NE(icon, nullptr);
    std::vector<std::uint32_t> argb;
    int w = 0;
    int hgt = 0;
    // 32 is asked for, but that image has been made unreadable, so the 16 x 16 one must be
    // returned.
    ASSERT_TRUE(GetIconImage(icon, 32, &argb, &w, &hgt));
    EXPECT_EQ(w, 16);
}

TEST_F(ResourceTest, SharedIconsLiveUntilTheirModuleGoes)
{
    const HINSTANCE h = IconModule(128, MakeIco({TrueColorImage(32)}));
    const HICON icon = LoadIcon(h, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    // Destroying a shared icon reports success but leaves it in place: the next load gives the
    // same handle and its image can still be read.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIcon(h, MAKEINTRESOURCE(128)), icon);
    std::vector<std::uint32_t> argb;
    int w = 0;
    EXPECT_TRUE(GetIconImage(icon, 32, &argb, &w, &w));
    EXPECT_FALSE(DestroyIcon(nullptr));
    // A made-up value must be refused without being followed as a pointer.
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(0x1234)));

    EXPECT_TRUE(UnregisterResourceModule(h));
    EXPECT_EQ(GetIconCount(), m_icons);
    // From here on the handle is stale. The calls below must report failure, and the drawing call
    // must leave the canvas as it was.
    EXPECT_FALSE(GetIconImage(icon, 32, &argb, &w, &w));
    EXPECT_FALSE(DestroyIcon(icon));
    Canvas canvas(8, 8, 0x123456);
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, icon));
    EXPECT_EQ(canvas.At(3, 3), 0x123456u);
}

TEST_F(ResourceTest, DrawIconMasksThenInverts)
{
    const HINSTANCE h = IconModule(128, MakeIco({TrueColorImage(16), TrueColorImage(32)}));
    const HICON icon = LoadIcon(h, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    const std::uint32_t bg = 0x5A3C1E;
    {
        // The canvas is larger than the icon, so the untouched border is checked too: drawn at (4,
        // 3), the 32 x 32 image covers x from 4 to 35 and y from 3 to 34.
        Canvas canvas(40, 40, bg);
        EXPECT_TRUE(DrawIcon(canvas.dc, 4, 3, icon));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const int ix = x - 4;
                const int iy = y - 3;
                std::uint32_t expected = bg;
                if (ix >= 0 && iy >= 0 && ix < 32 && iy < 32)
                    expected = Composite(bg, PatternTransparent(ix, iy), ix + iy < 4 ? 0u : PatternColor(ix, iy));
                ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
            }
        }
        // The inverting pixel turns the background into its XOR with the colour.
        EXPECT_EQ(canvas.At(14, 15), (bg ^ PatternColor(10, 12)) & 0x00FFFFFF);
    }
    {
        // Partly outside the destination: the rest is clipped.
        Canvas canvas(20, 20, bg);
        // The origin puts icon pixel (10, 12), the inverting one, at canvas (0, 0), and pixel (29,
        // 31), from the last row, at (19, 19).
        EXPECT_TRUE(DrawIcon(canvas.dc, -10, -12, icon));
        EXPECT_EQ(canvas.At(0, 0), Composite(bg, PatternTransparent(10, 12), PatternColor(10, 12)));
        EXPECT_EQ(canvas.At(19, 19), PatternColor(29, 31));
    }
    Canvas canvas(8, 8, bg);
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, nullptr));
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
    EXPECT_EQ(canvas.At(5, 5), bg);
}

TEST_F(ResourceTest, DrawIconScalesASmallIconToTheIconSize)
{
    const HINSTANCE h = IconModule(128, MakeIco({TrueColorImage(16)}));
    const HICON icon = LoadIcon(h, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    Canvas canvas(32, 32, 0);
    EXPECT_TRUE(DrawIcon(canvas.dc, 0, 0, icon));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Doubling from 16 to 32 turns each source pixel into a 2 x 2 block without blending.
            // The black canvas makes the inverting pixel show its plain colour.
            const int sx = x / 2;
            const int sy = y / 2;
            const std::uint32_t expected =
                Composite(0, PatternTransparent(sx, sy), sx + sy < 4 ? 0u : PatternColor(sx, sy));
            ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(ResourceTest, DrawIconExSizesAndPasses)
{
    const HINSTANCE h = IconModule(128, MakeIco({TrueColorImage(16), TrueColorImage(32)}));
    const HICON icon = LoadIcon(h, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    const std::uint32_t bg = 0x808080;
    struct Pass
    {
        UINT flags;
        std::function<std::uint32_t(int, int)> expected;
    };
    // DI_MASK does just the AND step, which blackens opaque pixels and keeps the rest. DI_IMAGE
    // does just the XOR step over the whole square. DI_NORMAL does both in that order.
    const Pass passes[] = {
        {DI_NORMAL,
         [&](int x, int y) { return Composite(bg, PatternTransparent(x, y), x + y < 4 ? 0u : PatternColor(x, y)); }},
        {DI_MASK, [&](int x, int y) { return PatternTransparent(x, y) ? bg : 0u; }},
        {DI_IMAGE, [&](int x, int y) { return (bg ^ (x + y < 4 ? 0u : PatternColor(x, y))) & 0xFFFFFF; }},
    };
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.flags);
        // A new canvas for each pass, because the results depend on the background.
        Canvas canvas(16, 16, bg);
        // 16 x 16 asked: the 16 x 16 image, unscaled.
        EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 16, 16, 0, nullptr, p.flags));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(canvas.At(x, y), p.expected(x, y)) << x << "," << y;
        }
    }
    Canvas canvas(40, 40, bg);
    // Without either step in the flags there is nothing to draw, and a negative width is refused
    // as well.
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, icon, 16, 16, 0, nullptr, 0));
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, icon, -1, 16, 0, nullptr, DI_NORMAL));
    // No size and no default size: the image nearest the icon size, as it is.
    EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // The last pixel of the 32 x 32 image is drawn and the one diagonally after it is not, which
    // fixes the size that was used.
    EXPECT_EQ(canvas.At(31, 31), PatternColor(31, 31));
    EXPECT_EQ(canvas.At(32, 32), bg);
}

// ---------------------------------------------------------------------------
// The fixture script, compiled by the build

std::string ReadFile(const std::filesystem::path& path)
{
    // Opened as binary so that no line ending is changed. A file that cannot be opened reads as an
    // empty string, which then fails the comparison with the embedded bytes.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ResourceTest, CompiledScriptHoldsItsDialogsAndStrings)
{
    const HINSTANCE h = Register(kTestResourceFixture);
    EXPECT_STREQ(kTestResourceFixture.name, "ResourcesFixture");

    const DialogResource* d = quillane::wnd::FindDialogResource(h, IDD_FIXTURE);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, "Fixture \"dialog\"");
    EXPECT_EQ(d->style, 0x80C800C0u);   // popup, caption, system menu, modal frame, font
    EXPECT_EQ(d->exStyle, 0x00040001u); // app window, modal frame
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 200);
    EXPECT_EQ(d->cy, 100);
    EXPECT_EQ(d->pointSize, 9);
    EXPECT_STREQ(d->faceName, "Face Name");
    EXPECT_EQ(d->weight, 700);
    EXPECT_EQ(d->italic, 1);
    EXPECT_EQ(d->charset, 1);
    EXPECT_TRUE(d->extended);
    ASSERT_EQ(d->itemCount, 3u);
    const DialogItemResource& icon = d->items[0];
    EXPECT_STREQ(icon.className, "STATIC");
    EXPECT_STREQ(icon.text, "");
    // The icon control refers to its picture by number, which goes into textId while the text
    // stays empty.
    EXPECT_EQ(icon.textId, IDI_FIXTURE);
    EXPECT_EQ(icon.id, -1);
    EXPECT_EQ(icon.style, 0x50000003u);
    const DialogItemResource& edit = d->items[1];
    EXPECT_STREQ(edit.className, "EDIT");
    EXPECT_EQ(edit.id, IDC_FIXTURE_EDIT);
    EXPECT_EQ(edit.style, 0x50010080u); // tab stop and auto-scroll, border taken away
    EXPECT_EQ(edit.cx, 100);
    const DialogItemResource& ok = d->items[2];
    EXPECT_STREQ(ok.className, "BUTTON");
    EXPECT_STREQ(ok.text, "OK");
    EXPECT_EQ(ok.id, 1);

    const DialogResource* empty = quillane::wnd::FindDialogResource(h, IDD_FIXTURE_EMPTY);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->itemCount, 0u);
    EXPECT_EQ(empty->items, nullptr);
    EXPECT_EQ(empty->pointSize, 0);
    EXPECT_EQ(empty->style, 0x80880000u); // the default popup, border and system menu

    char buffer[64];
    // 14 characters, counting the two quotation marks but not the terminator.
    EXPECT_EQ(LoadString(h, IDS_FIXTURE_HELLO, buffer, sizeof buffer), 14);
    EXPECT_STREQ(buffer, "Hello, \"world\"");
    LoadString(h, IDS_FIXTURE_UTF8, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Gr\xC3\xBC\xC3\x9F"
                         "e: Gr\xC3\xBC\xC3\x9F"
                         "e");
}

TEST_F(ResourceTest, CompiledScriptEmbedsItsFilesByteForByte)
{
    const HINSTANCE h = Register(kTestResourceFixture);
    // The originals are read from the source tree when the test runs, so that folder must still be
    // there.
    const std::filesystem::path folder = std::filesystem::path(QUILLANE_SOURCE_DIR) / "tests" / "wnd";

    const DataResource* bmp = quillane::wnd::FindBitmapResource(h, IDB_FIXTURE);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(bmp->data), bmp->size), ReadFile(folder / "ResourcesFixture.bmp"));
    const DataResource* ico = quillane::wnd::FindIconResource(h, IDI_FIXTURE);
    ASSERT_NE(ico, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(ico->data), ico->size), ReadFile(folder / "ResourcesFixture.ico"));

    const HBITMAP hbm = LoadBitmap(h, MAKEINTRESOURCE(IDB_FIXTURE));
    ASSERT_NE(hbm, nullptr);
    quillane::gdi::PixelAccess px;
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(hbm, &px));
    ASSERT_EQ(px.width, 3);
    ASSERT_EQ(px.height, 2);
    // Rows are listed from the top, as PixelAccess gives them, whatever their order in the file.
    const std::uint32_t expected[2][3] = {{0x5C2200, 0x370A3F, 0x0180FF}, {0x323130, 0x225C5C, 0}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(px.bits[y * px.stride + x] & 0x00FFFFFF, expected[y][x]) << x << "," << y;
    }
    DeleteObject(hbm);

    // The icon's two images: colour index (x / 4 + y / 4) % 16 of a known
    // palette, transparent where x + y < 8.
    const HICON hIcon = LoadIcon(h, MAKEINTRESOURCE(IDI_FIXTURE));
    ASSERT_NE(hIcon, nullptr);
    for (int size : {16, 32}) {
        std::vector<std::uint32_t> argb;
        int w = 0;
        int hgt = 0;
        ASSERT_TRUE(GetIconImage(hIcon, size, &argb, &w, &hgt));
        ASSERT_EQ(w, size);
        ASSERT_EQ(hgt, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint32_t i = static_cast<std::uint32_t>((x / 4 + y / 4) % 16);
                // Index 1 gives 0x28EE11. From index 7 on, red wraps within its byte: 7 * 40 = 280
                // becomes 24, giving 0x188877.
                const std::uint32_t rgb =
                    (((i * 40) & 0xFF) << 16) | (((255 - i * 17) & 0xFF) << 8) | ((i * 17) & 0xFF);
                EXPECT_EQ(argb[y * size + x], x + y < 8 ? 0u : 0xFF000000u | rgb) << size << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(ResourceTest, ScriptsFindHeadersInTheFoldersGivenAndInTheTargets)
{
    const HINSTANCE h = Register(kIncludesFixture);
    char buffer[64];
    // The two numbers come from the headers included at the top of this file. A result above 0
    // shows that the script defined a string under the same number, and the text tells which of
    // the two it is.
    EXPECT_GT(LoadString(h, IDS_FROM_OPTION, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "found through INCLUDE_DIRECTORIES");
    EXPECT_GT(LoadString(h, IDS_FROM_TARGET, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "found through the target's include directories");
}

} // namespace
