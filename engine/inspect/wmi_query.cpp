/*
 * Runs a WQL query synchronously on the calling thread and passes the results to a callback. A
 * caller fills a request, gets the shared runner and calls Query, which brings COM up, connects,
 * executes, delivers the batches and takes COM down again. The runner keeps no state between
 * queries; the only shared state is the pointer to it, changed by interlocked operations.
 */
#include "inspect/wmi_query.h"

#include <cstdlib>
#include <cwchar>

#include "com_ptr.h"
#include "seams/machine_facts.h"

namespace anti_cheat {

namespace {

// Marks an instance under construction. The pointer goes from null to this value to the real
// object, and this value must never be dereferenced.
CWmiQueryWrapper* const kBuilding = reinterpret_cast<CWmiQueryWrapper*>(1);
CWmiQueryWrapper* volatile g_instance = nullptr;

// The half of the runner that needs COM up on this thread.
HRESULT RunQuery(const wchar_t* wql, IWmiQueryItemCallback* callback) {
    CComPtr<IWbemServices> services;
    HRESULT hr = MachineFacts().ConnectWmi(L"ROOT\\CIMV2", &services);
    if (FAILED(hr)) return hr;
    CComPtr<IEnumWbemClassObject> enumerator;
    hr = services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(wql), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                             nullptr, &enumerator);
    if (FAILED(hr)) return hr;
    DeliverWmiBatches(enumerator, callback);
    return S_OK;
}

}  // namespace

BOOL MakeWmiQueryRequest(const wchar_t* wql, IWmiQueryItemCallback* callback, WmiQueryRequest& request) {
    ZeroMemory(&request, sizeof(request));
    request.callback = callback;
    // 255 characters and the terminator exactly fill the 256 of wql, so the copy below cannot
    // overrun.
    if (!wql || wcslen(wql) > CWmiQueryWrapper::kMaxWqlChars) return FALSE;
    wcscpy(request.wql, wql);
    return TRUE;
}

// The thread that swaps null for kBuilding constructs the object; others yield their time slice
// and retry until the real pointer appears.
CWmiQueryWrapper* CWmiQueryWrapper::GetInstance() {
    for (;;) {
        CWmiQueryWrapper* seen = static_cast<CWmiQueryWrapper*>(InterlockedCompareExchangePointer(
            reinterpret_cast<PVOID volatile*>(&g_instance), kBuilding, nullptr));
        if (seen == nullptr) {
            CWmiQueryWrapper* built = new CWmiQueryWrapper();
            InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&g_instance), built);
            atexit(&CWmiQueryWrapper::DestroyInstance);
            return built;
        }
        if (seen != kBuilding) return seen;
        Sleep(0);
    }
}

void CWmiQueryWrapper::DestroyInstance() {
    CWmiQueryWrapper* instance = static_cast<CWmiQueryWrapper*>(
        InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&g_instance), nullptr));
    if (instance && instance != kBuilding) delete instance;
}

HRESULT CWmiQueryWrapper::Query(const WmiQueryRequest& request, int batchSize) {
    // The scan is bounded in case the text has no terminator: 256 characters without one give a
    // length of 256, which is refused.
    size_t length = 0;
    while (length <= kMaxWqlChars && request.wql[length]) ++length;
    if (!request.callback || length < kMinWqlChars || length > kMaxWqlChars || batchSize < 1 ||
        batchSize > kMaxBatch)
        return E_INVALIDARG;

    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The first call fails if the thread is already in a single-threaded apartment, so that model
    // is tried next. Either success must be paired with one CoUninitialize.
    if (FAILED(hr)) hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr)) return hr;

    hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                              nullptr, EOAC_NONE, nullptr);
    // RPC_E_TOO_LATE means the process already has its COM security settings, so the query goes on
    // with those.
    if (FAILED(hr) && hr != RPC_E_TOO_LATE) {
        CoUninitialize();
        return hr;
    }
    // Every interface is released inside RunQuery, before COM goes down.
    hr = RunQuery(request.wql, request.callback);
    CoUninitialize();
    return hr;
}

void DeliverWmiBatches(IEnumWbemClassObject* enumerator, IWmiQueryItemCallback* callback) {
    if (!enumerator || !callback) return;
    for (;;) {
        IWbemClassObject* objects[CWmiQueryWrapper::kObjectsPerNext] = {};
        ULONG returned = 0;
        HRESULT hr = enumerator->Next(WBEM_INFINITE, CWmiQueryWrapper::kObjectsPerNext, objects, &returned);
        if (FAILED(hr)) break;
        // Keeps the callback and the release loop within the array.
        if (returned > CWmiQueryWrapper::kObjectsPerNext) returned = CWmiQueryWrapper::kObjectsPerNext;
        if (returned > 0) callback->OnQueryItems(objects, returned);
        // The batch's references end here, so a callback that keeps an object must AddRef it.
        for (ULONG i = 0; i < returned; ++i)
            if (objects[i]) objects[i]->Release();
        // WBEM_S_FALSE (or a time-out) marks the last batch; an empty full
        // answer would never end.
        if (hr != WBEM_S_NO_ERROR || returned == 0) break;
    }
}

}  // namespace anti_cheat
