// PNG files of the picture generator: 8-bit RGB or RGBA, not interlaced,
// each row filtered as the format allows (none, sub, up, average, Paeth)
// and the whole compressed by zlib; and the reader of exactly those files,
// which checks what the writer wrote.
#include "raster.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace picgen {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores its integers with the highest byte first: 480 becomes 0, 0, 1, 224.
void putBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Reads four bytes, which the caller must have checked to be there. The casts come before the
// shifts because a plain byte would be shifted as a signed int.
uint32_t getBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    putBe32(out, uint32_t(data.size()));
    // Taken after the length was written, because the check sum covers the type and the data but
    // not the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Picks the neighbour nearest to a + b - c. Ties must go to a, then b, then c, as the format
// demands, or other readers would decode different bytes. For a = 10, b = 20, c = 12 the estimate
// is 18 and b wins.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The predictor of filter `type` for byte i of a row, from the byte one
// pixel to the left (a), above (b) and above-left (c).
int predict(int type, int a, int b, int c)
{
    switch (type) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) / 2;
    case 4:
        return paeth(a, b, c);
    // Type 0 stores the bytes as they are, which is a prediction of 0.
    default:
        return 0;
    }
}

// The raw bytes of each row, pixel after pixel.
std::vector<std::vector<uint8_t>> rowsOf(const RgbaImage& img, int step)
{
    // Only the first `step` bytes of a pixel are kept, so a step of 3 drops the alpha.
    std::vector<std::vector<uint8_t>> rows(size_t(img.h));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Rgba p = img.at(x, y);
            const uint8_t bytes[4] = {p.r, p.g, p.b, p.a};
            rows[size_t(y)].insert(rows[size_t(y)].end(), bytes, bytes + step);
        }
    return rows;
}

// Filter type, then the filtered bytes, of every row.
std::vector<uint8_t> filtered(const std::vector<std::vector<uint8_t>>& rows, int step)
{
    std::vector<uint8_t> out;
    // The row above the first one counts as all zero; the reader starts the same way.
    const std::vector<uint8_t> none(rows.empty() ? 0 : rows[0].size(), 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::vector<uint8_t>& row = rows[y];
        const std::vector<uint8_t>& above = y == 0 ? none : rows[y - 1];
        // Tries all five filters on each row and keeps the one with the smallest sum of
        // differences, a common estimate of what will compress well.
        std::array<std::vector<uint8_t>, 5> tries;
        size_t best = 0;
        long bestCost = -1;
        for (int type = 0; type < 5; ++type) {
            std::vector<uint8_t>& t = tries[size_t(type)];
            long cost = 0;
            for (size_t i = 0; i < row.size(); ++i) {
                // Neighbours are taken from the unfiltered rows, since the reader predicts from
                // bytes it has already restored. Left of the first pixel they are 0.
                const int a = i >= size_t(step) ? row[i - size_t(step)] : 0;
                const int c = i >= size_t(step) ? above[i - size_t(step)] : 0;
                // The difference wraps modulo 256: 5 with a prediction of 10 is stored as 251. The
                // cost counts that as 5, its distance from zero.
                const auto v = uint8_t(row[i] - predict(type, a, above[i], c));
                t.push_back(v);
                cost += v < 128 ? v : 256 - v;
            }
            // On a tie the lower type stays; -1 means that nothing has been tried yet.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best = size_t(type);
            }
        }
        out.push_back(uint8_t(best));
        out.insert(out.end(), tries[best].begin(), tries[best].end());
    }
    return out;
}

} // namespace

bool writePng(const std::string& path, const RgbaImage& img, bool bAlpha)
{
    const int step = bAlpha ? 4 : 3;
    const std::vector<uint8_t> raw = filtered(rowsOf(img, step), step);
    // Holds the buffer's capacity before compress2 and the real length after it, hence the resize
    // below.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<uint8_t> header;
    putBe32(header, uint32_t(img.w));
    putBe32(header, uint32_t(img.h));
    header.insert(header.end(), {8, uint8_t(bAlpha ? 6 : 2), 0, 0, 0}); // 8 bits, RGBA or RGB, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

// On failure returns false with the reason in `why`. img is replaced only once the data has
// inflated to the right size.
bool readPng(const std::string& path, RgbaImage& img, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and ends here too.
    if (in.size() < 8 || std::memcmp(in.data(), kSignature, 8) != 0) {
        why = "not a PNG file";
        return false;
    }
    int w = 0, h = 0, step = 0;
    std::vector<uint8_t> packed;
    bool bEnd = false;
    // 12 bytes are the length, type and check sum of an empty chunk, the least that can follow.
    // Anything after IEND is ignored.
    for (size_t at = 8; at + 12 <= in.size() && !bEnd;) {
        const uint32_t length = getBe32(&in[at]);
        // Must come before the check sum is read, as its position depends on a length taken from
        // the file.
        if (at + 12 + length > in.size()) {
            why = "a chunk runs past the end";
            return false;
        }
        const uint8_t* type = &in[at + 4];
        const uint8_t* data = type + 4;
        if (getBe32(data + length) != uint32_t(crc32(0, type, uInt(length + 4)))) {
            why = "a chunk's check sum is wrong";
            return false;
        }
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            w = int(getBe32(data));
            h = int(getBe32(data + 4));
            step = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
            if (data[8] != 8 || step == 0 || data[12] != 0) {
                why = "not 8-bit RGB or RGBA without interlace";
                return false;
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be split over several IDAT chunks, so they are joined
            // before inflating.
            packed.insert(packed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            bEnd = true;
        }
        at += 12 + length;
    }
    if (!bEnd || w <= 0 || h <= 0) {
        why = "no header, pixels or end";
        return false;
    }
    const size_t rowBytes = size_t(w) * size_t(step);
    // One filter byte precedes each row: 480 x 320 in RGB takes 320 * 1441 = 461120 bytes.
    std::vector<uint8_t> raw(size_t(h) * (rowBytes + 1));
    uLongf rawSize = uLongf(raw.size());
    // rawSize goes in as the capacity and comes back as the inflated length; too little data shows
    // only in the second test.
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size()) {
        why = "the pixels do not inflate to the picture's size";
        return false;
    }
    img = RgbaImage(w, h);
    std::vector<uint8_t> above(rowBytes, 0), row(rowBytes);
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = &raw[size_t(y) * (rowBytes + 1)];
        if (line[0] > 4) {
            why = "an unknown row filter";
            return false;
        }
        for (size_t i = 0; i < rowBytes; ++i) {
            // Reads bytes restored earlier in this loop, so i has to run upwards. The cast undoes
            // the writer's wrap: 251 + 10 = 261 becomes 5.
            const int a = i >= size_t(step) ? row[i - size_t(step)] : 0;
            const int c = i >= size_t(step) ? above[i - size_t(step)] : 0;
            row[i] = uint8_t(line[1 + i] + predict(line[0], a, above[i], c));
        }
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &row[size_t(x) * size_t(step)];
            img.at(x, y) = {p[0], p[1], p[2], step == 4 ? p[3] : uint8_t(255)};
        }
        // The next row is predicted from restored bytes, not from the filtered ones in `line`.
        above = row;
    }
    return true;
}

} // namespace picgen
