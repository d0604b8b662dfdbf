// The "LISTBOX" window class and CListBox, shown by a QListWidget. The list's
// items are the Qt items (their text, and the item data under Qt::UserRole);
// the selection is the Qt selection. Changes the program makes are made with
// the control's signals blocked, so that only the user's changes notify the
// parent (LBN_SELCHANGE, with LBS_NOTIFY); a double click on an item is
// LBN_DBLCLK when the window gets it (WM_LBUTTONDBLCLK).

#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "dlginternal.h"

namespace quillane::wnd::detail {

namespace {

// The message handler uses this to choose between two sets of messages: LB_SETCURSEL and
// LB_SELECTSTRING answer LB_ERR when it is true, while LB_SETSEL, LB_GETSELCOUNT, LB_GETSELITEMS
// and the range messages answer LB_ERR when it is false.
bool ManySelected(DWORD style)
{
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// The Qt widget behind one list window. It reads the style bits once, in the constructor, and
// keeps a copy of them for LBN_SELCHANGE; ListWndProc reads the window's current style instead.
class ListPeer : public QListWidget
{
public:
    ListPeer(HWND hwnd, DWORD style, DWORD exStyle, QWidget* parent)
        : QListWidget(parent)
        , m_hwnd(hwnd)
    {
        // The order settles combined bits: LBS_NOSEL beats both others, and LBS_EXTENDEDSEL beats
        // LBS_MULTIPLESEL.
        if (style & LBS_NOSEL)
            setSelectionMode(QAbstractItemView::NoSelection);
        else if (style & LBS_EXTENDEDSEL)
            setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (style & LBS_MULTIPLESEL)
            setSelectionMode(QAbstractItemView::MultiSelection);
        else
            setSelectionMode(QAbstractItemView::SingleSelection);
        if (!(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
            setFrameShape(QFrame::NoFrame);
        // LBS_DISABLENOSCROLL is tested first, so with it the bar stays visible even when all
        // items fit, whether or not WS_VSCROLL is set.
        const Qt::ScrollBarPolicy vertical = (style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                             : (style & WS_VSCROLL)        ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff;
        setVerticalScrollBarPolicy(vertical);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Items run down a column, and wrapping starts the next column when the height is used up.
        if (style & LBS_MULTICOLUMN) {
            setFlow(QListView::TopToBottom);
            setWrapping(true);
        }
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Qt may then measure one item and use its size for all, which agrees with ItemHeight
        // answering from item 0.
        setUniformItemSizes(true);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QListWidget::itemSelectionChanged, this, [this, style] {
            if (style & LBS_NOTIFY)
                Notify(m_hwnd, LBN_SELCHANGE);
        });
    }

    // It is -1 until set. Removing items does not adjust it, so LB_GETANCHORINDEX checks it
    // against the count before using it.
    int anchor = -1; // LB_SETANCHORINDEX's

private:
    HWND m_hwnd;
};

// Null when the window has no peer or its peer is of another type; ListWndProc then leaves the
// message to DefWindowProc.
ListPeer* ListOf(HWND hwnd)
{
    return dynamic_cast<ListPeer*>(PeerOf(hwnd));
}

QWidget* MakeListPeer(HWND hwnd, const CREATESTRUCT& cs, QWidget* parentPeer)
{
    return new ListPeer(hwnd, static_cast<DWORD>(cs.style), cs.dwExStyle, parentPeer);
}

// Inserts with the selection kept on the items it was on.
LRESULT InsertItem(ListPeer* l, int index, const QString& text)
{
    // This silences only signals sent by the list widget itself. Its model and selection model are
    // separate objects, so the view still follows the change.
    const QSignalBlocker block(l);
    l->insertItem(index, text);
    // Both callers pass 0 to count, and Qt's own sorting is not turned on, so the item lands
    // exactly at this index.
    return index;
}

// Both ends are clipped to the list: with 5 items, 3 to 9 touches items 3 and 4. An empty list, or
// a first beyond the last, changes nothing.
void SelectRange(ListPeer* l, int first, int last, bool select)
{
    const QSignalBlocker block(l);
    for (int i = std::max(0, first); i <= std::min(last, l->count() - 1); ++i)
        l->item(i)->setSelected(select);
}

// LB_SETCURSEL: -1 or an index outside the list clears the selection.
LRESULT SetCurrentSelection(ListPeer* l, int index)
{
    const QSignalBlocker block(l);
    const bool valid = index >= 0 && index < l->count();
    // Clearing comes before the validity answer, so LB_ERR for -1 does not mean that nothing
    // happened: the selection is gone.
    l->clearSelection();
    if (!valid)
        return LB_ERR;
    // Makes the item both current and selected, so the caret and the selection agree afterwards.
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    l->scrollToItem(l->item(index));
    return index;
}

// Writes the selected indexes in ascending order and answers how many it wrote. With items 1, 4
// and 6 selected and room for 2, it writes 1 and 4 and answers 2. A null buffer answers 0.
LRESULT SelectedItems(const ListPeer* l, WPARAM wParam, LPARAM lParam)
{
    INT* out = reinterpret_cast<INT*>(lParam);
    const int most = static_cast<int>(wParam);
    int n = 0;
    for (int i = 0; i < l->count() && n < most && out; ++i)
        if (l->item(i)->isSelected())
            out[n++] = i;
    return n;
}

LRESULT ItemRect(const ListPeer* l, int index, LPARAM lParam)
{
    RECT* rc = reinterpret_cast<RECT*>(lParam);
    if (!rc || index < 0 || index >= l->count())
        return LB_ERR;
    // Qt gives the rectangle relative to the viewport, which sits inside the frame; adding the
    // viewport's position makes it relative to the window. The right and bottom edges are then
    // built from width and height because QRect::right() is the last pixel inside, while a RECT's
    // right is one past it: left 2 and width 100 give 102.
    const QRect r = l->visualItemRect(l->item(index)).translated(l->viewport()->pos());
    *rc = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return LB_OKAY;
}

// The item nearest a client point; the high word is 1 when the point lies
// on none.
LRESULT ItemFromPoint(const ListPeer* l, LPARAM lParam)
{
    if (l->count() == 0)
        return MAKELRESULT(0, 1);
    // The reverse of ItemRect's shift: from window to viewport coordinates.
    const QPoint at = QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) - l->viewport()->pos();
    if (const QListWidgetItem* hit = l->itemAt(at); hit && l->viewport()->rect().contains(at))
        return MAKELRESULT(static_cast<WORD>(l->row(hit)), 0);
    // Only the vertical distance to each item's centre counts, and a tie keeps the lower index.
    // With three items 20 pixels high, the centres are 9, 29 and 49; a point at y = 100 is 91, 71
    // and 51 away, so item 2 is the answer.
    int nearest = 0;
    int distance = INT_MAX;
    for (int i = 0; i < l->count(); ++i) {
        const QRect r = l->visualItemRect(l->item(i));
        const int d = std::abs(r.center().y() - at.y());
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    return MAKELRESULT(static_cast<WORD>(nearest), 1);
}

int TopIndex(const ListPeer* l)
{
    // One pixel inside the viewport's corner lies on the first visible item; with no item there,
    // as in an empty list, the answer is 0.
    const QListWidgetItem* top = l->itemAt(QPoint(1, 1));
    return top ? l->row(top) : 0;
}

LRESULT ItemHeight(const ListPeer* l)
{
    if (l->count() > 0)
        return l->visualItemRect(l->item(0)).height();
    // With no item to measure, the height of a text line in the list's font stands in.
    return l->fontMetrics().height();
}

LRESULT ListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    ListPeer* l = ListOf(hwnd);
    if (!l)
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    const int count = l->count();
    // Going through INT_PTR turns the all-ones value that Index() makes of -1 back into -1.
    // Messages that carry something else in wParam do not use this reading.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool inList = index >= 0 && index < count;
    const bool many = ManySelected(w->style);
    // Lets SortedPosition and FindItem read texts by index without knowing the widget.
    const ItemTexts texts = [l](int i) { return l->item(i)->text(); };
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    // Asks the dialog to leave arrow keys and typed characters to the list instead of using them
    // for navigation.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDBLCLK: {
        // The list's own double click, as the window system reports it.
        const QPoint at = QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) - l->viewport()->pos();
        if ((w->style & LBS_NOTIFY) && l->itemAt(at))
            Notify(hwnd, LBN_DBLCLK);
        // The default handling still gets the message, whether or not the parent was notified.
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // Unlike the selection and double click notifications, the two focus ones do not depend on
    // LBS_NOTIFY.
    case WM_SETFOCUS:
        Notify(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, LBN_KILLFOCUS);
        return 0;
    case LB_ADDSTRING: {
        const QString text = FromUtf8(reinterpret_cast<LPCTSTR>(lParam));
        return InsertItem(l, (w->style & LBS_SORT) ? SortedPosition(count, texts, text) : count, text);
    }
    // The position given is used even with LBS_SORT. Both -1 and an index equal to the count
    // append.
    case LB_INSERTSTRING:
        if (index < -1 || index > count)
            return LB_ERR;
        return InsertItem(l, index == -1 ? count : index, FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
    case LB_DELETESTRING: {
        if (!inList)
            return LB_ERR;
        const QSignalBlocker block(l);
        // takeItem gives up the list's ownership of the item, so it must be deleted here or it
        // would leak.
        delete l->takeItem(index);
        return l->count();
    }
    case LB_RESETCONTENT: {
        const QSignalBlocker block(l);
        l->clear();
        return LB_OKAY;
    }
    case LB_GETCOUNT:
        return count;
    case LB_GETTEXT:
        return inList ? CopyOut(l->item(index)->text(), lParam) : LB_ERR;
    case LB_GETTEXTLEN:
        // The length is in UTF-8 bytes, not QString units, and leaves out the terminator: a text
        // of one "é" answers 2.
        return inList ? l->item(index)->text().toUtf8().size() : LB_ERR;
    // An item whose data was never set answers 0, since an empty QVariant converts to 0.
    case LB_GETITEMDATA:
        return inList ? static_cast<LRESULT>(l->item(index)->data(Qt::UserRole).toLongLong()) : LB_ERR;
    case LB_SETITEMDATA:
        if (!inList)
            return LB_ERR;
        l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(lParam)));
        return LB_OKAY;
    case LB_FINDSTRING:
        return FindItem(count, texts, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
        return FindItem(count, texts, wParam, lParam, true);
    case LB_GETCURSEL:
        // A list of many selected items answers with the caret's item.
        if (many)
            return count == 0 ? LB_ERR : std::max(0, l->currentRow());
        // The selection is asked, not the current row: LB_SETCARETINDEX moves the current row
        // without selecting, and clearing the selection leaves a current row behind.
        return l->selectedItems().isEmpty() ? LB_ERR : l->row(l->selectedItems().front());
    case LB_SETCURSEL:
        return many ? LB_ERR : SetCurrentSelection(l, index);
    case LB_SELECTSTRING: {
        if (many)
            return LB_ERR;
        const LRESULT found = FindItem(count, texts, wParam, lParam, false);
        // A failed search returns before SetCurrentSelection, which would otherwise clear the
        // selection on an invalid index.
        return found == LB_ERR ? LB_ERR : SetCurrentSelection(l, static_cast<int>(found));
    }
    case LB_GETSEL: {
        const int item = static_cast<int>(static_cast<INT_PTR>(wParam));
        return item >= 0 && item < count ? (l->item(item)->isSelected() ? 1 : 0) : LB_ERR;
    }
    case LB_SETSEL: {
        // lParam is the item; -1 is every item.
        const int item = static_cast<int>(lParam);
        if (!many || item < -1 || item >= count)
            return LB_ERR;
        // For -1 the range is 0 to count - 1; in an empty list that is 0 to -1, so nothing changes
        // and the answer is still LB_OKAY.
        SelectRange(l, item == -1 ? 0 : item, item == -1 ? count - 1 : item, wParam != 0);
        return LB_OKAY;
    }
    case LB_GETSELCOUNT:
        return many ? l->selectedItems().size() : LB_ERR;
    case LB_GETSELITEMS:
        return many ? SelectedItems(l, wParam, lParam) : LB_ERR;
    case LB_SELITEMRANGE:
        if (!many)
            return LB_ERR;
        // The low word is the first item and the high word the last; SelectRange cuts a last item
        // beyond the end.
        SelectRange(l, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)), wParam != 0);
        return LB_OKAY;
    case LB_SELITEMRANGEEX: {
        // First before last selects the items from one to the other; after
        // it, takes them out of the selection.
        if (!many)
            return LB_ERR;
        const int first = index;
        const int last = static_cast<int>(lParam);
        // From 2 to 5 selects items 2 to 5, and from 5 to 2 deselects the same four. Equal ends
        // select that one item.
        SelectRange(l, std::min(first, last), std::max(first, last), first <= last);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX:
        // Qt's current row is -1 when there is none; the caller gets 0 then.
        return std::max(0, l->currentRow());
    case LB_SETCARETINDEX: {
        if (!inList)
            return LB_ERR;
        const QSignalBlocker block(l);
        // NoUpdate moves the caret and leaves the selection as it is.
        l->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        return LB_OKAY;
    }
    case LB_GETANCHORINDEX:
        // Falls back to the caret's item when no anchor was set or the list has become too short
        // for it.
        return l->anchor >= 0 && l->anchor < count ? l->anchor : std::max(0, l->currentRow());
    case LB_SETANCHORINDEX:
        if (!inList)
            return LB_ERR;
        l->anchor = index;
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return TopIndex(l);
    case LB_SETTOPINDEX:
        if (!inList)
            return LB_ERR;
        // Near the end of the list the scroll range may stop the item short of the top; the answer
        // is LB_OKAY all the same.
        l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
        return LB_OKAY;
    case LB_GETITEMRECT:
        return ItemRect(l, index, lParam);
    case LB_GETITEMHEIGHT:
        return ItemHeight(l);
    case LB_ITEMFROMPOINT:
        return ItemFromPoint(l, lParam);
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Ties the class name that CListBox::Create asks for to the message handler and the function that
// makes the peer.
void RegisterListBoxClass()
{
    RegisterControlClass("LISTBOX", &ListWndProc, &MakeListPeer);
}

} // namespace quillane::wnd::detail

// ---------------------------------------------------------------------------
// CListBox
// ---------------------------------------------------------------------------
namespace {

// Keeps the sign: -1 becomes an all-ones WPARAM, which ListWndProc reads back as -1.
WPARAM Index(int nIndex)
{
    return static_cast<WPARAM>(static_cast<INT_PTR>(nIndex));
}

// Only the pointer travels, so the text must stay alive until SendMessage returns.
LPARAM Text(LPCTSTR text)
{
    return reinterpret_cast<LPARAM>(text);
}

} // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const
{
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}

int CListBox::GetTopIndex() const
{
    return static_cast<int>(SendMessage(LB_GETTOPINDEX));
}

int CListBox::SetTopIndex(int nIndex)
{
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, Index(nIndex)));
}

