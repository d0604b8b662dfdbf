// The texts and variants of the automation calls: BSTR (UTF-8 with its
// length before it) and VARIANT, and CString's BSTR copy.
//
// A BSTR points just past a header that holds its length; the text ends with
// one '\0' more, so that it also reads as a plain C string.

#include <cstdlib>
#include <cstring>

#include "oleacc.h"
#include "afxstr.h"

namespace {

struct BstrHeader
{
    UINT length;
};

BstrHeader* HeaderOf(BSTR bstr)
{
    return reinterpret_cast<BstrHeader*>(bstr - sizeof(BstrHeader));
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    auto* block = static_cast<char*>(std::malloc(sizeof(BstrHeader) + std::size_t{ui} + 1));
    if (!block)
        return nullptr;
    reinterpret_cast<BstrHeader*>(block)->length = ui;
    BSTR text = block + sizeof(BstrHeader);
    if (strIn)
        std::memcpy(text, strIn, ui);
    else
        std::memset(text, 0, ui);
    text[ui] = '\0';
    return text;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    return psz ? SysAllocStringLen(psz, static_cast<UINT>(std::strlen(psz))) : nullptr;
}

void SysFreeString(BSTR bstrString)
{
    if (bstrString)
        std::free(HeaderOf(bstrString));
}

UINT SysStringLen(BSTR pbstr)
{
    return pbstr ? HeaderOf(pbstr)->length : 0;
}

void VariantInit(VARIANTARG* pvarg)
{
    if (pvarg) {
        pvarg->vt = VT_EMPTY;
        pvarg->lVal = 0;
    }
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    if (pvarg->vt == VT_BSTR)
        SysFreeString(pvarg->bstrVal);
    else if (pvarg->vt == VT_DISPATCH && pvarg->pdispVal)
        pvarg->pdispVal->Release();
    VariantInit(pvarg);
    return S_OK;
}

BSTR CString::AllocSysString() const
{
    return SysAllocStringLen(m_str.data(), static_cast<UINT>(m_str.size()));
}
