// Accessibility as Qt's accessibility sees it: the platform's description of
// windows and dialog controls (roles, names from texts and labels, states,
// places, children), a window that describes elements of its own through
// CWnd's accessibility members, and the events NotifyWinEvent sends.

#include <QAccessible>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <vector>

#include "AccessiblePictures.h"
#include "DialogFixture.h"
#include "QtAccessible.h"
#include "WndTestUtil.h"
#include "afxcmn.h"
#include "wndinternal.h"

using namespace wndtest;

namespace {

// Several tests compare the pointer this returns with one reached through a parent's child(), so
// they rely on a window giving the same interface object each time it is asked.
QAccessibleInterface* Acc(HWND hwnd)
{
    return quillane::test::AccessibleOf(hwnd);
}

std::string Name(const QAccessibleInterface* iface)
{
    return quillane::test::AccessibleName(iface);
}

// Only the top left corner is mapped to the screen; the size is carried over, since moving between
// client and screen places is a plain shift. QRect takes a width and a height here, not a far
// corner: a client RECT of {10, 10, 40, 30} becomes a rectangle 30 wide and 20 high.
QRect ScreenRect(HWND hwnd, const RECT& client)
{
    const POINT topLeft = ScreenPoint(hwnd, client.left, client.top);
    return QRect(topLeft.x, topLeft.y, client.right - client.left, client.bottom - client.top);
}

QRect ClientOnScreen(HWND hwnd)
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    return ScreenRect(hwnd, rc);
}

// ---------------------------------------------------------------------------
// Automation texts and variants
// ---------------------------------------------------------------------------
TEST(AutomationTypes, ATextKeepsItsLengthAndEveryByte)
{
    // The length is passed along, so the zero byte in the middle is content and does not end the
    // text.
    BSTR text = SysAllocStringLen("a\0b", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    // Both strings are built with a count of 3. Built from the bare pointers they would end at the
    // zero byte, and the check would compare just "a" with "a".
    EXPECT_EQ(std::string(text, 3), std::string("a\0b", 3));
    EXPECT_EQ(text[3], '\0');
    SysFreeString(text);

    // The copy belongs to the caller, who has to free it with SysFreeString. Its length is counted
    // in bytes, so the letters that take two bytes in UTF-8 must all come through.
    BSTR copy = CString("Grüße").AllocSysString();
    EXPECT_EQ(std::string(copy, SysStringLen(copy)), "Grüße");
    SysFreeString(copy);

    // A null text stands for an empty one: allocating from null gives null, its length is 0, and
    // freeing it does nothing.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(AutomationTypes, ClearingAVariantFreesItsTextAndReleasesItsObject)
{
    // The count starts at 1 for the reference the variant is about to hold. Release only counts
    // and deletes nothing, because the object lives on the stack and its count is read after the
    // variant let go of it.
    struct Counted : IDispatch
    {
        ULONG refs = 1;
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
    } object;
    VARIANT v;
    v.vt = VT_DISPATCH;
    // The pointer is put in by hand without an AddRef, so the variant takes over the one reference
    // there is and VariantClear brings the count from 1 to 0.
    v.pdispVal = &object;
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.refs, 0u);
    EXPECT_EQ(v.vt, VT_EMPTY);

    // The variant can be used again without a leak because the clear before left it VT_EMPTY,
    // holding nothing. The type and the member must be set as a pair, as the type decides how
    // VariantClear frees the content.
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString("text"); // the leak check of the sanitizer build sees it freed
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

// ---------------------------------------------------------------------------
// The platform's description of a dialog
// ---------------------------------------------------------------------------
class AccessibleDialogTest : public dlgtest::DialogTest
{
protected:
    // The dialog is created modeless, so the test body runs while it is open. Events are pumped
    // once after showing it, so that what the showing queued is handled before a test asks for
    // descriptions. If the assertion fails, googletest skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(dlg.Create(dlgtest::IDD_TEST));
        dlg.ShowWindow(SW_SHOW);
        quillane::wnd::PumpEvents();
    }
    // Undoes SetUp in reverse: the dialog goes while what the base fixture set up is still there.
    void TearDown() override
    {
        dlg.DestroyWindow();
        DialogTest::TearDown();
    }

    CDialog dlg;
};

TEST_F(AccessibleDialogTest, TheDialogAndEachControlHaveTheRoleAndNameThePlatformGives)
{
    QAccessibleInterface* iface = Acc(dlg.m_hWnd);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Dialog);
    EXPECT_EQ(Name(iface), "Test dialog");

    // The children are listed in the order of their index in the dialog, and the label test below
    // uses the same indexes: 0 is the first group box, 5 the label and 6 the icon. A control added
    // to the dialog's template shifts both.
    EXPECT_TRUE(
        quillane::test::HasChildren(iface, {
                                               {QAccessible::Grouping, "First:"},
                                               {QAccessible::ComboBox, "First:"}, // named by its group box
                                               {QAccessible::Grouping, "Second:"},
                                               {QAccessible::ComboBox, "Second:"},
                                               {QAccessible::Graphic, ""},           // a combo box before it: no label
                                               {QAccessible::StaticText, "A label"}, // '&' removed
                                               {QAccessible::Graphic, "A label"},    // the icon, named by the label
                                               {QAccessible::Button, "OK"},
                                               {QAccessible::Button, "Cancel"},
                                           }));
}

