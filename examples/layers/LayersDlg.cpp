// LayersDlg.cpp - builds the example's two layers when the dialog opens.
#include "LayersDlg.h"

CLayersDlg::CLayersDlg()
    : CDialog(IDD_LAYERS)
{}

// Binds m_picture to the dialog's frame control: from here on the control's
// handlers get that window's messages.
void CLayersDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE, m_picture);
}

BOOL CLayersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AddLandscape();
    AddSun();
    m_picture.SetShowToolTips(true);
    // No layer operation repaints: Refresh composes the layers and repaints.
    m_picture.Refresh();
    return TRUE;
}

// The bottom layer: sky over grass, as large as the control, opaque.
void CLayersDlg::AddLandscape()
{
    CRect client;
    m_picture.GetClientRect(&client);
    CDC* pScreen = m_picture.GetDC();
    CDC dc;
    dc.CreateCompatibleDC(pScreen);

    CQuillaneLayer layer;
    layer.m_nID = kLandscapeID;
    layer.m_strToolTip = "Landscape";
    layer.m_bVisible = true;
    layer.m_bitmap.CreateCompatibleBitmap(pScreen, client.Width(), client.Height());
    CBitmap* pOld = dc.SelectObject(&layer.m_bitmap);
    dc.FillSolidRect(0, 0, client.Width(), client.Height() / 2, kSky);
    dc.FillSolidRect(0, client.Height() / 2, client.Width(), client.Height() - client.Height() / 2, kGrass);
    dc.SelectObject(pOld);
    m_picture.ReleaseDC(pScreen);

    // AddLayer stores a copy; this record and its bitmap go at the end of the scope.
    m_picture.AddLayer(layer);
}

// The top layer: a yellow disc on magenta. Magenta is the key, so only the
// disc is drawn, and only the disc is hit by the mouse (its region), which
// drags it.
void CLayersDlg::AddSun()
{
    CDC* pScreen = m_picture.GetDC();
    CDC dc;
    dc.CreateCompatibleDC(pScreen);

    CQuillaneLayer layer;
    layer.m_nID = kSunID;
    layer.m_strToolTip = "Sun: drag me";
    layer.m_bVisible = true;
    layer.m_bMovable = true;
    layer.m_bTransparent = true;
    layer.m_crTransparent = kKey;
    layer.m_ptPosition = SunPosition();
    layer.m_bitmap.CreateCompatibleBitmap(pScreen, kSunSize, kSunSize);
    CBitmap* pOld = dc.SelectObject(&layer.m_bitmap);
    dc.FillSolidRect(0, 0, kSunSize, kSunSize, kKey);
    CBrush brush;
    brush.CreateSolidBrush(kSunColour);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, kSunColour);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.Ellipse(0, 0, kSunSize, kSunSize);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOld);
    m_picture.ReleaseDC(pScreen);

    // The hit region is built at the bitmap's origin; the owner moves it to the layer's place.
    m_picture.CreateLayerRegion(&layer);
    layer.m_rgn.OffsetRgn(layer.m_ptPosition.x, layer.m_ptPosition.y);
    m_picture.AddLayer(layer);
}
