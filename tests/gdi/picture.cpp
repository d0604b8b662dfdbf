/*
 * Converts between bitmaps and rows of letters, so that a test can state a picture as text and get
 * a side-by-side report when the result differs. Colour pictures go through one legend in both
 * directions, while monochrome ones use '1' and '0'. The code also guards against leaks: the
 * fixture compares the counts of live GDI objects before and after each test, and a global
 * environment checks at the end of the run that none are left. A small holder class keeps a bitmap
 * selected into a context for the length of a scope.
 */
#include "picture.h"

#include <sstream>

namespace gditest {

namespace {

struct Entry
{
    char letter;
    COLORREF colour;
};

// Letters and colours must each stay unique, since both lookups take the first match and a
// duplicate would not survive the trip to a bitmap and back. Case matters: 'G' is full green, 'g'
// is mid grey.
const Entry kLegend[] = {
    {'K', RGB(0, 0, 0)},       {'W', RGB(255, 255, 255)}, {'R', RGB(255, 0, 0)},   {'G', RGB(0, 255, 0)},
    {'B', RGB(0, 0, 255)},     {'Y', RGB(255, 255, 0)},   {'M', RGB(255, 0, 255)}, {'C', RGB(0, 255, 255)},
    {'g', RGB(128, 128, 128)}, {'o', RGB(255, 128, 0)},   {'d', RGB(128, 0, 0)},
};

} // namespace

COLORREF ColourOf(char c)
{
    for (const Entry& e : kLegend)
        if (e.letter == c)
            return e.colour;
    // The failure does not stop the test, so a colour must still be returned; this one is not in
    // the legend and reads back as '?'.
    ADD_FAILURE() << "no colour for letter '" << c << "'";
    return RGB(1, 2, 3);
}

char LetterOf(COLORREF c)
{
    for (const Entry& e : kLegend)
        if (e.colour == c)
            return e.letter;
    // An unlisted colour is no failure in itself; it appears as '?' and fails the comparison with
    // the expected rows.
    return '?';
}

Rows Filled(int w, int h, char c)
{
    return Rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), c));
}

