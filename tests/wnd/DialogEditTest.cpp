// Edit fields of dialogs: the window's text and the field's, selections and
// lines in the window API's positions, the limit and the styles that filter
// what is typed, read-only and password fields, undo, the keyboard of a
// dialog (Tab, Enter, a label's mnemonic) and the notifications the parent
// gets.

#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "FieldsFixture.h"

using namespace dlgtest;

namespace {

std::string TextOf(const CWnd& w)
{
    return quillane::wnd::GetWindowTextUtf8(w.m_hWnd);
}

std::vector<UINT> Changes(int n)
{
    std::vector<UINT> codes;
    for (int i = 0; i < n; ++i) {
        codes.push_back(EN_UPDATE);
        codes.push_back(EN_CHANGE);
    }
    return codes;
}

} // namespace

TEST_F(FieldsTest, TheWindowTextIsTheFieldsTextWithLinesEndingInCrLf)
{
    m_dlg.m_name.SetWindowText("Tobbin");
    EXPECT_EQ(qobject_cast<QLineEdit*>(Peer(m_dlg.m_name.m_hWnd))->text(), "Tobbin");
    EXPECT_EQ(TextOf(m_dlg.m_name), "Tobbin");
    EXPECT_EQ(m_dlg.m_name.GetWindowTextLength(), 6);

    m_dlg.m_notes.SetWindowText("one\r\ntwo\r\n\r\nfour");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(Peer(m_dlg.m_notes.m_hWnd))->toPlainText(), "one\ntwo\n\nfour");
    EXPECT_EQ(TextOf(m_dlg.m_notes), "one\r\ntwo\r\n\r\nfour");
    EXPECT_EQ(m_dlg.m_notes.GetLineCount(), 4);
    char line[16] = {};
    EXPECT_EQ(m_dlg.m_notes.GetLine(1, line, sizeof line), 3);
    EXPECT_EQ(std::string(line, 3), "two");
    EXPECT_EQ(m_dlg.m_notes.GetLine(2, line, sizeof line), 0);
    EXPECT_EQ(m_dlg.m_notes.GetLine(9, line, sizeof line), 0);
    EXPECT_EQ(m_dlg.m_notes.LineIndex(1), 5); // "one\r\n"
    EXPECT_EQ(m_dlg.m_notes.LineIndex(3), 12);
    EXPECT_EQ(m_dlg.m_notes.LineIndex(4), -1);
    EXPECT_EQ(m_dlg.m_notes.LineFromChar(12), 3);
    EXPECT_EQ(m_dlg.m_notes.LineFromChar(11), 2); // the empty line's line end
    EXPECT_EQ(m_dlg.m_notes.LineLength(6), 3);
    EXPECT_EQ(m_dlg.m_name.GetLineCount(), 1);
    EXPECT_EQ(m_dlg.m_name.LineLength(0), 6);

    // A single-line field tells its parent of WM_SETTEXT; a multi-line one
    // does not.
    EXPECT_EQ(m_dlg.CodesOf(IDC_NAME), Changes(1));
    EXPECT_TRUE(m_dlg.CodesOf(IDC_NOTES).empty());
    // Text set by the program does not count as modified.
    EXPECT_FALSE(m_dlg.m_name.GetModify());
}

TEST_F(FieldsTest, SelectionsAreByteOffsetsOfTheWindowText)
{
    // "Grüße" is 7 bytes of UTF-8: ü and ß take two each.
    m_dlg.m_name.SetWindowText("Gr\xC3\xBC\xC3\x9F"
                               "e!");
    m_dlg.m_name.SetSel(0, -1);
    int start = -1;
    int end = -1;
    m_dlg.m_name.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8);
    m_dlg.m_name.SetSel(2, 6); // "üß"
    EXPECT_EQ(m_dlg.m_name.GetSel(), static_cast<DWORD>(MAKELONG(2, 6)));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Peer(m_dlg.m_name.m_hWnd))->selectedText(),
              QString::fromUtf8("\xC3\xBC\xC3\x9F"));
    // An offset inside a character is taken back to its start.
    m_dlg.m_name.SetSel(3, 5);
    m_dlg.m_name.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    // A start of -1 takes the selection away.
    m_dlg.m_name.SetSel(-1, 0);
    m_dlg.m_name.GetSel(start, end);
    EXPECT_EQ(start, end);

    m_dlg.m_name.SetSel(2, 6);
    m_dlg.m_name.ReplaceSel("oo");
    EXPECT_EQ(TextOf(m_dlg.m_name), "Grooe!");

    // In a multi-line field a line end counts two.
    m_dlg.m_notes.SetWindowText("ab\r\ncd");
    m_dlg.m_notes.SetSel(3, 6);
    m_dlg.m_notes.GetSel(start, end);
    EXPECT_EQ(start, 2); // inside the line end: at its start
    EXPECT_EQ(end, 6);
    m_dlg.m_notes.SetSel(4, 5);
    m_dlg.m_notes.ReplaceSel("X\r\nY");
    EXPECT_EQ(TextOf(m_dlg.m_notes), "ab\r\nX\r\nYd");
    EXPECT_EQ(m_dlg.m_notes.GetLineCount(), 3);
}