// A bad index gives LB_ERR converted to DWORD_PTR, which cannot be told from stored data of the
// same value.
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, Index(nIndex)));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, Index(nIndex), static_cast<LPARAM>(dwItemData)));
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(SendMessage(LB_GETITEMRECT, Index(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // Each coordinate is packed into 16 bits and read back with its sign, so a point left of or
    // above the window survives: -5 travels as 0xFFFB and arrives as -5.
    const LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    bOutside = HIWORD(static_cast<DWORD_PTR>(r)) != 0;
    return LOWORD(static_cast<DWORD_PTR>(r));
}

// The index does not affect the answer: the handler reports one height for the whole list.
int CListBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, Index(nIndex)));
}

int CListBox::GetSel(int nIndex) const
{
    return static_cast<int>(SendMessage(LB_GETSEL, Index(nIndex)));
}

// The buffer must hold GetTextLen's bytes and a terminator, as that length leaves the terminator
// out.
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(LB_GETTEXT, Index(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    quillane::wnd::detail::ItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

int CListBox::GetTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, Index(nIndex)));
}

int CListBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}

int CListBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendMessage(LB_SETCURSEL, Index(nSelect)));
}

// The arguments travel the other way round from most of these calls: the flag in wParam and the
// item in lParam, where -1 means every item.
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}

