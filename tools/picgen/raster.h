// Small raster toolkit of the picture generator: colours, vectors, images
// and the writers and readers of the file formats it produces.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace picgen {

constexpr float kPi = 3.14159265358979f;

struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Vec3
{
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz)
        : x(xx)
        , y(yy)
        , z(zz)
    {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

inline Vec3 operator*(float s, const Vec3& v)
{
    return v * s;
}
inline float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& v)
{
    return std::sqrt(dot(v, v));
}
inline Vec3 normalize(const Vec3& v)
{
    float l = length(v);
    return l > 0 ? v / l : v;
}
inline Vec3 reflect(const Vec3& v, const Vec3& n)
{
    return v - n * (2.0f * dot(v, n));
}

inline float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
inline float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}
inline Vec3 mix(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * t;
}
inline float smoothstep(float e0, float e1, float x)
{
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
inline Vec3 rgb(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}
// A display colour given in 8-bit values, as linear light for the renderers.
inline Vec3 srgb(int r, int g, int b)
{
    auto lin = [](int v) { return std::pow(v / 255.0f, 2.2f); };
    return {lin(r), lin(g), lin(b)};
}

// A pixel with straight (not premultiplied) alpha, 8 bits each.
struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// 8-bit picture with straight alpha, rows top first.
struct RgbaImage
{
    int w = 0, h = 0;
    std::vector<Rgba> px;
    RgbaImage() = default;
    RgbaImage(int width, int height)
        : w(width)
        , h(height)
        , px(size_t(width) * height)
    {}
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// 8-bit picture, rows top first.
struct Image
{
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Image() = default;
    Image(int width, int height, Rgb fill = {})
        : w(width)
        , h(height)
        , px(size_t(width) * height, fill)
    {}
    Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// Linear-light floating point picture, rows top first.
struct FImage
{
    int w = 0, h = 0;
    std::vector<Vec3> px;
    FImage() = default;
    FImage(int width, int height, Vec3 fill = {})
        : w(width)
        , h(height)
        , px(size_t(width) * height, fill)
    {}
    Vec3& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Vec3& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Display colour (0..1, gamma encoded) to 8 bits with a little ordered noise
// against banding in smooth gradients.
Rgb toRgb(const Vec3& c, float dither = 0.0f);
Vec3 toVec(Rgb c);

// Filmic tone curve from linear light to display values, then gamma.
Vec3 toneMap(const Vec3& linear, float exposure);

// Uncompressed 24-bit bottom-up BMP with rows padded to 4 bytes.
bool writeBmp24(const std::string& path, const Image& img);
// Reads back exactly the kind of file writeBmp24 writes; false for anything else.
bool readBmp24(const std::string& path, Image& img, std::string& why);

// One image of an icon: palette indices (0..15) and the see-through mask.
struct IconImage
{
    int size = 0;
    std::vector<uint8_t> index;       // size*size, rows top first
    std::vector<uint8_t> transparent; // 1 where the screen shows through
};
const std::vector<Rgb>& standardPalette16();
bool writeIco4(const std::string& path, const std::vector<IconImage>& images);
// Reads back what writeIco4 writes: the directory, each image's header, palette
// indices and mask. False, with the reason, for anything else.
bool readIco4(const std::string& path, std::vector<IconImage>& images, std::string& why);
// One icon image as an 8-bit RGBA PNG, for the desktop's application menu,
// which takes icons in that form.
bool writeIconPng(const std::string& path, const IconImage& image);

// 8-bit PNG, not interlaced: RGBA, or RGB when bAlpha is false (the alpha is
// then left out, so every pixel should be opaque). Each row takes the filter
// that leaves the smallest sum, and zlib compresses the rows.
bool writePng(const std::string& path, const RgbaImage& img, bool bAlpha);
// Reads back exactly the kind of file writePng writes; false, with the
// reason, for anything else. RGB pixels read as opaque.
bool readPng(const std::string& path, RgbaImage& img, std::string& why);

} // namespace picgen
