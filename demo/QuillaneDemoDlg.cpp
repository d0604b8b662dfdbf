// QuillaneDemoDlg.cpp - the About box and the main dialog: its lists, its
// system menu, its icon and the ten layers it gives the picture control.
#include "QuillaneDemoDlg.h"

#include <iterator>

// ===========================================================================
// CAboutDlg
// ===========================================================================
CAboutDlg::CAboutDlg()
    : CDialog(CAboutDlg::IDD)
{}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

// ===========================================================================
// CQuillaneDemoDlg
// ===========================================================================
namespace {

// The key colours and outline colours of the pictures and shapes.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// The grid's spacing in pixels.
constexpr int kGridStep = 30;

// The seven layers loaded from bitmap resources, in the order they are
// stacked. The two photographs (bSmall false) keep every default but their
// ID, text and bitmap.
struct PictureLayer
{
    int nID;
    LPCTSTR pszToolTip;
    UINT nBitmap;
    bool bSmall;
    POINT ptPosition;
    bool bDragOnTop;
    bool bOwnOutline;
    COLORREF crOutline;
};

const PictureLayer kPictureLayers[] = {
    {kHurricaneAftermathLayer, "Hurricane Aftermath", IDB_HURRICANE_AFTERMATH, false, {0, 0}, true, false, 0},
    {kValleyOfFireLayer, "Valley of Fire", IDB_VALLEY_OF_FIRE, false, {0, 0}, true, false, 0},
    {kChameleonTobbinLayer, "Chameleon Tobbin", IDB_CHAMELEON_TOBBIN, true, {200, 210}, true, true, kGreen},
    {kVantrelsTobbinLayer, "Vantrel's Tobbin", IDB_TOBBIN, true, {200, 210}, false, true, kYellow},
    {kChainsawLayer, "Chainsaw", IDB_CHAINSAW, true, {150, 230}, true, false, 0},
    {kSunglassesLayer, "Sunglasses", IDB_SUNGLASSES, true, {210, 222}, true, false, 0},
    {kCowboyHatLayer, "Cowboy Hat", IDB_COWBOY_HAT, true, {207, 197}, true, false, 0},
};

} // namespace

CQuillaneDemoDlg::CQuillaneDemoDlg(CWnd* pParent)
    : CDialog(CQuillaneDemoDlg::IDD, pParent)
{
    m_hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

void CQuillaneDemoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_QUILLANE, m_ctrlQuillane);
    DDX_Control(pDX, IDC_LAYER1_COMBO, m_cboLayer1);
    DDX_Control(pDX, IDC_LAYER2_COMBO, m_cboLayer2);
    DDX_Control(pDX, IDC_LAYER3_COMBO, m_cboLayer3);
    DDX_Control(pDX, IDC_LAYER4_COMBO, m_cboLayer4);
}

BEGIN_MESSAGE_MAP(CQuillaneDemoDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_CBN_SELCHANGE(IDC_LAYER1_COMBO, OnSelchangeLayer1)
    ON_CBN_SELCHANGE(IDC_LAYER2_COMBO, OnSelchangeLayer2)
    ON_CBN_SELCHANGE(IDC_LAYER3_COMBO, OnSelchangeLayer3)
    ON_CBN_SELCHANGE(IDC_LAYER4_COMBO, OnSelchangeLayer4)
END_MESSAGE_MAP()

BOOL CQuillaneDemoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The About item goes at the end of the system menu.
    static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX, "a system command ID");
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);  // big icon
    SetIcon(m_hIcon, FALSE); // small icon

    // The background follows the button-face colour; the layers' refresh
    // shows it.
    m_ctrlQuillane.SetAutoBackgroundColor(true, false);
    CreateLayers();
    FillLayerLists();
    m_ctrlQuillane.SetShowToolTips(true);
    // Tab reaches the pictures, and the arrow keys move them.
    m_ctrlQuillane.SetKeyboardMoves(true);

    return TRUE; // the framework gives the focus to the first list
}

void CQuillaneDemoDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// While minimised the dialog draws its icon centred in the client area;
// otherwise the dialog paints as usual.
void CQuillaneDemoDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);

        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;

        ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

