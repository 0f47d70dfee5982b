// One open registry key, closed by the destructor.
#pragma once

#include <windows.h>

#include "cstring.h"

class CRegistryKey {
public:
    CRegistryKey() : m_key(nullptr) {}
    ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // openExisting: open only a key that exists; otherwise create it when
    // missing (non-volatile, all access).
    BOOL Open(HKEY root, const wchar_t* subKey, BOOL openExisting);
    // Reads a REG_SZ or REG_EXPAND_SZ value (references left unexpanded).
    // Any other type or a missing value: FALSE, and value is left as it was.
    BOOL QueryString(const wchar_t* name, CStringW& value);
    // Reads a REG_DWORD value; FALSE for any other type or a missing value.
    BOOL QueryDword(const wchar_t* name, DWORD& value);
    BOOL SetDword(const wchar_t* name, DWORD value);
    void Close();

    HKEY GetHandle() const { return m_key; }

private:
    HKEY m_key;
};
