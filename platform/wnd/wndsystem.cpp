// System colours from the application palette, their brushes, and system
// metrics.

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

#include <array>

#include "wndinternal.h"

namespace quillane::wnd::detail {

namespace {

// Answers Win32 queries for system colours, their brushes and system metrics from the Qt palette,
// screen and style. GetSysColor maps an index to a palette role and reads the colour afresh on
// each call. GetSysColorBrush builds on it and keeps one brush per index in a shared table that
// fills on demand. SystemColorsChanged empties that table, so it has to run after a palette
// change, or the brushes keep the old colours.
constexpr int kColorCount = COLOR_GRADIENTINACTIVECAPTION + 1;

std::array<HBRUSH, kColorCount>& Brushes()
{
    // Allocated once and not freed, so brushes can still be asked for while static objects are
    // destroyed. The braces start every entry as null, which means not made yet.
    static auto* brushes = new std::array<HBRUSH, kColorCount>{};
    return *brushes;
}

COLORREF FromQColor(const QColor& c)
{
    // Alpha is dropped. COLORREF keeps red in the low byte: red 255, green 128, blue 0 gives
    // 0x000080FF.
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

} // namespace

void SystemColorsChanged()
{
    // Brushes of the old colours go; new ones are made when asked for.
    for (HBRUSH& b : Brushes()) {
        if (b)
            ::DeleteObject(b);
        // The null makes GetSysColorBrush create a new brush; a handle that a caller kept from
        // before is dead from here on.
        b = nullptr;
    }
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

COLORREF GetSysColor(int nIndex)
{
    // Without an application object there is no palette to ask, and the answer is 0, the same
    // value as black.
    if (!QGuiApplication::instance())
        return 0;
    const QPalette pal = QGuiApplication::palette();
    QPalette::ColorRole role;
    // The active group serves every index except COLOR_GRAYTEXT, which switches to the disabled
    // one below.
    QPalette::ColorGroup group = QPalette::Active;
    switch (nIndex) {
    case COLOR_SCROLLBAR:
    case COLOR_BTNFACE:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
        role = QPalette::Button;
        break;
    case COLOR_BACKGROUND:
    case COLOR_APPWORKSPACE:
        role = QPalette::Dark;
        break;
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
    case COLOR_GRADIENTACTIVECAPTION:
        role = QPalette::Highlight;
        break;
    case COLOR_INACTIVECAPTION:
    case COLOR_GRADIENTINACTIVECAPTION:
        role = QPalette::Mid;
        break;
    case COLOR_MENU:
        role = QPalette::Window;
        break;
    case COLOR_WINDOW:
        role = QPalette::Base;
        break;
    case COLOR_3DDKSHADOW:
        role = QPalette::Shadow;
        break;
    case COLOR_WINDOWFRAME: // black in a light scheme, as window frames are
    case COLOR_MENUTEXT:
    case COLOR_INACTIVECAPTIONTEXT:
        role = QPalette::WindowText;
        break;
    case COLOR_WINDOWTEXT:
        role = QPalette::Text;
        break;
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
        role = QPalette::HighlightedText;
        break;
    case COLOR_BTNSHADOW:
        role = QPalette::Dark;
        break;
    case COLOR_GRAYTEXT:
        role = QPalette::Text;
        group = QPalette::Disabled;
        break;
    case COLOR_BTNTEXT:
        role = QPalette::ButtonText;
        break;
    case COLOR_BTNHIGHLIGHT:
        role = QPalette::Light;
        break;
    case COLOR_3DLIGHT:
        role = QPalette::Midlight;
        break;
    case COLOR_INFOTEXT:
        role = QPalette::ToolTipText;
        break;
    case COLOR_INFOBK:
        role = QPalette::ToolTipBase;
        break;
    case COLOR_HOTLIGHT:
        role = QPalette::Link;
        break;
    default:
        return 0;
    }
    return FromQColor(pal.color(group, role));
}

HBRUSH GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= kColorCount || nIndex == 25)
        return nullptr;
    HBRUSH& b = Brushes()[static_cast<std::size_t>(nIndex)];
    // The table owns the brush and hands the same handle to each caller; a caller that deleted it
    // would leave a dead handle here until the next colour change.
    if (!b)
        b = ::CreateSolidBrush(::GetSysColor(nIndex));
    return b;
}

int GetSystemMetrics(int nIndex)
{
    QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    // The style needs a full QApplication; under a plain QGuiApplication the cast gives null and
    // the fixed fallbacks below apply.
    QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    switch (nIndex) {
    case SM_CXSCREEN:
        return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN:
        return screen ? screen->geometry().height() : 0;
    case SM_CXFULLSCREEN:
        return screen ? screen->availableGeometry().width() : 0;
    case SM_CYFULLSCREEN:
        return screen ? screen->availableGeometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 17;
    case SM_CYCAPTION:
        return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return QGuiApplication::instance() ? QGuiApplication::styleHints()->startDragDistance() : 4;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
        return 0;
    default:
        return 0;
    }
}
