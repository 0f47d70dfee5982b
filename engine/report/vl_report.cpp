/*
 * Collects the run's statistics as text fields grouped in tables and sends them once, one post for
 * each table. Setters write under m_lock at any time; TakeReport marks the run as reported and
 * copies the fields and the address, and SendReport works from that copy without holding the lock.
 * For each table the data passes from JSON through the report codec to PostReportData, and the
 * encrypted answer comes back the same way. Report does both steps on the calling thread, while
 * VLReportSender takes the copy first and sends it on a worker.
 */
#include "report/vl_report.h"

#include <string>

#include "config/vl_config.h"
#include "report/report_codec.h"
#include "report/report_post.h"
#include "system/async_log.h"
#include "system/vx_json.h"

namespace velmarch {

namespace {

// Fields under this name are kept apart from the other tables: they are merged into each post and
// never posted as a table of their own.
const wchar_t kPublicTable[] = L"public";
const char kReportName[] = "velmarch::VLReport::Report";
const wchar_t kReportNameW[] = L"velmarch::VLReport::Report";
const wchar_t kGenerateNameW[] = L"velmarch::VLReport::_GenerateReportData";

struct FieldDefault {
    const wchar_t* table;
    const wchar_t* field;
    const wchar_t* value;
};

// In the order the defaults are set.
const FieldDefault kDefaults[] = {
    {L"public", L"version", L""},
    {L"public", L"ip", L""},
    {L"public", L"id", L""},
    {L"public", L"system", L""},
    {L"public", L"memory", L""},
    {L"public", L"diskType", L""},
    {L"public", L"is360", L"0"},
    {L"public", L"isQGuan", L"0"},
    {L"public", L"isDornwell", L"0"},
    {L"vrkm_softOperate", L"startUp", L"0"},
    {L"vrkm_softOperate", L"clickBackup", L"0"},
    {L"vrkm_softOperate", L"clickRecover", L"0"},
    {L"vrkm_softOperate", L"clickDownload", L"0"},
    {L"vrkm_softOperate", L"clickSoft", L"0"},
    {L"vrkm_softOperate", L"clickHelp", L"0"},
    {L"vrkm_sysDownload", L"suggestSys", L""},
    {L"vrkm_sysDownload", L"downloadSys", L""},
    {L"vrkm_sysDownload", L"start", L"0"},
    {L"vrkm_sysDownload", L"end", L"0"},
    {L"vrkm_sysDownload", L"result", L"0"},
    {L"vrkm_sysDownload", L"time", L""},
    {L"vrkm_sysDownload", L"rebootNow", L"0"},
};

}  // namespace

// The object is never deleted, so a sending thread that is still running when the process ends
// does not lose it to a static destructor.
VLReport* VLReport::GetInstance() {
    static VLReport* instance = new VLReport();
    return instance;
}

// The defaults create two tables besides the public fields, so an untouched run still makes two
// posts. With the 10 s limit, VLReportSender then waits at most 2 * 10000 + 2000 = 22000 ms.
VLReport::VLReport() : m_reported(FALSE), m_accepted(FALSE) {
    for (const FieldDefault& entry : kDefaults) SetFieldText(entry.table, entry.field, entry.value);
}

// Call with m_lock held. An unknown table name creates the table, and each table added this way
// costs one more post and lengthens the sender's bound.
VLReport::FieldMap& VLReport::_Fields(const CString& table) {
    return table == kPublicTable ? m_publicFields : m_tables[table];
}

// Numbers are kept as decimal text, so 95 is stored and sent as "95". The lock is taken in
// SetFieldText, not here.
void VLReport::SetFieldNumber(const CString& table, const CString& field, LONGLONG value) {
    CString text;
    text.Format(L"%I64d", value);
    SetFieldText(table, field, text);
}

void VLReport::SetFieldText(const CString& table, const CString& field, const CString& text) {
    CSyncLockGuard guard(&m_lock);
    _Fields(table)[field] = text;
}

// Looks the table up with find instead of _Fields, because merely asking for an unknown table must
// not add it to the report. The result is a copy, so it can be read without the lock.
VLReport::FieldMap VLReport::GetTable(const CString& table) const {
    CSyncLockGuard guard(&m_lock);
    if (table == kPublicTable) return m_publicFields;
    TableMap::const_iterator found = m_tables.find(table);
    return found == m_tables.end() ? FieldMap() : found->second;
}

BOOL VLReport::HasTable(const CString& table) const {
    CSyncLockGuard guard(&m_lock);
    return table == kPublicTable || m_tables.find(table) != m_tables.end();
}

VLReport::FieldMap VLReport::GetPublicFields() const {
    CSyncLockGuard guard(&m_lock);
    return m_publicFields;
}

// TRUE from the moment the report is taken, whether or not it has been sent or accepted.
BOOL VLReport::HasReported() const {
    CSyncLockGuard guard(&m_lock);
    return m_reported;
}

// A repeated call answers with the stored outcome of the first sending, which is FALSE until that
// sending has finished.
BOOL VLReport::Report() {
    Snapshot snapshot;
    if (!TakeReport(snapshot)) {
        g_log.PrintA("%s already sent in this run", kReportName);
        CSyncLockGuard guard(&m_lock);
        return m_accepted;
    }
    return SendReport(snapshot);
}

BOOL VLReport::TakeReport(Snapshot& snapshot) {
    // The windows ask on every way the tool ends; one run sends one report.
    {
        // Test and set happen under one lock, so of two threads only one gets the report. The flag
        // is not cleared when sending fails, so the run makes no second attempt. The scope ends
        // before _Snapshot, which takes m_lock itself.
        CSyncLockGuard guard(&m_lock);
        if (m_reported) return FALSE;
        m_reported = TRUE;
    }
    snapshot = _Snapshot();
    return TRUE;
}

BOOL VLReport::SendReport(const Snapshot& snapshot) {
    const BOOL accepted = _Send(snapshot);
    CSyncLockGuard guard(&m_lock);
    m_accepted = accepted;
    return accepted;
}

// Goes past the once-per-run flag: it neither checks nor sets m_reported and leaves m_accepted
// alone.
BOOL VLReport::_SendAll() { return _Send(_Snapshot()); }

VLReport::Snapshot VLReport::_Snapshot() const {
    // The posts take seconds each: they go out from a copy, so that the
    // fields stay settable meanwhile. The address is the configuration's
    // now: the configuration may be gone before the last post is.
    Snapshot snapshot;
    // Read before the lock is taken, so the configuration's code does not run while m_lock is
    // held.
    snapshot.url = VLConfig::GetInstance()->GetReportUrl();
    CSyncLockGuard guard(&m_lock);
    snapshot.tables = m_tables;
    snapshot.publicFields = m_publicFields;
    return snapshot;
}

// A negative outcome ends the loop, so a dead server costs one time limit instead of one for each
// table. An outcome of 0 concerns that table alone: if the first table gives 0 and the second 1,
// both were tried and the result is FALSE.
BOOL VLReport::_Send(const Snapshot& snapshot) {
    if (snapshot.publicFields.empty()) return FALSE;
    BOOL all = TRUE;
    for (TableMap::const_iterator table = snapshot.tables.begin(); table != snapshot.tables.end(); ++table) {
        const int outcome = _SendTable(table->first, snapshot.publicFields, table->second, snapshot.url);
        if (outcome < 0) return FALSE;  // the server is not taking reports
        if (outcome == 0) all = FALSE;  // this table only
    }
    return all;
}

// Uses the public fields as they stand now, whereas a sending uses those of its snapshot.
CString VLReport::_BuildTableBody(const CString& table, const FieldMap& fields) const {
    return _BodyOf(table, GetPublicFields(), fields);
}

// Builds {"params":{"tablename":...,"tabledata":{...}}}, with the public and the table's own
// fields side by side in tabledata. Values are set as strings, so a count appears as "0" and not
// as 0.
CString VLReport::_BodyOf(const CString& table, const FieldMap& publicFields, const FieldMap& fields) {
    VxJson::Document document;
    VxJson::Handle params = document.RootChild(L"params");
    params.Child(L"tablename").SetString(table);
    VxJson::Handle data = params.Child(L"tabledata");
    for (FieldMap::const_iterator field = publicFields.begin(); field != publicFields.end(); ++field)
        data.Child(field->first).SetString(field->second);
    for (FieldMap::const_iterator field = fields.begin(); field != fields.end(); ++field)
        data.Child(field->first).SetString(field->second);
    return document.ToString(FALSE, 0);
}

// Answers 1 when the server accepted the table, 0 when the post could not be built, and -1 when
// the exchange failed or the server refused; _Send gives up on -1.
int VLReport::_SendTable(const CString& table, const FieldMap& publicFields, const FieldMap& fields,
                         const CString& reportUrl) {
    const CString body = _BodyOf(table, publicFields, fields);
    CString post;
    if (FAILED(_GenerateReportData(body, post))) {
        g_log.PrintA("<failed> generate report data failed");
        return 0;
    }
    g_log.PrintW(L"%s strPostData = %s", kReportNameW, post.GetString());
    // These byte strings are locals of this function because PostReportData needs the body to stay
    // in place for the whole transfer.
    const CStringA postBytes = ATL::ToNarrow(post, CP_UTF8);
    const CStringA url = ATL::ToNarrow(reportUrl, CP_ACP);

    std::string replyBytes;
    const int code = PostReportData(url, postBytes.GetString(), postBytes.GetLength(), replyBytes);
    g_log.PrintA("%s Data Post Return Code = %d", kReportName, code);
    // Code 0 alone is not enough: a 200 with no content carries no acceptance and counts as a
    // failure.
    if (code != 0 || replyBytes.empty()) {
        g_log.PrintA("<failed> Post report data failed");
        return -1;
    }
    const CString replyText = ATL::ToWide(replyBytes.data(), CP_UTF8, static_cast<int>(replyBytes.size()));
    g_log.PrintW(L"%s Data Post Return Data = %s", kReportNameW, replyText.GetString());

    VxJson::Document reply;
    if (!reply.Parse(replyText) || !reply.GetRoot() || reply.GetRoot()->GetType() != VxJson::kTypeObject) {
        g_log.PrintA("<failed> response data failed");
        return -1;
    }
    // The cast restores the 32 bits of a check value written as a signed number: -2 becomes
    // 4294967294.
    const DWORD crc = static_cast<DWORD>(reply.Child(L"crc").GetLong());
    const wchar_t* data = reply.Child(L"data").GetString();
    if (!data || !*data) {
        g_log.PrintA("<failed> response data empty");
        return -1;
    }
    // A reply that fails its check value, does not decrypt or is not JSON
    // did not come from the statistics server intact: not an acceptance.
    CString answerText;
    // The second test is needed because decoding succeeds with an empty text when the plain data
    // has length 0.
    if (!DecodeReportText(data, crc, answerText) || answerText.IsEmpty()) {
        g_log.PrintA("<failed> response data check failed");
        return -1;
    }
    VxJson::Document answer;
    if (!answer.Parse(answerText) || !answer.GetRoot() ||
        answer.GetRoot()->GetType() != VxJson::kTypeObject) {
        g_log.PrintA("<failed> response data parse failed");
        return -1;
    }
    const int answerCode = answer.Child(L"code").GetLong();
    if (answerCode != 0) {
        const wchar_t* message = answer.Child(L"errmsg").GetString();
        g_log.PrintW(L"<failed> report data failed, errorMsg is : %s", message ? message : L"");
        return -1;
    }
    return 1;
}

// Leaves post untouched when the body is empty or the encoding fails. The CRC is written signed,
// so 0xFFFFFFFE goes out as crc=-2. The data needs no escaping of "+", which a form body would
// read as a space, because the Base64 is the URL-safe kind.
HRESULT VLReport::_GenerateReportData(const CString& body, CString& post) {
    HRESULT result = E_FAIL;
    if (!body.IsEmpty()) {
        g_log.PrintW(L"%s report data = %s;", kGenerateNameW, body.GetString());
        DWORD crc = 0;
        const CString encoded = EncodeReportText(body, crc);
        if (!encoded.IsEmpty()) {
            g_log.PrintW(L"%s \r\n\tEncryptData = %s \r\n\t Crc=%d", kGenerateNameW, encoded.GetString(),
                         static_cast<int>(crc));
            post.Format(L"crc=%d&data=%s", static_cast<int>(crc), encoded.GetString());
            result = S_OK;
        }
    }
    g_log.PrintW(L"%s bRet = %d;", kGenerateNameW, SUCCEEDED(result) ? 1 : 0);
    return result;
}

}  // namespace velmarch
