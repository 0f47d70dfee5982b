// One WQL query in ROOT\CIMV2 whose result objects are handed, in batches, to
// a collector. The runner initialises and uninitialises COM around every
// query, so it works on any thread whatever COM state that thread has.
#pragma once

#include <windows.h>
#include <wbemidl.h>

namespace anti_cheat {

class IWmiQueryItemCallback {
public:
    // One batch of result objects (the runner releases them afterwards).
    virtual HRESULT OnQueryItems(IWbemClassObject** objects, ULONG count) = 0;

protected:
    ~IWmiQueryItemCallback() {}
};

struct WmiQueryRequest {
    wchar_t wql[256];
    IWmiQueryItemCallback* callback;
};

// Fills a request; FALSE when the text does not fit.
BOOL MakeWmiQueryRequest(const wchar_t* wql, IWmiQueryItemCallback* callback, WmiQueryRequest& request);

class CWmiQueryWrapper {
public:
    enum { kMinWqlChars = 20, kMaxWqlChars = 255, kMaxBatch = 20, kObjectsPerNext = 10 };

    static CWmiQueryWrapper* GetInstance();

    virtual ~CWmiQueryWrapper() {}

    // E_INVALIDARG for a null callback, a text outside 20..255 characters or
    // a batch size outside 1..20 (validated only: every Next asks for 10).
    // A COM or WMI failure before the enumeration is returned as is; once
    // the query runs the answer is S_OK whatever the enumeration ended with.
    HRESULT Query(const WmiQueryRequest& request, int batchSize);

private:
    CWmiQueryWrapper() {}
    static void DestroyInstance();
};

// The enumeration loop of a query: every batch that Next hands out goes to
// the callback, the short last one (WBEM_S_FALSE) included; a failing Next
// ends the loop too.
void DeliverWmiBatches(IEnumWbemClassObject* enumerator, IWmiQueryItemCallback* callback);

}  // namespace anti_cheat
