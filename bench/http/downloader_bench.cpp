// One download with DCurlDownloader, as the program's callers make it.
//   bench_http_downloader.exe <url> <local path>
#include <windows.h>

#include <cstdio>

#include "bench_measure.h"
#include "download/curl_downloader.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: bench_http_downloader.exe <url> <local path>\n");
        return 2;
    }
    DCurlDownloader downloader;
    int transferCode = 0;
    const double started = httpbench::Now();
    const int result = downloader.Download(argv[1], argv[2], transferCode, nullptr);
    const double seconds = httpbench::Now() - started;
    httpbench::PrintResult("downloader", seconds, argv[2], result);
    return result == 0 ? 0 : 1;
}