int CListBox::GetSelCount() const
{
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return static_cast<int>(SendMessage(LB_GETSELITEMS, Index(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}

// The two ends share one LPARAM as 16-bit words, so they can name only items 0 to 65535.
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    return static_cast<int>(SendMessage(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect),
                                        MAKELPARAM(static_cast<WORD>(nFirstItem), static_cast<WORD>(nLastItem))));
}

int CListBox::GetCaretIndex() const
{
    return static_cast<int>(SendMessage(LB_GETCARETINDEX));
}

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, Index(nIndex), bScroll));
}

int CListBox::GetAnchorIndex() const
{
    return static_cast<int>(SendMessage(LB_GETANCHORINDEX));
}

// The handler's answer is dropped: an index outside the list leaves the old anchor in place and
// the caller is not told.
void CListBox::SetAnchorIndex(int nIndex)
{
    SendMessage(LB_SETANCHORINDEX, Index(nIndex));
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(lpszItem)));
}

// The answer is the number of items left, or LB_ERR. Passing -1 arrives as 0xFFFFFFFF, is narrowed
// back to -1 by the handler and is refused.
int CListBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex));
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_INSERTSTRING, Index(nIndex), Text(lpszItem)));
}

void CListBox::ResetContent()
{
    SendMessage(LB_RESETCONTENT);
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRING, Index(nStartAfter), Text(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, Index(nIndexStart), Text(lpszFind)));
}

// Works only in a single-selection list; it answers the index found, or LB_ERR with the selection
// unchanged.
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_SELECTSTRING, Index(nStartAfter), Text(lpszItem)));
}
