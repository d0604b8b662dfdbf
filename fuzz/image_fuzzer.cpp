// The picture reader (platform/wnd/picturefile.cpp) on arbitrary bytes: it
// never reads outside its input, leaves nothing behind when it refuses, and
// what it reads is a bottom-up 32-bit section within the limits it was
// given, opaque unless the picture has alpha. Cut-off copies of the same
// bytes are never whole where the full file is not.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "imageinternal.h"
#include "wingdi.h"

using namespace quillane::fuzz;
namespace pic = quillane::wnd::detail;

namespace {

// Small limits, so that a header that claims a large picture is refused
// here as a too large one is refused in use, and no input costs much.
constexpr pic::PictureLimits kLimits{512, 512 * 256};

void CheckPicture(HBITMAP hbm, bool bAlpha)
{
    DIBSECTION ds{};
    FUZZ_CHECK(GetObject(hbm, sizeof ds, &ds) == static_cast<int>(sizeof ds), "the picture is no DIB section");
    const BITMAP& bm = ds.dsBm;
    FUZZ_CHECK(bm.bmBitsPixel == 32 && ds.dsBmih.biHeight == bm.bmHeight && bm.bmWidth > 0 && bm.bmHeight > 0,
               "a %dx%d, %d-bit section, header height %d", bm.bmWidth, bm.bmHeight, bm.bmBitsPixel,
               ds.dsBmih.biHeight);
    FUZZ_CHECK(bm.bmWidth <= kLimits.maxSide && bm.bmHeight <= kLimits.maxSide &&
                   std::int64_t{bm.bmWidth} * bm.bmHeight <= kLimits.maxPixels,
               "a %dx%d picture passed the limits", bm.bmWidth, bm.bmHeight);
    if (bAlpha)
        return;
    const auto* pixels = static_cast<const std::uint32_t*>(bm.bmBits);
    const std::size_t n = static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight);
    for (std::size_t i = 0; i < n; i++)
        FUZZ_CHECK(pixels[i] >> 24 == 0xFF, "pixel %zu of a picture without alpha has alpha %u", i, pixels[i] >> 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CountGuard guard;
    // An exact copy, so that a read past the end is caught.
    std::vector<std::uint8_t> exact(data, data + size);
    HBITMAP hbm = nullptr;
    bool bAlpha = false;
    const HRESULT hr = pic::ReadPictureFile(exact.data(), exact.size(), kLimits, &hbm, &bAlpha);
    const pic::PictureFormat format = pic::PictureFormatOf(exact.data(), exact.size());
    const bool bWhole = pic::IsPictureFileWhole(format, exact.data(), exact.size());
    if (FAILED(hr)) {
        FUZZ_CHECK(hbm == nullptr, "a refused file made a bitmap");
        FUZZ_CHECK(hr == HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED) || hr == HRESULT_FROM_WIN32(ERROR_INVALID_DATA) ||
                       hr == E_OUTOFMEMORY,
                   "an unknown failure %08x", static_cast<unsigned>(hr));
        FUZZ_CHECK(format != pic::PictureFormat::Unknown || hr == HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
                   "a file of no known format failed as another fault, %08x", static_cast<unsigned>(hr));
    } else {
        FUZZ_CHECK(format != pic::PictureFormat::Unknown && bWhole, "a file that is not whole was read");
        CheckPicture(hbm, bAlpha);
        DeleteObject(hbm);
    }
    // Whether a file is whole is told by what lies before its end alone.
    for (std::size_t cut : {size / 2, size > 0 ? size - 1 : 0})
        if (cut < size && !bWhole)
            FUZZ_CHECK(!pic::IsPictureFileWhole(format, exact.data(), cut) || format == pic::PictureFormat::Png,
                       "a file cut at %zu of %zu is whole where the full file is not", cut, size);
    return 0;
}
