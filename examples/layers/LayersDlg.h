// LayersDlg.h - the example's dialog: a picture control with two layers, a
// landscape drawn opaque and a sun drawn with its magenta background left out.
#pragma once

#include "QuillaneCtrl.h"
#include "resource.h"

class CLayersDlg : public CDialog
{
public:
    CLayersDlg();

    // Layer IDs, the key colour and where the sun lies in the control.
    enum
    {
        kLandscapeID = 1,
        kSunID = 2,
        kSunSize = 80
    };
    static constexpr COLORREF kSky = RGB(120, 180, 240);
    static constexpr COLORREF kGrass = RGB(40, 150, 60);
    static constexpr COLORREF kSunColour = RGB(255, 210, 0);
    static constexpr COLORREF kKey = RGB(255, 0, 255);
    static CPoint SunPosition() { return CPoint(40, 20); }

    CQuillaneCtrl m_picture; // the dialog's control IDC_PICTURE

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    void AddLandscape();
    void AddSun();
};
