/*
 * Runs one download and keeps what it reported. Fetch gives a new downloader the caller's
 * callback; each report updates the RecordingCallback before the test's own handler is asked for
 * the answer. Nothing resets the counters, so every download needs its own callback object.
 */
#include "download_probe.h"

#include "http_peers.h"

namespace httptest {

HRESULT RecordingCallback::OnDownloadProgress(LONGLONG total, LONGLONG done, double speed) {
    ++progressCalls;
    if (firstTotal < 0) firstTotal = total;
    if (total != firstTotal) totalChanged = true;
    if (done < lastDone) doneWentBack = true;
    lastDone = done;
    if (speed > maxSpeed) maxSpeed = speed;
    if (!watchedTarget.IsEmpty() && FileExists(watchedTarget)) targetSeenEarly = true;
    return onProgress ? onProgress(total, done, speed) : 0;
}

HRESULT RecordingCallback::OnSectionDownloadFinish() {
    ++sectionCalls;
    return sectionAnswer;
}

Outcome Fetch(const CStringW& url, const CStringW& target, IDownloadCallback* callback) {
    DCurlDownloader downloader;
    Outcome outcome = {0, kUntouchedTransferCode};
    outcome.result = downloader.Download(url, target, outcome.transferCode, callback);
    return outcome;
}

bool MatchesManifest(const CStringW& path, const std::string& name) {
    static const std::map<std::string, std::string> manifest = ReadManifest();
    std::map<std::string, std::string>::const_iterator known = manifest.find(name);
    // A name the manifest lacks fails here, and an unreadable file's empty digest equals no listed
    // one.
    return known != manifest.end() && FileMd5(path) == known->second;
}

bool NothingLeftAt(const CStringW& path) {
    return !FileExists(path) && !FileExists(DCurlDownloader::WorkPathFor(path));
}

}  // namespace httptest
