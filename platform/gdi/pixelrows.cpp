// Pixel rows: copies, keyed copies, fills and key runs on the storage of
// colour bitmaps (pixelrows.h).
#include "pixelrows.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "gdi_internal.h"

using namespace quillane::gdi::detail;

// The row loops run over whole blocks of pixels (kRowBlock, or the 64 of a
// key word), which the compiler turns into vector code, and finish the rest
// one at a time (as ForIndices does). Each is kept out of line, so that the
// compiler keeps the promise that its rows do not overlap.
//
// On x86-64 the key runs are also compiled for AVX2, picked when the
// program loads on a processor that has it; left out under the address
// sanitizer, whose start-up the loader's choosing would run before. The
// keyed copy, the loop of composing, is written for AVX-512 and AVX2 by
// hand there, where a compare's mask tells in one instruction which pixels
// are the key; the loop is picked at its first call.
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

// Key words: bit k of a word stands for pixel k of a block of 64, so that
// the runs of a row are found with bit operations on a word at a time.
constexpr int kWordPixels = 64;

// 1 << k for k in [0, 32). Taking a pixel's bit from a table makes the
// compare of half a word an AND and an OR a pixel, which the compiler turns
// into vector code on any x86-64 (a shift by a different amount a lane needs
// AVX2).
constexpr std::array<std::uint32_t, 32> kHalfWordBit = [] {
    std::array<std::uint32_t, 32> bits{};
    for (std::size_t k = 0; k < bits.size(); k++)
        bits[k] = std::uint32_t{1} << k;
    return bits;
}();

// Bit k set where pixel k of the 32 from s is the key ((s[k] & mask) == key).
inline std::uint32_t KeyHalfWord(const std::uint32_t* s, std::uint32_t key, std::uint32_t mask)
{
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < kHalfWordBit.size(); k++)
        bits |= kHalfWordBit[k] & (0u - static_cast<std::uint32_t>((s[k] & mask) == key));
    return bits;
}

// Bit k set where pixel k of the 64 from s is not the key.
inline std::uint64_t NonKeyWord(const std::uint32_t* s, std::uint32_t key, std::uint32_t mask)
{
    return ~(std::uint64_t{KeyHalfWord(s, key, mask)} | std::uint64_t{KeyHalfWord(s + 32, key, mask)} << 32);
}

// Writes x + k for each bit k of `edges`, lowest first; returns the end.
inline int* WriteEdges(int* out, int x, std::uint64_t edges)
{
    for (; edges != 0; edges &= edges - 1)
        *out++ = x + std::countr_zero(edges);
    return out;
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

[[gnu::noinline]] void detail::CopyColourRowPortable(std::uint32_t* __restrict d, const std::uint32_t* __restrict s,
                                                     int n)
{
    ForIndices(Count(n), [&](std::size_t i) { d[i] = s[i] & kColourMask; });
}

namespace {

// Key pixels in a block of kRowBlock pixels: the number of them.
inline int KeysInBlock(const std::uint32_t* s, std::uint32_t key)
{
    int nKeys = 0;
    for (int k = 0; k < kRowBlock; k++)
        nKeys += s[k] == key ? 1 : 0;
    return nKeys;
}

} // namespace

[[gnu::noinline]] void detail::CopyKeyedRowPortable(std::uint32_t* __restrict d, const std::uint32_t* __restrict s,
                                                    int n, std::uint32_t key)
{
    int x = 0;
    for (; x + kRowBlock <= n; x += kRowBlock) {
        if (KeysInBlock(s + x, key) == kRowBlock)
            continue;
        for (int k = 0; k < kRowBlock; k++)
            d[x + k] = s[x + k] == key ? d[x + k] : (s[x + k] & kColourMask);
    }
    for (; x < n; x++)
        if (s[x] != key)
            d[x] = s[x] & kColourMask;
}

#if defined(QUILLANE_AVX2_ROWS)
bool detail::HasAvx2()
{
    static const bool bHas = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return bHas;
}

bool detail::HasAvx512()
{
    static const bool bHas = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512bw") != 0;
    }();
    return bHas;
}
#endif

namespace {

#if defined(QUILLANE_AVX2_ROWS)
// A block of 16 pixels from s, its two halves and the bytes of their
// compares with the key: 4 bits a pixel, all set for a key pixel.
struct Avx2Block
{
    __m256i lo;
    __m256i hi;
    __m256i loKey;
    __m256i hiKey;
    unsigned loBits;
    unsigned hiBits;
};

[[gnu::target("avx2")]] inline Avx2Block LoadAvx2Block(const std::uint32_t* s, __m256i key)
{
    Avx2Block b;
    b.lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    b.hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 8));
    b.loKey = _mm256_cmpeq_epi32(b.lo, key);
    b.hiKey = _mm256_cmpeq_epi32(b.hi, key);
    b.loBits = static_cast<unsigned>(_mm256_movemask_epi8(b.loKey));
    b.hiBits = static_cast<unsigned>(_mm256_movemask_epi8(b.hiKey));
    return b;
}

constexpr int kAvx2Block = 16;

