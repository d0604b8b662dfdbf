// Alpha rows: BlendRow, PremultiplyRow and IsPremultipliedRow (pixelrows.h).
//
// BlendPixel defines every blended byte; the vector loops give the same
// bytes several pixels at a time. They widen each byte to a 16-bit lane,
// where c * a + 128 never exceeds 65153 and the high half of 257 times it is
// MulDiv255's result, and narrow the lanes back before the saturating add.
// The SSE2 loop needs nothing beyond x86-64's baseline; the AVX2 one is
// picked a call at a time on processors that have it.
#include "pixelrows.h"

#include "gdi_internal.h"

#if defined(QUILLANE_AVX2_ROWS)
#include <immintrin.h>
#endif

namespace quillane::gdi {

namespace {

// The pixels from x on one at a time: the whole row without vector code,
// the last few of a row with it.
void BlendPixelsFrom(int x, std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t k, bool bSourceAlpha)
{
    const std::uint32_t opaque = bSourceAlpha ? 0 : kAlphaMask;
    for (; x < n; x++) {
        const std::uint32_t p = s[x] | opaque;
        if (p == 0)
            continue;
        d[x] = k == 255 && p >= kAlphaMask ? p : BlendPixel(d[x], p, k, true);
    }
}

#if defined(QUILLANE_AVX2_ROWS)

// SSE2, four pixels a vector. The alpha of each pixel reaches its four
// lanes by a shuffle of 16-bit lanes, which SSE2 has.
inline __m128i MulDiv255Lanes(__m128i c, __m128i a)
{
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(product, _mm_set1_epi16(257));
}

// The alpha lane of each pixel of four 16-bit lanes, in all four.
inline __m128i AlphaLanes(__m128i lanes)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF);
}

// Four bytes of each pixel times k / 255.
inline __m128i ScaleSse2(__m128i p, __m128i k)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(MulDiv255Lanes(_mm_unpacklo_epi8(p, zero), k),
                            MulDiv255Lanes(_mm_unpackhi_epi8(p, zero), k));
}

// Premultiplied p over q.
inline __m128i OverSse2(__m128i p, __m128i q)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i lo = _mm_sub_epi16(full, AlphaLanes(_mm_unpacklo_epi8(p, zero)));
    const __m128i hi = _mm_sub_epi16(full, AlphaLanes(_mm_unpackhi_epi8(p, zero)));
    const __m128i under = _mm_packus_epi16(MulDiv255Lanes(_mm_unpacklo_epi8(q, zero), lo),
                                           MulDiv255Lanes(_mm_unpackhi_epi8(q, zero), hi));
    return _mm_adds_epu8(p, under);
}

// AVX2, eight pixels a vector, the same steps within each 128-bit half.
[[gnu::target("avx2")]] inline __m256i MulDiv255Lanes(__m256i c, __m256i a)
{
    const __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(c, a), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(product, _mm256_set1_epi16(257));
}

[[gnu::target("avx2")]] inline __m256i AlphaLanes(__m256i lanes)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lanes, 0xFF), 0xFF);
}

[[gnu::target("avx2")]] inline __m256i ScaleAvx2(__m256i p, __m256i k)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(MulDiv255Lanes(_mm256_unpacklo_epi8(p, zero), k),
                               MulDiv255Lanes(_mm256_unpackhi_epi8(p, zero), k));
}

[[gnu::target("avx2")]] inline __m256i OverAvx2(__m256i p, __m256i q)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i lo = _mm256_sub_epi16(full, AlphaLanes(_mm256_unpacklo_epi8(p, zero)));
    const __m256i hi = _mm256_sub_epi16(full, AlphaLanes(_mm256_unpackhi_epi8(p, zero)));
    const __m256i under = _mm256_packus_epi16(MulDiv255Lanes(_mm256_unpacklo_epi8(q, zero), lo),
                                              MulDiv255Lanes(_mm256_unpackhi_epi8(q, zero), hi));
    return _mm256_adds_epu8(p, under);
}

#endif

} // namespace

void detail::BlendRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    if (k != 0)
        BlendPixelsFrom(0, d, s, n, k, bSourceAlpha);
}

#if defined(QUILLANE_AVX2_ROWS)

void detail::BlendRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
    if (k == 0)
        return;
    const __m128i opaque = _mm_set1_epi32(bSourceAlpha ? 0 : static_cast<int>(kAlphaMask));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(k);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(p, zero)) == 0xFFFF)
            continue;
        auto* to = reinterpret_cast<__m128i*>(d + x);
        if (k == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alpha), alpha)) == 0xFFFF) {
            _mm_storeu_si128(to, p);
            continue;
        }
        if (k != 255)
            p = ScaleSse2(p, scale);
        _mm_storeu_si128(to, OverSse2(p, _mm_loadu_si128(to)));
    }
    BlendPixelsFrom(x, d, s, n, k, bSourceAlpha);
}

namespace {

[[gnu::target("avx2")]] void BlendRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k,
                                          bool bSourceAlpha)
{
    if (k == 0)
        return;
    const __m256i opaque = _mm256_set1_epi32(bSourceAlpha ? 0 : static_cast<int>(kAlphaMask));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
    const __m256i scale = _mm256_set1_epi16(k);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i p = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), opaque);
        if (_mm256_testz_si256(p, p))
            continue;
        auto* to = reinterpret_cast<__m256i*>(d + x);
        // testc: every alpha bit of the eight pixels is set.
        if (k == 255 && _mm256_testc_si256(p, alpha)) {
            _mm256_storeu_si256(to, p);
            continue;
        }
        if (k != 255)
            p = ScaleAvx2(p, scale);
        _mm256_storeu_si256(to, OverAvx2(p, _mm256_loadu_si256(to)));
    }
    BlendPixelsFrom(x, d, s, n, k, bSourceAlpha);
}

} // namespace

#endif

void BlendRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha)
{
#if defined(QUILLANE_AVX2_ROWS)
    if (detail::HasAvx2())
        BlendRowAvx2(d, s, n, k, bSourceAlpha);
    else
        detail::BlendRowSse2(d, s, n, k, bSourceAlpha);
#else
    detail::BlendRowScalar(d, s, n, k, bSourceAlpha);
#endif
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
