// The part that the WMI collectors share: a batch callback that turns each
// result object into a heap row of the collector's kind, under the
// collector's lock, and the query that hands the rows to the caller.
#pragma once

#include <windows.h>

#include <list>
#include <memory>
#include <vector>

#include "inspect/wmi_property.h"
#include "inspect/wmi_query.h"
#include "system/sync_lock.h"

namespace anti_cheat {

template <typename Row>
class CWmiRowCollector : public IWmiQueryItemCallback {
public:
    virtual ~CWmiRowCollector() {}

    HRESULT OnQueryItems(IWbemClassObject** objects, ULONG count) override {
        if (!objects || count == 0 || count > CWmiQueryWrapper::kMaxBatch) return E_INVALIDARG;
        for (ULONG i = 0; i < count; ++i) {
            if (!objects[i]) continue;
            std::unique_ptr<Row> row(new Row());
            ReadRow(objects[i], *row);
            CSyncLockGuard guard(&m_lock);
            StoreRow(std::move(row));
        }
        return S_OK;
    }

protected:
    typedef std::list<std::unique_ptr<Row>> RowList;

    // Fills a zeroed row from one result object.
    virtual void ReadRow(IWbemClassObject* object, Row& row) = 0;
    // Keeps a new row; the memory collector keeps only the latest.
    virtual void StoreRow(std::unique_ptr<Row> row) { m_rows.push_back(std::move(row)); }

    // Runs the query. The caller's list is cleared first and stays empty
    // when the query fails.
    HRESULT RunQuery(const wchar_t* wql) {
        WmiQueryRequest request;
        if (!MakeWmiQueryRequest(wql, this, request)) return E_INVALIDARG;
        return CWmiQueryWrapper::GetInstance()->Query(request, CWmiQueryWrapper::kObjectsPerNext);
    }

    // Copies the collected rows, in collection order, into the caller's
    // list; forgetRows frees them afterwards.
    template <typename Adjust>
    void CopyRowsOut(std::vector<Row>& out, bool forgetRows, Adjust adjust) {
        CSyncLockGuard guard(&m_lock);
        for (const std::unique_ptr<Row>& row : m_rows) {
            out.push_back(*row);
            adjust(out.back());
        }
        if (forgetRows) m_rows.clear();
    }

    CSyncLock m_lock;
    RowList m_rows;
};

}  // namespace anti_cheat
