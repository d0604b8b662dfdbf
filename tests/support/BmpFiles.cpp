// BMP files for the tests, written byte by byte from their descriptions.
#include "BmpFiles.h"

#include <cstdlib>

namespace quillane::test {

namespace {

// Low byte first, as BMP files store numbers. Bits above the lowest 16 are dropped, so 0x12345 is
// written as 45 23.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low word goes first, so the four bytes run from lowest to highest. A negative height passed
// in as unsigned keeps its two's complement form: -2 becomes FE FF FF FF.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Lays out uncompressed rows in file order, while s.pixels is always top row first. It reads width
// times |height| values without a check, so the description must supply that many.
std::vector<std::uint8_t> PixelRows(const BmpSpec& s)
{
    const int rows = std::abs(s.height);
    // Rows are padded to a multiple of four bytes. Three pixels at 24 bits are 72 bits: (72 + 31)
    // / 32 = 3 words, so 12 bytes; nine pixels at 1 bit take 4 bytes.
    const std::size_t stride = (static_cast<std::size_t>(s.width) * s.bpp + 31) / 32 * 4;
    // The zero fill gives the row padding its value, and the 4-bit and 1-bit cases below depend on
    // it because they OR their pixels into the bytes.
    std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
        // Maps the stored row to the picture row: with height 2, stored row 0 is picture row 1;
        // with height -2 it is picture row 0.
        const int y = s.height > 0 ? rows - 1 - r : r;
        std::uint8_t* row = out.data() + stride * static_cast<std::size_t>(r);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.pixels[static_cast<std::size_t>(y * s.width + x)];
            const bool rgb = s.compression == BI_RGB;
            switch (s.bpp) {
            case 32:
                // Lowest byte first, so a 0xRRGGBB value lands as blue, green, red.
                row[4 * x] = static_cast<std::uint8_t>(v);
                row[4 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                row[4 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                // With bit fields the top byte is part of the pixel value and must survive, since
                // a mask may select it.
                row[4 * x + 3] = rgb ? 0x5A : static_cast<std::uint8_t>(v >> 24);
                break;
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(v);
                row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                break;
            case 16:
                row[2 * x] = static_cast<std::uint8_t>(v);
                row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(v);
                break;
            case 4:
                // The left pixel of each pair takes the high half: indices 3, 2, 1 give 0x32,
                // 0x10. An index must fit in four bits, or an odd pixel would spill into its
                // neighbour's half.
                row[x / 2] |= static_cast<std::uint8_t>(v << ((x & 1) ? 0 : 4));
                break;
            case 1:
                // The leftmost pixel is the top bit: 1 0 1 1 0 0 0 1 1 gives 0xB1, then 0x80.
                row[x / 8] |= static_cast<std::uint8_t>(v << (7 - (x & 7)));
                break;
            }
        }
    }
    return out;
}

// Each row, bottom first, as runs of equal indices.
std::vector<std::uint8_t> RunLengths(const BmpSpec& s)
{
    std::vector<std::uint8_t> out;
    const bool four = s.compression == BI_RLE4;
    // Counts down from the height, so a negative one yields no rows at all; run-length pictures
    // need a positive height.
    for (int y = s.height - 1; y >= 0; --y) {
        const std::uint32_t* row = s.pixels.data() + static_cast<std::size_t>(y * s.width);
        for (int x = 0; x < s.width;) {
            int n = 1;
            // The count is a single byte, so a longer run is split: 300 equal pixels become runs
            // of 255 and 45. It starts at 1 because a zero count would introduce an escape code.
            while (x + n < s.width && n < 255 && row[x + n] == row[x])
                ++n;
            out.push_back(static_cast<std::uint8_t>(n));
            // An RLE4 byte holds two indices that alternate along the run, so a run of one colour
            // repeats it in both halves: index 2 gives 0x22.
            out.push_back(static_cast<std::uint8_t>(four ? (row[x] << 4) | row[x] : row[x]));
            x += n;
        }
        // Zero then 0 ends a row, zero then 1 ends the picture. The top row comes last and gets
        // only the picture end.
        out.push_back(0);
        out.push_back(y > 0 ? 0 : 1);
    }
    return out;
}

} // namespace

// Builds the file back to front: the pixel data first, because the info header records its size,
// then the header with masks and colour table, and last the 14-byte file header, which needs the
// lengths of both.
std::vector<std::uint8_t> EncodeBmp(const BmpSpec& s)
{
    const bool compressed = s.compression == BI_RLE8 || s.compression == BI_RLE4;
    // A ready-made stream counts only with an RLE compression; otherwise it is ignored and the
    // pixels are packed.
    const std::vector<std::uint8_t> bits = !compressed ? PixelRows(s) : !s.stream.empty() ? s.stream : RunLengths(s);
    std::vector<std::uint8_t> head;
    std::vector<RGBQUAD> table = s.table;
    if (s.header == BmpHeader::Core) {
        // The core header has no field for the number of colours, so the table must have exactly
        // 2^bpp entries: a short one is filled with black, a longer one cut.
        if (s.bpp <= 8)
            table.resize(std::size_t{1} << s.bpp, RGBQUAD{});
        else
            table.clear();
        Put32(head, 12);
        Put16(head, static_cast<std::uint32_t>(s.width));
        Put16(head, static_cast<std::uint32_t>(s.height));
        Put16(head, 1);
        Put16(head, s.bpp);
    } else {
        const std::uint32_t size = s.header == BmpHeader::Info ? 40 : 124;
        Put32(head, size);
        Put32(head, static_cast<std::uint32_t>(s.width));
        Put32(head, static_cast<std::uint32_t>(s.height));
        Put16(head, 1);
        Put16(head, s.bpp);
        Put32(head, s.compression);
        Put32(head, static_cast<std::uint32_t>(bits.size()));
        Put32(head, 2835);
        Put32(head, 2835);
        // The true number of entries, so a table may be shorter than 2^bpp; with none, 0 is
        // written.
        Put32(head, static_cast<std::uint32_t>(table.size()));
        Put32(head, 0);
        // The masks: after a 40-byte header, inside a larger one.
        if (s.compression == BI_BITFIELDS || size > 40)
            for (std::uint32_t m : s.masks)
                Put32(head, m);
        if (size > 40) {
            Put32(head, 0);          // alpha mask
            Put32(head, 0x73524742); // 'sRGB'
            // Sixty bytes are written by now, so this adds 64 zero bytes to reach the declared
            // size of 124.
            head.resize(size, 0);
        }
    }
    // Entries are stored blue, green, red; those of a core header take three bytes, the others a
    // fourth, zero byte.
    for (const RGBQUAD& q : table) {
        head.push_back(q.rgbBlue);
        head.push_back(q.rgbGreen);
        head.push_back(q.rgbRed);
        if (s.header != BmpHeader::Core)
            head.push_back(0);
    }
    std::vector<std::uint8_t> file;
    // Where the pixel data starts. A 40-byte header with a four-colour table gives 14 + 40 + 16 =
    // 70.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + head.size());
    file.push_back('B');
    file.push_back('M');
    Put32(file, static_cast<std::uint32_t>(offset + bits.size()));
    Put32(file, 0);
    Put32(file, offset);
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

// RGBQUAD lists blue first, so {0, 0, 255, 0} is red.
const std::vector<RGBQUAD> kBmpTable = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
const std::vector<RGBQUAD> kBmpMonoTable = {{0, 0, 0, 0}, {255, 255, 255, 0}};
const Palette kBmpLetters = kPal;

// The other builders start from this one and change only what differs; it leaves the table empty
// and the compression at BI_RGB.
BmpSpec BmpRgb(int w, int h, unsigned bpp, std::vector<std::uint32_t> pixels, BmpHeader header)
{
    BmpSpec s;
    s.width = w;
    s.height = h;
    s.bpp = bpp;
    s.pixels = std::move(pixels);
    s.header = header;
    return s;
}

BmpSpec BmpIndexed(int w, int h, unsigned bpp, std::vector<std::uint32_t> indices, const std::vector<RGBQUAD>& table,
                   DWORD compression, BmpHeader header)
{
    BmpSpec s = BmpRgb(w, h, bpp, std::move(indices), header);
    s.table = table;
    s.compression = compression;
    return s;
}

BmpSpec BmpMasked(int w, int h, unsigned bpp, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                  std::vector<std::uint32_t> pixels, BmpHeader header)
{
    BmpSpec s = BmpRgb(w, h, bpp, std::move(pixels), header);
    s.compression = BI_BITFIELDS;
    s.masks[0] = r;
    s.masks[1] = g;
    s.masks[2] = b;
    return s;
}

// The pixels stay empty, so the stream must not be: EncodeBmp would otherwise derive runs from
// pixels that are not there.
BmpSpec BmpStream(int w, int h, unsigned bpp, std::vector<std::uint8_t> stream)
{
    BmpSpec s = BmpIndexed(w, h, bpp, {}, kBmpTable, bpp == 8 ? BI_RLE8 : BI_RLE4);
    s.stream = std::move(stream);
    return s;
}

// The list is built on the first call and shared by later ones, so the reference stays valid
// between calls.
const std::vector<BmpForm>& EveryBmpForm()
{
    // Six pixels for a 3 x 2 picture, top row first. The bottom-up and top-down forms share them
    // and expect the same letters, since only the stored row order differs.
    const std::vector<std::uint32_t> rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0xFFFF00};
    static const std::vector<BmpForm> forms = {
        {"24 bits, bottom-up", BmpRgb(3, 2, 24, rgb), {"RGB", "WKY"}},
        {"24 bits, top-down", BmpRgb(3, -2, 24, rgb), {"RGB", "WKY"}},
        {"32 bits, the fourth byte unused", BmpRgb(2, 2, 32, {0xFF00FF, 0x00FFFF, 0x800000, 0x808080}), {"MC", "d."}},
        {"8 bits", BmpIndexed(3, 1, 8, {1, 2, 3}), {"RGB"}},
        {"8 bits, an index past a short table", BmpIndexed(3, 1, 8, {3, 9, 1}), {"BKR"}},
        {"4 bits, odd width", BmpIndexed(3, 2, 4, {3, 2, 1, 0, 1, 3}), {"BGR", "KRB"}},
        {"1 bit, width 9", BmpIndexed(9, 1, 1, {1, 0, 1, 1, 0, 0, 0, 1, 1}, kBmpMonoTable), {"WKWWKKKWW"}},
        {"16 bits, 5-5-5", BmpRgb(4, 1, 16, {0x7C00, 0x03E0, 0x001F, 0x7FFF}), {"RGBW"}},
        {"16 bits, 5-5-5 top-down", BmpRgb(2, -2, 16, {0x7C00, 0x03E0, 0x001F, 0}), {"RG", "BK"}},
        {"16-bit fields, 5-6-5", BmpMasked(3, 1, 16, 0xF800, 0x07E0, 0x001F, {0xF800, 0xFFE0, 0x07FF}), {"RYC"}},
        {"32-bit fields in a v5 header, alpha in the fourth byte",
         BmpMasked(3, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, {0x80FF0000, 0xFF00FF00, 0x00FF00FF}, BmpHeader::V5),
         {"RGM"}},
        {"32-bit fields, red in the top byte",
         BmpMasked(3, 1, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, {0xFF000000, 0x00FF0000, 0xFFFFFF00}),
         {"RGW"}},
        {"24 bits, v5 header", BmpRgb(2, 1, 24, {0xFF0000, 0x0000FF}, BmpHeader::V5), {"RB"}},
        {"core header, 24 bits",
         BmpRgb(2, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}, BmpHeader::Core),
         {"RG", "BY"}},
        {"core header, 8 bits", BmpIndexed(3, 1, 8, {2, 0, 3}, kBmpTable, BI_RGB, BmpHeader::Core), {"GKB"}},
        {"core header, 1 bit", BmpIndexed(3, 1, 1, {1, 0, 1}, kBmpMonoTable, BI_RGB, BmpHeader::Core), {"WKW"}},
        {"RLE8, runs", BmpIndexed(5, 2, 8, {1, 1, 1, 2, 2, 3, 3, 3, 3, 3}, kBmpTable, BI_RLE8), {"RRRGG", "BBBBB"}},
        {"RLE4, runs", BmpIndexed(5, 2, 4, {1, 1, 1, 2, 2, 3, 3, 3, 3, 3}, kBmpTable, BI_RLE4), {"RRRGG", "BBBBB"}},
        // The bottom row: 2 red, then 3 as written (green, blue, red), padded
        // to a word; a row end; the top row: a move right by 1, then 2 blue,
        // and the end: what is skipped stays black.
        {"RLE8, written and skipped pixels",
         BmpStream(5, 2, 8, {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 0, 2, 3, 0, 1}),
         {"KBBKK", "RRGBR"}},
        // Alternating runs, then 3 written indices (half a byte unused, padded).
        {"RLE4, alternating and written pixels", BmpStream(6, 1, 4, {3, 0x12, 0, 3, 0x31, 0x20, 0, 1}), {"RGRBRG"}},
        {"RLE8, a move up over a row", BmpStream(2, 3, 8, {2, 1, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1}), {"KG", "KK", "RR"}},
    };
    return forms;
}

} // namespace quillane::test
