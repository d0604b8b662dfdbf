// Pixel rows: copies, keyed copies, fills and key runs on the storage of
// colour bitmaps (pixelrows.h).
#include "pixelrows.h"

#include <bit>
#include <cstring>
#include <new>

#include "gdi_internal.h"

using namespace quillane::gdi::detail;

// The row loops run over whole blocks of kRowBlock pixels, which the
// compiler turns into vector code, and finish the rest one at a time (as
// ForIndices does). Each is kept out of line, so that the compiler keeps the
// promise that its rows do not overlap.
//
// On x86-64 the busiest loop is also compiled for AVX2, picked when the
// program loads on a processor that has it. Left out under the address
// sanitizer, whose start-up the loader's choosing would run before.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLANE_NO_ROW_CLONES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLANE_NO_ROW_CLONES 1
#endif
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__) && !defined(QUILLANE_NO_ROW_CLONES)
#if defined(__clang__)
// clang refuses noinline beside target_clones; a cloned function is reached
// through the loader's choice and never inlined anyway.
#define QUILLANE_ROW_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define QUILLANE_ROW_LOOP [[gnu::noinline, gnu::target_clones("avx2", "default")]]
#endif
#else
#define QUILLANE_ROW_LOOP [[gnu::noinline]]
#endif

namespace quillane::gdi {

namespace {

std::size_t Count(int n)
{
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// m = 0xFF where (s & mask) is the key, else 0x00; n pixels.
[[gnu::noinline]] void MarkKeys(const std::uint32_t* __restrict s, std::uint8_t* __restrict m, std::size_t n,
                                std::uint32_t key, std::uint32_t mask)
{
    ForIndices(n, [&](std::size_t i) { m[i] = (s[i] & mask) == key ? std::uint8_t{0xFF} : std::uint8_t{0x00}; });
}

// The first index from x on (before n) whose byte is not `skip` (0x00 or
// 0xFF); n when there is none. Eight bytes at a time.
int SkipBytes(const std::uint8_t* bytes, int x, int n, std::uint8_t skip)
{
    const std::uint64_t all = skip != 0 ? ~std::uint64_t{0} : 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + x, sizeof word);
        if (word != all) {
            const std::uint64_t diff = word ^ all;
            if constexpr (std::endian::native == std::endian::little)
                return x + std::countr_zero(diff) / 8;
            else
                return x + std::countl_zero(diff) / 8;
        }
    }
    while (x < n && bytes[x] == skip)
        x++;
    return x;
}

} // namespace

bool AccessDCPixels(HDC hdc, PixelAccess* access)
{
    const DC* dc = LookupDC(hdc);
    return dc != nullptr && AccessBitmapPixels(dc->bitmap, access);
}

void CopyRow(std::uint32_t* d, const std::uint32_t* s, int n)
{
    std::memcpy(d, s, Count(n) * sizeof(std::uint32_t));
}

[[gnu::noinline]] void CopyColourRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n)
{
    ForIndices(Count(n), [&](std::size_t i) { d[i] = s[i] & kColourMask; });
}

QUILLANE_ROW_LOOP void CopyKeyedRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n,
                                    std::uint32_t key)
{
    int x = 0;
    for (; x + kRowBlock <= n; x += kRowBlock) {
        int nKeys = 0;
        for (int k = 0; k < kRowBlock; k++)
            nKeys += s[x + k] == key ? 1 : 0;
        if (nKeys == kRowBlock)
            continue;
        for (int k = 0; k < kRowBlock; k++)
            d[x + k] = s[x + k] == key ? d[x + k] : (s[x + k] & kColourMask);
    }
    for (; x < n; x++)
        if (s[x] != key)
            d[x] = s[x] & kColourMask;
}

[[gnu::noinline]] void FillRow(std::uint32_t* __restrict d, int n, std::uint32_t value)
{
    FillPixels(d, Count(n), value);
}

bool CopyColourPixels(const PixelAccess& to, const PixelAccess& from)
{
    if (to.width != from.width || to.height != from.height)
        return false;
    for (int y = 0; y < from.height; y++)
        CopyColourRow(PixelRow(to, y), PixelRow(from, y), from.width);
    return true;
}

bool FindNonKeyRuns(const PixelAccess& pixels, std::uint32_t key, std::uint32_t mask, std::vector<RECT>* runs)
{
    const int w = pixels.width;
    if (w <= 0)
        return true;
    try {
        if ((key & ~mask) != 0) {
            for (int y = 0; y < pixels.height; y++)
                runs->push_back(RECT{0, y, w, y + 1});
            return true;
        }
        std::vector<std::uint8_t> isKey(static_cast<std::size_t>(w));
        const std::uint8_t* m = isKey.data();
        for (int y = 0; y < pixels.height; y++) {
            MarkKeys(PixelRow(pixels, y), isKey.data(), isKey.size(), key, mask);
            int x = 0;
            while ((x = SkipBytes(m, x, w, 0xFF)) < w) {
                const int nStart = x;
                x = SkipBytes(m, x, w, 0x00);
                runs->push_back(RECT{nStart, y, x, y + 1});
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace quillane::gdi
