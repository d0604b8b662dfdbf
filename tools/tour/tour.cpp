// quillane_tour OUT_DIR - a guided tour of QuillaneDemo without a screen.
//
// Runs the demo's main dialog on Qt's offscreen platform and plays a session
// with real input: every item of every list, chosen with the keyboard; a
// hover that shows a tooltip; two drags (the chainsaw, drawn on top with a
// red outline, and the figure that keeps its place in the stack, with a
// yellow one); a move by keyboard (Tab into the pictures, the arrow keys);
// and the About box, opened from the system menu. After each
// step it writes a numbered PNG of what is on the screen: the dialog and
// whatever lies over it (a tooltip, the system menu, the About box).

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "QuillaneDemoDlg.h"
#include "wndplatform.h"

namespace {

using quillane::wnd::InjectKey;
using quillane::wnd::InjectMouse;
using quillane::wnd::PumpEvents;

// Lets the platform work until `done` holds or `ms` milliseconds have gone.
bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    PumpEvents();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(10);
        PumpEvents();
    }
    return true;
}

// A pixel of a picture resource that differs from its key pixel (1, 1): of
// those that `allowed` accepts, the one nearest `near`. In the picture's own
// coordinates; (-1, -1) when there is none.
POINT OpaquePixel(UINT nBitmap, POINT near, const std::function<bool(int, int)>& allowed)
{
    POINT best = {-1, -1};
    CBitmap bitmap;
    if (!bitmap.Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmap))))
        return best;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const COLORREF key = dc.GetPixel(1, 1);
    long bestDistance = -1;
    for (int y = 0; y < bm.bmHeight; ++y) {
        for (int x = 0; x < bm.bmWidth; ++x) {
            if (dc.GetPixel(x, y) == key || !allowed(x, y))
                continue;
            const long distance =
                static_cast<long>(x - near.x) * (x - near.x) + static_cast<long>(y - near.y) * (y - near.y);
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = {x, y};
            }
        }
    }
    dc.SelectObject(pOld);
    return best;
}

// A window's picture as it shows on the screen. The window layer's surfaces
// hold 0x00RRGGBB pixels, which Qt reads as fully transparent once a grab
// puts them into a picture with an alpha channel; a window covers its whole
// rectangle, so every pixel of it is made opaque again.
QImage Opaque(const QPixmap& grab)
{
    QImage image = grab.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return image;
}

class Tour
{
public:
    explicit Tour(QString outDir)
        : m_outDir(std::move(outDir))
    {}

    int Run();

private:
    // Writes the next numbered picture.
    void Shot(const std::string& name);
    // Everything on the screen that belongs to the program, composed as it
    // is stacked: the main dialog, other windows, then pop-ups and tips.
    QImage Screen() const;

    // Chooses item `index` of a list with the arrow keys, as a user would
    // after tabbing to it; each key press changes the selection by one.
    bool Choose(int nListID, int index);
    std::string ItemText(int nListID, int index) const;

    // A point of the control's client area on the screen.
    POINT OnScreen(POINT ptClient) const;
    // Presses the left button at `from`, moves in `steps` steps by (dx, dy),
    // saving a picture halfway, and releases.
    void Drag(const std::string& name, POINT from, int dx, int dy, int steps);
    // From the last list, Tab into the pictures, and the arrow keys with
    // Shift move the topmost one; Enter puts it down.
    void MoveByKeys(int nLefts);

    bool ShowAbout();

    QString m_outDir;
    int m_nShot = 0;
    bool m_bFailed = false;
    HWND m_hDlg = nullptr;
    HWND m_hCtrl = nullptr;
};

