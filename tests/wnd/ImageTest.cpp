// CImage: pictures read from PNG, JPEG, BMP and GIF files and from
// resources (straight alpha, 255 where a picture has none), every way a bad
// file is refused without touching the image, the picture's geometry
// (bottom-up pitch, bits of the top row), Create, Attach and Detach, and
// drawing and blending it, premultiplied or not.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "WndTestUtil.h"
#include "atlimage.h"
#include "imageinternal.h"
#include "pixelrows.h"
#include "resources.h"

// Checks CImage against pictures built in memory. Helpers turn a Straight into a QImage and encode
// it, or put together GIF and PNG bytes by hand; File writes those bytes to a temporary folder,
// the image loads them, and Pixels reads the result back for comparison with the expected list.
// DrawnOverBlack does the same for drawing, on a small target image. Tests on the ImageTest
// fixture end with a check that the GDI counts are what they were, so a test must destroy or hand
// back each bitmap it makes.
extern const quillane::wnd::ResourceModule kTestResourceFixture;

namespace {

namespace gdi = quillane::gdi;
using quillane::wnd::detail::PictureFormat;

// Straight 0xAARRGGBB, rows top first: the picture the files below hold.
struct Straight
{
    int width;
    int height;
    // Must hold width * height entries: ImageOf reads entry y * width + x without checking the
    // size.
    std::vector<std::uint32_t> pixels;
};

// The values tell straight from premultiplied alpha. 0x0000FF00 is fully transparent yet still
// green, and 0x01FFFFFF is nearly transparent yet white; premultiplying would turn them into
// 0x00000000 and 0x01010101, and the colours could not be got back.
const Straight kSoftEdges = {4,
                             2,
                             {0xFFFF0000, 0x80FFFFFF, 0x0000FF00, 0x40666666, //
                              0xFF0000FF, 0xC0204060, 0xFF000000, 0x01FFFFFF}};

QImage ImageOf(const Straight& s)
{
    // Format_ARGB32 keeps alpha straight, so each value is stored as given. A premultiplied format
    // would round the colours of the translucent pixels before they reach the encoder.
    QImage image(s.width, s.height, QImage::Format_ARGB32);
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++)
            image.setPixel(x, y, s.pixels[static_cast<std::size_t>(y * s.width + x)]);
    return image;
}

// A quality of -1 leaves the choice to Qt. A failed save is reported but does not stop the test,
// which then goes on with whatever bytes were written.
std::string Encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes.toStdString();
}

// A GIF of w x h pixels of a 4-colour table, index 3 transparent: its image
// data codes every pixel after a clear code, so that every code is 3 bits.
std::string Gif(int w, int h, const std::vector<int>& indices)
{
    std::string g = "GIF89a";
    // GIF stores 16-bit numbers low byte first: 300, which is 0x012C, goes out as 0x2C, 0x01.
    auto put16 = [&](int v) {
        g += static_cast<char>(v & 0xFF);
        g += static_cast<char>(v >> 8);
    };
    put16(w);
    put16(h);
    g += std::string("\x81\x00\x00", 3); // a global table of 4 colours
    g += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    g += std::string("\x21\xF9\x04\x01\x00\x00\x03\x00", 8); // index 3 is transparent
    g += '\x2C';
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    g += '\x00';
    g += '\x02'; // code size
    // With a code size of 2 the indices take 0 to 3, so 4 is the clear code and 5 the end code.
    // Clearing before each pixel keeps the decoder's table from growing, which would widen the
    // codes. Six pixels give 6 * 2 + 1 = 13 codes, or 39 bits.
    std::vector<int> codes;
    for (int index : indices) {
        codes.push_back(4);
        codes.push_back(index);
    }
    codes.push_back(5);
    std::string data;
    unsigned bits = 0, count = 0;
    for (int code : codes) {
        // Codes are packed from the low bit up. For 4, 0, 4 the third code lands at bit 6, making
        // bits 0x104 with count 9; the inner loop puts out 0x04 and keeps the one bit left over
        // for the next code.
        bits |= static_cast<unsigned>(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            data += static_cast<char>(bits & 0xFF);
    }
    // The last codes rarely end on a byte boundary. The 39 bits of a six-pixel picture fill four
    // bytes and leave 7 bits, which go out here in a fifth, padded with zero.
    if (count > 0)
        data += static_cast<char>(bits & 0xFF);
    // Image data travels in blocks led by a one-byte length, so a block holds at most 255 bytes
    // and longer data is split.
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::string block = data.substr(i, 255);
        g += static_cast<char>(block.size());
        g += block;
    }
    // A block of length zero ends the image data; the byte after it is the file's trailer.
    g += '\x00';
    g += '\x3B';
    return g;
}