TEST_F(FieldsTest, TypingChangesTheTextAndTellsTheParentEachTime)
{
    m_dlg.GotoDlgCtrl(&m_dlg.m_fruit);
    m_dlg.m_sent.clear();
    m_dlg.GotoDlgCtrl(&m_dlg.m_name);
    Type("Chainsaw");
    EXPECT_EQ(TextOf(m_dlg.m_name), "Chainsaw");
    EXPECT_TRUE(m_dlg.m_name.GetModify());
    std::vector<UINT> expected = {EN_SETFOCUS};
    const std::vector<UINT> changes = Changes(8);
    expected.insert(expected.end(), changes.begin(), changes.end());
    EXPECT_EQ(m_dlg.CodesOf(IDC_NAME), expected);

    // Undo takes the typing back, and says so.
    ASSERT_TRUE(m_dlg.m_name.CanUndo());
    m_dlg.m_sent.clear();
    EXPECT_TRUE(m_dlg.m_name.Undo());
    EXPECT_NE(TextOf(m_dlg.m_name), "Chainsaw");
    EXPECT_EQ(m_dlg.CodesOf(IDC_NAME), Changes(1));
    m_dlg.m_name.EmptyUndoBuffer();
    EXPECT_FALSE(m_dlg.m_name.CanUndo());

    // The focus leaving is the field's last notification.
    m_dlg.GotoDlgCtrl(&m_dlg.m_password);
    EXPECT_EQ(m_dlg.CodesOf(IDC_NAME).back(), EN_KILLFOCUS);
}

TEST_F(FieldsTest, TheLimitCutsWhatIsTypedOrInserted)
{
    EXPECT_EQ(m_dlg.m_name.GetLimitText(), 32767u);
    m_dlg.m_name.SetLimitText(5);
    EXPECT_EQ(m_dlg.m_name.GetLimitText(), 5u);
    m_dlg.GotoDlgCtrl(&m_dlg.m_name);
    m_dlg.m_sent.clear();
    Type("abcdefg");
    EXPECT_EQ(TextOf(m_dlg.m_name), "abcde");
    const std::vector<UINT> codes = m_dlg.CodesOf(IDC_NAME);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);

    // An insertion is cut to what fits, never inside a character.
    m_dlg.m_name.SetWindowText("ab");
    m_dlg.m_name.SetSel(2, 2);
    m_dlg.m_name.ReplaceSel("\xC3\xBC\xC3\xBC"); // two ü: only one fits
    EXPECT_EQ(TextOf(m_dlg.m_name), "ab\xC3\xBC");
    // The program's own text is not cut.
    m_dlg.m_name.SetWindowText("longer than five");
    EXPECT_EQ(TextOf(m_dlg.m_name), "longer than five");
    m_dlg.m_name.LimitText(0);
    EXPECT_EQ(m_dlg.m_name.GetLimitText(), 0x7FFFFFFEu);
}

TEST_F(FieldsTest, NumberAndCaseStylesFilterWhatIsTyped)
{
    ::SetFocus(m_dlg.m_code.m_hWnd);
    Type("a1b2");
    EXPECT_EQ(TextOf(m_dlg.m_code), "12");
    // A field that only takes digits still shows what the program puts there.
    m_dlg.m_code.SetWindowText("x9");
    EXPECT_EQ(TextOf(m_dlg.m_code), "x9");
    // Without ES_NUMBER, ES_UPPERCASE is left: letters arrive in capitals.
    m_dlg.m_code.ModifyStyle(ES_NUMBER, 0);
    m_dlg.m_code.SetSel(0, -1);
    Type("ab3");
    EXPECT_EQ(TextOf(m_dlg.m_code), "AB3");
}

TEST_F(FieldsTest, PasswordAndReadOnlyFields)
{
    auto* password = qobject_cast<QLineEdit*>(Peer(m_dlg.m_password.m_hWnd));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m_dlg.m_password.GetPasswordChar(), '*');
    m_dlg.m_password.SetWindowText("secret");
    EXPECT_EQ(TextOf(m_dlg.m_password), "secret");
    m_dlg.m_password.SetPasswordChar(0);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(m_dlg.m_password.GetStyle() & ES_PASSWORD);
    m_dlg.m_password.SetPasswordChar('#');
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m_dlg.m_password.GetPasswordChar(), '#');

    // A read-only field takes no typing, but the program may set its text.
    EXPECT_TRUE(m_dlg.m_name.SetReadOnly(TRUE));
    EXPECT_TRUE(m_dlg.m_name.GetStyle() & ES_READONLY);
    auto* name = qobject_cast<QLineEdit*>(Peer(m_dlg.m_name.m_hWnd));
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(name->palette().color(QPalette::Base), name->palette().color(QPalette::Window));
    ::SetFocus(m_dlg.m_name.m_hWnd);
    Type("typed");
    EXPECT_EQ(TextOf(m_dlg.m_name), "");
    m_dlg.m_name.SetWindowText("set");
    EXPECT_EQ(TextOf(m_dlg.m_name), "set");
    m_dlg.m_name.SetReadOnly(FALSE);
    EXPECT_FALSE(name->isReadOnly());
}