// The cursor while the minimised window is dragged.
HCURSOR CQuillaneDemoDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CQuillaneDemoDlg::OnOK()
{
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------
// The lists
// ---------------------------------------------------------------------------
void CQuillaneDemoDlg::FillLayerLists()
{
    m_cboLayer1.AddString("(None)");
    m_cboLayer1.AddString("Hurricane Aftermath");
    m_cboLayer1.AddString("Valley of Fire");

    m_cboLayer2.AddString("(None)");
    m_cboLayer2.AddString("Chameleon Tobbin");
    m_cboLayer2.AddString("Vantrel's Tobbin");
    m_cboLayer2.AddString("Show All");

    m_cboLayer3.AddString("(None)");
    m_cboLayer3.AddString("Chainsaw");
    m_cboLayer3.AddString("Sunglasses");
    m_cboLayer3.AddString("Cowboy Hat");
    m_cboLayer3.AddString("Show All");

    m_cboLayer4.AddString("(None)");
    m_cboLayer4.AddString("Grid");
    m_cboLayer4.AddString("Triangle");
    m_cboLayer4.AddString("Ellipse");
    m_cboLayer4.AddString("Cone");
    m_cboLayer4.AddString("Show All");

    m_cboLayer1.SetCurSel(0);
    m_cboLayer2.SetCurSel(0);
    m_cboLayer3.SetCurSel(0);
    m_cboLayer4.SetCurSel(0);
}

void CQuillaneDemoDlg::ShowSlot(const CComboBox& list, const SlotTable& slot)
{
    int nIndex = list.GetCurSel();
    if (nIndex == CB_ERR)
        nIndex = 0;
    if (nIndex >= 0 && nIndex < slot.nChoices) {
        for (int n = 0; n < slot.nLayers; ++n)
            m_ctrlQuillane.SetLayerVisible(slot.nIDs[n], (slot.nVisible[nIndex] & (1u << n)) != 0);
    }
    m_ctrlQuillane.Refresh();
}

// Slot 1: "(None)", "Hurricane Aftermath", "Valley of Fire".
void CQuillaneDemoDlg::OnSelchangeLayer1()
{
    static const SlotTable slot = {2, {kHurricaneAftermathLayer, kValleyOfFireLayer}, 3, {0b00, 0b01, 0b10}};
    ShowSlot(m_cboLayer1, slot);
}

// Slot 2: "(None)", "Chameleon Tobbin", "Vantrel's Tobbin", "Show All".
void CQuillaneDemoDlg::OnSelchangeLayer2()
{
    static const SlotTable slot = {2, {kChameleonTobbinLayer, kVantrelsTobbinLayer}, 4, {0b00, 0b01, 0b10, 0b11}};
    ShowSlot(m_cboLayer2, slot);
}

// Slot 3: "(None)", "Chainsaw" (104), "Sunglasses" (106), "Cowboy Hat" (105),
// "Show All".
void CQuillaneDemoDlg::OnSelchangeLayer3()
{
    static const SlotTable slot = {
        3, {kChainsawLayer, kCowboyHatLayer, kSunglassesLayer}, 5, {0b000, 0b001, 0b100, 0b010, 0b111}};
    ShowSlot(m_cboLayer3, slot);
}

// Slot 4: "(None)", "Grid", "Triangle", "Ellipse", "Cone" (both masks),
// "Show All".
void CQuillaneDemoDlg::OnSelchangeLayer4()
{
    static const SlotTable slot = {
        3, {kGridLayer, kTriangleLayer, kEllipseLayer}, 6, {0b000, 0b001, 0b010, 0b100, 0b110, 0b111}};
    ShowSlot(m_cboLayer4, slot);
}

// ---------------------------------------------------------------------------
// The layers
// ---------------------------------------------------------------------------
void CQuillaneDemoDlg::CreateLayers()
{
    for (const PictureLayer& picture : kPictureLayers) {
        CQuillaneLayer layer;
        layer.m_nID = picture.nID;
        layer.m_strToolTip = picture.pszToolTip;
        if (picture.bSmall) {
            layer.m_bTransparent = true;
            layer.m_ptTransparent = CPoint(1, 1);
            layer.m_ptPosition = picture.ptPosition;
            layer.m_bMovable = true;
            layer.m_bOutlineDrag = true;
            layer.m_bDragOnTop = picture.bDragOnTop;
            if (picture.bOwnOutline)
                layer.m_crOutline = picture.crOutline;
        }

        layer.m_bitmap.Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(picture.nBitmap)));

        if (picture.bSmall) {
            // The region is made at the bitmap's origin; the hit test wants
            // it where the layer stands.
            m_ctrlQuillane.CreateLayerRegion(&layer);
            layer.m_rgn.OffsetRgn(layer.m_ptPosition.x, layer.m_ptPosition.y);
        }

        m_ctrlQuillane.AddLayer(layer);
    }

    AddGridLayer();
    AddTriangleLayer();
    AddEllipseLayer();

    m_ctrlQuillane.Refresh();
}