void Tour::Shot(const std::string& name)
{
    PumpEvents();
    ++m_nShot;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", m_nShot);
    const QString path =
        QDir(m_outDir).filePath(QString::fromLatin1(number) + "_" + QString::fromStdString(name) + ".png");
    if (!Screen().save(path, "PNG")) {
        std::fprintf(stderr, "quillane_tour: cannot write %s\n", qPrintable(path));
        m_bFailed = true;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

QImage Tour::Screen() const
{
    QWidget* main = nullptr;
    std::vector<QWidget*> windows;
    std::vector<QWidget*> popups;
    RECT rc{};
    ::GetWindowRect(m_hDlg, &rc);
    const QRect mainRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (!main && w->geometry() == mainRect && type != Qt::Popup && type != Qt::ToolTip)
            main = w;
        else if (type == Qt::Popup || type == Qt::ToolTip)
            popups.push_back(w);
        else
            windows.push_back(w);
    }
    std::vector<QWidget*> order;
    if (main)
        order.push_back(main);
    order.insert(order.end(), windows.begin(), windows.end());
    order.insert(order.end(), popups.begin(), popups.end());

    QRect area = mainRect;
    for (QWidget* w : order)
        area = area.united(w->geometry());
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (QWidget* w : order) {
        const QPoint at = w->geometry().topLeft() - area.topLeft();
        painter.drawImage(at, Opaque(w->grab()));
        // Without a desktop nobody draws the edges of a window over another;
        // a thin line keeps the About box apart from the dialog below.
        if (w != main && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
            painter.setPen(QColor(96, 96, 96));
            painter.drawRect(QRect(at, w->size()).adjusted(0, 0, -1, -1));
        }
    }
    painter.end();
    return picture;
}

bool Tour::Choose(int nListID, int index)
{
    const HWND hList = ::GetDlgItem(m_hDlg, nListID);
    ::SetFocus(hList);
    PumpEvents();
    int current = static_cast<int>(::SendMessage(hList, CB_GETCURSEL, 0, 0));
    while (current != index) {
        const UINT vk = (current < index) ? VK_DOWN : VK_UP;
        InjectKey(vk, true);
        InjectKey(vk, false);
        const int now = static_cast<int>(::SendMessage(hList, CB_GETCURSEL, 0, 0));
        if (now == current) {
            std::fprintf(stderr, "quillane_tour: list %d does not move from item %d\n", nListID, current);
            m_bFailed = true;
            return false;
        }
        current = now;
    }
    return true;
}

std::string Tour::ItemText(int nListID, int index) const
{
    CString text;
    CComboBox* pList = static_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(m_hDlg, nListID)));
    pList->GetLBText(index, text);
    std::string name;
    for (const char c : std::string(static_cast<LPCTSTR>(text))) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            name += c;
        else if (c == ' ' && !name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

POINT Tour::OnScreen(POINT ptClient) const
{
    ::ClientToScreen(m_hCtrl, &ptClient);
    return ptClient;
}

void Tour::Drag(const std::string& name, POINT from, int dx, int dy, int steps)
{
    InjectMouse(WM_MOUSEMOVE, OnScreen(from));
    InjectMouse(WM_LBUTTONDOWN, OnScreen(from));
    POINT at = from;
    for (int i = 1; i <= steps; ++i) {
        at = {from.x + dx * i / steps, from.y + dy * i / steps};
        InjectMouse(WM_MOUSEMOVE, OnScreen(at));
        if (i == steps / 2)
            Shot(name + "_dragging");
    }
    InjectMouse(WM_LBUTTONUP, OnScreen(at));
    Shot(name + "_dropped");
}

void Tour::MoveByKeys(int nLefts)
{
    const auto key = [](UINT vk, UINT flags = 0) {
        InjectKey(vk, true, flags);
        InjectKey(vk, false, flags);
    };
    ::SetFocus(::GetDlgItem(m_hDlg, IDC_LAYER4_COMBO));
    PumpEvents();
    key(VK_TAB);
    Shot("keyboard_focus");
    InjectKey(VK_SHIFT, true);
    for (int i = 0; i < nLefts; ++i)
        key(VK_LEFT, MK_SHIFT);
    InjectKey(VK_SHIFT, false);
    Shot("keyboard_moving");
    key(VK_RETURN);
    Shot("keyboard_dropped");
}

// A right click on the dialog's own background pops up its system menu; the
// About item is chosen with the Return key, and the About box is closed with
// it too. Both run in loops of their own, so a timer plays the user there.
bool Tour::ShowAbout()
{
    enum Stage
    {
        WaitMenu,
        WaitAbout,
        Closed
    };
    Stage stage = WaitMenu;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (stage == WaitMenu) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            const QList<QAction*> actions = menu->actions();
            const auto about = std::find_if(actions.begin(), actions.end(),
                                            [](QAction* a) { return a->text().contains("About QuillaneDemo"); });
            if (about == actions.end())
                return;
            menu->setActiveAction(*about);
            Shot("system_menu");
            stage = WaitAbout;
            QTest::keyClick(menu, Qt::Key_Return);
        } else if (stage == WaitAbout) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->windowTitle() == "About QuillaneDemo") {
                    Shot("about_box");
                    stage = Closed;
                    InjectKey(VK_RETURN, true);
                    InjectKey(VK_RETURN, false);
                    return;
                }
            }
        }
    });
    user.start();

    RECT rc{};
    ::GetClientRect(m_hDlg, &rc);
    POINT pt = {8, rc.bottom - 8};
    ::ClientToScreen(m_hDlg, &pt);
    InjectMouse(WM_MOUSEMOVE, pt);
    InjectMouse(WM_RBUTTONDOWN, pt);
    InjectMouse(WM_RBUTTONUP, pt);

    const bool closed = WaitFor([&] {
        if (stage != Closed)
            return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "About QuillaneDemo")
                return false;
        return true;
    });
    user.stop();
    if (!closed) {
        std::fprintf(stderr, "quillane_tour: the About box did not open and close (stage %d)\n",
                     static_cast<int>(stage));
        m_bFailed = true;
        return false;
    }
    Shot("about_closed");
    return true;
}

