// BMP files made byte by byte, in every form the BMP reader takes (and in
// forms it must refuse), for the tests of the reader, of LoadBitmap and of
// the resource compiler.
#pragma once

#include <cstdint>
#include <vector>

#include "Picture.h"
#include "wingdi.h"

namespace quillane::test {

// The header a file is written with: the 12-byte core header, the 40-byte
// info header, or the 124-byte fifth version of it.
enum class BmpHeader
{
    Core,
    Info,
    V5
};

struct BmpSpec
{
    int width = 0;
    int height = 0; // negative: rows stored top first
    unsigned bpp = 24;
    // Top row first: indices for 1, 4 and 8 bits; 0xRRGGBB for 24 and 32 bits
    // (a 32-bit pixel's fourth byte is written 0x5A, which must not show); the
    // raw pixel value for 16 bits and for bit fields.
    std::vector<std::uint32_t> pixels;
    std::vector<RGBQUAD> table; // a core header's table is padded to 2^bpp entries
    BmpHeader header = BmpHeader::Info;
    DWORD compression = BI_RGB;
    std::uint32_t masks[3] = {}; // BI_BITFIELDS: red, green, blue
    // BI_RLE8 / BI_RLE4: the compressed stream as written; when empty, each
    // row as runs of equal indices, the rows ended and the picture ended.
    std::vector<std::uint8_t> stream;
};

std::vector<std::uint8_t> EncodeBmp(const BmpSpec& spec);

// Index 0 black, 1 red, 2 green, 3 blue; and black, white.
extern const std::vector<RGBQUAD> kBmpTable;
extern const std::vector<RGBQUAD> kBmpMonoTable;

// The files of the usual forms, described.
BmpSpec BmpRgb(int w, int h, unsigned bpp, std::vector<std::uint32_t> pixels, BmpHeader header = BmpHeader::Info);
BmpSpec BmpIndexed(int w, int h, unsigned bpp, std::vector<std::uint32_t> indices,
                   const std::vector<RGBQUAD>& table = kBmpTable, DWORD compression = BI_RGB,
                   BmpHeader header = BmpHeader::Info);
BmpSpec BmpMasked(int w, int h, unsigned bpp, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                  std::vector<std::uint32_t> pixels, BmpHeader header = BmpHeader::Info);
// An RLE8 (8 bits) or RLE4 (4 bits) file of the given stream over kBmpTable.
BmpSpec BmpStream(int w, int h, unsigned bpp, std::vector<std::uint8_t> stream);

// One file of each form the reader takes and the picture it reads to, in
// the letters of kBmpLetters.
struct BmpForm
{
    const char* name;
    BmpSpec spec;
    Rows expected;
};
const std::vector<BmpForm>& EveryBmpForm();
// The shared legend (kPal): '.' is grey (128, 128, 128).
extern const Palette kBmpLetters;

} // namespace quillane::test