TEST_F(AccessibleDialogTest, AComboBoxTellsItsCurrentItemAsItsValueAndItsListAsItsChild)
{
    const HWND hCombo = dlg.GetDlgItem(dlgtest::IDC_COMBO1)->m_hWnd;
    ::SendMessage(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(None)"));
    ::SendMessage(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Grid"));
    ::SendMessage(hCombo, CB_SETCURSEL, 1, 0);
    QAccessibleInterface* combo = Acc(hCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Name(combo), "First:");
    // Name and value are kept apart: the name stays the label's text, while the value is the item
    // at index 1, the second string added.
    EXPECT_EQ(combo->text(QAccessible::Value).toStdString(), "Grid");
    ASSERT_NE(combo->textInterface(), nullptr);
    EXPECT_EQ(combo->textInterface()->text(0, combo->textInterface()->characterCount()).toStdString(), "Grid");
    EXPECT_TRUE(combo->state().expandable);
    EXPECT_TRUE(combo->state().collapsed);
    ASSERT_EQ(combo->childCount(), 1);
    // The cast gives null if the peer is not a combo box, so the assertion after it guards the
    // call to view().
    auto* qtCombo = qobject_cast<QComboBox*>(quillane::wnd::detail::PeerOf(hCombo));
    ASSERT_NE(qtCombo, nullptr);
    // The child is the list's view itself. The view is cast to QObject so that both sides of the
    // comparison are pointers of the same type.
    EXPECT_EQ(combo->child(0)->object(), static_cast<QObject*>(qtCombo->view()));
    EXPECT_EQ(combo->indexOfChild(combo->child(0)), 0);
}

TEST_F(AccessibleDialogTest, AControlNamedByItsLabelTellsWhichLabelItIs)
{
    QAccessibleInterface* iface = Acc(dlg.m_hWnd);
    struct Case
    {
        int child; // index in the dialog
        int label; // index of its label, -1 for none
    };
    // Each pair is a control and the label just before it. The graphic at 4 follows a combo box,
    // which labels nothing, and the button at 7 goes by its own text, so neither has a label to
    // tell of.
    const Case cases[] = {{1, 0}, {3, 2}, {4, -1}, {6, 5}, {7, -1}};
    for (const Case& c : cases) {
        // Each relation pairs the interface at the other end with the kind of relation, so first
        // is the label and not the control that was asked.
        const auto relations = iface->child(c.child)->relations(QAccessible::Label);
        if (c.label < 0) {
            EXPECT_TRUE(relations.isEmpty()) << c.child;
            continue;
        }
        // This has to stop the test on a wrong size, since the next lines read element 0 of the
        // list.
        ASSERT_EQ(relations.size(), 1) << c.child;
        EXPECT_EQ(relations[0].first, iface->child(c.label)) << c.child;
        EXPECT_EQ(relations[0].second, QAccessible::Label) << c.child;
    }
}

TEST_F(AccessibleDialogTest, AControlsNameFollowsItsLabel)
{
    const HWND hCombo = dlg.GetDlgItem(dlgtest::IDC_COMBO1)->m_hWnd;
    // The group box is reached as the window just before the combo box among its siblings, which
    // is the same neighbourhood that gives the combo box its name.
    const HWND hGroup = ::GetWindow(hCombo, GW_HWNDPREV);
    ::SetWindowText(hGroup, "&Renamed:");
    EXPECT_EQ(Name(Acc(hGroup)), "Renamed:");
    EXPECT_EQ(Name(Acc(hCombo)), "Renamed:");

    // Two ampersands stand for one that is shown, while a single one only marks the mnemonic and
    // is dropped, so "New && &better:" is read as "New & better:". The icon's own text is not
    // touched; its name changes through the label alone.
    dlg.SetDlgItemText(dlgtest::IDC_LABEL, "New && &better:");
    EXPECT_EQ(Name(Acc(dlg.GetDlgItem(dlgtest::IDC_ICON)->m_hWnd)), "New & better:");
    dlg.SetDlgItemText(IDOK, "&Done");
    EXPECT_EQ(Name(Acc(dlg.GetDlgItem(IDOK)->m_hWnd)), "Done");
}

// Controls made by code: the name of the last one made, after the others.
TEST(AccessibleNames, AControlWithoutACaptionIsNamedByTheLabelJustBeforeIt)
{
    struct Control
    {
        const char* className;
        const char* text;
        DWORD style;
    };
    // The controls are created in the order listed. Those before the last are its possible labels,
    // and only the last one's name is checked.
    struct Case
    {
        std::vector<Control> controls;
        const char* name; // of the last control
    };
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    const Control combo{"COMBOBOX", "", shown | CBS_DROPDOWNLIST};
    const Case cases[] = {
        {{{"STATIC", "&Name:", shown}, combo}, "Name:"},
        {{{"STATIC", "Fish && Chips:", shown}, combo}, "Fish & Chips:"},
        {{{"STATIC", "Fish && Chips:", shown | SS_NOPREFIX}, combo}, "Fish && Chips:"},
        {{{"BUTTON", "&Size", shown | BS_GROUPBOX}, {"STATIC", "", shown | SS_BLACKFRAME}}, "Size"},
        {{{"STATIC", "Label:", shown}, {"STATIC", "", WS_CHILD}, combo}, "Label:"}, // a hidden one between
        {{{"BUTTON", "Push", shown}, combo}, ""},                                   // a button labels nothing
        {{combo}, ""},
        {{{"STATIC", "Label:", shown}, {"QuillaneWnd", "", shown}}, "Label:"}, // a plain window without text
        {{{"STATIC", "Label:", shown}, {"QuillaneWnd", "Own text", shown}}, "Own text"},
        {{{"STATIC", "Label:", shown}, {"BUTTON", "&Go", shown}}, "Go"}, // a button by its own text
        // The edit field, list box and scroll bar controls, by their label
        // (an edit field's text is what was typed, no name).
        {{{"STATIC", "&Name:", shown}, {"EDIT", "typed", shown | WS_BORDER}}, "Name:"},
        {{{"STATIC", "&Fruit:", shown}, {"LISTBOX", "", shown | LBS_NOTIFY}}, "Fruit:"},
        {{{"BUTTON", "&Volume", shown | BS_GROUPBOX}, {"SCROLLBAR", "", shown | SBS_HORZ}}, "Volume"},
    };
    // Each case gets a top-level window of its own, so that no control of an earlier case stands
    // before the ones under test and lends them its name.
    for (const Case& c : cases) {
        CWnd top;
        ASSERT_TRUE(CreateTopLevel(top, 40, 40, 200, 200));
        HWND last = nullptr;
        int y = 0;
        for (const Control& control : c.controls) {
            // The order of creation sets which control comes before which. The growing y only
            // keeps the controls from overlapping: each is 20 high and starts 25 below the one
            // before.
            last = ::CreateWindowEx(0, control.className, control.text, control.style, 0, y, 100, 20, top.m_hWnd,
                                    nullptr, nullptr, nullptr);
            ASSERT_TRUE(last) << control.className;
            y += 25;
        }
        EXPECT_EQ(Name(Acc(last)), c.name) << c.controls.front().text;
        top.DestroyWindow();
    }
}

// A class shown by a Qt control of Qt's own (as an edit field would be),
// and a combo box that Qt describes before it is the window's peer.
constexpr LPCTSTR kFieldClass = "AccessTestField";
constexpr LPCTSTR kEarlyClass = "AccessTestEarly";

// Window classes and their peer factories stay registered beyond a single test, and two tests call
// this. The static initializer runs the lambda on the first call only, so the order of the tests
// does not matter and neither class is registered twice.
void RegisterTestClasses()
{
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &::DefWindowProc;
        wc.lpszClassName = kFieldClass;
        ::RegisterClass(&wc);
        // The widget is made as a child of the parent passed in, which ties its lifetime to Qt's
        // widget tree.
        quillane::wnd::detail::SetClassPeerFactory(
            kFieldClass, [](HWND, const CREATESTRUCT&, QWidget* parent) { return new QLineEdit(parent); });
        wc.lpszClassName = kEarlyClass;
        ::RegisterClass(&wc);
        quillane::wnd::detail::SetClassPeerFactory(kEarlyClass, [](HWND, const CREATESTRUCT&, QWidget* parent) {
            auto* peer = new QComboBox(parent);
            QAccessible::queryAccessibleInterface(peer); // Qt's own description, cached
            return peer;
        });
        return true;
    }();
    (void)registered;
}

TEST(AccessibleNames, AQtControlTakesTheNameOfItsLabelAndFollowsIt)
{
    RegisterTestClasses();
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 40, 40, 200, 100));
    const HWND label = ::CreateWindowEx(0, "STATIC", "&Field:", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, top.m_hWnd,
                                        nullptr, nullptr, nullptr);
    const HWND field = ::CreateWindowEx(0, kFieldClass, "", WS_CHILD | WS_VISIBLE, 70, 0, 100, 20, top.m_hWnd, nullptr,
                                        nullptr, nullptr);
    ASSERT_TRUE(field);
    // The name is read from the widget here and not through the interface: a control that Qt
    // describes itself must have the label's text set on the widget. The check after the label's
    // change goes through the interface.
    EXPECT_EQ(quillane::wnd::detail::PeerOf(field)->accessibleName().toStdString(), "Field:");
    ::SetWindowText(label, "&Other:");
    EXPECT_EQ(Name(Acc(field)), "Other:");
    top.DestroyWindow();
}

