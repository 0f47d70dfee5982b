// MD5 digests of files, read in chunks with progress reports.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "md5_context.h"

// Receives the progress of DMD5::DigestFile on the digesting thread.
class ICheckMD5Notify {
public:
    virtual void OnMD5Progress(ULONGLONG total, ULONGLONG done) = 0;
    // How many progress calls are wanted over the whole file; 0 means 50.
    virtual DWORD GetProgressSteps() { return 50; }
    // Asked before each chunk of a whole-file digest: TRUE gives the digest
    // up (DigestFile then answers null), so that a multi-gigabyte check can
    // be stopped.
    virtual BOOL IsDigestCancelled() { return FALSE; }

protected:
    ~ICheckMD5Notify() {}
};

// Sees the bytes of a first-bytes digest before they are digested.
typedef void (*DMD5ChunkHook)(BYTE* data, DWORD length);

class DMD5 {
public:
    enum { kDigestSize = 16, kChunkSize = 5120, kDefaultSteps = 50 };

    DMD5() {}
    virtual ~DMD5() {}
    DMD5(const DMD5&) = delete;
    DMD5& operator=(const DMD5&) = delete;

    // length 0 digests the whole file, any other length its first length
    // bytes. The result points at the 16 digest bytes, valid until the next
    // call or the object's end; null when the file cannot be opened.
    const BYTE* DigestFile(const wchar_t* path, DWORD length, DMD5ChunkHook hook, ICheckMD5Notify* notify);

    // The digest against 32 hexadecimal digits, either case; nothing else may
    // stand in the text.
    static BOOL IsMd5DigestMatch(const BYTE* digest, const wchar_t* expected);

private:
    BOOL DigestWhole(FILE* file, ICheckMD5Notify* notify, DWORD steps);
    BOOL DigestFirstBytes(FILE* file, DWORD length, DMD5ChunkHook hook, ICheckMD5Notify* notify);

    BYTE m_result[kDigestSize];
    std::unique_ptr<DMD5Context> m_context;
    std::vector<BYTE> m_readBuffer;
};
