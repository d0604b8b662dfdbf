// Alpha rows: BlendRow, BlendColourRow, PremultiplyRow and IsPremultipliedRow
// (pixelrows.h).
//
// BlendPixel defines every blended byte; the vector loops give the same
// bytes several pixels at a time. They work on each byte in a 16-bit lane,
// where c * a + 128 never exceeds 65153 and the high half of 257 times it is
// MulDiv255's result, and join the lanes back before the saturating add.
// The SSE2 loop needs nothing beyond x86-64's baseline; the AVX2 and
// AVX-512 ones are picked a call at a time on processors that have them.
// Each loop stores each pixel it blends ANDed with kKept, known when it is
// compiled: every byte for BlendRow (the AND then costs nothing), the colour
// bytes alone for BlendColourRow.
// The vector loops pass over a block that is transparent throughout and
// copy one that is opaque throughout. In short rows (a sprite's) the kind of
// block changes from row to row, and such branches are often mispredicted:
// there the AVX-512 loop blends every block, leaving a transparent one
// unstored. (The AVX2 loop, so changed, gained too little to keep.)
// Every AVX loop clears the upper halves of the vector registers before it
// calls or returns, which the compiler does not always do: SSE code run
// after (in other libraries too) would otherwise run several times slower.
#include "pixelrows.h"

#include "gdi_internal.h"

#if defined(QUILLANE_AVX2_ROWS)
#include <immintrin.h>
#endif