TEST(AccessibleWindows, QtsEarlyLookAtAPeerGivesWayToThePlatformsDescription)
{
    RegisterTestClasses();
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 40, 40, 200, 100));
    const HWND early = ::CreateWindowEx(0, kEarlyClass, "Early", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, top.m_hWnd,
                                        nullptr, nullptr, nullptr);
    ASSERT_TRUE(early);
    // The factory ran inside CreateWindowEx, so Qt already had an interface cached for the peer
    // when the window was finished. The name must still be the window's text.
    EXPECT_EQ(Name(Acc(early)), "Early");
    top.DestroyWindow();
}

TEST(AccessibleWindows, APlainWindowIsAClientAreaWithTheStateOfItsWindow)
{
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 40, 40, 200, 120, "Top"));
    CWnd child;
    // The edge style takes room from the 80 by 50 window, so its client area and its outer
    // rectangle differ and the checks of the place below can tell one from the other.
    ASSERT_TRUE(CreateChild(child, top, 10, 10, 80, 50, 7, WS_TABSTOP, WS_EX_CLIENTEDGE));
    QAccessibleInterface* iface = Acc(child.m_hWnd);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Client);
    EXPECT_EQ(Name(iface), "");
    child.SetWindowText("Plain");
    // The interface was fetched before the text was set, so this shows that it reads the window
    // when asked and keeps no copy. The state checks below rely on the same.
    EXPECT_EQ(Name(iface), "Plain");
    // The client area, inside the frame the edge style draws.
    EXPECT_EQ(iface->rect(), ClientOnScreen(child.m_hWnd));
    EXPECT_LT(iface->rect().width(), 80);

    EXPECT_TRUE(iface->state().focusable);
    EXPECT_FALSE(iface->state().focused);
    // The focus is tested before the window is disabled and hidden, because a disabled window does
    // not take the focus.
    child.SetFocus();
    EXPECT_TRUE(iface->state().focused);
    EXPECT_EQ(Acc(top.m_hWnd)->focusChild(), iface);
    child.EnableWindow(FALSE);
    EXPECT_TRUE(iface->state().disabled);
    child.ShowWindow(SW_HIDE);
    EXPECT_TRUE(iface->state().invisible);

    EXPECT_EQ(Acc(top.m_hWnd)->role(), QAccessible::Client);
    EXPECT_EQ(Name(Acc(top.m_hWnd)), "Top");
    top.DestroyWindow();
}

