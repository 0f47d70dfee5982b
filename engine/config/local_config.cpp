/*
 * Reads the scrambled local configuration and fills in the URL template it may carry. Reading
 * checks size and tag before it allocates, then unscrambles the payload in place. Checking a
 * template and filling it run the same code, so the two cannot disagree.
 */
#include "config/local_config.h"

#include <cstring>

#include "config/scoped_file.h"
#include "config_settings.h"

namespace {

const DWORD kTmpTag = 0x706D742E;  // ".tmp" read as a little-endian word
const DWORD kTagSize = 4;

BOOL ReadExactly(HANDLE file, void* buffer, DWORD count) {
    DWORD done = 0;
    // ReadFile also succeeds at the end of the file with fewer bytes, so the count is compared
    // too.
    return ReadFile(file, buffer, count, &done, nullptr) && done == count;
}

// The time conversions a template may carry, longest first.
const wchar_t* const kTimeConversions[] = {L"%I64d", L"%I64u", L"%I64i", L"%lld", L"%llu", L"%lli"};

// Length of the time conversion at text, or 0.
int TimeConversionAt(const wchar_t* text) {
    for (const wchar_t* conversion : kTimeConversions) {
        const size_t length = wcslen(conversion);
        if (wcsncmp(text, conversion, length) == 0) return static_cast<int>(length);
    }
    return 0;
}

}  // namespace

BOOL HasTmpTag(const BYTE* bytes, DWORD count) {
    if (!bytes || count < kTagSize) return FALSE;
    DWORD word = 0;
    memcpy(&word, bytes, kTagSize);
    return word == kTmpTag;
}

HRESULT UnscrambleBytes(BYTE* buffer, DWORD length) {
    if (!buffer || length == 0) return E_FAIL;
    const BYTE key = BRENVOX_LOCAL_CONFIG_SCRAMBLE_BYTE;
    // Repeats the key byte in all four places, as 0x12 would give 0x12121212, so that whole words
    // can be combined at once.
    const DWORD wordKey = key * 0x01010101u;
    const DWORD words = length / 4;
    for (DWORD i = 0; i < words; ++i) {
        DWORD word;
        memcpy(&word, buffer + i * 4, 4);
        word ^= wordKey;
        memcpy(buffer + i * 4, &word, 4);
    }
    // The bytes after the last whole word: for a length of 10, two words cover 0 to 7 and this
    // loop does 8 and 9.
    for (DWORD i = words * 4; i < length; ++i) buffer[i] ^= key;
    return S_OK;
}

BYTE* ReadScrambledConfigFile(const wchar_t* path, DWORD* length) {
    if (length) *length = 0;
    if (!path || !*path) return nullptr;
    ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file.IsOpen()) return nullptr;
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file.Get(), &sizeHigh);
    // A file of exactly four bytes is refused as well, so the payload below is at least one byte
    // long.
    if (size == INVALID_FILE_SIZE || sizeHigh != 0 || size <= kTagSize) return nullptr;

    BYTE tag[kTagSize];
    if (!ReadExactly(file.Get(), tag, kTagSize) || !HasTmpTag(tag, kTagSize)) return nullptr;

    const DWORD payload = size - kTagSize;
    // The extra zeroed byte ends the text with a NUL; the reported length leaves it out.
    BYTE* block = static_cast<BYTE*>(LocalAlloc(LMEM_ZEROINIT, payload + 1));
    if (!block) return nullptr;
    // A payload that cannot be read whole is as unreadable as a missing one.
    if (SetFilePointer(file.Get(), kTagSize, nullptr, FILE_BEGIN) != kTagSize ||
        !ReadExactly(file.Get(), block, payload) || FAILED(UnscrambleBytes(block, payload))) {
        LocalFree(block);
        return nullptr;
    }
    if (length) *length = payload;
    return block;
}

BOOL IsValidConfigUrlTemplate(const wchar_t* urlTemplate) {
    CStringW ignored;
    return FillConfigUrlTemplate(urlTemplate, 0, ignored);
}

BOOL FillConfigUrlTemplate(const wchar_t* urlTemplate, LONGLONG time, CStringW& url) {
    url.Empty();
    if (!urlTemplate || !*urlTemplate) return FALSE;
    CStringW timeText;
    timeText.Format(L"%I64d", time);
    CStringW filled;
    int timeConversions = 0;
    for (const wchar_t* p = urlTemplate; *p;) {
        if (*p != L'%') {
            filled += *p++;
            continue;
        }
        if (p[1] == L'%') {
            filled += L'%';
            p += 2;
            continue;
        }
        const int length = TimeConversionAt(p);
        // A lone '%' at the end also stops here, while a template without a time conversion
        // passes. With time 5, "a%%b=%I64d" becomes "a%b=5".
        if (length == 0 || ++timeConversions > 1) return FALSE;
        filled += timeText;
        p += length;
    }
    url = filled;
    return TRUE;
}
