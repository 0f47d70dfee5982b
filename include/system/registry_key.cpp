/*
 * Wraps one open registry key and reads or writes typed values through it. Open comes first: the
 * query and set methods answer FALSE while m_key is null, and Open closes any earlier key before
 * it tries the new one.
 */
#include "registry_key.h"

#include <vector>

BOOL CRegistryKey::Open(HKEY root, const wchar_t* subKey, BOOL openExisting) {
    Close();
    LONG status;
    if (openExisting) {
        status = RegOpenKeyW(root, subKey, &m_key);
    } else {
        status = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &m_key, nullptr);
    }
    if (status != ERROR_SUCCESS) {
        m_key = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CRegistryKey::QueryString(const wchar_t* name, CStringW& value) {
    if (!m_key) return FALSE;
    DWORD type = 0, size = 0;
    // The first query asks only for type and size, the second fetches the data. The value may
    // change in between, so the type is checked again and data that has outgrown the buffer makes
    // the call fail.
    if (RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return FALSE;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return FALSE;

    // Room for the data in whole units plus one, so the text ends even when
    // the stored data carries no terminator (or an odd last byte).
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, 0);
    DWORD read = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &read) !=
        ERROR_SUCCESS)
        return FALSE;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return FALSE;
    const size_t units = read / sizeof(wchar_t);
    // Four bytes holding "ab" without a terminator get a buffer of three units, and the zero goes
    // into buffer[2].
    buffer[units < buffer.size() ? units : buffer.size() - 1] = 0;
    value = &buffer[0];
    return TRUE;
}

BOOL CRegistryKey::QueryDword(const wchar_t* name, DWORD& value) {
    if (!m_key) return FALSE;
    DWORD type = 0, data = 0, size = sizeof(data);
    if (RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
        return FALSE;
    // The data lands in a local first, so the caller's value stays untouched unless type and size
    // are both right.
    if (type != REG_DWORD || size != sizeof(data)) return FALSE;
    value = data;
    return TRUE;
}

BOOL CRegistryKey::SetDword(const wchar_t* name, DWORD value) {
    if (!m_key) return FALSE;
    return RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}

void CRegistryKey::Close() {
    if (m_key) {
        RegCloseKey(m_key);
        m_key = nullptr;
    }
}