HBITMAP MakeColour(const Rows& rows)
{
    // The width comes from the first row and the loop indexes every row up to it, so the rows must
    // all have that length. No rows give a width of 0.
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    // The bitmap takes its format from the screen context. A new memory context holds a monochrome
    // bitmap and would yield a monochrome one.
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    quillane::gdi::PixelAccess px;
    if (!quillane::gdi::AccessBitmapPixels(bm, &px)) {
        ADD_FAILURE() << "no colour bitmap";
        return bm;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ColourOf(rows[y][x]);
            // Pixels are stored as 0x00RRGGBB, with red and blue swapped compared with COLORREF:
            // 'o', which is RGB(255, 128, 0), becomes 0xFF8000.
            px.bits[y * px.stride + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return bm;
}

HBITMAP MakeMono(const Rows& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    HBITMAP bm = CreateBitmap(w, h, 1, 1, nullptr);
    Selected s(bm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '1')
                SetPixel(s.dc(), x, y, RGB(255, 255, 255));
    return bm;
}

Rows Read(HBITMAP hbm)
{
    BITMAP info{};
    if (GetObject(hbm, sizeof info, &info) == 0) {
        ADD_FAILURE() << "not a bitmap";
        return {};
    }
    Rows rows(static_cast<std::size_t>(info.bmHeight), std::string(static_cast<std::size_t>(info.bmWidth), ' '));
    if (info.bmBitsPixel == 32) {
        quillane::gdi::PixelAccess px;
        quillane::gdi::AccessBitmapPixels(hbm, &px);
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                const std::uint32_t p = px.bits[y * px.stride + x];
                rows[y][x] = LetterOf(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        return rows;
    }
    // Monochrome: through a 32-bit top-down DIB.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = info.bmWidth;
    // The negative height asks for the top row first, so row y of the copy is row y of the
    // picture.
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, hbm, 0, static_cast<UINT>(info.bmHeight), bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            rows[y][x] = bits[y * info.bmWidth + x] ? '1' : '0';
    return rows;
}

Rows ReadDC(HDC hdc)
{
    BITMAP info{};
    GetObject(GetCurrentObject(hdc, OBJ_BITMAP), sizeof info, &info);
    Rows rows(static_cast<std::size_t>(info.bmHeight), std::string(static_cast<std::size_t>(info.bmWidth), ' '));
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            // Reading through the context lets the bitmap stay selected, so a test can look at its
            // picture between two drawing calls.
            const COLORREF c = GetPixel(hdc, x, y);
            rows[y][x] = info.bmBitsPixel == 1 ? (c == RGB(255, 255, 255) ? '1' : '0') : LetterOf(c);
        }
    return rows;
}

::testing::AssertionResult SamePicture(const Rows& expected, const Rows& found)
{
    std::ostringstream out;
    // Sizes are settled first, because the pixel loop uses the bounds of the expected rows to
    // index the found ones.
    bool sizeDiffers = expected.size() != found.size();
    for (std::size_t y = 0; !sizeDiffers && y < expected.size(); ++y)
        sizeDiffers = expected[y].size() != found[y].size();
    int differing = 0;
    std::ostringstream where;
    if (!sizeDiffers) {
        for (std::size_t y = 0; y < expected.size(); ++y)
            for (std::size_t x = 0; x < expected[y].size(); ++x)
                if (expected[y][x] != found[y][x]) {
                    // Every difference is counted, but only the first twelve are listed.
                    if (++differing <= 12)
                        where << "  (" << x << "," << y << ") expected " << expected[y][x] << " found " << found[y][x]
                              << "\n";
                }
        if (differing == 0)
            return ::testing::AssertionSuccess();
        out << differing << " pixel(s) differ:\n" << where.str();
        if (differing > 12)
            out << "  ...\n";
    } else {
        out << "sizes differ\n";
    }
    // Eight is the length of the heading "expected". With rows six letters wide, the heading is
    // followed by 3 spaces and each row by 5, so the second column starts at position 11 in both.
    std::size_t width = 8;
    for (const auto& r : expected)
        width = std::max(width, r.size());
    out << "expected" << std::string(width - 8 + 3, ' ') << "found\n";
    for (std::size_t y = 0; y < std::max(expected.size(), found.size()); ++y) {
        const std::string e = y < expected.size() ? expected[y] : "";
        const std::string f = y < found.size() ? found[y] : "";
        out << e << std::string(width - e.size() + 3, ' ') << f << (e != f ? "   <" : "") << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

namespace {

// After the last test no object made through the API may still be alive.
class NoObjectsLeft : public ::testing::Environment
{
public:
    void TearDown() override
    {
        quillane::gdi::DeleteTempObjects();
        EXPECT_EQ(0, quillane::gdi::GetObjectCounts().Total()) << "objects outlived the tests";
    }
};

// GoogleTest takes ownership of the environment and deletes it. Registering it from a static
// initialiser puts it in place before main runs the tests.
const auto* const kNoObjectsLeft = ::testing::AddGlobalTestEnvironment(new NoObjectsLeft);

} // namespace

void GdiTest::SetUp()
{
    // Comparing with this snapshot instead of zero keeps one test's leak from being blamed on the
    // tests after it.
    before_ = quillane::gdi::GetObjectCounts();
}

void GdiTest::TearDown()
{
    // This runs before counting, so that whatever it frees is not reported as leaked.
    quillane::gdi::DeleteTempObjects();
    const quillane::gdi::ObjectCounts after = quillane::gdi::GetObjectCounts();
    EXPECT_EQ(before_.bitmaps, after.bitmaps) << "bitmaps leaked or over-freed";
    EXPECT_EQ(before_.regions, after.regions) << "regions leaked or over-freed";
    EXPECT_EQ(before_.pens, after.pens) << "pens leaked or over-freed";
    EXPECT_EQ(before_.brushes, after.brushes) << "brushes leaked or over-freed";
    EXPECT_EQ(before_.palettes, after.palettes) << "palettes leaked or over-freed";
    EXPECT_EQ(before_.dcs, after.dcs) << "contexts leaked or over-freed";
}

// The second initialiser uses dc_, so the class must declare dc_ before old_: members are
// initialised in the order of declaration.
Selected::Selected(HBITMAP bm)
    : dc_(CreateCompatibleDC(nullptr))
    , old_(SelectObject(dc_, bm))
{
    EXPECT_NE(old_, nullptr) << "bitmap could not be selected";
}

Selected::~Selected()
{
    // The bitmap is released from the context but not deleted; it still belongs to the caller.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
}

} // namespace gditest