// A PNG of w x h pixels of 8-bit RGBA whose data holds one byte: what a
// decompression bomb shows before anything is inflated.
std::string PngBomb(std::uint32_t w, std::uint32_t h)
{
    // PNG numbers are stored high byte first: 30000, which is 0x7530, becomes 00 00 75 30.
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& typeAndData) {
        // The CRC-32 that PNG asks for, worked bit by bit. It starts from all ones and is inverted
        // at the end, and it covers the chunk's type as well as its data.
        std::uint32_t crc = 0xFFFFFFFF;
        for (const char c : typeAndData) {
            crc ^= static_cast<std::uint8_t>(c);
            for (int k = 0; k < 8; k++)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        // The length field counts the data alone, so the four letters of the type are taken off:
        // IEND, which has no data, gets length 0.
        return be32(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData + be32(~crc);
    };
    // A zlib stream of one stored byte, 0, and its checksum.
    const std::string data("\x78\x01\x01\x01\x00\xFE\xFF\x00\x00\x01\x00\x01", 12);
    // The explicit lengths matter for literals with zero bytes in them, which would otherwise end
    // the string early. The checksums are right, so the file can be refused for its size and not
    // for damage.
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5)) +
           chunk("IDAT" + data) + chunk("IEND");
}

class ImageTest : public ::testing::Test
{
protected:
    // Runs after the test body has returned, when its local images have been destroyed, so a
    // bitmap that one of them failed to free still shows in the counts.
    void TearDown() override { EXPECT_TRUE(m_counts.Unchanged()); }

    // Writes a file into the test's folder and gives its path.
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before its path is handed out. Writing the same name again replaces the earlier
        // file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The picture's pixels, read through GetBits and GetPitch, top row first.
    static std::vector<std::uint32_t> Pixels(const CImage& image)
    {
        // Works for 32-bit pictures, stored either way up. The pitch is negative for a bottom-up
        // picture, so adding y * pitch to the top row steps back through memory: with a pitch of
        // -16, row 1 starts 16 bytes before row 0.
        std::vector<std::uint32_t> out;
        const auto* top = static_cast<const std::uint8_t*>(image.GetBits());
        for (int y = 0; y < image.GetHeight(); y++) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(top + std::ptrdiff_t{y} * image.GetPitch());
            out.insert(out.end(), row, row + image.GetWidth());
        }
        return out;
    }

    QTemporaryDir m_dir;
    wndtest::GdiCounts m_counts;
};

TEST_F(ImageTest, APngWithAlphaLoadsAsThirtyTwoBitsOfStraightAlpha)
{
    CImage image;
    ASSERT_EQ(S_OK, image.Load(File("soft.png", Encode(ImageOf(kSoftEdges), "png")).c_str()));
    EXPECT_FALSE(image.IsNull());
    EXPECT_TRUE(image.IsDIBSection());
    EXPECT_EQ(4, image.GetWidth());
    EXPECT_EQ(2, image.GetHeight());
    EXPECT_EQ(32, image.GetBPP());
    // Four pixels of 4 bytes make 16; the minus sign says that the next row down lies at a lower
    // address.
    EXPECT_EQ(-16, image.GetPitch()) << "bottom-up, as the platform's loader stores it";
    EXPECT_EQ(kSoftEdges.pixels, Pixels(image)) << "straight alpha, as the file holds it";
    // The bits of the top row lie last in memory.
    DIBSECTION ds{};
    // GetObject gives back the number of bytes it filled in, and fills a whole DIBSECTION just for
    // a bitmap that is a section.
    ASSERT_EQ(static_cast<int>(sizeof ds), GetObject(image, sizeof ds, &ds));
    // bmBits points at the lowest address, where the bottom row is. With two rows of 16 bytes the
    // top row starts 16 bytes further on.
    EXPECT_EQ(static_cast<std::uint8_t*>(ds.dsBm.bmBits) + 16, image.GetBits());
}

