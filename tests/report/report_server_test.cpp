// The whole report against the project's test server: it stores every post
// and reads it back with its own implementation of the cipher
// (GET /posts/<name>/<N>.report), and it answers with replies made on the
// host (tests/report/make_replies.py).
#include <gtest/gtest.h>

#include <string>

#include "../http/http_peers.h"
#include "config/vl_config.h"
#include "report/vl_report.h"

using namespace velmarch;

namespace {

const char kDefaultSoftOperateBody[] =
    "{\"params\":{\"tabledata\":{\"clickBackup\":\"0\",\"clickDownload\":\"0\",\"clickHelp\":\"0\","
    "\"clickRecover\":\"0\",\"clickSoft\":\"0\",\"diskType\":\"\",\"id\":\"\",\"ip\":\"\",\"is360\":\"0\","
    "\"isDornwell\":\"0\",\"isQGuan\":\"0\",\"memory\":\"\",\"startUp\":\"0\",\"system\":\"\",\"version\":\"\"},"
    "\"tablename\":\"vrkm_softOperate\"}}";
const char kDefaultSysDownloadBody[] =
    "{\"params\":{\"tabledata\":{\"diskType\":\"\",\"downloadSys\":\"\",\"end\":\"0\",\"id\":\"\",\"ip\":\"\","
    "\"is360\":\"0\",\"isDornwell\":\"0\",\"isQGuan\":\"0\",\"memory\":\"\",\"rebootNow\":\"0\",\"result\":\"0\","
    "\"start\":\"0\",\"suggestSys\":\"\",\"system\":\"\",\"time\":\"\",\"version\":\"\"},"
    "\"tablename\":\"vrkm_sysDownload\"}}";

class ReportToServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
        name = httptest::UniqueName("report");
    }
    // Points the report at /report/<name>, answered with the reply file.
    void UseReply(const char* reply) {
        std::string path = "/report/" + name + "?reply=report/" + reply;
        VLConfig::GetInstance()->SetReportUrl(httptest::UrlOn(httptest::TestServerPort(), path.c_str()));
    }
    int Posts() { return httptest::RecordCount(name); }
    // What the server's own decoder makes of the n-th post.
    std::string Decoded(int n) {
        std::string body;
        const std::string path = "/posts/" + name + "/" + std::to_string(n) + ".report";
        EXPECT_TRUE(httptest::HttpGetBody(httptest::TestServerPort(), path, body)) << path;
        return body;
    }

    std::string name;
};

TEST_F(ReportToServer, DefaultStoreSendsBothTablesInNameOrder) {
    UseReply("accept.json");
    EXPECT_TRUE(VLReport::GetInstance()->Report());
    ASSERT_EQ(2, Posts());
    EXPECT_EQ(std::string("ok\n") + kDefaultSoftOperateBody, Decoded(1));
    EXPECT_EQ(std::string("ok\n") + kDefaultSysDownloadBody, Decoded(2));

    const std::string head = httptest::RecordHead(name, 1);
    EXPECT_NE(std::string::npos, head.find("POST /report/")) << head;
    EXPECT_NE(std::string::npos, head.find("Content-Type: application/x-www-form-urlencoded")) << head;
    EXPECT_NE(std::string::npos, head.find("User-Agent: Mozilla/4.0")) << head;
    EXPECT_NE(std::string::npos, head.find("Accept: */*")) << head;
}