// Lanes [0, n) of 8 set, for the last, shorter block of a row (n < 8): a
// masked load reads, and a masked store writes, only the pixels of the row.
[[gnu::target("avx2")]] inline __m256i FirstLanes(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

[[gnu::target("avx2")]] void CopyColourRowAvx2(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n)
{
    const __m256i vColour = _mm256_set1_epi32(static_cast<int>(kColourMask));
    int x = 0;
    for (; x + 8 <= n; x += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), vColour));
    if (x < n) {
        const __m256i lanes = FirstLanes(n - x);
        const __m256i v = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + x), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x), lanes, _mm256_and_si256(v, vColour));
    }
}

[[gnu::target("avx2")]] void FillRowAvx2(std::uint32_t* __restrict d, int n, std::uint32_t value)
{
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    int x = 0;
    for (; x + 8 <= n; x += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v);
    if (x < n)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x), FirstLanes(n - x), v);
}

#endif

} // namespace

#if defined(QUILLANE_AVX2_ROWS)
// The keyed copy in AVX-512, a vector of 16 pixels at a time, as BlendRow's
// AVX-512 loop: the compare with the key is the mask of the pixels written,
// so nothing of d is read and no vector needs a blend, and the row's last,
// shorter vector is read and written through the mask of its pixels
// (Refresh/400x300 20.0 against 20.7 us with two 8-pixel halves).
[[gnu::target("avx512f")]] void detail::CopyKeyedRowAvx512(std::uint32_t* __restrict d,
                                                           const std::uint32_t* __restrict s, int n, std::uint32_t key)
{
    constexpr int kVector = 16;
    const __m512i vKey = _mm512_set1_epi32(static_cast<int>(key));
    const __m512i vColour = _mm512_set1_epi32(static_cast<int>(kColourMask));
    int x = 0;
    for (; x + kVector <= n; x += kVector) {
        const __m512i v = _mm512_loadu_si512(s + x);
        _mm512_mask_storeu_epi32(d + x, _mm512_cmpneq_epi32_mask(v, vKey), _mm512_and_si512(v, vColour));
    }
    if (x < n) {
        const auto inRow = static_cast<__mmask16>((1u << (n - x)) - 1);
        const __m512i v = _mm512_maskz_loadu_epi32(inRow, s + x);
        _mm512_mask_storeu_epi32(d + x, _mm512_mask_cmpneq_epi32_mask(inRow, v, vKey), _mm512_and_si512(v, vColour));
    }
}

[[gnu::target("avx2")]] void detail::CopyKeyedRowAvx2(std::uint32_t* __restrict d, const std::uint32_t* __restrict s,
                                                      int n, std::uint32_t key)
{
    const __m256i vKey = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i vColour = _mm256_set1_epi32(static_cast<int>(kColourMask));
    int x = 0;
    for (; x + kAvx2Block <= n; x += kAvx2Block) {
        const Avx2Block b = LoadAvx2Block(s + x, vKey);
        if ((b.loBits & b.hiBits) == 0xFFFFFFFFu)
            continue;
        auto* to = reinterpret_cast<__m256i*>(d + x);
        __m256i lo = _mm256_and_si256(b.lo, vColour);
        __m256i hi = _mm256_and_si256(b.hi, vColour);
        if ((b.loBits | b.hiBits) != 0) {
            lo = _mm256_blendv_epi8(lo, _mm256_loadu_si256(to), b.loKey);
            hi = _mm256_blendv_epi8(hi, _mm256_loadu_si256(to + 1), b.hiKey);
        }
        _mm256_storeu_si256(to, lo);
        _mm256_storeu_si256(to + 1, hi);
    }
    for (; x < n; x++)
        if (s[x] != key)
            d[x] = s[x] & kColourMask;
}

#endif

namespace {

using KeyedRowLoop = void (*)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
using ColourRowLoop = void (*)(std::uint32_t*, const std::uint32_t*, int);

// The loops of the keyed copy and of the copy without fourth bytes for this
// processor.
KeyedRowLoop PickedKeyedRowLoop()
{
#if defined(QUILLANE_AVX2_ROWS)
    if (HasAvx512())
        return detail::CopyKeyedRowAvx512;
    if (HasAvx2())
        return detail::CopyKeyedRowAvx2;
#endif
    return CopyKeyedRowPortable;
}

ColourRowLoop PickedColourRowLoop()
{
#if defined(QUILLANE_AVX2_ROWS)
    if (HasAvx2())
        return CopyColourRowAvx2;
#endif
    return CopyColourRowPortable;
}

} // namespace

void CopyKeyedRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t key)
{
    static const KeyedRowLoop copy = PickedKeyedRowLoop();
    copy(d, s, n, key);
}

// Out of line: a loop of nothing but prefetches, inlined, may be taken for
// a loop that does nothing and dropped.
[[gnu::noinline]] void PrefetchRow(const std::uint32_t* s, int n)
{
    constexpr int kLinePixels = 16; // a 64-byte cache line
    for (int x = 0; x < n; x += kLinePixels)
        __builtin_prefetch(s + x);
}

