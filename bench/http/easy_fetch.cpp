// The reference: what `curl -s -o <path> <url>` does, over the same libcurl
// build through the easy interface: the command-line tool's receive buffer
// (100 KiB), no progress meter, every block written to the file with fwrite.
// (The dependency build makes libcurl only, not the curl tool.)
//   bench_http_easy_fetch.exe <url> <local path>
#include <windows.h>

#include <curl/curl.h>

#include <cstdio>

#include "bench_measure.h"
#include "cstring.h"

namespace {

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: bench_http_easy_fetch.exe <url> <local path>\n");
        return 2;
    }
    const CStringA url = ATL::ToNarrow(argv[1], CP_ACP);
    const double started = httpbench::Now();
    FILE* file = _wfopen(argv[2], L"wb");
    if (!file) return 2;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    CURLcode rc = easy ? CURLE_OK : CURLE_FAILED_INIT;
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_URL, url.GetString());
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 100L * 1024L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToFile);
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    if (rc == CURLE_OK) rc = curl_easy_perform(easy);
    if (easy) curl_easy_cleanup(easy);
    fclose(file);
    const double seconds = httpbench::Now() - started;
    httpbench::PrintResult("easy_fetch", seconds, argv[2], rc);
    return rc == CURLE_OK ? 0 : 1;
}
