/*
 * Answers a small part of WQL from rows in memory, through the COM interfaces of WMI. The services
 * object parses the query text, looks up the class, filters its rows at once and gives the matches
 * to an enumerator, which wraps them as result objects when Next asks for them. Each object holds
 * its own copy of its data and starts with one reference that belongs to the receiver, so it can
 * outlive the object it came from. Interface methods without an answer from the tables return
 * E_NOTIMPL.
 */
#include "inspect/table_wmi.h"

namespace velmarch {

namespace {

// Searches in row order, so of two entries whose names differ only by case the first wins. The
// result points into the row and is valid only while the row stays unchanged.
const VARIANT* FindValue(const WmiRowValues& row, const wchar_t* name) {
    for (const std::pair<CStringW, CComVariant>& value : row)
        if (value.first.CompareNoCase(name) == 0) return &value.second;
    return nullptr;
}

// Splits off the next blank-separated word of text (from index start).
CStringW NextWord(const CStringW& text, int& start) { return text.Tokenize(L" \t\r\n", start); }

// Takes the clause apart word by word, with start as the cursor: "Model LIKE 'ab%'" gives the
// property Model and the prefix ab. On FALSE the query may be partly filled, since the property is
// stored before the operator is known, so a caller must not use it.
BOOL ParseWhere(const CStringW& clause, TableWqlQuery& query) {
    CStringW where(clause);
    where.Trim();
    if (where.IsEmpty()) return TRUE;
    // Without this, "(Model IS NOT NULL)" would split into a property named "(Model" and a last
    // word "NULL)".
    if (where[0] == L'(' && where[where.GetLength() - 1] == L')') where = where.Mid(1, where.GetLength() - 2);
    where.Trim();
    int start = 0;
    query.property = NextWord(where, start);
    CStringW op = NextWord(where, start);
    if (op.CompareNoCase(L"IS") == 0) {
        // Each call moves start, so the words must be read in this order. A word left after NULL
        // makes the clause invalid, so a second condition joined with AND is refused, not ignored.
        CStringW notWord = NextWord(where, start), nullWord = NextWord(where, start);
        query.filter = TableWqlQuery::kNotNull;
        return notWord.CompareNoCase(L"NOT") == 0 && nullWord.CompareNoCase(L"NULL") == 0 &&
               NextWord(where, start).IsEmpty();
    }
    if (op.CompareNoCase(L"LIKE") == 0 && start >= 0) {
        // The whole remainder is the pattern, not just the next word, because a quoted prefix can
        // hold blanks, as in 'My Disk%'.
        CStringW pattern = where.Mid(start);
        pattern.Trim();
        // Three characters is the least that holds two quotes and the '%'. The pattern '%' is
        // accepted and leaves an empty prefix, which matches every non-null string.
        if (pattern.GetLength() < 3 || pattern[0] != L'\'' || pattern[pattern.GetLength() - 1] != L'\'') return FALSE;
        pattern = pattern.Mid(1, pattern.GetLength() - 2);
        if (pattern.IsEmpty() || pattern[pattern.GetLength() - 1] != L'%') return FALSE;
        query.prefix = pattern.Left(pattern.GetLength() - 1);
        query.filter = TableWqlQuery::kLikePrefix;
        // Both characters are wildcards in LIKE, but TableWqlSelects compares the prefix
        // literally, so a prefix that holds either one is refused.
        return query.prefix.Find(L'%') < 0 && query.prefix.Find(L'_') < 0;
    }
    return FALSE;
}

// Serves one row through Get. The other IWbemClassObject methods are overridden because the class
// could not be instantiated with pure virtual methods left.
class CTableWbemObject : public CTableComObject<IWbemClassObject> {
public:
    explicit CTableWbemObject(const WmiRowValues& values) : m_values(values) {}