[[gnu::noinline]] void detail::FillRowPortable(std::uint32_t* __restrict d, int n, std::uint32_t value)
{
    FillPixels(d, Count(n), value);
}

void CopyColourRow(std::uint32_t* d, const std::uint32_t* s, int n)
{
    static const ColourRowLoop copy = PickedColourRowLoop();
    copy(d, s, n);
}

void FillRow(std::uint32_t* d, int n, std::uint32_t value)
{
#if defined(QUILLANE_AVX2_ROWS)
    if (HasAvx2()) {
        FillRowAvx2(d, n, value);
        return;
    }
#endif
    FillRowPortable(d, n, value);
}

bool CopyColourPixels(const PixelAccess& to, const PixelAccess& from)
{
    return EachRowPair(to, from, PickedColourRowLoop());
}

bool CopyKeyedPixels(const PixelAccess& to, const PixelAccess& from, std::uint32_t key)
{
    return EachRowPair(to, from, PickedKeyedRowLoop(), key);
}

QUILLANE_ROW_LOOP int FindNonKeyRunEdges(const std::uint32_t* __restrict s, int n, std::uint32_t key,
                                         std::uint32_t mask, int* __restrict edges)
{
    if (n <= 0)
        return 0;
    if ((key & ~mask) != 0) {
        edges[0] = 0;
        edges[1] = n;
        return 2;
    }
    // An edge lies before pixel x where x and the pixel before it differ,
    // one the key and the other not; outside the row all is key. A word's
    // edges are its bits that differ from the bits one pixel to the left.
    int* out = edges;
    std::uint64_t nonKeyBefore = 0; // bit 0: the pixel left of the word is not the key
    int x = 0;
    for (; x + kWordPixels <= n; x += kWordPixels) {
        const std::uint64_t nonKey = NonKeyWord(s + x, key, mask);
        out = WriteEdges(out, x, nonKey ^ (nonKey << 1 | nonKeyBefore));
        nonKeyBefore = nonKey >> (kWordPixels - 1);
    }
    // The row's last, shorter word, whose bits past the row are key: its
    // last edge (bit n - x, below 64) closes a run that reaches the row's end.
    std::uint64_t nonKey = 0;
    for (int k = 0; x + k < n; k++)
        nonKey |= std::uint64_t{(s[x + k] & mask) != key} << k;
    out = WriteEdges(out, x, nonKey ^ (nonKey << 1 | nonKeyBefore));
    return static_cast<int>(out - edges);
}

namespace {

// Appends the paint of the run of the n pixels from s to *runs: their one
// colour, or their pixels kept and named (KeyRuns).
void AddPaint(const std::uint32_t* s, int n, KeyRuns* runs)
{
    const std::uint32_t colour = s[0] & kColourMask;
    int x = 1;
    while (x < n && (s[x] & kColourMask) == colour)
        x++;
    if (x == n) {
        runs->paints.push_back(colour);
        return;
    }
    runs->paints.push_back(kFromPixels | static_cast<std::uint32_t>(runs->pixels.size()));
    for (x = 0; x < n; x++)
        runs->pixels.push_back(s[x] & kColourMask);
}

} // namespace

bool MakeKeyRuns(const PixelAccess& pixels, std::uint32_t key, KeyRuns* runs)
{
    const std::size_t most =
        Count(pixels.width) * Count(pixels.height) / static_cast<std::size_t>(kKeyRunPixelsAtLeast) * 2;
    runs->rowStart.assign(1, 0);
    runs->edges.clear();
    runs->paints.clear();
    runs->pixels.clear();
    runs->width = pixels.width;
    std::vector<int> row(Count(pixels.width) + 1);
    for (int y = 0; y < pixels.height; y++) {
        const int n = FindNonKeyRunEdges(PixelRow(pixels, y), pixels.width, key, 0xFFFFFFFFu, row.data());
        if (runs->edges.size() + Count(n) > most) {
            *runs = KeyRuns{};
            return false;
        }
        runs->edges.insert(runs->edges.end(), row.begin(), row.begin() + n);
        runs->rowStart.push_back(static_cast<int>(runs->edges.size()));
        for (int i = 0; i < n; i += 2)
            AddPaint(PixelRow(pixels, y) + row[Count(i)], row[Count(i) + 1] - row[Count(i)], runs);
    }
    assert(runs->rowStart.size() == Count(pixels.height) + 1 && runs->edges.size() % 2 == 0 &&
           runs->paints.size() * 2 == runs->edges.size());
    return true;
}

bool FindNonKeyRuns(const PixelAccess& pixels, std::uint32_t key, std::uint32_t mask, std::vector<RECT>* runs)
{
    const int w = pixels.width;
    if (w <= 0)
        return true;
    try {
        std::vector<int> edges(Count(w) + 1);
        const std::uint32_t* row = nullptr;
        for (int y = 0; (row = PixelRow(pixels, y)) != nullptr; y++) {
            const int nEdges = FindNonKeyRunEdges(row, w, key, mask, edges.data());
            for (int i = 0; i < nEdges; i += 2)
                runs->push_back(RECT{edges[i], y, edges[i + 1], y + 1});
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace quillane::gdi
