// afxdlg.h - the framework's dialogs, standard controls, menus and
// application: CDialog with its data exchange (CDataExchange, DDX_Control),
// CButton, CComboBox, CEdit, CListBox, CScrollBar, CMenu, and CWinApp with
// AfxGetApp. afxwin.h includes this header, so program code reaches all of
// it through afxwin.h.
//
// A program's resources (its dialog templates, strings, bitmaps and icons)
// are registered before main runs by the source that quillane_add_resources
// compiles from its resource script; CDialog finds its template by ID in the
// application's resource module (AfxGetResourceHandle()). The program's entry
// point is in the quillane_entry library: it runs the one CWinApp object.
//
// Plain C++: no Qt type appears here.
#pragma once

#include "windlg.h"

class CWnd;
class CDialog;

// ---------------------------------------------------------------------------
// Command IDs of the framework
// ---------------------------------------------------------------------------
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP_INDEX = 0xE142;
constexpr UINT ID_HELP_FINDER = 0xE143;
constexpr UINT ID_HELP_USING = 0xE144;
constexpr UINT ID_CONTEXT_HELP = 0xE145;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_DEFAULT_HELP = 0xE147;

// The string resource that names the application, when a program has one.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

// ---------------------------------------------------------------------------
// Data exchange
// ---------------------------------------------------------------------------
// What a DoDataExchange call is doing: loading the controls from the members
// (m_bSaveAndValidate FALSE) or saving them into the members (TRUE).
class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The window of dialog item nIDC (NULL when there is none).
    HWND PrepareCtrl(int nIDC);
};

// Binds rControl to dialog item nIDC: a control object that has no window
// yet subclasses the item, so that its message map gets the item's messages
// and Default() hands them on to the item's own class. Nothing happens when
// the object has a window already or there is no such item.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The selected index of combo box nIDC (CB_ERR: none).
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// The selected index of list box nIDC (LB_ERR: none).
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// The check state of button nIDC (BST_*).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The position of scroll bar nIDC.
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
// The window text of item nIDC (an edit field's text, lines ending in "\r\n").
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// ---------------------------------------------------------------------------
// CDialog
// ---------------------------------------------------------------------------
// A dialog made from a dialog template: a top-level window with the
// template's caption, styles and client size, and its controls, in
// dialog units converted with the base units of the template's font.
//
// DoModal runs the dialog modally: it disables the owner (the parent window,
// else the application's main window), shows the dialog and runs an event
// loop until EndDialog, then destroys the dialog and gives the owner back
// its input. Create makes a modeless dialog, which lives until DestroyWindow.
//
// While the dialog initialises it gets WM_INITDIALOG: OnInitDialog runs the
// data exchange (UpdateData(FALSE), so DoDataExchange binds the members) and
// returns TRUE, and the framework then gives the focus to the first control
// with WS_TABSTOP. Enter sends IDOK (the default button's command), Esc and
// the close box IDCANCEL; IDOK runs OnOK (UpdateData(TRUE), then
// EndDialog(IDOK)), IDCANCEL runs OnCancel (EndDialog(IDCANCEL)).
class CDialog : public CWnd
{
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless: FALSE when the template cannot be loaded or a control cannot
    // be made. The dialog belongs to pParentWnd (else the application's main
    // window) and shows when its template has WS_VISIBLE.
    using CWnd::Create;
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // The end code given to EndDialog; -1 when the template cannot be loaded
    // or the dialog cannot be made, or when the dialog went (DestroyWindow,
    // PostQuitMessage) without EndDialog.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();

    // Keyboard navigation of the dialog (IsDialogMessage).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Commands go to the dialog's own map, then (for a top-level dialog) to
    // the application's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Focus
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);

    // The default button
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    void MapDialogRect(LPRECT lpRect) const;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr; // MAKEINTRESOURCE(id) or "#id"
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFromTemplate(HWND hWndOwner, bool modal);
};

// ---------------------------------------------------------------------------
// Standard controls
// ---------------------------------------------------------------------------
class CButton : public CWnd
{
public:
    CButton() = default;

    using CWnd::Create;
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    UINT GetState() const;
    void SetState(BOOL bHighlight);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};

class CComboBox : public CWnd
{
public:
    CComboBox() = default;

    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;