    // A property stored as VT_NULL is found and succeeds; only an absent name or a null one gives
    // WBEM_E_NOT_FOUND. The caller owns the copied value and must clear it.
    HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG, VARIANT* value, CIMTYPE* type, LONG* flavor) override {
        const VARIANT* found = name ? FindValue(m_values, name) : nullptr;
        if (!found) return WBEM_E_NOT_FOUND;
        if (value) {
            // The target is treated as raw output memory, so whatever it held is not released.
            // VariantCopy clears its target first and therefore needs an initialised variant.
            VariantInit(value);
            HRESULT hr = VariantCopy(value, const_cast<VARIANT*>(found));
            if (FAILED(hr)) return hr;
        }
        // Rows store no CIM type, so a caller has to go by the variant's own vt.
        if (type) *type = CIM_EMPTY;
        if (flavor) *flavor = WBEM_FLAVOR_ORIGIN_LOCAL;
        return WBEM_S_NO_ERROR;
    }

    HRESULT STDMETHODCALLTYPE GetQualifierSet(IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Put(LPCWSTR, LONG, VARIANT*, CIMTYPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Delete(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNames(LPCWSTR, LONG, VARIANT*, SAFEARRAY**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Next(LONG, BSTR*, VARIANT*, CIMTYPE*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyQualifierSet(LPCWSTR, IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetObjectText(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpawnDerivedClass(LONG, IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpawnInstance(LONG, IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareTo(LONG, IWbemClassObject*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InheritsFrom(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethod(LPCWSTR, LONG, IWbemClassObject**, IWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutMethod(LPCWSTR, LONG, IWbemClassObject*, IWbemClassObject*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteMethod(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginMethodEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NextMethod(LONG, BSTR*, IWbemClassObject**, IWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EndMethodEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethodQualifierSet(LPCWSTR, IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethodOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }

private:
    WmiRowValues m_values;
};

// Walks its rows with the cursor m_next, which stays between 0 and m_rows.size(). Nothing locks
// the cursor, so threads sharing an enumerator must synchronise their calls.
class CTableWbemEnumerator : public CTableComObject<IEnumWbemClassObject> {
public:
    explicit CTableWbemEnumerator(const std::vector<WmiRowValues>& rows) : m_rows(rows), m_next(0) {}

    HRESULT STDMETHODCALLTYPE Reset() override {
        m_next = 0;
        return WBEM_S_NO_ERROR;
    }
    // The time-out is ignored because the rows are already in memory. For a count of 10, 23 rows
    // come as 10, 10 and 3, the last with WBEM_S_FALSE; 20 rows come as 10 and 10, then 0 with
    // WBEM_S_FALSE. The caller must release each object.
    HRESULT STDMETHODCALLTYPE Next(LONG, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
        if (!objects || !returned) return WBEM_E_INVALID_PARAMETER;
        *returned = 0;
        while (*returned < count && m_next < m_rows.size()) objects[(*returned)++] = NewTableWbemObject(m_rows[m_next++]);
        return *returned == count ? WBEM_S_NO_ERROR : WBEM_S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE NextAsync(ULONG, IWbemObjectSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Skip(LONG, ULONG count) override {
        // The cursor stops at the end: from index 3 of 5 rows, skipping 4 would give 7, so it
        // becomes 5 and the following Next returns no objects.
        m_next = m_next + count < m_rows.size() ? m_next + count : m_rows.size();
        return WBEM_S_NO_ERROR;
    }

private:
    std::vector<WmiRowValues> m_rows;
    size_t m_next;
};

// ExecQuery is the one IWbemServices method that does work here. The tables are copied, so later
// changes to the caller's set have no effect on it.
class CTableWbemServices : public CTableComObject<IWbemServices> {
public:
    explicit CTableWbemServices(const WmiClassTables& classes) : m_classes(classes) {}

    // Language and syntax are checked before the class, so a malformed query gives
    // WBEM_E_INVALID_QUERY even when the class is described with a failing execResult. The output
    // is nulled first, so those failures leave the caller without an enumerator.
    HRESULT STDMETHODCALLTYPE ExecQuery(const BSTR language, const BSTR wql, LONG, IWbemContext*,
                                        IEnumWbemClassObject** enumerator) override {
        if (!enumerator) return WBEM_E_INVALID_PARAMETER;
        *enumerator = nullptr;
        TableWqlQuery query;
        if (!language || CStringW(language).CompareNoCase(L"WQL") != 0) return WBEM_E_INVALID_QUERY_TYPE;
        if (!ParseTableWql(wql, query)) return WBEM_E_INVALID_QUERY;
        std::vector<WmiRowValues> selected;
        WmiClassTables::const_iterator table = m_classes.find(query.className);
        if (table != m_classes.end()) {
            if (FAILED(table->second.execResult)) return table->second.execResult;
            for (const WmiRowValues& row : table->second.rows)
                if (TableWqlSelects(query, row)) selected.push_back(row);
        }
        *enumerator = NewTableWbemEnumerator(selected);
        return WBEM_S_NO_ERROR;
    }

    HRESULT STDMETHODCALLTYPE OpenNamespace(const BSTR, LONG, IWbemContext*, IWbemServices**,
                                            IWbemCallResult**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CancelAsyncCall(IWbemObjectSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryObjectSink(LONG, IWbemObjectSink**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetObject(const BSTR, LONG, IWbemContext*, IWbemClassObject**,
                                        IWbemCallResult**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetObjectAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutClass(IWbemClassObject*, LONG, IWbemContext*, IWbemCallResult**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutClassAsync(IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteClass(const BSTR, LONG, IWbemContext*, IWbemCallResult**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteClassAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateClassEnum(const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateClassEnumAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutInstance(IWbemClassObject*, LONG, IWbemContext*, IWbemCallResult**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutInstanceAsync(IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteInstance(const BSTR, LONG, IWbemContext*, IWbemCallResult**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteInstanceAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateInstanceEnum(const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateInstanceEnumAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecQueryAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecNotificationQuery(const BSTR, const BSTR, LONG, IWbemContext*,
                                                    IEnumWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecNotificationQueryAsync(const BSTR, const BSTR, LONG, IWbemContext*,
                                                         IWbemObjectSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecMethod(const BSTR, const BSTR, LONG, IWbemContext*, IWbemClassObject*,
                                         IWbemClassObject**, IWbemCallResult**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecMethodAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemClassObject*,
                                              IWbemObjectSink*) override {
        return E_NOTIMPL;
    }

private:
    WmiClassTables m_classes;
};

}  // namespace

// The reset clears what an earlier parse left and makes kAll the filter when no WHERE follows.
// Keywords match in any case, with any run of blanks between words.
BOOL ParseTableWql(const wchar_t* wql, TableWqlQuery& query) {
    query = TableWqlQuery();
    if (!wql) return FALSE;
    CStringW text(wql);
    int start = 0;
    if (NextWord(text, start).CompareNoCase(L"SELECT") != 0 || NextWord(text, start) != L"*" ||
        NextWord(text, start).CompareNoCase(L"FROM") != 0)
        return FALSE;
    query.className = NextWord(text, start);
    if (query.className.IsEmpty()) return FALSE;
    if (start < 0) return TRUE;
    CStringW rest = text.Mid(start);
    rest.Trim();
    if (rest.IsEmpty()) return TRUE;
    int afterWhere = 0;
    if (NextWord(rest, afterWhere).CompareNoCase(L"WHERE") != 0 || afterWhere < 0) return FALSE;
    return ParseWhere(rest.Mid(afterWhere), query);
}

BOOL TableWqlSelects(const TableWqlQuery& query, const WmiRowValues& row) {
    if (query.filter == TableWqlQuery::kAll) return TRUE;
    const VARIANT* value = FindValue(row, query.property);
    // This must come before the kNotNull test, which passes whatever value is left.
    if (!value || value->vt == VT_NULL || value->vt == VT_EMPTY) return FALSE;
    if (query.filter == TableWqlQuery::kNotNull) return TRUE;
    // Numbers are not converted to text, so a VT_I4 value fails every LIKE.
    if (value->vt != VT_BSTR || !value->bstrVal) return FALSE;
    CStringW text(value->bstrVal);
    // With the prefix ab, the value ABC is cut to AB and passes, while the value A stays A and
    // fails.
    return text.Left(query.prefix.GetLength()).CompareNoCase(query.prefix) == 0 &&
           text.GetLength() >= query.prefix.GetLength();
}

IWbemClassObject* NewTableWbemObject(const WmiRowValues& values) { return new CTableWbemObject(values); }

IEnumWbemClassObject* NewTableWbemEnumerator(const std::vector<WmiRowValues>& rows) {
    return new CTableWbemEnumerator(rows);
}

IWbemServices* NewTableWbemServices(const WmiClassTables& classes) { return new CTableWbemServices(classes); }

}  // namespace velmarch
