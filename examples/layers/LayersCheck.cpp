// LayersCheck.cpp - a second program with the example's dialog: it opens the
// dialog without waiting for the user, reads what the picture control shows
// and ends with exit code 0 when the landscape shows around the sun and
// through the sun's key colour, 1 otherwise. With LAYERS_EXAMPLE_PICTURE set
// to a file name it also writes the control's picture there as a BMP file.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LayersDlg.h"

namespace {

struct Probe
{
    const char* what;
    CPoint at; // client coordinates of the control
    COLORREF expected;
};

// The control's client area as a 32-bit bottom-up BMP file.
bool WritePicture(CDC* pDC, const CRect& client, const char* path)
{
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap copy;
    copy.CreateCompatibleBitmap(pDC, client.Width(), client.Height());
    CBitmap* pOld = mem.SelectObject(&copy);
    mem.BitBlt(0, 0, client.Width(), client.Height(), pDC, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.Width();
    info.bmiHeader.biHeight = client.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<BYTE> pixels(static_cast<size_t>(client.Width()) * client.Height() * 4);
    if (!::GetDIBits(mem.GetSafeHdc(), static_cast<HBITMAP>(copy.GetSafeHandle()), 0, client.Height(), pixels.data(),
                     &info, DIB_RGB_COLORS))
        return false;

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4d42; // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    FILE* out = std::fopen(path, "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1;
    ok = ok && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1;
    ok = ok && std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
    return std::fclose(out) == 0 && ok;
}

class CLayersCheckApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        CLayersDlg dlg;
        if (!dlg.Create(IDD_LAYERS)) {
            std::fprintf(stderr, "layers_example_check: the dialog could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &dlg;
        dlg.m_picture.UpdateWindow(); // the paint that Refresh asked for, now

        CRect client;
        dlg.m_picture.GetClientRect(&client);
        const CPoint sun = CLayersDlg::SunPosition();
        const int half = CLayersDlg::kSunSize / 2;
        const Probe probes[] = {
            {"sky beside the sun", CPoint(client.right - 5, 5), CLayersDlg::kSky},
            {"grass", CPoint(client.right - 5, client.bottom - 5), CLayersDlg::kGrass},
            {"the sun's centre", sun + CPoint(half, half), CLayersDlg::kSunColour},
            {"the sun's keyed corner, showing the sky", sun + CPoint(2, 2), CLayersDlg::kSky},
        };
        CDC* pDC = dlg.m_picture.GetDC();
        int wrong = 0;
        for (const Probe& p : probes) {
            const COLORREF seen = pDC->GetPixel(p.at);
            const bool ok = seen == p.expected;
            wrong += ok ? 0 : 1;
            std::printf("%s %s at (%ld, %ld): expected %06lx, seen %06lx\n", ok ? "ok  " : "FAIL", p.what,
                        static_cast<long>(p.at.x), static_cast<long>(p.at.y), static_cast<unsigned long>(p.expected),
                        static_cast<unsigned long>(seen));
        }
        if (const char* path = std::getenv("LAYERS_EXAMPLE_PICTURE")) {
            if (!WritePicture(pDC, client, path)) {
                std::fprintf(stderr, "layers_example_check: cannot write %s\n", path);
                ++wrong;
            }
        }
        dlg.m_picture.ReleaseDC(pDC);
        dlg.DestroyWindow();
        m_pMainWnd = nullptr;
        m_bPassed = wrong == 0 && client.Width() > CLayersDlg::kSunSize + sun.x;
        return FALSE;
    }

    int ExitInstance() override
    {
        CWinApp::ExitInstance();
        return m_bPassed ? 0 : 1;
    }

private:
    bool m_bPassed = false;
};

CLayersCheckApp theApp;

} // namespace