TEST_F(ReportToServer, FieldsAndPublicFieldsGoIntoEveryTable) {
    VLReport* report = VLReport::GetInstance();
    report->SetFieldText(L"public", L"version", L"Windows 7 64位");
    report->SetFieldText(L"public", L"id", L"PC \"one\"/\\");
    report->SetFieldNumber(L"public", L"memory", 4096);
    report->SetFieldNumber(L"vrkm_sysDownload", L"time", 1234567890123LL);
    report->SetFieldText(L"vrkm_sysDownload", L"downloadSys", L"深度 Win10");
    // A table field of a public name wins in that table only.
    report->SetFieldText(L"vrkm_sysDownload", L"memory", L"override");
    UseReply("accept.json");
    ASSERT_TRUE(report->Report());
    ASSERT_EQ(2, Posts());

    const std::string soft = Decoded(1);
    EXPECT_NE(std::string::npos, soft.find("\"version\":\"Windows 7 64\xE4\xBD\x8D\"")) << soft;
    EXPECT_NE(std::string::npos, soft.find("\"id\":\"PC \\\"one\\\"\\/\\\\\"")) << soft;
    EXPECT_NE(std::string::npos, soft.find("\"memory\":\"4096\"")) << soft;
    const std::string download = Decoded(2);
    EXPECT_NE(std::string::npos, download.find("\"time\":\"1234567890123\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"downloadSys\":\"\xE6\xB7\xB1\xE5\xBA\xA6 Win10\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"memory\":\"override\"")) << download;
    EXPECT_EQ(std::string::npos, download.find("\"memory\":\"4096\"")) << download;
}

TEST_F(ReportToServer, SentOncePerRun) {
    UseReply("accept.json");
    EXPECT_TRUE(VLReport::GetInstance()->Report());
    EXPECT_TRUE(VLReport::GetInstance()->HasReported());
    EXPECT_TRUE(VLReport::GetInstance()->Report());
    EXPECT_EQ(2, Posts());
}

// Every answer that is not an intact acceptance stops the report after the
// first table: the second one is not sent.
TEST_F(ReportToServer, AnythingButAnAcceptanceStopsTheReport) {
    const char* const replies[] = {
        "refuse.json",        // code 5
        "missing.json",       // 404
        "bad-crc.json",       // check value off by one
        "no-crc.json",        // no check value at all
        "empty-data.json",    // empty data
        "not-json.txt",       // not JSON
        "plain-not-json.json",  // decrypts to text that is not JSON
        "wrong-key.json",     // encrypted with another key
        "short-cipher.json",  // not whole cipher blocks
        "code-beyond-32-bits.json",  // 4294967296, which 32 bits would wrap round to 0
        "crc-beyond-32-bits.json",   // the right check value plus 2^32
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        name = httptest::UniqueName("report-bad");
        UseReply(reply);
        // The sending itself: Report sends only once per process.
        EXPECT_FALSE(VLReport::GetInstance()->_SendAll());
        EXPECT_EQ(1, Posts());
        EXPECT_EQ(std::string("ok\n") + kDefaultSoftOperateBody, Decoded(1));
    }
    // And the same store is accepted by a server that accepts.
    name = httptest::UniqueName("report-good");
    UseReply("accept.json");
    EXPECT_TRUE(VLReport::GetInstance()->_SendAll());
    EXPECT_EQ(2, Posts());
}

TEST_F(ReportToServer, ServerErrorsAndNoServerStopTheReport) {
    const std::string path = "/fault/status/500/report/" + name + "?reply=report/accept.json";
    VLConfig::GetInstance()->SetReportUrl(httptest::UrlOn(httptest::TestServerPort(), path.c_str()));
    EXPECT_FALSE(VLReport::GetInstance()->_SendAll());
    EXPECT_EQ(1, Posts());

    const httptest::RefusingPort refusing;
    ASSERT_NE(0, refusing.Number());
    VLConfig::GetInstance()->SetReportUrl(httptest::UrlOn(refusing.Number(), "/report/x"));
    EXPECT_FALSE(VLReport::GetInstance()->_SendAll());
    // No address at all (the catalogue named none), or one of another scheme.
    VLConfig::GetInstance()->SetReportUrl(L"");
    EXPECT_FALSE(VLReport::GetInstance()->_SendAll());
    VLConfig::GetInstance()->SetReportUrl(L"file:///C:/windows/win.ini");
    EXPECT_FALSE(VLReport::GetInstance()->_SendAll());
    EXPECT_FALSE(VLReport::GetInstance()->HasReported());
}

}  // namespace
