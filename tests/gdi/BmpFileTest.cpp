// BMP file images: every form the reader takes, read to the same pictures;
// everything it refuses, refused with a reason; the writer, read back.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BmpFiles.h"
#include "GdiTestUtil.h"

namespace gditest {
namespace {

using quillane::gdi::BmpFileProblem;
using quillane::gdi::CreateBitmapFromBmpFile;
using quillane::gdi::WriteBmpFile;
using quillane::test::BmpHeader;
using quillane::test::BmpIndexed;
using quillane::test::BmpMasked;
using quillane::test::BmpRgb;
using quillane::test::BmpSpec;
using quillane::test::BmpStream;
using quillane::test::EncodeBmp;

class BmpFileTest : public GdiTest
{};

// Refers to the shared table without copying it. It is passed by name where a later argument, such
// as the compression, has to be given as well.
const std::vector<RGBQUAD>& kTable = quillane::test::kBmpTable;

// For each form the reader must give no reason for refusal, return a bitmap, and produce the
// expected picture, so a new form added to the shared list is covered without a change here.
TEST_F(BmpFileTest, EveryFormReadsToItsPicture)
{
    for (const quillane::test::BmpForm& f : quillane::test::EveryBmpForm()) {
        SCOPED_TRACE(f.name);
        const std::vector<std::uint8_t> file = EncodeBmp(f.spec);
        EXPECT_EQ("", BmpFileProblem(file.data(), file.size()));
        HBITMAP bm = CreateBitmapFromBmpFile(file.data(), file.size());
        // Fatal, because the handle is used straight away by GetObject and Read.
        ASSERT_NE(nullptr, bm);
        BITMAP info{};
        GetObject(bm, sizeof info, &info);
        // The bitmap comes out at 32 bits a pixel whatever the depth of the file.
        EXPECT_EQ(32, info.bmBitsPixel);
        EXPECT_PICTURE(f.expected, Read(bm));
        DeleteObject(bm);
    }
}

TEST_F(BmpFileTest, MaskedChannelsScaleToEightBits)
{
    // 5-6-5: a channel value v of n bits reads v * 255 / (2^n - 1), rounded.
    const std::vector<std::uint8_t> file =
        EncodeBmp(BmpMasked(3, 1, 16, 0xF800, 0x07E0, 0x001F, {(1u << 11) | (1u << 5) | 1u, 0x8410, 0x7BEF}));
    HBITMAP bm = CreateBitmapFromBmpFile(file.data(), file.size());
    ASSERT_NE(nullptr, bm);
    Selected in(bm);
    // All three channels hold 1: red and blue have five bits, 255 / 31 = 8.2, and green has six,
    // 255 / 63 = 4.05.
    EXPECT_EQ(RGB(8, 4, 8), GetPixel(in.dc(), 0, 0));
    // 0x8410 holds 16, 32 and 16. 16 * 255 / 31 = 131.6 and 32 * 255 / 63 = 129.5 both round up,
    // so a reader that truncates or merely shifts the bits fails here.
    EXPECT_EQ(RGB(132, 130, 132), GetPixel(in.dc(), 1, 0));
    // 0x7BEF holds 15, 31 and 15, giving 123.4 and 125.5 before rounding; the green value is
    // 125.48 and goes down.
    EXPECT_EQ(RGB(123, 125, 123), GetPixel(in.dc(), 2, 0));
    DeleteObject(bm);
}

// A file with the 32-bit value at `offset` replaced.
std::vector<std::uint8_t> With32(std::vector<std::uint8_t> f, std::size_t offset, std::uint32_t v)
{
    // The vector is passed by value, so the caller's file stays intact. memcpy is used because
    // fields such as the one at offset 10 are not aligned to four bytes. The value is stored in
    // the machine's byte order, which has to be little-endian as in a BMP, and the offset must
    // leave four bytes, as nothing checks it.
    std::memcpy(f.data() + offset, &v, 4);
    return f;
}

// Planes and bit count are neighbouring 16-bit fields; a 32-bit write to the first would also
// overwrite the second.
std::vector<std::uint8_t> With16(std::vector<std::uint8_t> f, std::size_t offset, std::uint16_t v)
{
    std::memcpy(f.data() + offset, &v, 2);
    return f;
}

// Offsets in a file with a 40-byte header.
constexpr std::size_t kOffBits = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28,
                      kCompression = 30, kImageSize = 34, kColorsUsed = 46;

// The reason is matched as a part of the message, so the wording around it may change without
// touching the table.
struct Refusal
{
    const char* name;
    std::vector<std::uint8_t> file;
    const char* because; // a part of the reason given
};

TEST_F(BmpFileTest, WhatIsRefusedIsRefusedWithItsReason)
{
    // The base for most refusals: each one damages a field or two of a file that loads, so the
    // reason can be traced to that change. Its rows are two bytes padded to four, eight bytes in
    // all, which is why a height of 3, needing twelve, falls short.
    const std::vector<std::uint8_t> good = EncodeBmp(BmpIndexed(2, 2, 8, {0, 1, 2, 3}));
    // The run-length base, needed for the checks that apply to compressed pixels only.
    const std::vector<std::uint8_t> rle = EncodeBmp(BmpIndexed(2, 2, 8, {1, 1, 2, 2}, kTable, BI_RLE8));
    // The three masks follow the 40-byte header, at offsets 54, 58 and 62. Cutting this file to 60
    // bytes therefore ends it in the middle of the green mask.
    const std::vector<std::uint8_t> fields = EncodeBmp(BmpMasked(2, 1, 16, 0xF800, 0x07E0, 0x001F, {0, 0}));
    std::vector<std::uint8_t> notBm = good;
    notBm[0] = 'X';
    // Height 0x80000000 is the lowest 32-bit integer and has no positive counterpart, so it cannot
    // simply be negated as a top-down height. The core header keeps its bit count at offset 24,
    // because its width and height take two bytes each. In the RLE streams a pair (count, index)
    // is a run, (0, 0) ends a row, (0, 1) ends the picture, (0, 2) moves by the next two bytes,
    // and (0, n) from 3 up announces n written pixels padded to an even length: {3, 1, 0, 1} is a
    // run of three in a row of two.
    const Refusal refusals[] = {
        {"not BM", notBm, "does not start with \"BM\""},
        {"a header of no known size", With32(good, kHeaderSize, 20), "of no known kind"},
        {"a header beyond the file", With32(good, kHeaderSize, 0xFFFFFFF0), "shorter than its headers"},
        {"zero width", With32(good, kWidth, 0), "holds no pixel"},
        {"negative width", With32(good, kWidth, static_cast<std::uint32_t>(-2)), "holds no pixel"},
        {"zero height", With32(good, kHeight, 0), "holds no pixel"},
        {"the lowest height", With32(good, kHeight, 0x80000000u), "larger than a bitmap may be"},
        {"an absurd width", With32(good, kWidth, INT_MAX), "larger than a bitmap may be"},
        {"an absurd area", With32(With32(good, kWidth, 30000), kHeight, 30000), "larger than a bitmap may be"},
        {"zero planes", With16(good, kPlanes, 0), "0 colour planes"},
        {"12 bits a pixel", With16(good, kBitCount, 12), "12 bits a pixel is no BMP depth"},
        {"32 bits in a core header", With16(EncodeBmp(BmpRgb(1, 1, 24, {0}, BmpHeader::Core)), 24, 32),
         "no depth of its header"},
        {"RLE8 at 4 bits", With16(rle, kBitCount, 4), "RLE8-compressed at 4 bits"},
        {"RLE4 at 8 bits", With32(good, kCompression, BI_RLE4), "RLE4-compressed at 8 bits"},
        {"bit fields at 8 bits", With32(good, kCompression, BI_BITFIELDS), "bit fields at 8 bits"},
        {"a JPEG inside", With32(good, kCompression, 4), "JPEG"},
        {"a PNG inside", With32(good, kCompression, 5), "PNG"},
        {"an unknown compression", With32(good, kCompression, 9), "compression 9"},
        {"a table larger than the depth allows", With32(good, kColorsUsed, 257), "more than 8 bits a pixel"},
        {"a table beyond the file", With32(good, kColorsUsed, 200), "shorter than its colour table"},
        {"pixels beyond the file", With32(good, kOffBits, 0x7FFFFFFF), "past the end of the file"},
        {"pixels inside the header", With32(good, kOffBits, 20), "inside its headers"},
        {"pixel rows cut short by the height", With32(good, kHeight, 3), "pixel rows need"},
        {"a mask of two runs", With32(fields, 54, 0x0F0F), "red mask 0xf0f is not one run"},
        {"a mask past the pixel", With32(fields, 58, 0x10000), "green mask 0x10000 is not one run"},
        {"a zero mask", With32(fields, 62, 0), "blue mask 0x0"},
        {"overlapping masks", With32(fields, 58, 0x1FE0), "red and green masks overlap"},
        {"masks past the file", std::vector<std::uint8_t>(fields.begin(), fields.begin() + 60),
         "shorter than its bit-field masks"},
        {"compressed and top-down", With32(rle, kHeight, static_cast<std::uint32_t>(-2)), "top-down"},
        {"compressed pixels beyond the file", With32(rle, kImageSize, 1000), "compressed pixels are 1000 bytes"},
        {"no end-of-picture mark", EncodeBmp(BmpStream(2, 1, 8, {2, 1})), "before their end-of-picture mark"},
        {"a run past the end of a row", EncodeBmp(BmpStream(2, 1, 8, {3, 1, 0, 1})), "past the end of row 0"},
        {"written pixels past the end of a row", EncodeBmp(BmpStream(2, 1, 8, {0, 3, 1, 1, 1, 0, 0, 1})),
         "past the end of row 0"},
        {"written pixels cut short", EncodeBmp(BmpStream(4, 1, 8, {0, 4, 1, 1})), "before their end-of-picture mark"},
        {"a move past the end of a row", EncodeBmp(BmpStream(2, 2, 8, {0, 2, 3, 0, 0, 1})),
         "move past the end of row 0"},
        {"runs past the top", EncodeBmp(BmpStream(1, 1, 8, {1, 1, 0, 0, 1, 1, 0, 1})), "past the top of the picture"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // Loader and explainer get the same bytes and have to agree: no bitmap from the one, a
        // fitting reason from the other.
        EXPECT_EQ(nullptr, CreateBitmapFromBmpFile(r.file.data(), r.file.size()));
        const std::string problem = BmpFileProblem(r.file.data(), r.file.size());
        EXPECT_NE(problem.find(r.because), std::string::npos) << problem;
    }
    // A null pointer is refused even with a size that claims there is data.
    EXPECT_EQ(nullptr, CreateBitmapFromBmpFile(nullptr, 100));
    EXPECT_NE("", BmpFileProblem(nullptr, 100));
    // The untouched files load.
    for (const auto* f : {&good, &rle, &fields}) {
        // This shows that the refusals above come from the changes made and not from a fault in
        // the base files.
        HBITMAP bm = CreateBitmapFromBmpFile(f->data(), f->size());
        EXPECT_NE(nullptr, bm);
        DeleteObject(bm);
    }
}

// The files cover plain rows, a colour table, a compressed stream, the short core header and
// bit-field masks, so the cut falls once at each position in every one of these layouts.
TEST_F(BmpFileTest, EveryTruncationIsRefused)
{
    const std::vector<std::uint8_t> files[] = {
        EncodeBmp(BmpRgb(5, 3, 24, std::vector<std::uint32_t>(15, 0x123456))),
        EncodeBmp(BmpIndexed(5, 3, 8, std::vector<std::uint32_t>(15, 2))),
        EncodeBmp(BmpIndexed(5, 3, 8, {1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 0, 1, 2, 3, 0}, kTable, BI_RLE8)),
        EncodeBmp(BmpIndexed(3, 1, 4, {1, 2, 3}, kTable, BI_RGB, BmpHeader::Core)),
        EncodeBmp(BmpMasked(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, {1, 2, 3, 4})),
    };
    for (const auto& file : files) {
        // n stops one short of the full size, so even the last byte counts. Five 8-bit pixels are
        // padded to eight bytes, and a file lacking just the final padding byte is still refused.
        for (std::size_t n = 0; n < file.size(); ++n) {
            // A copy of exactly n bytes, so reading past it would be a fault.
            std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_EQ(nullptr, CreateBitmapFromBmpFile(cut.data(), cut.size())) << n << " bytes";
            EXPECT_NE("", BmpFileProblem(cut.data(), cut.size())) << n << " bytes";
        }
    }
}

TEST_F(BmpFileTest, WriteThenLoadGivesTheSamePicture)
{
    // Widths 1, 4 and 5 give rows of 3, 12 and 15 bytes, so the writer is tested with and without
    // padding.
    for (const Rows& pic : {Rows{"R"}, Rows{"RGBY", "MCKW"}, Rows{"RGBYM", "CKW.o", "dRGBY"}}) {
        HBITMAP bm = MakeColour(pic);
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(WriteBmpFile(bm, &file));
        // Rounds the three bytes a pixel up to a multiple of four: 3 becomes 4, 12 stays 12 and 15
        // becomes 16.
        const std::size_t stride = (pic[0].size() * 3 + 3) & ~std::size_t{3};
        // 54 is the 14-byte file header plus the 40-byte information header; a 24-bit file needs
        // no colour table. The 5x3 picture comes to 54 + 16 * 3 = 102 bytes.
        EXPECT_EQ(54 + stride * pic.size(), file.size());
        HBITMAP back = CreateBitmapFromBmpFile(file.data(), file.size());
        EXPECT_PICTURE(pic, Read(back));
        DeleteObject(bm);
        DeleteObject(back);
    }
    HBITMAP empty = CreateBitmap(0, 3, 1, 32, nullptr);
    std::vector<std::uint8_t> file;
    // A bitmap created with zero width is refused, and so is a null handle further down; the
    // writer reports both by returning false.
    EXPECT_FALSE(WriteBmpFile(empty, &file));
    DeleteObject(empty);
    EXPECT_FALSE(WriteBmpFile(nullptr, &file));
}

} // namespace
} // namespace gditest