int Tour::Run()
{
    CQuillaneDemoDlg dlg;
    if (!dlg.Create(CQuillaneDemoDlg::IDD)) {
        std::fprintf(stderr, "quillane_tour: the main dialog cannot be made\n");
        return 1;
    }
    m_hDlg = dlg.GetSafeHwnd();
    m_hCtrl = ::GetDlgItem(m_hDlg, IDC_QUILLANE);
    PumpEvents();
    Shot("start");

    // Every item of every list; each list ends where the next steps want it:
    // a photograph, both figures and all accessories, and no shapes.
    struct ListSteps
    {
        int nListID;
        int nSlot;
        std::vector<int> items;
    };
    const ListSteps lists[] = {
        {IDC_LAYER1_COMBO, 1, {1, 2, 0, 2}},
        {IDC_LAYER2_COMBO, 2, {1, 2, 3, 0, 3}},
        {IDC_LAYER3_COMBO, 3, {1, 2, 3, 4, 0, 4}},
        {IDC_LAYER4_COMBO, 4, {1, 2, 3, 4, 5, 0}},
    };
    for (const ListSteps& list : lists) {
        for (const int index : list.items) {
            if (!Choose(list.nListID, index))
                return 1;
            Shot("layer" + std::to_string(list.nSlot) + "_" + ItemText(list.nListID, index));
        }
    }

    // Hover over the sunglasses (below the hat's box) until the tip shows.
    POINT pos{};
    dlg.m_ctrlQuillane.GetLayerPosition(106, pos);
    const POINT hatBottom = {0, 230 - pos.y};
    const POINT glasses = OpaquePixel(IDB_SUNGLASSES, {17, 16}, [&](int, int y) { return y > hatBottom.y; });
    const POINT hover = {pos.x + glasses.x, pos.y + glasses.y};
    for (int i = 0; i < 3; ++i)
        InjectMouse(WM_MOUSEMOVE, OnScreen({hover.x, hover.y}));
    const auto tipShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::ToolTip)
                return true;
        return false;
    };
    if (!WaitFor(tipShown)) {
        std::fprintf(stderr, "quillane_tour: no tooltip over the sunglasses\n");
        m_bFailed = true;
    }
    Shot("hover_Sunglasses");

    // Away from the pictures the tip goes.
    InjectMouse(WM_MOUSEMOVE, OnScreen({10, 10}));
    InjectMouse(WM_MOUSEMOVE, OnScreen({12, 10}));
    WaitFor([&] { return !tipShown(); });

    // The chainsaw: pressed left of the figure, so that nothing lies over it.
    dlg.m_ctrlQuillane.GetLayerPosition(104, pos);
    const POINT saw = OpaquePixel(IDB_CHAINSAW, {32, 32}, [&](int x, int) { return pos.x + x < 195; });
    Drag("Chainsaw", {pos.x + saw.x, pos.y + saw.y}, -100, -120, 8);

    // Vantrel's Tobbin, pressed below the sunglasses: it keeps its place in
    // the stack while it moves, under the hat and the sunglasses.
    dlg.m_ctrlQuillane.GetLayerPosition(103, pos);
    const POINT figure = OpaquePixel(IDB_TOBBIN, {27, 50}, [&](int, int y) { return pos.y + y > 252; });
    Drag("Vantrels_Tobbin", {pos.x + figure.x, pos.y + figure.y}, 110, -20, 8);

    // The cowboy hat, the topmost picture, off the figure's head by keys.
    MoveByKeys(4);

    ShowAbout();

    dlg.DestroyWindow();
    PumpEvents();
    return m_bFailed ? 1 : 0;
}

// The offscreen platform says so each time it is asked for something that
// only a screen has (raising a window, grabbing the keyboard...); the tour
// asks on purpose, so those notes are left out of its output.
QtMessageHandler g_nextHandler = nullptr;

void DropOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: quillane_tour OUT_DIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QFileInfo info(outDir);
    if (info.exists() && !info.isDir()) {
        std::fprintf(stderr, "quillane_tour: %s is not a directory\n", argv[1]);
        return 2;
    }
    if (!info.exists() && !QDir().mkpath(outDir)) {
        std::fprintf(stderr, "quillane_tour: cannot make the directory %s\n", argv[1]);
        return 1;
    }

    // The tour needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_nextHandler = qInstallMessageHandler(&DropOffscreenNotes);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return Tour(outDir).Run();
}
