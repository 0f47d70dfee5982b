/*
 * Makes one blocking POST with a fresh set of options and collects the answer in memory. Options
 * are set in a chain in which the first failure skips the remaining steps, including the transfer.
 * The reply gathers in a local string and reaches the caller only after the status has been looked
 * at.
 */
#include "report/report_post.h"

#include "download/curl_handles.h"

namespace velmarch {

namespace {

long g_timeLimitSeconds = 10;

// Returning fewer bytes than were delivered makes libcurl abort the transfer. A reply of exactly
// the limit is still accepted.
size_t AppendReplyBlock(char* data, size_t size, size_t count, void* user) {
    std::string* received = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (received->size() + bytes > kMaxReportReplyBytes) return 0;
    received->append(data, bytes);
    return bytes;
}

}  // namespace

// Zero would not mean "at once" to libcurl but would lift the limit on the transfer, so the least
// value is 1. Set it before VLReportSender::Start, which works out its waiting bound from it once.
void SetReportTimeLimit(long seconds) { g_timeLimitSeconds = seconds > 0 ? seconds : 1; }

long GetReportTimeLimit() { return g_timeLimitSeconds; }

int PostReportData(const char* url, const char* body, size_t length, std::string& reply) {
    CurlEasyHandle easy;
    CURL* h = easy.Get();
    if (!h) return CURLE_FAILED_INIT;
    CurlHeaderList headers;
    if (!headers.Add("Content-Type: application/x-www-form-urlencoded") || !headers.Add("User-Agent: Mozilla/4.0") ||
        !headers.Add("Accept: */*"))
        return CURLE_OUT_OF_MEMORY;
    std::string received;

    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, url ? url : "");
    if (rc == CURLE_OK) rc = RestrictToWebProtocols(h);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the bytes, so the caller's body must stay alive
    // until the transfer ends.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_POSTFIELDS, body ? body : "");
    // The explicit size stops libcurl from measuring the body with strlen; a null body is sent as
    // 0 bytes.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? length : 0));
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.Get());
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_TIMEOUT, g_timeLimitSeconds);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, g_timeLimitSeconds);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendReplyBlock);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    if (rc == CURLE_OK) rc = curl_easy_perform(h);

    int result = static_cast<int>(rc);
    if (rc == CURLE_OK) {
        long status = 0;
        const CURLcode query = curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (query != CURLE_OK || status == 200) {
            reply.swap(received);
            result = static_cast<int>(query);
        } else {
            // An answer such as 404 becomes the result itself, and the caller's reply string stays
            // as it was.
            result = static_cast<int>(status);
        }
    }
    // The list must not outlive this call while the handle still points at it.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    return result;
}

}  // namespace velmarch