TEST(AccessibleWindows, ATooltipIsATooltipNamedByItsText)
{
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 40, 40, 200, 120));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&top));
    ::SetWindowText(tip.m_hWnd, "Chainsaw");
    EXPECT_EQ(Acc(tip.m_hWnd)->role(), QAccessible::ToolTip);
    EXPECT_EQ(Name(Acc(tip.m_hWnd)), "Chainsaw");
    tip.DestroyWindow();
    top.DestroyWindow();
}

// ---------------------------------------------------------------------------
// A window with elements of its own
// ---------------------------------------------------------------------------
using quillane::test::CAccessiblePicturesWnd;

// A copy of what matters in an event, since the event object need not outlive the callback that
// receives it. The interface pointer is not owned and is only compared with others.
struct SeenEvent
{
    QAccessible::Event type;
    QAccessibleInterface* iface;
    QAccessible::State changed;
};

// Record is handed over as a plain function and has no object to store into, so the events gather
// in this one list. It outlives each test, which is why the fixture and the tests clear it before
// they count.
std::vector<SeenEvent>& Events()
{
    static std::vector<SeenEvent> events;
    return events;
}

// Only a state change event carries changed states, so the cast waits for the check of the type.
// For other events the states stay all unset.
void Record(QAccessibleEvent* event)
{
    QAccessible::State changed;
    if (event->type() == QAccessible::StateChanged)
        changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    Events().push_back(SeenEvent{event->type(), event->accessibleInterface(), changed});
}

