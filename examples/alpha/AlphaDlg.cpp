// AlphaDlg.cpp - builds the example's layers from its PNG resources when the
// dialog opens, and fades the cloud as the scroll bar moves.
#include "AlphaDlg.h"

#include <algorithm>

const CAlphaDlg::Sprite CAlphaDlg::kSprites[4] = {
    {kPebbleID, IDB_PEBBLE, CPoint(196, 236), "Pebble: drag me", CRect()},
    {kLeafID, IDB_LEAF, CPoint(318, 196), "Leaf: drag me", CRect()},
    {kOrbID, IDB_ORB, CPoint(60, 186), "Glass orb: drag me", CRect(12, 10, 76, 74)},
    {kCloudID, IDB_CLOUD, CPoint(236, 24), "Cloud: drag me, fade me below", CRect()},
};

BEGIN_MESSAGE_MAP(CAlphaDlg, CDialog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CAlphaDlg::CAlphaDlg()
    : CDialog(IDD_ALPHA)
{}

// Binds m_picture to the dialog's frame control and m_opacity to its scroll
// bar: from here on their handlers get those windows' messages.
void CAlphaDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE, m_picture);
    DDX_Control(pDX, IDC_OPACITY, m_opacity);
}

BOOL CAlphaDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // What the photograph does not cover, at the control's right and bottom edges.
    m_picture.SetBackgroundColor(RGB(40, 40, 40), false);
    AddPicture(Sprite{kLakesideID, IDB_LAKESIDE, CPoint(0, 0), "Lakeside", CRect()}, false);
    for (const Sprite& sprite : kSprites)
        AddPicture(sprite, true);
    m_opacity.SetScrollRange(0, 255, FALSE);
    SetCloudOpacity(kCloudOpacity);
    m_picture.SetShowToolTips(true);
    // No layer operation repaints: Refresh composes the layers and repaints.
    m_picture.Refresh();
    return TRUE;
}

// A layer of a PNG resource. LoadLayerImageFromResource premultiplies the
// picture's alpha once, as drawing takes it, and gives the layer per-pixel
// alpha where the picture has transparency; its hit region then holds the
// pixels at least half opaque, so that a press on a soft shadow or a clear
// corner goes through to what lies below. The glass orb is less than half
// opaque almost everywhere: its region is its disc.
void CAlphaDlg::AddPicture(const Sprite& sprite, bool bMovable)
{
    CQuillaneLayer layer;
    layer.m_nID = sprite.nID;
    layer.m_strToolTip = sprite.tip;
    layer.m_bVisible = true;
    layer.m_bMovable = bMovable;
    layer.m_ptPosition = sprite.position;
    if (!m_picture.LoadLayerImageFromResource(layer, AfxGetResourceHandle(), sprite.nResource))
        return;
    // The hit region lies at the bitmap's origin; the owner moves it to the layer's place.
    if (sprite.disc.IsRectEmpty()) {
        m_picture.CreateLayerRegion(&layer);
    } else {
        layer.m_rgn.CreateEllipticRgnIndirect(&sprite.disc);
        layer.m_bHasRegion = true;
    }
    layer.m_rgn.OffsetRgn(sprite.position.x, sprite.position.y);
    // AddLayer stores a copy; this record and its bitmap go at the end of the scope.
    m_picture.AddLayer(layer);
}

void CAlphaDlg::SetCloudOpacity(int nOpacity)
{
    nOpacity = std::clamp(nOpacity, 0, 255);
    m_opacity.SetScrollPos(nOpacity);
    m_picture.SetLayerOpacity(kCloudID, nOpacity);
}

// The scroll bar's moves: a step of 8, a page of 32, or where its box is put.
void CAlphaDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && pScrollBar->GetSafeHwnd() == m_opacity.GetSafeHwnd()) {
        const int nNow = m_opacity.GetScrollPos();
        int nNew = nNow;
        switch (nSBCode) {
        case SB_LINELEFT:
            nNew = nNow - 8;
            break;
        case SB_LINERIGHT:
            nNew = nNow + 8;
            break;
        case SB_PAGELEFT:
            nNew = nNow - 32;
            break;
        case SB_PAGERIGHT:
            nNew = nNow + 32;
            break;
        case SB_LEFT:
            nNew = 0;
            break;
        case SB_RIGHT:
            nNew = 255;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            nNew = static_cast<int>(nPos);
            break;
        default:
            break;
        }
        if (nNew != nNow) {
            SetCloudOpacity(nNew);
            m_picture.Refresh();
        }
    }
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}