TEST_F(ImageTest, EveryFormatLoadsItsPixels)
{
    const Straight opaque = {3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080, 0xFFFFFFFF, 0xFF000000}};
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::uint32_t> expected;
        int tolerance; // JPEG is lossy
    };
    const Case cases[] = {
        {"PNG without alpha", Encode(ImageOf(opaque).convertToFormat(QImage::Format_RGB32), "png"), opaque.pixels, 0},
        {"BMP", Encode(ImageOf(opaque).convertToFormat(QImage::Format_RGB888), "bmp"), opaque.pixels, 0},
        {"JPEG", Encode(ImageOf(opaque).convertToFormat(QImage::Format_RGB32).scaled(24, 16), "jpeg", 100), {}, 0},
        {"GIF, index 3 transparent",
         Gif(3, 2, {0, 1, 2, 3, 3, 0}),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF, 0x00FFFFFF, 0xFFFF0000},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImage image;
        // The name has no extension, so the loader has to tell the format from the bytes. Each
        // case overwrites the file of the one before.
        ASSERT_EQ(S_OK, image.Load(File("picture", c.bytes).c_str()));
        EXPECT_EQ(32, image.GetBPP());
        const std::vector<std::uint32_t> pixels = Pixels(image);
        // An empty list marks the JPEG, whose colours do not survive encoding exactly; its width
        // and its opacity are checked instead.
        if (c.expected.empty()) {
            EXPECT_EQ(24, image.GetWidth());
            for (std::uint32_t p : pixels)
                ASSERT_EQ(0xFFu, p >> 24) << "a picture without alpha is opaque";
            continue;
        }
        EXPECT_EQ(c.expected, pixels);
    }
}

TEST_F(ImageTest, APictureWithoutAlphaIsOpaqueWhereItsReaderLeftNothing)
{
    // A 3 x 512 screen whose background colour (index 249) lies beyond its
    // table of four, and a 3 x 2 frame: Qt's reader leaves the rest of the
    // screen at alpha 0 in a picture it says has no alpha.
    const std::string gif("GIF89a\x03\x00\x00\x02\x81\xF9\x61\x00\xFF\x00\x00\xFF\x00\x00\x00\x00\x00\x03\x00"
                          "\x2C\x00\x00\x00\x00\x03\x00\x02\x00\x00\x02\x05\x04\x43\x71\x1C\x51\x00\x3B",
                          44);
    CImage image;
    ASSERT_EQ(S_OK, image.Load(File("background.gif", gif).c_str()));
    // Shows that the image took the size of the whole screen and not of the 2-row frame, so the
    // loop below really reaches the rows that the frame leaves uncovered.
    ASSERT_EQ(512, image.GetHeight());
    for (std::uint32_t p : Pixels(image))
        ASSERT_EQ(0xFFu, p >> 24);
}

