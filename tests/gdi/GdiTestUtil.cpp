/*
 * Turns letter pictures into bitmaps and bitmaps back into letters, makes pixel rows with key runs
 * along with a plain scan that finds the runs between them, and checks that tests give back the
 * GDI objects they create. Colour pictures go through the shared legend and monochrome ones
 * through '0' and '1'; on reading, the bitmap's own depth picks between them. GdiTest takes the
 * object counts before a test and compares them after it, while a global environment expects a
 * total of zero once the whole run is over.
 */
#include "GdiTestUtil.h"

#include <random>

namespace gditest {

using quillane::test::Palette;

namespace {

const Palette& kLegend = quillane::test::kPal;

const Palette kMonoLetters = {{'0', RGB(0, 0, 0)}, {'1', RGB(255, 255, 255)}};

} // namespace

COLORREF ColourOf(char c)
{
    const auto it = kLegend.find(c);
    if (it != kLegend.end())
        return it->second;
    ADD_FAILURE() << "no colour for letter '" << c << "'";
    return RGB(1, 2, 3);
}

char LetterOf(COLORREF c)
{
    for (const auto& [letter, colour] : kLegend)
        if (colour == c)
            return letter;
    return '?';
}

Rows Filled(int w, int h, char c)
{
    return Rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), c));
}

HBITMAP MakeColour(const Rows& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    quillane::test::WriteBitmap(bm, quillane::test::PictureFromRows(rows, kLegend));
    return bm;
}

HBITMAP MakeMono(const Rows& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    HBITMAP bm = CreateBitmap(w, h, 1, 1, nullptr);
    // The destructor selects the bitmap out again on return, so the caller gets one that is free
    // to go into another context.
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
    return quillane::test::LettersOf(quillane::test::ReadBitmap(hbm), info.bmBitsPixel == 1 ? kMonoLetters : kLegend);
}

Rows ReadDC(HDC hdc)
{
    BITMAP info{};
    GetObject(GetCurrentObject(hdc, OBJ_BITMAP), sizeof info, &info);
    Rows rows(static_cast<std::size_t>(info.bmHeight), std::string(static_cast<std::size_t>(info.bmWidth), ' '));
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF c = GetPixel(hdc, x, y);
            rows[y][x] = info.bmBitsPixel == 1 ? (c == RGB(255, 255, 255) ? '1' : '0') : LetterOf(c);
        }
    return rows;
}

quillane::gdi::PixelAccess PixelsOver(std::vector<std::uint32_t>& storage, int w, int h, int stride)
{
    // The stride counts pixels, not bytes: 2 rows of 3 pixels at stride 4 need 8 elements. The
    // view borrows the vector's storage, so resizing the vector can leave it dangling.
    EXPECT_LE(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), storage.size());
    quillane::gdi::PixelAccess pixels;
    pixels.bits = storage.data();
    pixels.width = w;
    pixels.height = h;
    pixels.stride = stride;
    pixels.bitsPerPixel = 32;
    return pixels;
}

std::vector<std::uint32_t> KeyedPixels(std::size_t n, std::uint32_t key, int keyPercent, unsigned seed)
{
    const std::uint32_t others[] = {0x00000000, 0x00123456, 0x5A123456, key ^ 0x00000001, key ^ 0x00800000, 0x00FFFFFF};
    // The engine's sequence is fixed by the standard, and taking remainders avoids the library
    // distributions, whose results may differ between implementations.
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(n);
    while (pixels.size() < n) {
        const bool bKey = static_cast<int>(random() % 100) < keyPercent;
        // Mostly short runs, now and then one over a whole key word.
        const std::size_t length = random() % 4 == 0 ? 1 + random() % 150 : 1 + random() % 8;
        for (std::size_t i = 0; i < length && pixels.size() < n; ++i) {
            const std::uint32_t draw = random();
            if (bKey)
                pixels.push_back(draw % 4 == 0 ? key ^ 0x5A000000 : key);
            else
                pixels.push_back(others[draw % std::size(others)]);
        }
    }
    return pixels;
}

std::vector<RECT> PixelByPixelRuns(const quillane::gdi::PixelAccess& pixels, std::uint32_t key, std::uint32_t mask)
{
    std::vector<RECT> runs;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.stride);
        int start = -1;
        // The loop goes one step past the last pixel so that a run touching the right edge is
        // closed too. With width 4 and a key pixel at x = 1 the runs are [0, 1) and [2, 4); the
        // width test comes first, so row[4] is not read.
        for (int x = 0; x <= pixels.width; ++x) {
            const bool open = x < pixels.width && (row[x] & mask) != key;
            if (open && start < 0)
                start = x;
            if (!open && start >= 0) {
                runs.push_back(RECT{start, y, x, y + 1});
                start = -1;
            }
        }
    }
    return runs;
}

// In the fourth rule the key has a bit that the mask clears, so no masked pixel can equal it and a
// row is one unbroken run.
const std::vector<KeyRule> kKeyRules = {
    {"colours", 0x00FF00FF, 0x00FFFFFF},
    {"all four bytes", 0x00FF00FF, 0xFFFFFFFF},
    {"a key with a fourth byte, all four bytes", 0x5AFF00FF, 0xFFFFFFFF},
    {"a key beyond the mask", 0x01FF00FF, 0x00FFFFFF},
    {"black", 0x00000000, 0x00FFFFFF},
};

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

// The variable exists for its initializer, which registers the environment before main runs;
// googletest takes ownership of the object.
const auto* const kNoObjectsLeft = ::testing::AddGlobalTestEnvironment(new NoObjectsLeft);

} // namespace

void GdiTest::SetUp()
{
    counts_ = quillane::test::GdiCounts();
}

void GdiTest::TearDown()
{
    // Temporary objects are counted as well, so they have to go before the comparison or they
    // would look like leaks.
    quillane::gdi::DeleteTempObjects();
    EXPECT_TRUE(counts_.Unchanged()) << "objects leaked or freed twice";
}

// Members are initialized in the order they are declared, so dc_ must stay ahead of old_, which
// selects into it.
Selected::Selected(HBITMAP bm)
    : dc_(CreateCompatibleDC(nullptr))
    , old_(SelectObject(dc_, bm))
{
    EXPECT_NE(old_, nullptr) << "bitmap could not be selected";
}

Selected::~Selected()
{
    SelectObject(dc_, old_);
    DeleteDC(dc_);
}

} // namespace gditest
