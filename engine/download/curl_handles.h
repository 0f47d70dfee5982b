// Owners of the libcurl objects a request holds, so that every path out of
// a request frees them, and the protocols every request of the program may
// speak.
#pragma once

#include <curl/curl.h>

// Addresses come from the downloaded catalogue, which is outside input: a
// file:// or ftp:// address must never make the program read something
// local or talk another protocol, also not through a redirect.
constexpr char kWebProtocols[] = "http,https";

// Limits a request, and the redirects it follows, to kWebProtocols.
inline CURLcode RestrictToWebProtocols(CURL* easy) {
    CURLcode rc = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kWebProtocols);
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
    return rc;
}

class CurlHeaderList {
public:
    CurlHeaderList() : m_list(nullptr) {}
    ~CurlHeaderList() { if (m_list) curl_slist_free_all(m_list); }
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;

    bool Add(const char* line) {
        curl_slist* grown = curl_slist_append(m_list, line);
        if (!grown) return false;
        m_list = grown;
        return true;
    }
    curl_slist* Get() const { return m_list; }

private:
    curl_slist* m_list;
};

class CurlEasyHandle {
public:
    CurlEasyHandle() : m_easy(curl_easy_init()) {}
    ~CurlEasyHandle() { if (m_easy) curl_easy_cleanup(m_easy); }
    CurlEasyHandle(const CurlEasyHandle&) = delete;
    CurlEasyHandle& operator=(const CurlEasyHandle&) = delete;
    CURL* Get() const { return m_easy; }

private:
    CURL* m_easy;
};
