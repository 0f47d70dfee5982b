// Throughput of DMD5::DigestFile against OpenSSL's MD5 over the same file,
// read the same way (stdio, the same buffer and chunk size), in one run.
//   bench_md5.exe [size in MiB, default 1024] [file, default D:\bench\md5_bench.bin]
// Prints both rates, their ratio (ours / OpenSSL) and the peak memory.
#include <windows.h>
#include <psapi.h>

#include <openssl/md5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "3rdparty/dmd5.h"

namespace {

const size_t kStdioBuffer = 256 * 1024;  // as DMD5 reads

// Seconds on the performance counter. The frequency is fetched on the first call and kept, zero
// meaning not fetched yet; the start point is arbitrary, so only the difference of two calls means
// anything.
double Now() {
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The highest working set the process has had so far. It never falls, so a later reading includes
// every earlier peak.
SIZE_T PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

// Keeps a file that already has exactly the wanted size, without looking at its content; otherwise
// writes it anew in blocks of 1 MiB.
bool MakeFile(const wchar_t* path, ULONGLONG size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
        ((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) == size)
        return true;
    FILE* file = _wfopen(path, L"wb");
    if (!file) return false;
    std::vector<unsigned char> block(1 << 20);
    // A fixed seed gives the same bytes for the same size on every run. The unsigned state wraps
    // at 32 bits, and its top byte is taken because the low bits of such a generator repeat
    // quickly.
    unsigned int state = 12345;
    for (ULONGLONG written = 0; written < size;) {
        for (size_t i = 0; i < block.size(); ++i) {
            state = state * 1103515245u + 12345u;
            block[i] = static_cast<unsigned char>(state >> 24);
        }
        // Cuts the last block to what is left: a size of 1.5 blocks would be written as one whole
        // block and one half.
        const size_t n = static_cast<size_t>(size - written < block.size() ? size - written : block.size());
        if (fwrite(&block[0], 1, n, file) != n) {
            fclose(file);
            return false;
        }
        written += n;
    }
    fclose(file);
    return true;
}

class CountingNotify : public ICheckMD5Notify {
public:
    void OnMD5Progress(ULONGLONG, ULONGLONG) override { ++calls; }
    int calls = 0;
};

bool OpensslDigest(const wchar_t* path, unsigned char digest[MD5_DIGEST_LENGTH]) {
    FILE* file = _wfopen(path, L"rb");
    if (!file) return false;
    // Must come before the first read; with a null buffer the library allocates its own.
    setvbuf(file, nullptr, _IOFBF, kStdioBuffer);
    std::vector<unsigned char> chunk(DMD5::kChunkSize);
    MD5_CTX context;
    MD5_Init(&context);
    size_t read;
    while ((read = fread(&chunk[0], 1, chunk.size(), file)) > 0) MD5_Update(&context, &chunk[0], read);
    fclose(file);
    MD5_Final(digest, &context);
    return true;
}

void PrintDigest(const char* label, const unsigned char* digest) {
    printf("%-8s ", label);
    for (int i = 0; i < 16; ++i) printf("%02x", digest[i]);
    printf("\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const ULONGLONG mib = argc > 1 ? _wtoi64(argv[1]) : 1024;
    CreateDirectoryW(L"D:\\bench", nullptr);
    const wchar_t* path = argc > 2 ? argv[2] : L"D:\\bench\\md5_bench.bin";
    // Mebibytes to bytes: 1024 becomes 1073741824. An argument that is not a number reads as 0 and
    // is refused below.
    const ULONGLONG size = mib << 20;
    if (!size || !MakeFile(path, size)) {
        fprintf(stderr, "cannot make the test file\n");
        return 1;
    }
    // Taken after MakeFile, so the memory used for writing the file is already in the first
    // figure.
    const SIZE_T peakBefore = PeakWorkingSet();

    // Each side runs three times, alternating, so both see a warm file cache;
    // the best run of each counts.
    double ours = 1e30, theirs = 1e30;
    unsigned char ourDigest[16] = {}, theirDigest[16] = {};
    int progressCalls = 0;
    for (int round = 0; round < 3; ++round) {
        DMD5 md5;
        CountingNotify notify;
        // The object and its notify are built before the clock starts; opening and reading the
        // file are timed on both sides.
        double start = Now();
        const BYTE* digest = md5.DigestFile(path, 0, nullptr, &notify);
        const double elapsed = Now() - start;
        if (!digest) {
            fprintf(stderr, "DigestFile failed\n");
            return 1;
        }
        // Copied within the round, because md5 is destroyed at its end.
        memcpy(ourDigest, digest, 16);
        progressCalls = notify.calls;
        if (elapsed < ours) ours = elapsed;

        start = Now();
        if (!OpensslDigest(path, theirDigest)) {
            fprintf(stderr, "cannot read the test file\n");
            return 1;
        }
        const double opensslElapsed = Now() - start;
        if (opensslElapsed < theirs) theirs = opensslElapsed;
    }
    const double megabytes = static_cast<double>(size) / (1 << 20);
    printf("file     %ls, %llu MiB\n", path, static_cast<unsigned long long>(mib));
    PrintDigest("DMD5", ourDigest);
    PrintDigest("OpenSSL", theirDigest);
    printf("DMD5     %.1f MiB/s (%d progress calls)\n", megabytes / ours, progressCalls);
    printf("OpenSSL  %.1f MiB/s\n", megabytes / theirs);
    // Throughput is the inverse of time, hence theirs over ours: with 2.0 s for DMD5 and 1.5 s for
    // OpenSSL the ratio is 0.750.
    printf("ratio    %.3f (DMD5 / OpenSSL throughput)\n", theirs / ours);
    printf("memory   peak working set %.1f MiB before, %.1f MiB after\n", peakBefore / 1048576.0,
           PeakWorkingSet() / 1048576.0);
    // Compares the digests of the last round, after the figures are printed; exit code 2 sets a
    // mismatch apart from the failures that return 1.
    if (memcmp(ourDigest, theirDigest, 16) != 0) {
        fprintf(stderr, "digests differ\n");
        return 2;
    }
    return 0;
}