TEST_F(ImageTest, BadFilesAreRefusedAndTheImageKeepsWhatItHeld)
{
    const std::string png = Encode(ImageOf(kSoftEdges), "png");
    const std::string jpeg = Encode(ImageOf(kSoftEdges).convertToFormat(QImage::Format_RGB32).scaled(64, 64), "jpeg");
    const std::string bmp = Encode(ImageOf(kSoftEdges).convertToFormat(QImage::Format_RGB888), "bmp");
    const std::string gif = Gif(3, 2, {0, 1, 2, 3, 3, 0});
    const std::string bomb = PngBomb(30000, 30000);
    std::string corrupt = png;
    // Changes one byte in the middle and leaves the length alone, so this case rests on the damage
    // being noticed and not on missing data.
    corrupt[corrupt.size() / 2] ^= 0x5A;
    const HRESULT invalid = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    struct Case
    {
        const char* name;
        std::string path;
        HRESULT expected;
    };
    // The cuts are chosen by what they remove. Two bytes off the JPEG take its end marker. Three
    // bytes off the BMP take one 24-bit pixel. Four bytes off the GIF take the trailer, the
    // closing empty block and the last two data bytes, while one byte takes the trailer alone. The
    // bomb would need 30000 * 30000 * 4 bytes, about 3.6 GB.
    const Case cases[] = {
        {"no such file", m_dir.filePath("absent.png").toStdString(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"a folder", m_dir.path().toStdString(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"an empty file", File("empty.png", ""), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
        {"not a picture", File("text.png", "just some words"), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
        {"another format", File("image.xpm", "/* XPM */\nstatic char* x[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n"),
         HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
        {"a PNG cut short", File("cut.png", png.substr(0, png.size() - 20)), invalid},
        {"a PNG with a damaged byte", File("corrupt.png", corrupt), invalid},
        {"a JPEG cut short", File("cut.jpg", jpeg.substr(0, jpeg.size() / 2)), invalid},
        {"a JPEG without its end", File("end.jpg", jpeg.substr(0, jpeg.size() - 2)), invalid},
        {"a BMP cut short", File("cut.bmp", bmp.substr(0, bmp.size() - 3)), invalid},
        {"a GIF cut short", File("cut.gif", gif.substr(0, gif.size() - 4)), invalid},
        {"a GIF without its trailer", File("end.gif", gif.substr(0, gif.size() - 1)), invalid},
        {"a header of a picture too large to hold", File("bomb.png", bomb), E_OUTOFMEMORY},
    };
    CImage image;
    ASSERT_EQ(S_OK, image.Load(File("good.png", png).c_str()));
    // A copy of the handle, which the image still owns. The loop compares against it because equal
    // pixels alone would also be found in a bitmap that had been reloaded.
    const HBITMAP before = image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, image.Load(c.path.c_str()));
        EXPECT_EQ(before, static_cast<HBITMAP>(image));
        EXPECT_EQ(kSoftEdges.pixels, Pixels(image));
    }
    // A null or empty path is an error of the caller, kept apart from the file errors above.
    EXPECT_EQ(E_INVALIDARG, image.Load(nullptr));
    EXPECT_EQ(E_INVALIDARG, image.Load(""));
}

TEST(PictureFileTest, WholeFilesAreToldFromFilesCutAnywhere)
{
    const std::string files[] = {Encode(ImageOf(kSoftEdges).convertToFormat(QImage::Format_RGB32), "jpeg"),
                                 Encode(ImageOf(kSoftEdges).convertToFormat(QImage::Format_RGB888), "bmp"),
                                 Gif(3, 2, {0, 1, 2, 3, 3, 0})};
    for (const std::string& file : files) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
        // The format is found once, from the whole file, so that even a cut too short to be
        // recognised is judged under the right format.
        const PictureFormat format = quillane::wnd::detail::PictureFormatOf(bytes, file.size());
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_TRUE(quillane::wnd::detail::IsPictureFileWhole(format, bytes, file.size()));
        // Tries each shorter length, from nothing up to one byte less than the file. Just the
        // length passed in shrinks, not the buffer, so the answer has to respect that length.
        for (std::size_t cut = 0; cut < file.size(); cut++)
            ASSERT_FALSE(quillane::wnd::detail::IsPictureFileWhole(format, bytes, cut)) << "cut at " << cut;
    }
}

TEST_F(ImageTest, CreateMakesAnEmptyPictureEitherWayUp)
{
    for (int sign : {1, -1}) {
        CImage image;
        // A positive height asks for a bottom-up picture and a negative one for top-down;
        // GetHeight gives 3 for both.
        ASSERT_TRUE(image.Create(5, 3 * sign, 32));
        EXPECT_EQ(5, image.GetWidth());
        EXPECT_EQ(3, image.GetHeight());
        // Five pixels of 4 bytes make 20, so the pitch is -20 for height 3 and 20 for height -3.
        EXPECT_EQ(20 * -sign, image.GetPitch());
        EXPECT_EQ(std::vector<std::uint32_t>(15, 0), Pixels(image));
        // The top row through GetBits is the picture's top row.
        static_cast<std::uint32_t*>(image.GetBits())[0] = 0x00FF0000;
        HDC hdc = image.GetDC();
        // The pixel was written as 0x00RRGGBB, while a COLORREF holds red in its low byte; both
        // name red here, and the pixel is found at the top left whichever way up the rows are
        // stored.
        EXPECT_EQ(RGB(255, 0, 0), GetPixel(hdc, 0, 0));
        image.ReleaseDC();
        EXPECT_FALSE(image.Create(2, 2, 32)) << "the image already holds a picture";
    }
    CImage image;
    EXPECT_FALSE(image.Create(4, 4, 24)) << "only 32 bits a pixel are made";
    EXPECT_FALSE(image.Create(0, 4, 32));
    // A refused Create leaves the image empty, so it could still be used for a picture afterwards.
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(nullptr, image.GetBits());
}

TEST_F(ImageTest, AttachDetachAndDestroyOwnTheBitmapAsTheySay)
{
    HDC screen = GetDC(nullptr);
    // A bitmap compatible with the screen is device-dependent, which gives a valid HBITMAP that is
    // not a DIB section.
    HBITMAP plain = CreateCompatibleBitmap(screen, 6, 4);
    ReleaseDC(nullptr, screen);
    CImage image;
    image.Attach(plain);
    EXPECT_EQ(plain, static_cast<HBITMAP>(image));
    EXPECT_FALSE(image.IsDIBSection());
    EXPECT_EQ(nullptr, image.GetBits()) << "a bitmap that is no section has no bits to give";
    EXPECT_EQ(6, image.GetWidth());
    EXPECT_EQ(plain, image.Detach());
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(OBJ_BITMAP, GetObjectType(plain)) << "detached, not deleted";
    // Attached a second time so that the image is the owner again and Destroy frees the bitmap;
    // otherwise the count check in TearDown would find it left over.
    image.Attach(plain);
    image.Destroy();
    // GetObjectType answers 0 for a handle that no longer names an object.
    EXPECT_EQ(0u, GetObjectType(plain)) << "destroyed with the image";
}

// Opaque black, 2 x 1, with the image drawn on it at (0, 0).
std::vector<std::uint32_t> DrawnOverBlack(const CImage& image, bool bBlend, BYTE alpha = 255)
{
    CImage target;
    target.Create(2, -1, 32);
    // The target starts opaque, so an alpha of 0xFF in the result shows that blending kept it so.
    std::fill_n(static_cast<std::uint32_t*>(target.GetBits()), 2, 0xFF000000u);
    HDC hdc = target.GetDC();
    // The constant alpha counts just for AlphaBlend; Draw is called without it.
    if (bBlend)
        EXPECT_TRUE(image.AlphaBlend(hdc, 0, 0, alpha));
    else
        EXPECT_TRUE(image.Draw(hdc, 0, 0));
    target.ReleaseDC();
    const auto* bits = static_cast<const std::uint32_t*>(target.GetBits());
    // Copies the pixels out while the target still exists, since its bits go with it.
    return {bits[0], bits[1]};
}

TEST_F(ImageTest, HalfTransparentWhiteOverBlackIsMidGreyOnceItIsPremultiplied)
{
    const Straight white = {2, 1, {0x80FFFFFF, 0xFF204080}};
    CImage image;
    ASSERT_EQ(S_OK, image.Load(File("white.png", Encode(ImageOf(white), "png")).c_str()));
    // Straight pixels, drawn as they load: too bright, the sum saturated.
    EXPECT_EQ((std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF204080}), DrawnOverBlack(image, false));
    // Changes the image's own pixels, so the draws below see the new values: 0xFF * 0x80 / 0xFF
    // gives 0x80 for the white pixel, and the opaque one stays as it was. Over black the target
    // adds no colour, so what is drawn is the premultiplied colour itself.
    ASSERT_TRUE(gdi::PremultiplyBitmapAlpha(image));
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF808080, 0xFF204080}), DrawnOverBlack(image, false));
    // At constant alpha 128 both halve again.
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF404040, 0xFF102040}), DrawnOverBlack(image, true, 128));
}