namespace quillane::gdi {

namespace {

// What BlendRow keeps of each pixel it stores: every byte.
constexpr std::uint32_t kAllBytes = 0xFFFFFFFFu;

// Rows of at most this many pixels are blended by the AVX-512 loop without
// a branch on each block's kind (docs/internals.md gives the figures).
constexpr int kBranchFreePixelsAtMost = 128;

// One pixel's arithmetic two bytes to a 32-bit word (blue and red, green
// and alpha, each in a 16-bit field), for the pixels the vector loops leave
// and the rows of processors without them. ScalePixel, faster:
inline std::uint32_t ScaleBytes(std::uint32_t p, std::uint32_t a)
{
    std::uint32_t even = (p & 0x00FF00FF) * a + 0x00800080;
    even = ((even + ((even >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t odd = ((p >> 8) & 0x00FF00FF) * a + 0x00800080;
    odd = (odd + ((odd >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return even | odd;
}

// Byte by byte p + q, at most 255.
inline std::uint32_t AddBytesSaturated(std::uint32_t p, std::uint32_t q)
{
    auto add = [](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t sum = a + b;                              // fields up to 510
        return (sum | ((sum & 0x01000100) >> 8) * 0xFF) & 0x00FF00FF; // 255 where above
    };
    return add(p & 0x00FF00FF, q & 0x00FF00FF) | add((p >> 8) & 0x00FF00FF, (q >> 8) & 0x00FF00FF) << 8;
}

// The pixels from x on one at a time, as BlendPixel blends them.
template <std::uint32_t kKept>
void BlendPixelsFrom(int x, std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t k, bool bSourceAlpha)
{
    const std::uint32_t opaque = bSourceAlpha ? 0 : kAlphaMask;
    for (; x < n; x++) {
        std::uint32_t p = s[x] | opaque;
        if (p == 0)
            continue;
        if (k != 255)
            p = ScaleBytes(p, k);
        d[x] = (p >= kAlphaMask ? p : AddBytesSaturated(p, ScaleBytes(d[x], 255 - (p >> 24)))) & kKept;
    }
}

#if defined(QUILLANE_AVX2_ROWS)

// SSE2, four pixels a vector. The even bytes of each pixel (blue, red) and
// its odd bytes (green, alpha) are worked on in 16-bit lanes of their own,
// so that nothing is unpacked or packed.
inline __m128i MulDiv255Lanes(__m128i c, __m128i a)
{
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(product, _mm_set1_epi16(257));
}

// Lane results (at most 255) back into bytes.
inline __m128i JoinLanes(__m128i even, __m128i odd)
{
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// Four bytes of each pixel times k / 255 (k in every lane).
inline __m128i ScaleSse2(__m128i p, __m128i k)
{
    return JoinLanes(MulDiv255Lanes(_mm_and_si128(p, _mm_set1_epi16(0x00FF)), k),
                     MulDiv255Lanes(_mm_srli_epi16(p, 8), k));
}

// Premultiplied p over q. 0xF5 puts lane 1 of each pixel's odd lanes (its
// alpha) into both.
inline __m128i OverSse2(__m128i p, __m128i q)
{
    const __m128i full = _mm_set1_epi16(0x00FF);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_srli_epi16(p, 8), 0xF5), 0xF5);
    const __m128i weight = _mm_sub_epi16(full, alpha);
    const __m128i under =
        JoinLanes(MulDiv255Lanes(_mm_and_si128(q, full), weight), MulDiv255Lanes(_mm_srli_epi16(q, 8), weight));
    return _mm_adds_epu8(p, under);
}

// AVX2, eight pixels a vector, the same steps.
[[gnu::target("avx2")]] inline __m256i MulDiv255Lanes(__m256i c, __m256i a)
{
    const __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(c, a), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(product, _mm256_set1_epi16(257));
}

[[gnu::target("avx2")]] inline __m256i JoinLanes(__m256i even, __m256i odd)
{
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

[[gnu::target("avx2")]] inline __m256i ScaleAvx2(__m256i p, __m256i k)
{
    return JoinLanes(MulDiv255Lanes(_mm256_and_si256(p, _mm256_set1_epi16(0x00FF)), k),
                     MulDiv255Lanes(_mm256_srli_epi16(p, 8), k));
}

[[gnu::target("avx2")]] inline __m256i OverAvx2(__m256i p, __m256i q)
{
    const __m256i full = _mm256_set1_epi16(0x00FF);
    // Byte 3 of each pixel (its alpha) into the low byte of both its lanes.
    const __m256i toLanes = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1,
                                             7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    const __m256i alpha = _mm256_shuffle_epi8(p, toLanes);
    const __m256i weight = _mm256_sub_epi16(full, alpha);
    const __m256i under =
        JoinLanes(MulDiv255Lanes(_mm256_and_si256(q, full), weight), MulDiv255Lanes(_mm256_srli_epi16(q, 8), weight));
    return _mm256_adds_epu8(p, under);
}

// Eight source pixels p, their alpha forced to 255 where the source counts
// opaque, scaled by k unless it is 255, over q.
[[gnu::target("avx2")]] inline __m256i BlendAvx2(__m256i p, __m256i q, __m256i scale, bool bScaled)
{
    return OverAvx2(bScaled ? ScaleAvx2(p, scale) : p, q);
}

// The `count` pixels (0 to 7) after the last whole block of eight: four at a
// time in SSE, the rest one at a time.
template <std::uint32_t kKept>
[[gnu::target("avx2")]] inline void BlendPartAvx2(std::uint32_t* d, const std::uint32_t* s, int count, std::uint8_t k,
                                                  bool bSourceAlpha)
{
    int x = 0;
    if (count >= 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (!bSourceAlpha)
            p = _mm_or_si128(p, _mm_set1_epi32(static_cast<int>(kAlphaMask)));
        if (!_mm_testz_si128(p, p)) {
            if (k != 255)
                p = ScaleSse2(p, _mm_set1_epi16(k));
            auto* to = reinterpret_cast<__m128i*>(d);
            _mm_storeu_si128(to,
                             _mm_and_si128(OverSse2(p, _mm_loadu_si128(to)), _mm_set1_epi32(static_cast<int>(kKept))));
        }
        x = 4;
    }
    BlendPixelsFrom<kKept>(x, d, s, count, k, bSourceAlpha);
}

// AVX-512 (its byte and word instructions), sixteen pixels a vector, the
// same steps; masked loads and stores take the pixels after the last whole
// block.
[[gnu::target("avx512bw")]] inline __m512i MulDiv255Lanes(__m512i c, __m512i a)
{
    const __m512i product = _mm512_add_epi16(_mm512_mullo_epi16(c, a), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(product, _mm512_set1_epi16(257));
}

[[gnu::target("avx512bw")]] inline __m512i JoinLanes(__m512i even, __m512i odd)
{
    return _mm512_or_si512(even, _mm512_slli_epi16(odd, 8));
}

[[gnu::target("avx512bw")]] inline __m512i ScaleAvx512(__m512i p, __m512i k)
{
    return JoinLanes(MulDiv255Lanes(_mm512_and_si512(p, _mm512_set1_epi16(0x00FF)), k),
                     MulDiv255Lanes(_mm512_srli_epi16(p, 8), k));
}

[[gnu::target("avx512bw")]] inline __m512i OverAvx512(__m512i p, __m512i q)
{
    const __m512i full = _mm512_set1_epi16(0x00FF);
    const __m512i toLanes = _mm512_set4_epi32(0x800F800F, 0x800B800B, 0x80078007, 0x80038003);
    const __m512i weight = _mm512_sub_epi16(full, _mm512_shuffle_epi8(p, toLanes));
    const __m512i under =
        JoinLanes(MulDiv255Lanes(_mm512_and_si512(q, full), weight), MulDiv255Lanes(_mm512_srli_epi16(q, 8), weight));
    return _mm512_adds_epu8(p, under);
}

// The pixels of `lanes` (a bit each) of sixteen blended, those of them that
// are not 0 (transparent) stored.
template <std::uint32_t kKept>
[[gnu::target("avx512bw")]] inline void BlendLanesAvx512(std::uint32_t* d, const std::uint32_t* s, __mmask16 lanes,
                                                         __m512i opaque, __m512i scale, bool bScaled)
{
    __m512i p = _mm512_or_si512(_mm512_maskz_loadu_epi32(lanes, s), opaque);
    lanes = _mm512_mask_test_epi32_mask(lanes, p, p);
    if (lanes == 0)
        return;
    if (bScaled)
        p = ScaleAvx512(p, scale);
    _mm512_mask_storeu_epi32(d, lanes,
                             _mm512_and_si512(OverAvx512(p, _mm512_maskz_loadu_epi32(lanes, d)),
                                              _mm512_set1_epi32(static_cast<int>(kKept))));
}

#endif

template <std::uint32_t kKept>
void BlendRowsScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    if (k != 0)
        BlendPixelsFrom<kKept>(0, d, s, n, k, bSourceAlpha);
}

#if defined(QUILLANE_AVX2_ROWS)

template <std::uint32_t kKept>
void BlendRowsSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    if (k == 0)
        return;
    const __m128i opaque = _mm_set1_epi32(bSourceAlpha ? 0 : static_cast<int>(kAlphaMask));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(kKept));
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(k);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(p, zero)) == 0xFFFF)
            continue;
        auto* to = reinterpret_cast<__m128i*>(d + x);
        if (k == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alpha), alpha)) == 0xFFFF) {
            _mm_storeu_si128(to, _mm_and_si128(p, keep));
            continue;
        }
        if (k != 255)
            p = ScaleSse2(p, scale);
        _mm_storeu_si128(to, _mm_and_si128(OverSse2(p, _mm_loadu_si128(to)), keep));
    }
    BlendPixelsFrom<kKept>(x, d, s, n, k, bSourceAlpha);
}

template <std::uint32_t kKept>
[[gnu::target("avx2")]] void BlendRowsAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k,
                                           bool bSourceAlpha)
{
    if (k == 0 || n <= 0)
        return;
    const __m256i opaque = _mm256_set1_epi32(bSourceAlpha ? 0 : static_cast<int>(kAlphaMask));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(kKept));
    const __m256i scale = _mm256_set1_epi16(k);
    const bool bScaled = k != 255;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), opaque);
        if (_mm256_testz_si256(p, p))
            continue;
        auto* to = reinterpret_cast<__m256i*>(d + x);
        // testc: every alpha bit of the eight pixels is set.
        if (!bScaled && _mm256_testc_si256(p, alpha)) {
            _mm256_storeu_si256(to, _mm256_and_si256(p, keep));
            continue;
        }
        _mm256_storeu_si256(to, _mm256_and_si256(BlendAvx2(p, _mm256_loadu_si256(to), scale, bScaled), keep));
    }
    _mm256_zeroupper();
    BlendPartAvx2<kKept>(d + x, s + x, n - x, k, bSourceAlpha);
}

