// One download, timed: through the download engine (an engine task of the
// task manager) or through DCurlDownloader, as bench/xlengine/run.sh asks.
//   bench_xlengine_download.exe engine <engine folder> <url> <path>
//   bench_xlengine_download.exe http <url> <path>
#include <windows.h>

#include <cwchar>

#include "../http/bench_measure.h"
#include "download/curl_downloader.h"
#include "download/dt_manager.h"

int wmain(int argc, wchar_t** argv) {
    if (argc == 5 && wcscmp(argv[1], L"engine") == 0) {
        CDTManager manager;
        HANDLE exitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const double start = httpbench::Now();
        manager.Setup(argv[2], nullptr);
        const int result = manager.DownloadAndWait(argv[3], argv[4], L"", exitEvent);
        const double seconds = httpbench::Now() - start;
        httpbench::PrintResult("engine", seconds, argv[4], result == 1 ? 0 : 1);
        manager.Shutdown();
        CloseHandle(exitEvent);
        return result == 1 ? 0 : 1;
    }
    if (argc == 4 && wcscmp(argv[1], L"http") == 0) {
        DCurlDownloader downloader;
        int transferCode = 0;
        const double start = httpbench::Now();
        const int code = downloader.Download(argv[2], argv[3], transferCode);
        httpbench::PrintResult("http", httpbench::Now() - start, argv[3], code);
        return code;
    }
    fwprintf(stderr, L"usage: %ls engine <folder> <url> <path> | http <url> <path>\n", argv[0]);
    return 2;
}