// Tells of its focused picture when it takes the focus, as a control does.
class CTellingPicturesWnd : public CAccessiblePicturesWnd
{
protected:
    // Sends the event before the base class handles the message, while the window is still taking
    // the focus. m_nFocus is a child number that counts from 1: 2 means child(1), and 0 means the
    // window itself.
    afx_msg void OnSetFocus(CWnd* pOldWnd)
    {
        NotifyWinEvent(EVENT_OBJECT_FOCUS, OBJID_CLIENT, m_nFocus);
        CWnd::OnSetFocus(pOldWnd);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTellingPicturesWnd, CAccessiblePicturesWnd)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

class AccessibleElementsTest : public ::testing::Test
{
protected:
    // The windows are counted before any is made, so that TearDown can tell whether all of them
    // went. The pictures window takes the focus before the list is cleared and the tap is set,
    // which keeps events sent during the setup out of the list.
    void SetUp() override
    {
        windows = quillane::wnd::GetWindowCount();
        ASSERT_TRUE(CreateTopLevel(top, 40, 40, 240, 160));
        ASSERT_TRUE(CreateChild(pictures, top, 10, 10, 200, 120, 5));
        ASSERT_TRUE(CreateChild(button, pictures, 100, 70, 60, 30, 6));
        pictures.SetFocus();
        iface = Acc(pictures.m_hWnd);
        ASSERT_NE(iface, nullptr);
        Events().clear();
        quillane::wnd::detail::SetAccessibleEventTap(&Record);
    }
    // The tap comes off first, so destroying the windows records nothing. Destroying the top
    // window takes its children along; the pump and the temporary objects follow, and only then
    // must the count match the one taken in SetUp.
    void TearDown() override
    {
        quillane::wnd::detail::SetAccessibleEventTap(nullptr);
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        quillane::wnd::DeleteTempObjects();
        EXPECT_EQ(quillane::wnd::GetWindowCount(), windows);
    }

    // A point of the pictures window, on the screen.
    POINT At(int x, int y) const { return ScreenPoint(pictures.m_hWnd, x, y); }

    int windows = 0;
    CWnd top;
    // The flag turns on the window's own description of its elements; another test passes false to
    // see the platform's description instead.
    CAccessiblePicturesWnd pictures{true};
    CWnd button;
    QAccessibleInterface* iface = nullptr;
};

TEST_F(AccessibleElementsTest, EachElementIsAChildWithItsOwnNameRoleStateAndPlace)
{
    ASSERT_EQ(iface->childCount(), 3);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* element = iface->child(i);
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->isValid());
        EXPECT_EQ(element, iface->child(i)); // the same object each time
        EXPECT_EQ(Name(element), pictures.m_pictures[i].name);
        EXPECT_EQ(element->role(), QAccessible::Graphic);
        EXPECT_EQ(element->rect(), ScreenRect(pictures.m_hWnd, pictures.m_pictures[i].rect));
        EXPECT_TRUE(element->state().focusable);
        // The window names child number 2 as its focus, which is index 1 here.
        EXPECT_EQ(element->state().focused, i == 1);
        EXPECT_EQ(element->state().selected, pictures.m_pictures[i].selected);
        EXPECT_EQ(element->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(element), i);
        EXPECT_EQ(element->childCount(), 0);
    }
    // Child windows come after the elements the window describes itself: with two pictures, the
    // button has index 2 and is child number 3.
    QAccessibleInterface* window = iface->child(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, Acc(button.m_hWnd));
    EXPECT_EQ(iface->indexOfChild(window), 2);
    EXPECT_EQ(iface->child(3), nullptr);
}

