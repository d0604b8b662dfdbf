// CString: a narrow character string with value semantics.
#pragma once

#include <string>

#include "wintypes.h"

class CString
{
public:
    CString() = default;
    CString(const CString& src) = default;
    CString(CString&& src) noexcept = default;
    // A null pointer gives the empty string.
    CString(LPCTSTR psz); // NOLINT: implicit, as the framework's
    CString(LPCTSTR pch, int nLength);
    CString(TCHAR ch, int nRepeat = 1);
    ~CString() = default;

    CString& operator=(const CString& src) = default;
    CString& operator=(CString&& src) noexcept = default;
    CString& operator=(LPCTSTR psz);
    CString& operator=(TCHAR ch);

    operator LPCTSTR() const { return m_str.c_str(); }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty() ? TRUE : FALSE; }
    void Empty() { m_str.clear(); }

    // Index out of range gives '\0'; SetAt out of range does nothing.
    TCHAR GetAt(int nIndex) const;
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);

    CString& operator+=(const CString& str);
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(TCHAR ch);

    // <0, 0, >0 as strcmp.
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;

    // printf-style formatting; replaces the contents.
    void Format(LPCTSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Counts are clamped to the string: never out of range.
    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;

    // Index of the first occurrence at or after nStart, -1 if none.
    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;

    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);

    // A writable buffer of at least nMinBufLength characters plus the
    // terminator; ReleaseBuffer ends it at nNewLength, or at its first '\0'
    // when nNewLength is -1.
    LPTSTR GetBuffer(int nMinBufLength);
    LPTSTR GetBuffer();
    void ReleaseBuffer(int nNewLength = -1);

    // Loads string nID from the program's resources; FALSE when absent.
    // Declared here, defined by the resource layer in platform/wnd.
    BOOL LoadString(UINT nID);

    // A BSTR copy of the text, for the caller to free with SysFreeString.
    // Declared here, defined by the window layer (platform/wnd), which owns
    // the texts of the automation calls.
    BSTR AllocSysString() const;

private:
    std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
CString operator+(const CString& a, TCHAR b);
CString operator+(TCHAR a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCTSTR b);
bool operator<(LPCTSTR a, const CString& b);