    int AddString(LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    int InsertString(int nIndex, LPCTSTR lpszString);
    void ResetContent();
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
};

// An edit field ("EDIT", windlg.h): positions are byte offsets into the
// UTF-8 text, a line end counting two.
class CEdit : public CWnd
{
public:
    CEdit() = default;

    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void GetRect(LPRECT lpRect) const;
    // The selection: the start in the low word, the end in the high word.
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    // Copies line nIndex, without a terminating '\0', into a buffer of
    // nMaxLength bytes (the form without nMaxLength reads the size from the
    // buffer's first WORD, as EM_GETLINE does); returns the bytes copied.
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    UINT GetLimitText() const;
    void SetLimitText(UINT nMax);
    void LimitText(int nChars = 0);
    // Where line nLine starts; the length of the line that holds character
    // position nLine (as EM_LINELENGTH takes it); the line that holds
    // position nIndex. -1 means the caret's line (LineFromChar: the
    // selection's start).
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    int GetFirstVisibleLine() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    TCHAR GetPasswordChar() const;
    void SetPasswordChar(TCHAR ch);
    void EmptyUndoBuffer();
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

// A list box ("LISTBOX", windlg.h). GetCurSel and SetCurSel are for a list
// of one selection; SetSel, GetSelCount, GetSelItems and SelItemRange for one
// of many, where they fail (LB_ERR) otherwise.
class CListBox : public CWnd
{
public:
    CListBox() = default;

    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    // The item nearest the client point; bOutside TRUE when the point lies
    // on no item.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    int GetItemHeight(int nIndex) const;
    int GetSel(int nIndex) const;
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;

    int GetCurSel() const;
    int SetCurSel(int nSelect);

    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    int GetAnchorIndex() const;
    void SetAnchorIndex(int nIndex);

    int AddString(LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    void ResetContent();
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
};

// A scroll bar control ("SCROLLBAR", windlg.h): its owner moves it.
class CScrollBar : public CWnd
{
public:
    CScrollBar() = default;

    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    // The highest position the page leaves.
    int GetScrollLimit();
};

// ---------------------------------------------------------------------------
// CMenu
// ---------------------------------------------------------------------------
// Owns its menu while attached: the destructor destroys it (a menu that a
// window or another menu owns must be detached first). FromHandle gives the
// attached object of a menu, else one that lives as long as the menu.
class CMenu : public CObject
{
public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;

    static CMenu* FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hNewMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    CMenu* GetSubMenu(int nPos) const;

    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

// ---------------------------------------------------------------------------
// The application
// ---------------------------------------------------------------------------
class CWinThread : public CCmdTarget
{
public:
    CWinThread() = default;

    // The application's main window: the owner of modal dialogs that name no
    // parent, and the window whose end ends Run.
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance();
    // Runs the event loop until PostQuitMessage or until the main window is
    // destroyed; returns ExitInstance().
    virtual int Run();
    virtual int ExitInstance();
    CWnd* GetMainWnd();

protected:
    int m_nExitCode = 0;
};

// The one application object of a program: a global that the program
// defines, registered when it is constructed. The entry point
// (quillane_entry) runs InitInstance and, when it returns TRUE, Run; the
// program's exit code is ExitInstance()'s.
class CWinApp : public CWinThread
{
public:
    // lpszAppName NULL: the name comes from the string AFX_IDS_APP_TITLE of
    // the resources, else from the executable's file name.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitApplication();

    // The three-dimensional look of dialog controls. Dialogs here always
    // have it; these only report success.
    BOOL Enable3dControls();
    BOOL Enable3dControlsStatic();

    // An icon of the application's resources (shared; never destroy it).
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;

    // ID_HELP: the application has no help file; nothing happens.
    afx_msg void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    friend struct CWinAppAccess;
    CString m_strAppName;
    CString m_strExeName;
};

// The application object (NULL before it is constructed).
CWinApp* AfxGetApp();
// The application's main window.
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();

namespace quillane::wnd {

// What the entry point does with the application object: names it from
// argv[0], runs InitApplication and InitInstance, Run when InitInstance
// returns TRUE (otherwise destroys a main window that is left), and returns
// the exit code (ExitInstance()). Needs a QApplication; -1 without an
// application object or when InitApplication fails.
int RunApplication(CWinApp* pApp, int argc, char** argv);

} // namespace quillane::wnd