TEST_F(FieldsTest, TabIntoAFieldSelectsItsTextSoThatTypingReplacesIt)
{
    m_dlg.m_password.SetWindowText("old");
    m_dlg.GotoDlgCtrl(&m_dlg.m_name);
    Key(VK_TAB);
    ASSERT_EQ(::GetFocus(), m_dlg.m_password.m_hWnd);
    EXPECT_EQ(m_dlg.m_password.GetSel(), static_cast<DWORD>(MAKELONG(0, 3)));
    Type("new");
    EXPECT_EQ(TextOf(m_dlg.m_password), "new");
    // Back to the first field with Shift+Tab.
    ShiftTab();
    EXPECT_EQ(::GetFocus(), m_dlg.m_name.m_hWnd);
}

TEST_F(FieldsTest, AltAndALabelsLetterFocusTheFieldAfterTheLabel)
{
    m_dlg.GotoDlgCtrl(&m_dlg.m_fruit);
    AltKey(Qt::Key_N);
    EXPECT_EQ(::GetFocus(), m_dlg.m_name.m_hWnd);
    AltKey(Qt::Key_O); // "N&otes:"
    EXPECT_EQ(::GetFocus(), m_dlg.m_notes.m_hWnd);
    AltKey(Qt::Key_F);
    EXPECT_EQ(::GetFocus(), m_dlg.m_fruit.m_hWnd);
    // A letter no label has changes nothing.
    AltKey(Qt::Key_Q);
    EXPECT_EQ(::GetFocus(), m_dlg.m_fruit.m_hWnd);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
}

TEST_F(FieldsTest, EnterIsAMultiLineFieldsOwnWithWantReturnElseTheDefaultButtons)
{
    ::SetFocus(m_dlg.m_notes.m_hWnd);
    Type("a");
    Key(VK_RETURN);
    Type("b");
    EXPECT_EQ(TextOf(m_dlg.m_notes), "a\r\nb");
    EXPECT_TRUE(m_dlg.IsWindowVisible());

    // In a single-line field Enter is the dialog's: OK, which saves the text.
    ::SetFocus(m_dlg.m_name.m_hWnd);
    Type("Hat");
    Key(VK_RETURN);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(m_dlg.m_nameText)), "Hat");
}

TEST_F(FieldsTest, AClickPutsTheCaretInAField)
{
    m_dlg.GotoDlgCtrl(&m_dlg.m_fruit);
    ClickCentre(m_dlg.m_notes.m_hWnd);
    EXPECT_EQ(::GetFocus(), m_dlg.m_notes.m_hWnd);
    Type("x");
    EXPECT_EQ(TextOf(m_dlg.m_notes), "x");
}

TEST_F(FieldsTest, ClipboardMessagesActAsTheUser)
{
    m_dlg.m_name.SetWindowText("cut me");
    m_dlg.m_sent.clear();
    m_dlg.m_name.SetSel(0, 4);
    m_dlg.m_name.Cut();
    EXPECT_EQ(TextOf(m_dlg.m_name), "me");
    m_dlg.m_name.SetSel(2, 2);
    m_dlg.m_name.Paste();
    EXPECT_EQ(TextOf(m_dlg.m_name), "mecut ");
    m_dlg.m_name.SetSel(0, 2);
    m_dlg.m_name.Clear();
    EXPECT_EQ(TextOf(m_dlg.m_name), "cut ");
    EXPECT_EQ(m_dlg.CodesOf(IDC_NAME), Changes(3));
    EXPECT_TRUE(m_dlg.m_name.GetModify());
    m_dlg.m_name.SetModify(FALSE);
    EXPECT_FALSE(m_dlg.m_name.GetModify());
}

TEST_F(DialogTest, CEditCreatesAFieldOfItsOwn)
{
    CWnd parent;
    ASSERT_TRUE(wndtest::CreateTopLevel(parent, 50, 50, 200, 100));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(5, 5, 150, 60), &parent, 77));
    char name[16] = {};
    ::GetClassName(edit.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "EDIT");
    EXPECT_EQ(edit.GetDlgCtrlID(), 77);
    edit.SetWindowText("a\r\nb");
    EXPECT_EQ(edit.GetLineCount(), 2);
    // The usual cast of a control's window to its wrapper holds.
    auto* same = static_cast<CEdit*>(CWnd::FromHandle(edit.m_hWnd));
    EXPECT_EQ(same, &edit);
}
