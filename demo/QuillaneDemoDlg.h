// QuillaneDemoDlg.h - the About box and the main dialog of QuillaneDemo.
#pragma once

#include "StdAfx.h"
#include "QuillaneCtrl.h"
#include "resource.h"

#include <functional>

// ---------------------------------------------------------------------------
// CAboutDlg: the About box, opened from the main dialog's system menu.
// ---------------------------------------------------------------------------
class CAboutDlg : public CDialog
{
public:
    CAboutDlg();

    enum
    {
        IDD = IDD_ABOUTBOX
    };

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};

// The IDs of the main dialog's ten layers, slot by slot; within a slot the
// lists name the layers in ascending ID order, except slot 3, whose list shows
// the sunglasses (106) before the cowboy hat (105).
enum DemoLayerId
{
    kHurricaneAftermathLayer = 100, // slot 1: the background photographs
    kValleyOfFireLayer = 101,
    kChameleonTobbinLayer = 102, // slot 2: the two figures
    kVantrelsTobbinLayer = 103,
    kChainsawLayer = 104, // slot 3: the small pictures
    kCowboyHatLayer = 105,
    kSunglassesLayer = 106,
    kGridLayer = 107, // slot 4: the shapes drawn at run time
    kTriangleLayer = 108,
    kEllipseLayer = 109,
};

// ---------------------------------------------------------------------------
// CQuillaneDemoDlg: four lists that choose the layers of four slots, above
// the picture control that shows them.
// ---------------------------------------------------------------------------
class CQuillaneDemoDlg : public CDialog
{
public:
    explicit CQuillaneDemoDlg(CWnd* pParent = nullptr);

    enum
    {
        IDD = IDD_QUILLANEDEMO_DIALOG
    };

    CQuillaneCtrl m_ctrlQuillane; // the layers; dialog control IDC_QUILLANE
    CComboBox m_cboLayer1;        // slot 1: the background photographs
    CComboBox m_cboLayer2;        // slot 2: the two figures
    CComboBox m_cboLayer3;        // slot 3: chainsaw, sunglasses, cowboy hat
    CComboBox m_cboLayer4;        // slot 4: grid, triangle and ellipse

protected:
    HICON m_hIcon; // the application icon (shared; never destroyed here)

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnSelchangeLayer1();
    afx_msg void OnSelchangeLayer2();
    afx_msg void OnSelchangeLayer3();
    afx_msg void OnSelchangeLayer4();

    DECLARE_MESSAGE_MAP()

private:
    // Builds the ten layers, all hidden, and refreshes the control.
    void CreateLayers();
    // The three layers drawn at the control's client size.
    void AddGridLayer();
    void AddTriangleLayer();
    void AddEllipseLayer();
    // Draws a shape layer's picture into the memory context that holds its
    // bitmap, already filled; the client rectangle gives the size. It selects
    // back whatever pens and brushes it selects.
    using ShapeDrawer = std::function<void(CDC& dcMem, const CRect& rect, CQuillaneLayer& layer)>;
    // The frame of every shape layer: a record keyed on crKey at (0, 0), a
    // bitmap of the control's client size filled with crFill and drawn on by
    // drawShape, handed to the control.
    void AddShapeLayer(int nID, LPCTSTR pszToolTip, COLORREF crFill, COLORREF crKey, const ShapeDrawer& drawShape);
    // Draws the see-through shape of a mask and makes its region, given the
    // memory context with the mask's pen and brush selected.
    using MaskShape = std::function<void(CDC& dcMem, const CRect& rect, CRgn& rgn)>;
    // A black mask with a see-through shape in the key colour.
    void AddMaskLayer(int nID, LPCTSTR pszToolTip, const MaskShape& drawSeeThrough);
    // Puts the items into the four lists and selects "(None)" in each.
    void FillLayerLists();
    // One slot: its layers in ascending ID order and, for each list index,
    // which of them are visible (bit n for nIDs[n]).
    struct SlotTable
    {
        int nLayers;
        int nIDs[3];
        int nChoices;
        unsigned nVisible[6];
    };
    // Sets the visibility of the slot's layers from the list's selection
    // and refreshes the control.
    void ShowSlot(const CComboBox& list, const SlotTable& slot);
};