TEST_F(AccessibleElementsTest, AHitTestGivesWhatLiesTopmostAtThePoint)
{
    struct Case
    {
        POINT at;  // client point of the pictures window
        int child; // index of the child expected, -1 for the window itself, -2 for nothing
    };
    const Case cases[] = {
        {{15, 15}, 0},   // the square alone
        {{35, 25}, 1},   // where the circle lies over the square
        {{110, 80}, 2},  // the child window
        {{150, 20}, -1}, // the window's own background
        {{-5, 5}, -2},   // outside
    };
    for (const Case& c : cases) {
        // childAt takes screen coordinates, so the client point is shifted first.
        const POINT pt = At(c.at.x, c.at.y);
        QAccessibleInterface* hit = iface->childAt(pt.x, pt.y);
        // childAt gives null both for the window's own background and for a point outside it, so
        // -1 and -2 lead to the same check.
        if (c.child >= 0)
            EXPECT_EQ(hit, iface->child(c.child)) << c.at.x << "," << c.at.y;
        else
            EXPECT_EQ(hit, nullptr) << c.at.x << "," << c.at.y;
    }
}

TEST_F(AccessibleElementsTest, TheFocusIsTheElementTheWindowNamesElseTheFocusedWindow)
{
    EXPECT_EQ(iface->focusChild(), iface->child(1));
    // The window still names its second picture, but the real focus now lies in a child window,
    // and that wins. The picture must also stop calling itself focused.
    button.SetFocus();
    EXPECT_EQ(iface->focusChild(), iface->child(2));
    EXPECT_FALSE(iface->child(1)->state().focused);
    pictures.SetFocus();
    // With child number 0 the window names itself, so the answer is its own interface.
    pictures.m_nFocus = 0;
    EXPECT_EQ(iface->focusChild(), iface);
}

TEST_F(AccessibleElementsTest, WithoutEnableActiveAccessibilityThePlatformDescribesTheWindow)
{
    // The same class as the fixture's window, only without the flag, so the difference in the
    // description comes from that alone.
    CAccessiblePicturesWnd silent(false);
    ASSERT_TRUE(CreateChild(silent, top, 0, 0, 100, 100, 8));
    silent.SetWindowText("Silent");
    QAccessibleInterface* plain = Acc(silent.m_hWnd);
    EXPECT_EQ(plain->childCount(), 0);
    EXPECT_EQ(Name(plain), "Silent");
    EXPECT_EQ(plain->role(), QAccessible::Client);
}

TEST_F(AccessibleElementsTest, NotifyWinEventTellsQtOfTheElementOrWindowThatChanged)
{
    struct Case
    {
        DWORD event;
        LONG child;
        QAccessible::Event type;
    };
    // The child numbers are those of the window API, counted from 1 with 0 for the window itself,
    // so the check below looks up number 3 as child(2), the button.
    const Case cases[] = {
        {EVENT_OBJECT_FOCUS, 2, QAccessible::Focus},
        {EVENT_OBJECT_LOCATIONCHANGE, 1, QAccessible::LocationChanged},
        {EVENT_OBJECT_NAMECHANGE, 1, QAccessible::NameChanged},
        {EVENT_OBJECT_NAMECHANGE, CHILDID_SELF, QAccessible::NameChanged},
        {EVENT_OBJECT_DESCRIPTIONCHANGE, 2, QAccessible::DescriptionChanged},
        {EVENT_OBJECT_SELECTION, 2, QAccessible::Selection},
        {EVENT_OBJECT_REORDER, CHILDID_SELF, QAccessible::ObjectReorder},
        {EVENT_OBJECT_CREATE, 3, QAccessible::ObjectCreated}, // the child window
    };
    for (const Case& c : cases) {
        Events().clear();
        pictures.NotifyWinEvent(c.event, OBJID_CLIENT, c.child);
        ASSERT_EQ(Events().size(), 1u) << std::hex << c.event;
        EXPECT_EQ(Events()[0].type, c.type) << std::hex << c.event;
        EXPECT_EQ(Events()[0].iface, c.child == CHILDID_SELF ? iface : iface->child(c.child - 1)) << c.event;
    }

    // Nothing for another object of the window, a child it does not have, or
    // a change Qt has no event for.
    Events().clear();
    pictures.NotifyWinEvent(EVENT_OBJECT_FOCUS, OBJID_VSCROLL, 1);
    // The window has three children, two pictures and the button, so number 9 names none of them.
    pictures.NotifyWinEvent(EVENT_OBJECT_FOCUS, OBJID_CLIENT, 9);
    pictures.NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT, 1);
    EXPECT_TRUE(Events().empty());
}