template <std::uint32_t kKept>
[[gnu::target("avx512bw")]] void BlendRowsAvx512(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k,
                                                 bool bSourceAlpha)
{
    if (k == 0 || n <= 0)
        return;
    const __m512i opaque = _mm512_set1_epi32(bSourceAlpha ? 0 : static_cast<int>(kAlphaMask));
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(kAlphaMask));
    const __m512i keep = _mm512_set1_epi32(static_cast<int>(kKept));
    const __m512i scale = _mm512_set1_epi16(k);
    const bool bScaled = k != 255;
    int x = 0;
    if (n <= kBranchFreePixelsAtMost) {
        // An opaque block blended gives its own pixels; a transparent one is
        // not stored, as the loop below leaves it.
        for (; x + 16 <= n; x += 16) {
            const __m512i p = _mm512_or_si512(_mm512_loadu_si512(s + x), opaque);
            const __mmask16 stored = _mm512_test_epi32_mask(p, p) == 0 ? 0 : 0xFFFF;
            const __m512i blended = OverAvx512(bScaled ? ScaleAvx512(p, scale) : p, _mm512_loadu_si512(d + x));
            _mm512_mask_storeu_epi32(d + x, stored, _mm512_and_si512(blended, keep));
        }
    }
    for (; x + 16 <= n; x += 16) {
        const __m512i p = _mm512_or_si512(_mm512_loadu_si512(s + x), opaque);
        const __mmask16 nonZero = _mm512_test_epi32_mask(p, p);
        if (nonZero == 0)
            continue;
        if (!bScaled && _mm512_cmpeq_epi32_mask(_mm512_and_si512(p, alpha), alpha) == 0xFFFF) {
            _mm512_storeu_si512(d + x, _mm512_and_si512(p, keep));
            continue;
        }
        _mm512_storeu_si512(
            d + x, _mm512_and_si512(OverAvx512(bScaled ? ScaleAvx512(p, scale) : p, _mm512_loadu_si512(d + x)), keep));
    }
    if (x < n)
        BlendLanesAvx512<kKept>(d + x, s + x, static_cast<__mmask16>((1u << (n - x)) - 1), opaque, scale, bScaled);
    _mm256_zeroupper();
}