void CQuillaneDemoDlg::AddShapeLayer(int nID, LPCTSTR pszToolTip, COLORREF crFill, COLORREF crKey,
                                     const ShapeDrawer& drawShape)
{
    CDC dcMem; // deleted last
    CQuillaneLayer layer;
    layer.m_nID = nID;
    layer.m_strToolTip = pszToolTip;
    layer.m_bTransparent = true;
    layer.m_crTransparent = crKey;
    layer.m_ptPosition = CPoint(0, 0);

    CDC* pDC = m_ctrlQuillane.GetDC();
    CRect rect;
    m_ctrlQuillane.GetClientRect(&rect);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;

    dcMem.CreateCompatibleDC(pDC);
    layer.m_bitmap.CreateCompatibleBitmap(pDC, w, h);
    CBitmap* pOldBitmap = dcMem.SelectObject(&layer.m_bitmap);
    dcMem.FillSolidRect(0, 0, w, h, crFill);

    drawShape(dcMem, rect, layer);

    dcMem.SelectObject(pOldBitmap);
    m_ctrlQuillane.AddLayer(layer);
    m_ctrlQuillane.ReleaseDC(pDC);
}

// A lattice on white (the key): every 30 pixels a grey line of width 2 and a
// black line of width 1 just right of it (vertical) or below it (horizontal).
void CQuillaneDemoDlg::AddGridLayer()
{
    AddShapeLayer(kGridLayer, "Grid", kWhite, kWhite, [](CDC& dcMem, const CRect& rect, CQuillaneLayer&) {
        const int w = rect.Width();
        const int h = rect.Height();
        CPen penGrey;
        CPen penBlack;
        penGrey.CreatePen(PS_SOLID, 2, kGrey);
        penBlack.CreatePen(PS_SOLID, 1, kBlack);

        const int nx = w / kGridStep;
        const int ny = h / kGridStep;
        CPen* pOldPen = dcMem.SelectObject(&penGrey);
        for (int k = 1; k <= nx; ++k) {
            const int x = kGridStep * k;
            dcMem.MoveTo(x, 0);
            dcMem.LineTo(x, h);
            dcMem.SelectObject(&penBlack);
            dcMem.MoveTo(x + 1, 0);
            dcMem.LineTo(x + 1, h);
            dcMem.SelectObject(&penGrey);
        }
        for (int k = 1; k <= ny; ++k) {
            const int y = kGridStep * k;
            dcMem.MoveTo(0, y);
            dcMem.LineTo(w, y);
            dcMem.SelectObject(&penBlack);
            dcMem.MoveTo(0, y + 1);
            dcMem.LineTo(w, y + 1);
            dcMem.SelectObject(&penGrey);
        }
        dcMem.SelectObject(pOldPen);
    });
}

// The see-through shape is also made as a region at the layer's place, but
// the record is not marked as having one, so the stored layer takes none and
// the mask is never hit.
void CQuillaneDemoDlg::AddMaskLayer(int nID, LPCTSTR pszToolTip, const MaskShape& drawSeeThrough)
{
    AddShapeLayer(nID, pszToolTip, kBlack, kMagenta, [&](CDC& dcMem, const CRect& rect, CQuillaneLayer& layer) {
        CPen pen;
        CBrush brush;
        pen.CreatePen(PS_SOLID, 1, kMagenta);
        brush.CreateSolidBrush(kMagenta);
        CPen* pOldPen = dcMem.SelectObject(&pen);
        CBrush* pOldBrush = dcMem.SelectObject(&brush);

        drawSeeThrough(dcMem, rect, layer.m_rgn);
        m_ctrlQuillane.CenterLayer(layer);
        layer.m_rgn.OffsetRgn(layer.m_ptPosition.x, layer.m_ptPosition.y);

        dcMem.SelectObject(pOldPen);
        dcMem.SelectObject(pOldBrush);
    });
}

// Black over the whole area but for a see-through triangle from the top
// centre to the bottom corners.
void CQuillaneDemoDlg::AddTriangleLayer()
{
    AddMaskLayer(kTriangleLayer, "Triangle", [](CDC& dcMem, const CRect& rect, CRgn& rgn) {
        const int w = rect.Width();
        const int h = rect.Height();
        POINT points[4] = {{w / 2, 0}, {0, h}, {w, h}, {w / 2, 0}};
        dcMem.Polygon(points, 4);
        rgn.CreatePolygonRgn(points, 4, ALTERNATE);
    });
}

// Black over the whole area but for a see-through ellipse 2 pixels inside
// every edge.
void CQuillaneDemoDlg::AddEllipseLayer()
{
    AddMaskLayer(kEllipseLayer, "Ellipse", [](CDC& dcMem, const CRect& rect, CRgn& rgn) {
        CRect inside = rect;
        inside.InflateRect(-2, -2);
        dcMem.Ellipse(&inside);
        rgn.CreateEllipticRgnIndirect(&inside);
    });
}