// Qt tells the bus of a window's focus after the window's WM_SETFOCUS, so
// the element the window names as its focus is told after that: a focus
// event the window sends for it meanwhile waits, and comes once.
TEST_F(AccessibleElementsTest, AWindowTakingTheFocusHasItsFocusedElementToldAfterQtsWord)
{
    CTellingPicturesWnd telling;
    ASSERT_TRUE(CreateChild(telling, top, 0, 130, 100, 20, 9));
    // Handles whatever creating the window queued, so that the list cleared next holds only what
    // the change of focus brings.
    quillane::wnd::PumpEvents();
    Events().clear();
    telling.SetFocus();
    EXPECT_TRUE(Events().empty()) << "not while the window takes the focus";
    quillane::wnd::PumpEvents();
    QAccessibleInterface* tellingIface = Acc(telling.m_hWnd);
    // The window's own event and the one due because it names a focused element end up as a single
    // event.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].type, QAccessible::Focus);
    EXPECT_EQ(Events()[0].iface, tellingIface->child(1));

    // Once it has the focus, what it tells is told at once.
    Events().clear();
    // No events are pumped before the check, so the event must have arrived during the call. It
    // names picture 1, although the window's focus is picture 2: the number passed is what counts.
    telling.NotifyWinEvent(EVENT_OBJECT_FOCUS, OBJID_CLIENT, 1);
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(AccessibleElementsTest, AStateChangeNamesTheStatesThatChanged)
{
    // Each event is compared with the states told for the same element before. The first has
    // nothing to compare with, the second follows the focus moving from 2 to 1, and the third
    // finds no difference but is sent all the same.
    pictures.NotifyWinEvent(EVENT_OBJECT_STATECHANGE, OBJID_CLIENT, 2);
    pictures.m_nFocus = 1;
    pictures.NotifyWinEvent(EVENT_OBJECT_STATECHANGE, OBJID_CLIENT, 2);
    pictures.NotifyWinEvent(EVENT_OBJECT_STATECHANGE, OBJID_CLIENT, 2);
    ASSERT_EQ(Events().size(), 3u);
    // First everything it is; then that it lost the focus; then nothing.
    EXPECT_TRUE(Events()[0].changed.focused);
    EXPECT_TRUE(Events()[0].changed.selected);
    // Set because the focus state changed, not because the picture has the focus: it has just lost
    // it.
    EXPECT_TRUE(Events()[1].changed.focused);
    EXPECT_FALSE(Events()[1].changed.selected);
    EXPECT_FALSE(Events()[2].changed.focused);
    EXPECT_EQ(Events()[2].type, QAccessible::StateChanged);
}

TEST_F(AccessibleElementsTest, ElementsGoWithTheirWindowAndWhenTheWindowHasFewer)
{
    QAccessibleInterface* second = iface->child(1);
    // The id is kept because the pointer may no longer be used once the window is destroyed;
    // looking the id up tells whether the interface is gone without touching it.
    const QAccessible::Id id = QAccessible::uniqueId(second);
    // Taking away the last picture leaves its interface object in place but no longer valid. The
    // child count falls from 3 to 2, one picture and the button.
    pictures.m_pictures.pop_back();
    EXPECT_FALSE(second->isValid());
    EXPECT_EQ(iface->childCount(), 2);
    pictures.DestroyWindow();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

} // namespace
