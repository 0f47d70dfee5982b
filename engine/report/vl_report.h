// The usage statistics of one run: named tables of text fields that the
// windows and the image downloader fill while the tool runs, sent to the
// statistics server named by the catalogue when the tool ends. Each table
// goes out as one encrypted POST together with the common "public" fields.
//
// The fields are set from the interface thread and from the image
// downloader's worker (the download's duration) at any time: every access
// takes the store's lock, readers get copies, and the report sends a copy
// taken when it starts. The copy can be taken on one thread and sent on
// another (TakeReport, SendReport): the window takes it as it ends, and a
// worker sends it while the engine and the configuration are torn down.
#pragma once

#include <windows.h>

#include <map>

#include "cstring.h"
#include "system/sync_lock.h"

namespace velmarch {

class VLReport {
public:
    typedef std::map<CString, CString> FieldMap;
    typedef std::map<CString, FieldMap> TableMap;

    // Built on first use with every table's defaults; lives until the
    // process ends.
    static VLReport* GetInstance();

    void SetFieldNumber(const CString& table, const CString& field, LONGLONG value);
    void SetFieldText(const CString& table, const CString& field, const CString& text);

    // What one report sends: the tables and the public fields as they were
    // when it was taken, and the statistics address of that moment.
    struct Snapshot {
        TableMap tables;
        FieldMap publicFields;
        CString url;
    };

    // Sends every table but "public", in name order, and stops at the first
    // table the server did not accept. Only the first call of a run sends;
    // later calls return what the first one found. TRUE when every table
    // was accepted.
    BOOL Report();
    // The run's one report, taken now (the address from the configuration)
    // for SendReport; FALSE when this run's report was taken already: it is
    // sent once.
    BOOL TakeReport(Snapshot& snapshot);
    // Sends a report TakeReport gave, on any thread; what it found is the
    // run's answer from then on.
    BOOL SendReport(const Snapshot& snapshot);
    BOOL HasReported() const;

    // Copies of a table's fields (empty for a table that does not exist).
    FieldMap GetTable(const CString& table) const;
    BOOL HasTable(const CString& table) const;
    FieldMap GetPublicFields() const;

    // The post text "crc=%d&data=%s" of a JSON body. E_FAIL for an empty
    // body or when it cannot be encrypted.
    HRESULT _GenerateReportData(const CString& body, CString& post);
    // The compact JSON body of one table with the public fields.
    CString _BuildTableBody(const CString& table, const FieldMap& fields) const;
    // The sending behind Report, every time it is called: of the tables as
    // they are when it starts.
    BOOL _SendAll();

private:
    VLReport();
    VLReport(const VLReport&) = delete;
    VLReport& operator=(const VLReport&) = delete;

    // Callers hold the lock.
    FieldMap& _Fields(const CString& table);
    Snapshot _Snapshot() const;
    BOOL _Send(const Snapshot& snapshot);
    static CString _BodyOf(const CString& table, const FieldMap& publicFields, const FieldMap& fields);
    // 1: accepted; 0: this table could not be sent; -1: stop the report.
    int _SendTable(const CString& table, const FieldMap& publicFields, const FieldMap& fields, const CString& url);

    mutable CSyncLock m_lock;
    TableMap m_tables;
    FieldMap m_publicFields;
    BOOL m_reported;
    BOOL m_accepted;
};

}  // namespace velmarch
