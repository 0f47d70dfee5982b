// The wire encoding against answers computed on the host with Python's
// cryptography package (tests/report/make_replies.py computes the same).
#include <gtest/gtest.h>

#include <process.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "report/report_codec.h"
#include "report/vl_report.h"

using namespace velmarch;

namespace {

// The nine public fields and the six fields of the table merge into one name-sorted object:
// diskType and id stand between clickSoft and startUp. Every value is a quoted string, numbers
// included.
const wchar_t kDefaultSoftOperateBody[] =
    L"{\"params\":{\"tabledata\":{\"clickBackup\":\"0\",\"clickDownload\":\"0\",\"clickHelp\":\"0\","
    L"\"clickRecover\":\"0\",\"clickSoft\":\"0\",\"diskType\":\"\",\"id\":\"\",\"ip\":\"\",\"is360\":\"0\","
    L"\"isDornwell\":\"0\",\"isQGuan\":\"0\",\"memory\":\"\",\"startUp\":\"0\",\"system\":\"\",\"version\":\"\"},"
    L"\"tablename\":\"vrkm_softOperate\"}}";
// 270 bytes of text are padded to 272, which Base64 turns into 364 characters ending in one "=".
// The alphabet is the URL-safe one, with "-" and "_", so the data can stand in a form body without
// escaping.
const wchar_t kDefaultSoftOperatePost[] =
    L"crc=1297753007&data=D0CyaMtNBxNwjjIOSad_aByWKrqHV8XRluXU--MTykQFKHBq3hDP00xlxea-6TQtunxbw7kl3ZEqkbM39xypeea1Vu"
    L"fXKl8w1IUV7YJfqADwMlogXj-z8CwLPniOcf1KtWSj3UPTT6O6Rf51A0A4InpSc-dLF4sIx_8NI3excBCdPez7lo4wNDUx8zrNXh_J4NOffqWwdT"
    L"cN1E29-ZyPp2rse5N4h8qnxL7QNWosMMsOrRpAE_Wzl0R5DI-ljTlFJ0n8EmRpSB6uvg982uMlbtp55XSvq5OfVDxGEjEnbmMsYVPqES_EgV_A5"
    L"T7hKSamxJ--uXCoc4qIM0lpegKAS230f8zvOyKHiU2GjvFdIUE=";
// Both bodies start with the same 16 bytes, so the first 21 characters of data match those of the
// post above. These fixed answers hold only while equal text encrypts to equal bytes.
const wchar_t kDefaultSysDownloadPost[] =
    L"crc=1764715620&data=D0CyaMtNBxNwjjIOSad_aNag_MhjvL4ZD3Ea86_OTSrMXSG-2MGPSCt2qnwQdEXRYZdqz_QX6yRuWVShlCF-gqFKWT"
    L"uh1LqQqI6ZComIy5mikh4Q-dZeLgMJmF6GaV4WWh2aI30XqiBxonSRiehdoN4_f9Fu4NrIYDSEwPBdRGluDwj_lkPZ4EkfqK1xLFfOEVKJghr5"
    L"h1pwsGAagblFx7D-Ra5x788iuxOphun3ecfrfwewjd1jO3FnBoIRs6yXDsuweR2mOeyzc4jt5YSU76ddbiijcRu6IhR6f7SBlApfSMEj_CEGTT"
    L"pli5WkDsntiPsGLqZcGRySrAGhPlvpIqRj-NpJqXRj9-sry42CKwM=";

// 44 characters decode to 32 bytes: the 22-byte reply {"code":0,"errmsg":""} plus 10 bytes of
// padding.
const wchar_t kAcceptData[] = L"UZDmx3GzY9DHqUCz1nESTIvuokcMSqRZCTqGpUG6MEk=";
const int kAcceptCrc = -887540135;

// Needs the singleton's fields at their defaults, so it must come before any test in the same
// process that sets a field.
TEST(ReportCodec, DefaultTablesGiveTheServersPosts) {
    VLReport* report = VLReport::GetInstance();
    const CString softBody = report->_BuildTableBody(L"vrkm_softOperate", report->GetTable(L"vrkm_softOperate"));
    EXPECT_STREQ(kDefaultSoftOperateBody, softBody.GetString());
    EXPECT_EQ(270, ATL::ToNarrow(softBody, CP_UTF8).GetLength());

    CString post;
    ASSERT_EQ(S_OK, report->_GenerateReportData(softBody, post));
    EXPECT_STREQ(kDefaultSoftOperatePost, post.GetString());

    const CString downloadBody =
        report->_BuildTableBody(L"vrkm_sysDownload", report->GetTable(L"vrkm_sysDownload"));
    EXPECT_EQ(261, ATL::ToNarrow(downloadBody, CP_UTF8).GetLength());
    ASSERT_EQ(S_OK, report->_GenerateReportData(downloadBody, post));
    EXPECT_STREQ(kDefaultSysDownloadPost, post.GetString());
}

// The check value is printed as a signed 32-bit number. Printed unsigned, the same bits would read
// 3407427161 and the post would differ.
TEST(ReportCodec, NegativeCrcIsWrittenWithItsSign) {
    CString post;
    ASSERT_EQ(S_OK, VLReport::GetInstance()->_GenerateReportData(L"{\"code\":0,\"errmsg\":\"\"}", post));
    EXPECT_STREQ((CString(L"crc=-887540135&data=") + kAcceptData).GetString(), post.GetString());
}

// The padding length is read from the last plain byte, so a text that already fills its block
// still gets 16 more bytes: 16 in, 32 out.
TEST(ReportCodec, WholeBlockGetsAFullPaddingBlock) {
    const BYTE sixteen[16] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
    DWORD length = 0;
    BYTE* cipher = EncryptReportData(sixteen, sizeof(sixteen), &length);
    ASSERT_NE(nullptr, cipher);
    EXPECT_EQ(32u, length);
    EXPECT_STREQ("Jwe-h2hB5p3XhS7sGTe0Dvq2iNfnttE5qos83VYwzZ8=", Base64EncodeToString(cipher, length).GetString());

    DWORD plainLength = 0;
    BYTE* plain = DecryptReportData(cipher, length, &plainLength);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(16u, plainLength);
    EXPECT_EQ(0, memcmp(plain, sixteen, 16));
    // A zero follows the plain text in the buffer, outside the reported length, where the first
    // padding byte would otherwise be.
    EXPECT_EQ(0, plain[16]);
    delete[] plain;
    delete[] cipher;
}

TEST(ReportCodec, ServerReplyDecodes) {
    CString text;
    EXPECT_TRUE(DecodeReportText(kAcceptData, static_cast<DWORD>(kAcceptCrc), text));
    EXPECT_STREQ(L"{\"code\":0,\"errmsg\":\"\"}", text.GetString());
}

TEST(ReportCodec, RefusedInputsDecodeToNothing) {
    CString text;
    // CRC off by one.
    EXPECT_FALSE(DecodeReportText(kAcceptData, static_cast<DWORD>(kAcceptCrc + 1), text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(DecodeReportText(kAcceptData, static_cast<DWORD>(kAcceptCrc + 1)).IsEmpty());

    // Not whole blocks.
    const BYTE ten[10] = {0};
    // Starts at 99 so that the zero expected below proves the refusal itself resets the length.
    DWORD length = 99;
    EXPECT_EQ(nullptr, DecryptReportData(ten, sizeof(ten), &length));
    EXPECT_EQ(0u, length);
    // Null and empty arguments.
    EXPECT_EQ(nullptr, EncryptReportData(nullptr, 5, &length));
    EXPECT_EQ(nullptr, EncryptReportData(ten, 0, &length));
    EXPECT_EQ(nullptr, EncryptReportData(ten, 5, nullptr));
    EXPECT_EQ(nullptr, DecryptReportData(ten, 0, &length));
    // An empty text gives empty data and leaves the caller's check value untouched, hence the
    // recognisable start value.
    DWORD crc = 12345;
    EXPECT_TRUE(EncodeReportText(L"", crc).IsEmpty());
    EXPECT_EQ(12345u, crc);
    EXPECT_TRUE(DecodeReportText(L"", 0).IsEmpty());
}

TEST(ReportCodec, PaddingIsCheckedWhole) {
    // In CBC the first blocks of a cipher text decrypt on their own to the
    // first blocks of the plain text, so cutting the cipher text gives
    // plain texts that end in chosen bytes.
    BYTE plainBytes[32];
    memset(plainBytes, 'x', sizeof(plainBytes));
    plainBytes[15] = 0x01;  // block 1 ends in a valid one-byte padding
    plainBytes[31] = 0x02;  // block 2 ends in 2, but the byte before is 'x'
    DWORD length = 0;
    BYTE* cipher = EncryptReportData(plainBytes, sizeof(plainBytes), &length);
    ASSERT_NE(nullptr, cipher);
    // 32 bytes are whole blocks, so a third block of pure padding follows. Both cuts below drop
    // it, which leaves the chosen bytes at the end.
    ASSERT_EQ(48u, length);

    DWORD plainLength = 99;
    // Block 1 alone ends in 0x01, so one byte is taken off and 15 remain.
    BYTE* plain = DecryptReportData(cipher, 16, &plainLength);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(15u, plainLength);
    delete[] plain;

    // A last byte of 2 promises two padding bytes of value 2, but byte 30 is 'x'. Looking at the
    // last byte alone would wrongly return 30 bytes.
    EXPECT_EQ(nullptr, DecryptReportData(cipher, 32, &plainLength));
    EXPECT_EQ(0u, plainLength);
    delete[] cipher;
}

TEST(ReportFields, DefaultsAndSetters) {
    VLReport* report = VLReport::GetInstance();
    EXPECT_EQ(9u, report->GetPublicFields().size());
    ASSERT_TRUE(report->HasTable(L"vrkm_softOperate"));
    // GetTable gives only the table's own fields; the nine public ones join them when the body is
    // built, making 15 here.
    EXPECT_EQ(6u, report->GetTable(L"vrkm_softOperate").size());
    EXPECT_EQ(7u, report->GetTable(L"vrkm_sysDownload").size());
    EXPECT_FALSE(report->HasTable(L"nothing"));
    EXPECT_TRUE(report->GetTable(L"nothing").empty());

    // The smallest 64-bit value is written as a subtraction because 9223372036854775808 does not
    // fit a signed literal.
    report->SetFieldNumber(L"vrkm_sysDownload", L"time", -9223372036854775807LL - 1);
    EXPECT_STREQ(L"-9223372036854775808", report->GetTable(L"vrkm_sysDownload").at(L"time").GetString());
    // The name "public" reaches the shared fields through the same setters as a table.
    report->SetFieldNumber(L"public", L"memory", 8191);
    EXPECT_STREQ(L"8191", report->GetPublicFields().at(L"memory").GetString());
    report->SetFieldText(L"vrkm_sysDownload", L"suggestSys", L"Windows 7 旗舰版");
    EXPECT_STREQ(L"Windows 7 旗舰版", report->GetTable(L"vrkm_sysDownload").at(L"suggestSys").GetString());
    EXPECT_EQ(7u, report->GetTable(L"vrkm_sysDownload").size());
}

}  // namespace

namespace {

// The image downloader's worker writes the duration while the interface
// thread sets its own fields and reads them.
unsigned __stdcall WriteDurations(void* stop) {
    VLReport* report = VLReport::GetInstance();
    for (int i = 0; !*static_cast<volatile LONG*>(stop); ++i) {
        // The value is nothing but 7s, 1 to 700 long, so a reader can check any snapshot without
        // knowing which pass wrote it.
        report->SetFieldText(L"vrkm_sysDownload", L"time", CString(L'7', 1 + i % 700));
        CString name;
        name.Format(L"worker%d", i % 300);
        report->SetFieldNumber(L"vrkm_sysDownload", name, i);
    }
    return 0;
}

}  // namespace

TEST(ReportFields, FieldsSetFromTwoThreadsStayWhole) {
    VLReport* report = VLReport::GetInstance();
    // The default is empty, which the loop below would count as torn, so a valid value must be in
    // place before the worker starts.
    report->SetFieldText(L"vrkm_sysDownload", L"time", L"7");
    volatile LONG stop = 0;
    HANDLE worker = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &WriteDurations, const_cast<LONG*>(&stop), 0, nullptr));
    ASSERT_TRUE(worker != nullptr);
    int torn = 0;
    for (int i = 0; i < 5000; ++i) {
        CString name;
        name.Format(L"ui%d", i % 300);
        report->SetFieldText(L"vrkm_sysDownload", name, CString(L'u', 1 + i % 500));
        // The checks run on this thread's own map, which later writes by the worker do not change.
        const VLReport::FieldMap table = report->GetTable(L"vrkm_sysDownload");
        VLReport::FieldMap::const_iterator time = table.find(L"time");
        // Compares the value with a run of 7s of its own length: a missing, empty or mixed value
        // counts as torn.
        if (time == table.end() || time->second.IsEmpty() || time->second != CString(L'7', time->second.GetLength()))
            ++torn;
        if (i % 1000 == 0) report->_BuildTableBody(L"vrkm_sysDownload", table);
    }
    // The worker leaves its loop only on this flag, so it must be set before the endless wait. The
    // flag lives on this stack, so the worker must have ended before the test returns.
    InterlockedExchange(&stop, 1);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    EXPECT_EQ(0, torn);
    // The 7 own fields, ui0 to ui299 and worker0 to worker299 make 607. Rewriting time adds none,
    // and the worker needs at least 300 passes to create all its names.
    EXPECT_EQ(7u + 300u + 300u, report->GetTable(L"vrkm_sysDownload").size());
}
