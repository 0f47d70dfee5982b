// The local configuration file (localConfig.dat): the tag ".tmp" followed by
// an ANSI INI text scrambled by exclusive-or with one byte of the program's
// settings. Its section "svrConfig" names, under "url", where the server
// configuration is fetched from.
#pragma once

#include <windows.h>

#include "cstring.h"

// TRUE when the first four bytes, read as a little-endian word, are ".tmp".
BOOL HasTmpTag(const BYTE* bytes, DWORD count);

// Scrambles or unscrambles in place (the same operation both ways).
// E_FAIL for a null buffer or a length of 0.
HRESULT UnscrambleBytes(BYTE* buffer, DWORD length);

// The unscrambled payload in a zero-filled LocalAlloc block with room for a
// terminating NUL, and its length; the caller frees it with LocalFree. Null
// when the file cannot be opened or read, is empty, carries no ".tmp" tag
// or has nothing after it.
BYTE* ReadScrambledConfigFile(const wchar_t* path, DWORD* length);

// The server configuration's URL template holds one conversion that takes
// the current time as a 64-bit count of seconds ("%I64d"; "%lld", "%I64u"
// and "%llu" read the same) and "%%" for a literal '%'. It is filled by
// replacing, never handed to printf. FALSE for any other conversion, or for
// more than one time conversion.
BOOL IsValidConfigUrlTemplate(const wchar_t* urlTemplate);
BOOL FillConfigUrlTemplate(const wchar_t* urlTemplate, LONGLONG time, CStringW& url);