TEST_F(ImageTest, APictureWithoutAlphaIsCopiedOrMixedByItsConstant)
{
    const Straight opaque = {2, 1, {0xFFFF0000, 0xFF00FF00}};
    CImage image;
    ASSERT_EQ(
        S_OK,
        image.Load(File("opaque.bmp", Encode(ImageOf(opaque).convertToFormat(QImage::Format_RGB888), "bmp")).c_str()));
    EXPECT_EQ(opaque.pixels, DrawnOverBlack(image, false));
    // 255 * 128 / 255 is 128, or 0x80, for the one channel each pixel has; the black below adds
    // nothing to it.
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF800000, 0xFF008000}), DrawnOverBlack(image, true, 128));
}

TEST_F(ImageTest, ResourcesLoadByNumberBitmapFirstThenPng)
{
    const HINSTANCE h = quillane::wnd::RegisterResourceModule(kTestResourceFixture);
    {
        // The inner block ends the lives of these images before the module they were loaded from
        // is unregistered.
        CImage png;
        png.LoadFromResource(h, IDB_FIXTURE_PNG);
        // LoadFromResource is not asked for a result here; an image that is still null is how a
        // failed load shows.
        ASSERT_FALSE(png.IsNull());
        EXPECT_EQ((std::vector<std::uint32_t>{0xFFFF0000, 0x80FFFFFF, 0x0000FF00, 0xFF0000FF, 0x40666666, 0xFF000000}),
                  Pixels(png));
        CImage bitmap;
        // The "#200" form is the text spelling of the numeric ID 200, so this goes through the
        // overload that takes a string.
        bitmap.LoadFromResource(h, "#200"); // IDB_FIXTURE
        ASSERT_FALSE(bitmap.IsNull());
        EXPECT_EQ(3, bitmap.GetWidth());
        // Three pixels of 4 bytes, bottom-up: the bitmap resource is also held at 32 bits a pixel.
        EXPECT_EQ(-12, bitmap.GetPitch());
        EXPECT_EQ(0xFF5C2200u, Pixels(bitmap)[0]) << "the BMP's colour, opaque";
        CImage missing;
        missing.LoadFromResource(h, 999);
        EXPECT_TRUE(missing.IsNull());
        missing.LoadFromResource(h, "name");
        EXPECT_TRUE(missing.IsNull());
    }
    quillane::wnd::UnregisterResourceModule(h);
}

} // namespace
