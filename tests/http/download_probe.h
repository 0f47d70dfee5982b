// A download run against a real server, with a callback that records what
// the downloader reported and can be told to stop or to block.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "cstring.h"
#include "download/curl_downloader.h"

namespace httptest {

// The transfer code a download must leave alone when it ends before any
// body request.
const int kUntouchedTransferCode = -12345;

class RecordingCallback : public IDownloadCallback {
public:
    // Called with every progress report; its answer is the downloader's.
    std::function<HRESULT(LONGLONG total, LONGLONG done, double speed)> onProgress;
    HRESULT sectionAnswer = 0;

    int progressCalls = 0;
    int sectionCalls = 0;
    LONGLONG firstTotal = -1;
    bool totalChanged = false;
    LONGLONG lastDone = 0;
    bool doneWentBack = false;
    double maxSpeed = 0;
    bool targetSeenEarly = false;  // the final name existed before the end
    CStringW watchedTarget;

    HRESULT OnDownloadProgress(LONGLONG total, LONGLONG done, double speed) override;
    HRESULT OnSectionDownloadFinish() override;
};

struct Outcome {
    int result;
    int transferCode;
};

Outcome Fetch(const CStringW& url, const CStringW& target, IDownloadCallback* callback = nullptr);

// The file holds exactly the served file's bytes (by the host's digest).
bool MatchesManifest(const CStringW& path, const std::string& name);
// Neither the target nor its working file is left behind.
bool NothingLeftAt(const CStringW& path);

// Stops the test when tools/services.sh did not start the servers.
#define REQUIRE_HTTP_PEERS()                                                                   \
    do {                                                                                        \
        if (!httptest::NginxPort() || !httptest::TestServerPort())                              \
            FAIL() << "BRENVOX_NGINX_PORT / BRENVOX_HTTP_PORT are not set: run the tests "      \
                      "through tools/test.sh, which starts tools/services.sh";                 \
    } while (0)

}  // namespace httptest
