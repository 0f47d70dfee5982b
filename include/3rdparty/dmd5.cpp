/*
 * Computes the MD5 digest of a file, whole or just its first bytes, and compares a digest with its
 * hexadecimal text. DigestFile opens the file and hands it to one of two readers; both feed the
 * same context, which is then closed into the 16 result bytes. Context, read buffer and result
 * belong to the object, so one object can run only one digest at a time.
 */
#include "dmd5.h"

#include <cstdio>
#include <cwchar>
#include <new>

namespace {

// stdio's own buffer for the digested file. The digest still takes the file
// in chunks of kChunkSize (progress is counted per chunk), but the disk is
// read in fewer, larger requests.
const size_t kStdioBuffer = 256 * 1024;

class FileCloser {
public:
    explicit FileCloser(FILE* file) : m_file(file) {}
    ~FileCloser() {
        if (m_file) fclose(m_file);
    }

private:
    FILE* m_file;
};

}  // namespace

const BYTE* DMD5::DigestFile(const wchar_t* path, DWORD length, DMD5ChunkHook hook, ICheckMD5Notify* notify) {
    if (!m_context) {
        m_context.reset(new (std::nothrow) DMD5Context);
        if (!m_context) return nullptr;
    }
    if (!path) return nullptr;
    FILE* file = _wfopen(path, L"rb");
    if (!file) return nullptr;
    FileCloser closer(file);

    DWORD steps = notify ? notify->GetProgressSteps() : 0;
    if (steps == 0) steps = kDefaultSteps;

    const BOOL ok = length == 0 ? DigestWhole(file, notify, steps) : DigestFirstBytes(file, length, hook, notify);
    if (!ok) {
        // A reader that gave up may already have fed bytes to the context, which outlives this
        // call; without a fresh start they would leak into the next file's digest.
        m_context->Init();
        return nullptr;
    }
    m_context->Final(m_result);
    return m_result;
}

BOOL DMD5::DigestWhole(FILE* file, ICheckMD5Notify* notify, DWORD steps) {
    if (_fseeki64(file, 0, SEEK_END) != 0) return FALSE;
    const __int64 size = _ftelli64(file);
    if (size < 0 || _fseeki64(file, 0, SEEK_SET) != 0) return FALSE;
    setvbuf(file, nullptr, _IOFBF, kStdioBuffer);

    const ULONGLONG total = static_cast<ULONGLONG>(size);
    // For 1,000,000 bytes and 50 steps this is 20,000, so a report follows every fourth chunk
    // (20,480 bytes). A file with fewer bytes than steps gives 0, and then each chunk reports.
    const ULONGLONG stepSize = total / steps;
    m_readBuffer.resize(kChunkSize);
    ULONGLONG done = 0, sinceReport = 0;
    for (;;) {
        if (notify && notify->IsDigestCancelled()) return FALSE;
        const size_t read = fread(&m_readBuffer[0], 1, kChunkSize, file);
        if (read == 0) break;
        m_context->Update(&m_readBuffer[0], read);
        done += read;
        sinceReport += read;
        if (notify && (sinceReport >= stepSize || done == total)) {
            notify->OnMD5Progress(total, done);
            sinceReport = 0;
        }
    }
    return TRUE;
}

BOOL DMD5::DigestFirstBytes(FILE* file, DWORD length, DMD5ChunkHook hook, ICheckMD5Notify* notify) {
    // length + 1 zeroed bytes; a length whose buffer cannot be sized is
    // refused rather than wrapped round.
    if (static_cast<size_t>(length) + 1 == 0) return FALSE;
    m_readBuffer.assign(static_cast<size_t>(length) + 1, 0);
    // A file shorter than length is digested as far as it goes.
    const size_t read = fread(&m_readBuffer[0], 1, length, file);
    if (read > 0) {
        // The hook gets the buffer itself, so bytes it changes are digested as changed.
        if (hook) hook(&m_readBuffer[0], static_cast<DWORD>(read));
        m_context->Update(&m_readBuffer[0], read);
        if (notify) notify->OnMD5Progress(length, read);
    }
    return TRUE;
}

BOOL DMD5::IsMd5DigestMatch(const BYTE* digest, const wchar_t* expected) {
    if (!digest || !expected || !*expected) return FALSE;
    wchar_t text[kDigestSize * 2 + 1];
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    for (int i = 0; i < kDigestSize; ++i) {
        // High half first: the byte 0x3F becomes "3F".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    text[kDigestSize * 2] = 0;
    return _wcsicmp(text, expected) == 0;
}
