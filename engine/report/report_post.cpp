#include "report/report_post.h"

#include <curl/curl.h>

namespace velmarch {

namespace {

// Only the web's own schemes: the address comes from the downloaded
// catalogue and must not reach files or other protocols.
const char kAllowedProtocols[] = "http,https";
const long kTimeLimitSeconds = 10;

size_t AppendReplyBlock(char* data, size_t size, size_t count, void* user) {
    std::string* received = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (received->size() + bytes > kMaxReportReplyBytes) return 0;
    received->append(data, bytes);
    return bytes;
}

class HeaderList {
public:
    HeaderList() : m_list(nullptr) {}
    ~HeaderList() { curl_slist_free_all(m_list); }
    void Add(const char* line) {
        curl_slist* grown = curl_slist_append(m_list, line);
        if (grown) m_list = grown;
    }
    curl_slist* Get() const { return m_list; }

private:
    curl_slist* m_list;
};

}  // namespace

int PostReportData(const char* url, const char* body, size_t length, std::string& reply) {
    CURL* h = curl_easy_init();
    if (!h) return 2;
    HeaderList headers;
    headers.Add("Content-Type: application/x-www-form-urlencoded");
    headers.Add("User-Agent: Mozilla/4.0");
    headers.Add("Accept: */*");
    std::string received;

    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, url ? url : "");
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_POST, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_POSTFIELDS, body ? body : "");
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? length : 0));
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.Get());
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_TIMEOUT, kTimeLimitSeconds);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kTimeLimitSeconds);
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
            result = static_cast<int>(status);
        }
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curl_easy_cleanup(h);
    return result;
}

}  // namespace velmarch
