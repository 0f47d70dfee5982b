/*
 * Checks addresses and names purely as text, touching neither network nor disk. FileNameFromUrl
 * first asks IsWebUrl, then cuts out the last path segment and passes it to IsPlainFileName. The
 * reason text is written only on a refusal, so after TRUE it still holds what the caller had in
 * it.
 */
#include "download/download_url.h"

#include <wchar.h>

namespace velmarch {

namespace {

const wchar_t* SkipScheme(const wchar_t* url) {
    static const wchar_t* const kSchemes[] = {L"http://", L"https://"};
    for (const wchar_t* scheme : kSchemes) {
        const size_t length = wcslen(scheme);
        if (_wcsnicmp(url, scheme, length) == 0) return url + length;
    }
    return nullptr;
}

BOOL IsDeviceName(const CString& name) {
    // Windows opens the device for the bare name and for the name with any
    // extension, and ignores blanks before the dot.
    CString base = name;
    // The first dot counts, not the last: "nul .tar.gz" is cut to "nul ", trimmed to "nul" and
    // recognised.
    const int dot = base.Find(L'.');
    if (dot >= 0) base = base.Left(dot);
    base.TrimRight(L' ');
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (base.CompareNoCase(device) == 0) return TRUE;
    // "com1.txt" is caught by its base "com1"; "COM0" fails the digit range and "COM10" the
    // length, so both pass as ordinary names.
    if (base.GetLength() == 4 && base[3] >= L'1' && base[3] <= L'9') {
        const CString stem = base.Left(3);
        if (stem.CompareNoCase(L"COM") == 0 || stem.CompareNoCase(L"LPT") == 0) return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL IsWebUrl(const wchar_t* url) {
    if (!url) return FALSE;
    const wchar_t* host = SkipScheme(url);
    return host && *host && *host != L'/' && *host != L'?' && *host != L'#';
}

BOOL IsPlainFileName(const CString& name, CString& why) {
    if (name.IsEmpty()) {
        why = L"the name is empty";
        return FALSE;
    }
    if (name == L"." || name == L"..") {
        why = L"the name is a folder reference";
        return FALSE;
    }
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (c < 32) {
            why = L"the name holds a control character";
            return FALSE;
        }
        if (c == L'\\' || c == L'/') {
            why = L"the name holds a path separator";
            return FALSE;
        }
        if (c == L':') {
            why = L"the name holds ':' (a drive or a stream)";
            return FALSE;
        }
        // wcschr also matches the terminating zero, but a zero inside the name has already been
        // refused as a control character.
        if (wcschr(L"*?\"<>|", c)) {
            why.Format(L"the name holds '%c'", c);
            return FALSE;
        }
    }
    const wchar_t last = name[name.GetLength() - 1];
    if (last == L'.' || last == L' ') {
        why = L"the name ends in a dot or a blank";
        return FALSE;
    }
    if (IsDeviceName(name)) {
        why = L"the name is a device";
        return FALSE;
    }
    return TRUE;
}

BOOL FileNameFromUrl(const wchar_t* url, CString& name, CString& why) {
    name.Empty();
    if (!IsWebUrl(url)) {
        why = L"not an http or https address";
        return FALSE;
    }
    CString rest(SkipScheme(url));
    const int end = rest.FindOneOf(L"?#");
    if (end >= 0) rest = rest.Left(end);
    const int pathStart = rest.Find(L'/');
    // Without a slash only the host is left, which must not become a file name. TRUE with an empty
    // name tells the caller to find one elsewhere.
    if (pathStart < 0) return TRUE;
    const CString path = rest.Mid(pathStart);
    const CString segment = path.Mid(path.ReverseFind(L'/') + 1);
    if (segment.IsEmpty()) return TRUE;
    if (!IsPlainFileName(segment, why)) return FALSE;
    name = segment;
    return TRUE;
}

}  // namespace velmarch
