// AlphaCheck.cpp - a second program with the example's dialog: it opens the
// dialog without waiting for the user and reads what the picture control
// shows. Every picture's pixels must be blended over the photograph exactly
// as AlphaBlend blends them (its documented arithmetic, worked out here from
// the pictures as the files hold them), the cloud must fade with the scroll
// bar, and a press must go through a clear pixel to what lies below, and
// lift the picture on an opaque one. Ends
// with exit code 0 when all holds, 1 otherwise.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "AlphaDlg.h"
#include "atlimage.h"

namespace {

// c * a / 255, rounded to the nearest: each step of AlphaBlend's arithmetic.
int Mul(int c, int a)
{
    return (2 * c * a + 255) / 510;
}

// A straight pixel (0xAARRGGBB, as the file holds it) premultiplied, faded by
// the opacity and blended over `under`: what the control must show.
COLORREF Blended(COLORREF under, std::uint32_t straight, int opacity)
{
    const int alpha = static_cast<int>(straight >> 24);
    const int shown = Mul(alpha, opacity);
    auto channel = [&](int c, int d) { return std::min(255, Mul(Mul(c, alpha), opacity) + Mul(d, 255 - shown)); };
    return RGB(channel(static_cast<int>(straight >> 16) & 0xFF, GetRValue(under)),
               channel(static_cast<int>(straight >> 8) & 0xFF, GetGValue(under)),
               channel(static_cast<int>(straight) & 0xFF, GetBValue(under)));
}

// A picture of the program's resources as the file holds it.
struct Straight
{
    CImage image;
    explicit Straight(UINT nID) { image.LoadFromResource(AfxGetResourceHandle(), nID); }
    std::uint32_t At(int x, int y) const
    {
        const auto* row = static_cast<const BYTE*>(image.GetBits()) + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, sizeof p);
        return p;
    }
    // The most opaque alpha of the picture.
    int MostOpaque() const
    {
        int most = 0;
        for (int y = 0; y < image.GetHeight(); y++)
            for (int x = 0; x < image.GetWidth(); x++)
                most = std::max(most, static_cast<int>(At(x, y) >> 24));
        return most;
    }
    // The first pixel, row by row, whose alpha lies in [lo, hi].
    bool Find(int lo, int hi, CPoint* pAt) const
    {
        for (int y = 0; y < image.GetHeight(); y++)
            for (int x = 0; x < image.GetWidth(); x++)
                if (static_cast<int>(At(x, y) >> 24) >= lo && static_cast<int>(At(x, y) >> 24) <= hi) {
                    *pAt = CPoint(x, y);
                    return true;
                }
        return false;
    }
};

class CAlphaCheckApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        CAlphaDlg dlg;
        if (!dlg.Create(IDD_ALPHA)) {
            std::fprintf(stderr, "alpha_example_check: the dialog could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &dlg;
        m_pDlg = &dlg;
        Check(dlg);
        dlg.DestroyWindow();
        m_pMainWnd = nullptr;
        return FALSE;
    }

    int ExitInstance() override
    {
        CWinApp::ExitInstance();
        return m_nWrong == 0 && m_nChecked > 0 ? 0 : 1;
    }

private:
    // What the control shows at `at` now, after the paint that was asked for.
    COLORREF Seen(CPoint at)
    {
        m_pDlg->m_picture.UpdateWindow();
        CDC* pDC = m_pDlg->m_picture.GetDC();
        const COLORREF seen = pDC->GetPixel(at);
        m_pDlg->m_picture.ReleaseDC(pDC);
        return seen;
    }

    void Expect(const std::string& what, CPoint at, COLORREF expected)
    {
        const COLORREF seen = Seen(at);
        Report(what + " at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")", seen == expected, expected,
               seen);
    }

    void Report(const std::string& what, bool ok, unsigned long expected = 0, unsigned long seen = 0)
    {
        m_nChecked++;
        m_nWrong += ok ? 0 : 1;
        std::printf("%s %s: expected %06lx, seen %06lx\n", ok ? "ok  " : "FAIL", what.c_str(), expected, seen);
    }

    // The scroll bar moved as its user moves it: to the far left or right.
    void MoveScrollBar(UINT nCode)
    {
        m_pDlg->SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, 0),
                            reinterpret_cast<LPARAM>(m_pDlg->m_opacity.GetSafeHwnd()));
    }

    void Check(CAlphaDlg& dlg)
    {
        const Straight photo(IDB_LAKESIDE);
        // The photograph is opaque: over anything it shows its own colours.
        auto photograph = [&](CPoint p) { return Blended(RGB(0, 0, 0), photo.At(p.x, p.y), 255); };
        Expect("the photograph beside the pictures", CPoint(20, 20), photograph(CPoint(20, 20)));
        for (const CAlphaDlg::Sprite& sprite : CAlphaDlg::kSprites) {
            const Straight picture(sprite.nResource);
            const int opacity = sprite.nID == CAlphaDlg::kCloudID ? CAlphaDlg::kCloudOpacity : 255;
            CPoint opaque;
            CPoint soft;
            if (!picture.Find(picture.MostOpaque(), 255, &opaque) || !picture.Find(64, 192, &soft)) {
                Report(std::string(sprite.tip) + ": a most opaque and a soft pixel in its picture", false);
                continue;
            }
            for (const CPoint& p : {opaque, soft}) {
                const CPoint at = sprite.position + p;
                Expect(std::string(sprite.tip) + (p == opaque ? ", most opaque" : ", soft"), at,
                       Blended(photograph(at), picture.At(p.x, p.y), opacity));
            }
        }

        // The cloud fades away and comes back whole.
        const Straight cloud(IDB_CLOUD);
        CPoint inCloud;
        cloud.Find(cloud.MostOpaque(), 255, &inCloud);
        const CPoint at = CAlphaDlg::kSprites[3].position + inCloud;
        MoveScrollBar(SB_LEFT);
        Expect("the cloud at opacity 0", at, photograph(at));
        MoveScrollBar(SB_RIGHT);
        Expect("the cloud's most opaque pixel at opacity 255", at,
               Blended(photograph(at), cloud.At(inCloud.x, inCloud.y), 255));

        // A press on the leaf's clear corner goes through it to the
        // photograph, which does not move; one on its middle lifts it.
        const CPoint leaf = CAlphaDlg::kSprites[1].position;
        for (const CPoint& p : {leaf, leaf + CPoint(52, 44)}) {
            dlg.m_picture.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            const CQuillaneLayer* pLeaf = dlg.m_picture.FindLayer(CAlphaDlg::kLeafID);
            const bool lifted = pLeaf != nullptr && pLeaf->m_bDragging;
            Report(p == leaf ? "a press on the leaf's clear corner lifts nothing" : "a press on the leaf lifts it",
                   lifted == (p != leaf), p != leaf, lifted);
            dlg.m_picture.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        }
    }

    CAlphaDlg* m_pDlg = nullptr;
    int m_nChecked = 0;
    int m_nWrong = 0;
};

CAlphaCheckApp theApp;

} // namespace
