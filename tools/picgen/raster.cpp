/*
 * Turns float colours into display bytes and stores pictures as 24-bit BMP files, 16-colour icon
 * files and icon PNGs. The BMP and icon writers build the whole file in a byte vector with put16,
 * put32 and putInfoHeader, then hand it to writeAll. The matching readers load the whole file,
 * check sizes before indexing into it, and accept only the layout that the writers lay down.
 * Pictures are top row first in memory and bottom row first in these two formats, so both
 * directions flip the rows.
 */
#include "raster.h"

#include <cstdio>
#include <fstream>

namespace picgen {

Rgb toRgb(const Vec3& c, float dither)
{
    // Dither is in 8-bit steps, not in 0..1. Adding 0.5 makes the truncating cast round: 0.5 gives
    // 127.5 + 0.5 = 128, and a dither of 1.4 lifts that to 129. The clamp must come before the
    // cast, because converting an out-of-range float to uint8_t is undefined.
    auto q = [dither](float v) {
        float s = v * 255.0f + 0.5f + dither;
        return uint8_t(std::clamp(s, 0.0f, 255.0f));
    };
    return {q(c.x), q(c.y), q(c.z)};
}

// Only scales to 0..1 and keeps the gamma encoding, so toRgb without dither gives the same bytes
// back.
Vec3 toVec(Rgb c)
{
    return rgb(c.r, c.g, c.b);
}

Vec3 toneMap(const Vec3& linear, float exposure)
{
    auto curve = [exposure](float x) {
        // Negative light is cut to 0, which also keeps the divisor below at 0.14 or more.
        x = std::max(0.0f, x * exposure);
        // Rational filmic fit: a toe in the shadows and a soft shoulder.
        float y = (x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f);
        // For large x the fit tends to 2.51 / 2.43, about 1.03, hence the clamp. With exposure 1,
        // a linear 1.0 gives 2.54 / 3.16 = 0.804, and about 0.905 after gamma.
        return std::pow(clamp01(y), 1.0f / 2.2f);
    };
    return {curve(linear.x), curve(linear.y), curve(linear.z)};
}

namespace {

// Low byte first, as both file formats need; bits above the low 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Does no bounds check: the caller must know that at + 1 lies inside the vector, or at + 3 for
// get32.
uint32_t get16(const std::vector<uint8_t>& in, size_t at)
{
    return in[at] | (uint32_t(in[at + 1]) << 8);
}
uint32_t get32(const std::vector<uint8_t>& in, size_t at)
{
    return get16(in, at) | (get16(in, at + 2) << 16);
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

// BITMAPINFOHEADER for an uncompressed bitmap; the height may count an icon's two halves.
void putInfoHeader(std::vector<uint8_t>& out, int w, int h, int bits, uint32_t imageBytes, int colours)
{
    put32(out, 40);
    put32(out, uint32_t(w));
    put32(out, uint32_t(h));
    put16(out, 1);
    put16(out, uint32_t(bits));
    put32(out, 0); // BI_RGB
    put32(out, imageBytes);
    // The field counts pixels per metre: 72 / 0.0254 is about 2835. Icon images, written with 4
    // bits, leave it 0.
    put32(out, bits == 24 ? 2835 : 0); // 72 dots per inch
    put32(out, bits == 24 ? 2835 : 0);
    put32(out, uint32_t(colours));
    put32(out, 0);
}

} // namespace

bool writeBmp24(const std::string& path, const Image& img)
{
    // Rounds the row up to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    const uint32_t stride = (uint32_t(img.w) * 3 + 3) & ~3u;
    const uint32_t imageBytes = stride * uint32_t(img.h);
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; pixels follow at once, as there
    // is no colour table.
    put32(out, 54 + imageBytes);
    put32(out, 0);
    put32(out, 54);
    putInfoHeader(out, img.w, img.h, 24, imageBytes, 0);
    for (int y = img.h - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = img.at(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        out.resize(rowStart + stride, 0);
    }
    return writeAll(path, out);
}

// A file that can't be opened reads as empty and fails the first size test. That test also covers
// the fixed header offsets read after it. img is assigned only once the checks have passed, so a
// failure leaves it as it was.
bool readBmp24(const std::string& path, Image& img, std::string& why)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (in.size() < 54 || in[0] != 'B' || in[1] != 'M') {
        why = "not a BMP file";
        return false;
    }
    const uint32_t offset = get32(in, 10);
    const int w = int(get32(in, 18));
    const int h = int(get32(in, 22));
    if (get32(in, 14) != 40 || get16(in, 26) != 1 || get16(in, 28) != 24 || get32(in, 30) != 0 || get32(in, 46) != 0 ||
        offset != 54) {
        why = "not an uncompressed 24-bit BMP without colour table";
        return false;
    }
    // A top-down BMP stores its height as a negative number, so the cast to int makes it fail
    // here.
    if (w <= 0 || h <= 0) {
        why = "not a bottom-up BMP of positive size";
        return false;
    }
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    // The exact size match is what keeps the pixel loop's unchecked reads inside the vector.
    if (get32(in, 2) != in.size() || in.size() != offset + stride * size_t(h)) {
        why = "file size does not match the header";
        return false;
    }
    img = Image(w, h);
    for (int y = 0; y < h; ++y) {
        size_t row = offset + stride * size_t(h - 1 - y);
        for (int x = 0; x < w; ++x)
            img.at(x, y) = {in[row + 3 * x + 2], in[row + 3 * x + 1], in[row + 3 * x]};
    }
    return true;
}

// The order is part of the icon format here: pixels store positions in this table, so index 9
// means pure red. Moving an entry would recolour existing index data.
const std::vector<Rgb>& standardPalette16()
{
    static const std::vector<Rgb> palette = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    return palette;
}

// Bodies are built first because the directory, which precedes them in the file, needs their
// sizes. Each image must hold size * size entries in both index and transparent.
bool writeIco4(const std::string& path, const std::vector<IconImage>& images)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const IconImage& icon : images) {
        const int n = icon.size;
        // Rows of both parts are padded to 32 bits. For n = 16 the colour row takes 8 bytes and
        // the mask row 4, so the body is 40 + 64 + 12 * 16 = 296 bytes.
        const uint32_t xorStride = ((uint32_t(n) * 4 + 31) / 32) * 4;
        const uint32_t andStride = ((uint32_t(n) + 31) / 32) * 4;
        std::vector<uint8_t> body;
        putInfoHeader(body, n, 2 * n, 4, (xorStride + andStride) * uint32_t(n), 16);
        for (const Rgb& c : standardPalette16()) {
            body.push_back(c.b);
            body.push_back(c.g);
            body.push_back(c.r);
            body.push_back(0);
        }
        // Colour part, bottom-up, two pixels a byte, high nibble first.
        for (int y = n - 1; y >= 0; --y) {
            std::vector<uint8_t> row(xorStride, 0);
            for (int x = 0; x < n; ++x) {
                size_t i = size_t(y) * n + x;
                // See-through pixels are stored as index 0, black, because icon drawing XORs the
                // colour onto the screen there and black leaves it unchanged.
                uint8_t v = icon.transparent[i] ? 0 : (icon.index[i] & 15);
                row[x / 2] |= (x % 2 == 0) ? uint8_t(v << 4) : v;
            }
            body.insert(body.end(), row.begin(), row.end());
        }
        // Mask part, bottom-up, one bit a pixel, set where the screen shows through.
        for (int y = n - 1; y >= 0; --y) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            std::vector<uint8_t> row(andStride, 0);
            for (int x = 0; x < n; ++x)
                if (icon.transparent[size_t(y) * n + x])
                    row[x / 8] |= uint8_t(0x80 >> (x % 8));
            body.insert(body.end(), row.begin(), row.end());
        }
        bodies.push_back(std::move(body));
    }

    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, uint32_t(images.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry. With two images the first
    // sits at 38, and if it takes 296 bytes the second sits at 334. The bodies must be appended in
    // this same order.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t k = 0; k < images.size(); ++k) {
        out.push_back(uint8_t(images[k].size));
        out.push_back(uint8_t(images[k].size));
        out.push_back(16); // colours
        out.push_back(0);
        put16(out, 1); // planes
        put16(out, 4); // bits per pixel
        put32(out, uint32_t(bodies[k].size()));
        put32(out, offset);
        offset += uint32_t(bodies[k].size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return writeAll(path, out);
}

bool readIco4(const std::string& path, std::vector<IconImage>& images, std::string& why)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (in.size() < 6 || get16(in, 0) != 0 || get16(in, 2) != 1) {
        why = "not an icon file";
        return false;
    }
    const uint32_t count = get16(in, 4);
    if (in.size() < 6 + 16 * size_t(count)) {
        why = "truncated directory";
        return false;
    }
    // The list is filled as entries pass, so after a failure at entry k it holds the k images
    // before it.
    images.clear();
    for (uint32_t k = 0; k < count; ++k) {
        const size_t e = 6 + 16 * size_t(k);
        const int n = in[e];
        const uint32_t bytes = get32(in, e + 8), offset = get32(in, e + 12);
        if (n == 0 || in[e + 1] != n || in[e + 2] != 16 || get16(in, e + 6) != 4 ||
            size_t(offset) + bytes > in.size()) {
            why = "directory entry " + std::to_string(k) + " is not a 16-colour image inside the file";
            return false;
        }
        const uint32_t xorStride = ((uint32_t(n) * 4 + 31) / 32) * 4;
        const uint32_t andStride = ((uint32_t(n) + 31) / 32) * 4;
        // The length test must stay first: with the range test above, it guarantees that the
        // header fields read after it lie inside the file.
        if (bytes != 40 + 64 + (xorStride + andStride) * uint32_t(n) || get32(in, offset) != 40 ||
            int(get32(in, offset + 4)) != n || int(get32(in, offset + 8)) != 2 * n || get16(in, offset + 14) != 4 ||
            get32(in, offset + 16) != 0) {
            why = "image " + std::to_string(k) + " has an unexpected header";
            return false;
        }
        IconImage icon;
        icon.size = n;
        icon.index.resize(size_t(n) * n);
        icon.transparent.resize(size_t(n) * n);
        // Skips the 40-byte header and the 16 palette entries of 4 bytes; the mask follows the n
        // colour rows.
        const size_t bits = offset + 40 + 64, mask = bits + size_t(xorStride) * n;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                uint8_t b = in[bits + size_t(n - 1 - y) * xorStride + x / 2];
                icon.index[size_t(y) * n + x] = (x % 2 == 0) ? (b >> 4) : (b & 15);
                uint8_t m = in[mask + size_t(n - 1 - y) * andStride + x / 8];
                icon.transparent[size_t(y) * n + x] = (m >> (7 - x % 8)) & 1;
            }
        images.push_back(std::move(icon));
    }
    return true;
}

bool writeIconPng(const std::string& path, const IconImage& image)
{
    RgbaImage img(image.size, image.size);
    for (size_t i = 0; i < img.px.size(); ++i) {
        // Masking with 15 keeps the lookup inside the 16 entries. The colour is kept under
        // see-through pixels too; only their alpha becomes 0.
        const Rgb c = standardPalette16()[image.index[i] & 15];
        img.px[i] = {c.r, c.g, c.b, uint8_t(image.transparent[i] ? 0 : 255)};
    }
    return writePng(path, img, true);
}

} // namespace picgen
