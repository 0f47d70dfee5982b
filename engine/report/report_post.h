// One HTTP POST of a statistics record with libcurl, answering the reply.
#pragma once

#include <windows.h>

#include <string>

namespace velmarch {

// Posts the bytes as a form body. 0 with the reply bytes when the server
// answered 200; libcurl's code when the request could not be made (2 when
// no handle could be made); the HTTP status for any other answer (no reply
// handed out then). A reply larger than kMaxReportReplyBytes ends the
// transfer with libcurl's write error.
int PostReportData(const char* url, const char* body, size_t length, std::string& reply);

enum { kMaxReportReplyBytes = 1024 * 1024 };

// The time limit of each post, for the connection and for the whole
// transfer (10 s unless set). A report sent just before a restart uses a
// short one: the user is waiting for the restart.
void SetReportTimeLimit(long seconds);
long GetReportTimeLimit();

}  // namespace velmarch
