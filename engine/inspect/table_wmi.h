// WMI services that answer from described rows instead of the WMI service:
// the machine of a test or of the demo build. Queries are of the forms the
// collectors use: "SELECT * FROM <class>" with an optional
// "WHERE (<property> IS NOT NULL)" or "WHERE <property> LIKE '<prefix>%'".
#pragma once

#include <windows.h>
#include <wbemidl.h>

#include <map>
#include <utility>
#include <vector>

#include "com_ptr.h"
#include "cstring.h"

namespace velmarch {

// One result object: its properties in order, by name.
typedef std::vector<std::pair<CStringW, CComVariant>> WmiRowValues;

struct WmiClassTable {
    std::vector<WmiRowValues> rows;
    HRESULT execResult = S_OK;  // a failure here makes ExecQuery fail
};

// Texts compared without regard to case (class, key and path names).
struct NoCaseLess {
    bool operator()(const CStringW& a, const CStringW& b) const { return a.CompareNoCase(b) < 0; }
};
typedef std::map<CStringW, WmiClassTable, NoCaseLess> WmiClassTables;

// Reference counting and QueryInterface for one interface.
template <typename Interface>
class CTableComObject : public Interface {
public:
    CTableComObject() : m_references(1) {}
    virtual ~CTableComObject() {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(Interface))) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&m_references);
        if (left == 0) delete this;
        return left;
    }

private:
    volatile LONG m_references;
};

// A result object over one described row (reference count 1).
IWbemClassObject* NewTableWbemObject(const WmiRowValues& values);

// An enumerator over result objects that answers like WMI: S_OK for a full
// batch, WBEM_S_FALSE for the short last one (reference count 1).
IEnumWbemClassObject* NewTableWbemEnumerator(const std::vector<WmiRowValues>& rows);

// Services over the described classes (reference count 1). A class that is
// not described answers no rows, as Wine does for Win32_MemoryDevice.
IWbemServices* NewTableWbemServices(const WmiClassTables& classes);

// A query of the forms above, taken apart.
struct TableWqlQuery {
    enum Filter { kAll, kNotNull, kLikePrefix };
    CStringW className;
    Filter filter = kAll;
    CStringW property;
    CStringW prefix;  // kLikePrefix: the text before the '%'
};

// FALSE when the text is not of the forms above.
BOOL ParseTableWql(const wchar_t* wql, TableWqlQuery& query);
// The row passes the query's WHERE clause. A NULL or missing property never
// passes; LIKE compares without regard to case, as WQL does.
BOOL TableWqlSelects(const TableWqlQuery& query, const WmiRowValues& row);

}  // namespace velmarch
