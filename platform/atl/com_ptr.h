// Small owners for COM interface pointers, BSTRs and VARIANTs with the ATL
// names the code base is written in (mingw ships no comsupp or ATL). Only
// what the callers use is here; all of it is header-only.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

namespace ATL {

// Owns at most one reference to a COM object and releases it on destruction; every copy adds a
// reference of its own. Writing to the public p directly bypasses that counting.
template <typename T>
class CComPtr {
public:
    CComPtr() : p(nullptr) {}
    // Adds a reference, so a pointer whose reference the caller already owns belongs in Attach
    // instead.
    CComPtr(T* other) : p(other) { if (p) p->AddRef(); }
    CComPtr(const CComPtr& other) : p(other.p) { if (p) p->AddRef(); }
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* other) {
        // The new object is referenced before the old one is released; otherwise assigning the
        // same pointer could destroy the object on its last reference.
        if (other) other->AddRef();
        Release();
        p = other;
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) { return *this = other.p; }

    operator T*() const { return p; }
    T* operator->() const { return p; }
    // For out-parameters: the pointer must be empty, or its reference leaks.
    T** operator&() { Release(); return &p; }
    bool operator!() const { return p == nullptr; }

    void Release() {
        T* old = p;
        // Cleared before the call, so code run by the object's release that comes back to this
        // owner finds it empty.
        p = nullptr;
        if (old) old->Release();
    }
    void Attach(T* other) { Release(); p = other; }
    T* Detach() { T* old = p; p = nullptr; return old; }
    // The caller gets its own reference to release. An empty owner yields null and still S_OK.
    HRESULT CopyTo(T** out) const {
        if (!out) return E_POINTER;
        *out = p;
        if (p) p->AddRef();
        return S_OK;
    }

    T* p;
};

// Owns one BSTR. Copies go by stored length and so keep embedded null characters, while
// construction from plain text stops at the first one.
class CComBSTR {
public:
    CComBSTR() : m_str(nullptr) {}
    CComBSTR(const wchar_t* text) : m_str(text ? ::SysAllocString(text) : nullptr) {}
    CComBSTR(const CComBSTR& other) : m_str(other.m_str ? ::SysAllocStringLen(other.m_str, other.Length()) : nullptr) {}
    ~CComBSTR() { ::SysFreeString(m_str); }

    CComBSTR& operator=(const wchar_t* text) {
        // Copied before the old string is freed, because text may point into that very string.
        BSTR copy = text ? ::SysAllocString(text) : nullptr;
        ::SysFreeString(m_str);
        m_str = copy;
        return *this;
    }
    CComBSTR& operator=(const CComBSTR& other) {
        if (this != &other) {
            BSTR copy = other.m_str ? ::SysAllocStringLen(other.m_str, other.Length()) : nullptr;
            ::SysFreeString(m_str);
            m_str = copy;
        }
        return *this;
    }

    operator BSTR() const { return m_str; }
    // Frees the held string first, since the callee will overwrite the pointer.
    BSTR* operator&() { Empty(); return &m_str; }
    unsigned int Length() const { return ::SysStringLen(m_str); }
    void Empty() { ::SysFreeString(m_str); m_str = nullptr; }
    void Attach(BSTR text) { ::SysFreeString(m_str); m_str = text; }
    BSTR Detach() { BSTR old = m_str; m_str = nullptr; return old; }

    BSTR m_str;
};

// Derives from tagVARIANT and adds no fields, so its address can be passed wherever a VARIANT
// pointer is expected.
class CComVariant : public tagVARIANT {
public:
    CComVariant() { ::VariantInit(this); }
    CComVariant(const wchar_t* text) {
        ::VariantInit(this);
        vt = VT_BSTR;
        // Null text becomes an empty string here, whereas CComBSTR keeps null as null.
        bstrVal = ::SysAllocString(text ? text : L"");
    }
    CComVariant(int value) { ::VariantInit(this); vt = VT_I4; lVal = value; }
    CComVariant(LONGLONG value) { ::VariantInit(this); vt = VT_I8; llVal = value; }
    // VariantCopy clears its destination first, so that must be initialised or random bytes would
    // be freed as a value.
    CComVariant(const VARIANT& other) { ::VariantInit(this); ::VariantCopy(this, const_cast<VARIANT*>(&other)); }
    CComVariant(const CComVariant& other) : tagVARIANT() {
        ::VariantInit(this);
        ::VariantCopy(this, const_cast<CComVariant*>(&other));
    }
    ~CComVariant() { ::VariantClear(this); }

    CComVariant& operator=(const CComVariant& other) {
        if (this != &other) ::VariantCopy(this, const_cast<CComVariant*>(&other));
        return *this;
    }

    HRESULT Clear() { return ::VariantClear(this); }
    // Copies this value into a caller's VARIANT (which must be initialised).
    HRESULT CopyTo(VARIANT* out) const { return out ? ::VariantCopy(out, const_cast<CComVariant*>(this)) : E_POINTER; }
};

}  // namespace ATL

using ATL::CComBSTR;
using ATL::CComPtr;
using ATL::CComVariant;