#endif

using BlendRowLoop = void (*)(std::uint32_t*, const std::uint32_t*, int, std::uint8_t, bool);

// The blend loop for this processor; a caller of many rows picks it once.
template <std::uint32_t kKept>
BlendRowLoop PickedBlendRowLoop()
{
#if defined(QUILLANE_AVX2_ROWS)
    if (detail::HasAvx512())
        return BlendRowsAvx512<kKept>;
    if (detail::HasAvx2())
        return BlendRowsAvx2<kKept>;
    return BlendRowsSse2<kKept>;
#else
    return BlendRowsScalar<kKept>;
#endif
}

// One row by the loop for this processor.
template <std::uint32_t kKept>
void BlendRows(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    PickedBlendRowLoop<kKept>()(d, s, n, k, bSourceAlpha);
}

} // namespace

void detail::BlendRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsScalar<kAllBytes>(d, s, n, k, bSourceAlpha);
}

void detail::BlendColourRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsScalar<kColourMask>(d, s, n, k, bSourceAlpha);
}

#if defined(QUILLANE_AVX2_ROWS)

void detail::BlendRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsSse2<kAllBytes>(d, s, n, k, bSourceAlpha);
}

void detail::BlendRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsAvx2<kAllBytes>(d, s, n, k, bSourceAlpha);
}

void detail::BlendRowAvx512(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsAvx512<kAllBytes>(d, s, n, k, bSourceAlpha);
}

void detail::BlendColourRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsSse2<kColourMask>(d, s, n, k, bSourceAlpha);
}

void detail::BlendColourRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsAvx2<kColourMask>(d, s, n, k, bSourceAlpha);
}

void detail::BlendColourRowAvx512(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRowsAvx512<kColourMask>(d, s, n, k, bSourceAlpha);
}

#endif

void BlendRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRows<kAllBytes>(d, s, n, k, bSourceAlpha);
}

void BlendColourRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    BlendRows<kColourMask>(d, s, n, k, bSourceAlpha);
}

bool BlendColourPixels(const PixelAccess& to, const PixelAccess& from, std::uint8_t k, bool bSourceAlpha)
{
    return detail::EachRowPair(to, from, PickedBlendRowLoop<kColourMask>(), k, bSourceAlpha);
}

void PremultiplyRow(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int x = 0; x < n; x++) {
        const std::uint32_t p = s[x];
        d[x] = (p & kAlphaMask) | ScalePixel(p & kColourMask, p >> 24);
    }
}

bool IsPremultipliedRow(const std::uint32_t* s, int n)
{
    for (int x = 0; x < n; x++) {
        const std::uint32_t p = s[x];
        const std::uint32_t a = p >> 24;
        if ((p & 0xFF) > a || ((p >> 8) & 0xFF) > a || ((p >> 16) & 0xFF) > a)
            return false;
    }
    return true;
}

} // namespace quillane::gdi
