// AlphaDlg.h - the example's dialog: a picture control showing a
// photograph with four pictures over it whose soft edges and shadows come
// from their alpha (PNG resources), every one draggable, and a scroll bar
// that fades the cloud by its opacity.
#pragma once

#include "QuillaneCtrl.h"
#include "resource.h"

class CAlphaDlg : public CDialog
{
public:
    CAlphaDlg();

    // Layer IDs, bottom first, and the cloud's opacity when the dialog opens.
    enum
    {
        kLakesideID = 1,
        kPebbleID,
        kLeafID,
        kOrbID,
        kCloudID,
        kCloudOpacity = 170
    };
    // Where each picture lies in the control, and its resource, by layer ID;
    // the disc of a picture hit as a whole, though mostly see-through.
    struct Sprite
    {
        int nID;
        UINT nResource;
        CPoint position;
        const char* tip;
        CRect disc;
    };
    static const Sprite kSprites[4];

    CQuillaneCtrl m_picture; // the dialog's control IDC_PICTURE
    CScrollBar m_opacity;    // the cloud's opacity, 0 to 255

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    void AddPicture(const Sprite& sprite, bool bMovable);
    void SetCloudOpacity(int nOpacity);
};
