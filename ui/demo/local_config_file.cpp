/*
 * Reads a whole file into memory and puts a resource source in front of the module's own: INI 108
 * is then answered with the file's bytes, other requests still by ReadModuleResource.
 */
#include "local_config_file.h"

#include <vector>

#include "config/embedded_resources.h"

namespace {

const UINT kLocalConfigId = 108;

class LocalConfigFile : public IEmbeddedResources {
public:
    BOOL Read(const wchar_t* type, UINT id, std::vector<BYTE>& bytes) override {
        if (lstrcmpiW(type, L"INI") == 0 && id == kLocalConfigId) {
            bytes = m_bytes;
            return TRUE;
        }
        return ReadModuleResource(NULL, type, id, bytes);
    }

    std::vector<BYTE> m_bytes;
};

LocalConfigFile g_file;

}  // namespace

BOOL InstallLocalConfigFile(const wchar_t* path, CString& error) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        error.Format(L"cannot be opened (error %lu)", GetLastError());
        return FALSE;
    }
    std::vector<BYTE> bytes;
    BYTE buffer[4096];
    DWORD read = 0;
    BOOL ok;
    // ReadFile reports the end of a file as success with zero bytes, so ok is still TRUE after a
    // complete read and FALSE only on an error.
    while ((ok = ReadFile(file, buffer, sizeof(buffer), &read, NULL)) && read > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    // Taken before CloseHandle, which can overwrite the last error.
    const DWORD readError = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (!ok) {
        error.Format(L"cannot be read (error %lu)", readError);
        return FALSE;
    }
    if (bytes.empty()) {
        error = L"is empty";
        return FALSE;
    }
    g_file.m_bytes = bytes;
    SetEmbeddedResources(&g_file);
    return TRUE;
}
