// CString: a std::string underneath; copies are independent values.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "afxstr.h"

// Implements a string value class on top of one std::string, m_str, which the constructors,
// assignments, searches and edits work on directly. Lengths and positions are int at the interface
// and become size_t only after range checks, so out-of-range requests give an empty or shortened
// result, -1 or no change. Null pointers mostly count as empty text. Free operators are built from
// += and Compare. Text written through a GetBuffer pointer needs a following ReleaseBuffer to set
// the length again.
CString::CString(LPCTSTR psz)
{
    if (psz)
        m_str = psz;
}

CString::CString(LPCTSTR pch, int nLength)
{
    if (pch && nLength > 0)
        m_str.assign(pch, static_cast<std::size_t>(nLength));
}

CString::CString(TCHAR ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<std::size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCTSTR psz)
{
    if (psz)
        m_str = psz; // std::string copes with psz pointing into m_str
    else
        m_str.clear();
    return *this;
}

CString& CString::operator=(TCHAR ch)
{
    m_str.assign(1, ch);
    return *this;
}

TCHAR CString::GetAt(int nIndex) const
{
    // The terminator position counts as out of range too: on "abc", index 3 gives '\0' here and is
    // ignored by SetAt.
    if (nIndex < 0 || nIndex >= GetLength())
        return '\0';
    return m_str[static_cast<std::size_t>(nIndex)];
}

void CString::SetAt(int nIndex, TCHAR ch)
{
    if (nIndex < 0 || nIndex >= GetLength())
        return;
    m_str[static_cast<std::size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& str)
{
    m_str += str.m_str;
    return *this;
}

CString& CString::operator+=(LPCTSTR psz)
{
    if (psz)
        m_str += psz;
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    m_str += ch;
    return *this;
}

int CString::Compare(LPCTSTR psz) const
{
    // Works on C strings, so characters after an embedded '\0' do not take part. The comparison
    // operators below inherit this.
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

int CString::CompareNoCase(LPCTSTR psz) const
{
    const char* a = m_str.c_str();
    const char* b = psz ? psz : "";
    for (;; ++a, ++b) {
        // The cast matters because tolower is undefined for negative char values other than EOF.
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        // The shorter string's terminator differs from the other's character, so one zero test
        // covers both ends. "ab" against "ABC" stops at the third pair and returns 0 - 'c', a
        // negative number.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

void CString::Format(LPCTSTR pszFormat, ...)
{
    if (!pszFormat) {
        m_str.clear();
        return;
    }
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    // The measuring pass consumes its argument list, so it runs on a copy and leaves args fresh
    // for the writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
    } else {
        // The extra byte is for the terminator vsnprintf writes; the later resize drops it.
        // Formatting 42 with "%d" gives n = 2, a 3-byte buffer and a final length of 2. Building
        // in a separate string keeps arguments that point into m_str readable until the swap.
        std::string out(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), pszFormat, args);
        out.resize(static_cast<std::size_t>(n));
        m_str.swap(out);
    }
    va_end(args);
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    CString r;
    r.m_str = m_str.substr(0, static_cast<std::size_t>(nCount));
    return r;
}

CString CString::Mid(int nFirst) const
{
    // The full length is always enough as a count, since substr stops at the end of the string.
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    // Clamping the start leaves nCount as it was: Mid(-2, 3) on "hello" returns "hel".
    if (nFirst < 0)
        nFirst = 0;
    if (nCount <= 0 || nFirst >= GetLength())
        return CString();
    CString r;
    r.m_str = m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount));
    return r;
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    // Without this test the subtraction below would wrap around for counts beyond the length. For
    // "hello" and 2 it starts at 5 - 2 = 3 and yields "lo".
    if (nCount >= GetLength())
        return *this;
    CString r;
    r.m_str = m_str.substr(m_str.size() - static_cast<std::size_t>(nCount));
    return r;
}

int CString::Find(TCHAR ch, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    if (nStart >= GetLength())
        return -1;
    const auto p = m_str.find(ch, static_cast<std::size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(LPCTSTR pszSub, int nStart) const
{
    if (!pszSub)
        return -1;
    if (nStart < 0)
        nStart = 0;
    // Unlike the single-character search, a start equal to the length is allowed, so an empty
    // pszSub is found there: "abc" from 3 returns 3.
    if (nStart > GetLength())
        return -1;
    const auto p = m_str.find(pszSub, static_cast<std::size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(TCHAR ch) const
{
    const auto p = m_str.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

void CString::MakeUpper()
{
    for (char& c : m_str)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower()
{
    for (char& c : m_str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CString::TrimLeft()
{
    std::size_t i = 0;
    while (i < m_str.size() && std::isspace(static_cast<unsigned char>(m_str[i])))
        ++i;
    m_str.erase(0, i);
}

void CString::TrimRight()
{
    std::size_t n = m_str.size();
    while (n > 0 && std::isspace(static_cast<unsigned char>(m_str[n - 1])))
        --n;
    m_str.resize(n);
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    int count = 0;
    for (char& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew)
{
    // An empty search string would match at pos without moving it forward, and the loop below
    // would never end.
    if (!pszOld || !*pszOld)
        return 0;
    const std::string from(pszOld), to(pszNew ? pszNew : "");
    std::string out;
    int count = 0;
    std::size_t pos = 0;
    for (;;) {
        const auto hit = m_str.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_str, pos, hit - pos);
        out += to;
        // Searching resumes after the matched text, so matches do not overlap and inserted text is
        // not searched again. Replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
        pos = hit + from.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(m_str, pos, std::string::npos);
    m_str.swap(out);
    return count;
}

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    // Growing changes the string's length, not just its capacity: GetBuffer(10) on "abc" leaves
    // length 10, padded with '\0', until ReleaseBuffer. The pointer is invalidated by any later
    // operation that reallocates m_str.
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<std::size_t>(nMinBufLength), '\0');
    return m_str.data();
}

LPTSTR CString::GetBuffer()
{
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0) {
        // A negative length means the text ends at the first '\0', so the buffer must still hold a
        // terminator where the text stops.
        m_str.resize(std::strlen(m_str.c_str()));
    } else if (static_cast<std::size_t>(nNewLength) <= m_str.size()) {
        m_str.resize(static_cast<std::size_t>(nNewLength));
    }
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, LPCTSTR b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(LPCTSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, TCHAR b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(TCHAR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

bool operator==(const CString& a, const CString& b)
{
    return a.Compare(b) == 0;
}
bool operator==(const CString& a, LPCTSTR b)
{
    return a.Compare(b) == 0;
}
bool operator==(LPCTSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
bool operator!=(const CString& a, LPCTSTR b)
{
    return !(a == b);
}
bool operator!=(LPCTSTR a, const CString& b)
{
    return !(a == b);
}
bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
bool operator<(const CString& a, LPCTSTR b)
{
    return a.Compare(b) < 0;
}
bool operator<(LPCTSTR a, const CString& b)
{
    // The operands are swapped to use the member Compare, so the sign test is reversed: a < b
    // exactly when b compares greater than a.
    return b.Compare(a) > 0;
}
