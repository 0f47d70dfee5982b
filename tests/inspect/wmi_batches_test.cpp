/*
 * Checks the loop that fetches WMI rows in batches and the small parser for the query forms the
 * collectors use. A scripted enumerator hands out empty objects with chosen results,
 * DeliverWmiBatches passes them to a callback that notes each batch size, and the test compares
 * the sizes and the number of Next calls. Together these fix both what is delivered and when the
 * loop has to stop. The parser test works on plain text and needs no enumerator.
 */
#include <gtest/gtest.h>

#include <vector>

#include "inspect/table_wmi.h"
#include "inspect/wmi_query.h"

using namespace anti_cheat;
using velmarch::CTableComObject;
using velmarch::NewTableWbemObject;
using velmarch::WmiRowValues;

namespace {

// An enumerator that gives scripted answers: each step hands out some
// objects with some result.
class ScriptedEnumerator : public CTableComObject<IEnumWbemClassObject> {
public:
    struct Step {
        ULONG objects;
        HRESULT result;
    };
    explicit ScriptedEnumerator(std::vector<Step> steps) : m_steps(steps) {}

    // Ignores the time-out and the number of objects asked for, so a step must not hold more than
    // the caller's array can take. The new objects are handed over to the caller.
    HRESULT STDMETHODCALLTYPE Next(LONG, ULONG, IWbemClassObject** objects, ULONG* returned) override {
        ++calls;
        // A call past the end of the script fails and so ends the loop, and it still shows in the
        // count raised above.
        if (m_steps.empty()) return WBEM_E_FAILED;
        Step step = m_steps.front();
        m_steps.erase(m_steps.begin());
        for (ULONG i = 0; i < step.objects; ++i) objects[i] = NewTableWbemObject(WmiRowValues());
        *returned = step.objects;
        return step.result;
    }
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NextAsync(ULONG, IWbemObjectSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Skip(LONG, ULONG) override { return E_NOTIMPL; }

    int calls = 0;

private:
    std::vector<Step> m_steps;
};

class BatchSizes : public IWmiQueryItemCallback {
public:
    // Keeps the sizes but none of the objects, so it needs no references of its own.
    HRESULT OnQueryItems(IWbemClassObject**, ULONG count) override {
        sizes.push_back(count);
        return S_OK;
    }
    std::vector<ULONG> sizes;
};

struct BatchCase {
    const char* name;
    std::vector<ScriptedEnumerator::Step> steps;
    std::vector<ULONG> delivered;
    int nextCalls;
};

}  // namespace

TEST(WmiBatches, EveryBatchIsDeliveredUntilTheEnumerationEnds) {
    // A batch is delivered even when its result ends the loop: after two tens, {4, WBEM_S_FALSE}
    // still gives a 4 on the third call. An empty batch is not delivered, and it stops the loop
    // even with S_OK, so the five objects scripted behind it are never fetched.
    const BatchCase cases[] = {
        {"all rows in the final short batch, as Wine answers", {{3, WBEM_S_FALSE}}, {3}, 1},
        {"full batches, then a short one", {{10, S_OK}, {10, S_OK}, {4, WBEM_S_FALSE}}, {10, 10, 4}, 3},
        {"full batches, then nothing more", {{10, S_OK}, {0, WBEM_S_FALSE}}, {10}, 2},
        {"a class without rows", {{0, WBEM_S_FALSE}}, {}, 1},
        {"a failing Next ends the loop", {{10, S_OK}, {0, HRESULT(WBEM_E_TRANSPORT_FAILURE)}}, {10}, 2},
        {"a time-out ends the loop after its batch", {{2, WBEM_S_TIMEDOUT}}, {2}, 1},
        {"an empty full answer cannot loop forever", {{0, S_OK}, {5, WBEM_S_FALSE}}, {}, 1},
    };
    for (const BatchCase& c : cases) {
        // Reference counted, hence new and Release instead of a local object. The test's own
        // reference keeps it alive until the number of calls has been read.
        ScriptedEnumerator* enumerator = new ScriptedEnumerator(c.steps);
        BatchSizes callback;
        DeliverWmiBatches(enumerator, &callback);
        EXPECT_EQ(c.delivered, callback.sizes) << c.name;
        EXPECT_EQ(c.nextCalls, enumerator->calls) << c.name;
        enumerator->Release();
    }
}

TEST(WmiBatches, TableQueriesTakeTheCollectorsForms) {
    velmarch::TableWqlQuery query;
    ASSERT_TRUE(velmarch::ParseTableWql(L"SELECT * FROM Win32_DiskDrive WHERE MediaType LIKE 'Fixed hard disk%'",
                                        query));
    EXPECT_EQ(CStringW(L"Win32_DiskDrive"), query.className);
    EXPECT_EQ(velmarch::TableWqlQuery::kLikePrefix, query.filter);
    // The closing % only marks the pattern as a prefix and is not part of the stored text.
    EXPECT_EQ(CStringW(L"Fixed hard disk"), query.prefix);

    ASSERT_TRUE(velmarch::ParseTableWql(L"SELECT * FROM Win32_NetworkAdapter WHERE (MACAddress IS NOT NULL)", query));
    EXPECT_EQ(velmarch::TableWqlQuery::kNotNull, query.filter);
    EXPECT_EQ(CStringW(L"MACAddress"), query.property);

    // The query object still holds the filter of the previous parse, so this also shows that a
    // query without WHERE resets it.
    ASSERT_TRUE(velmarch::ParseTableWql(L"SELECT * FROM Win32_MemoryDevice", query));
    EXPECT_EQ(velmarch::TableWqlQuery::kAll, query.filter);

    // In LIKE an underscore matches any single character, so 'W_D%' is not a plain prefix and must
    // be refused instead of being compared literally.
    const wchar_t* refused[] = {
        L"SELECT Name FROM Win32_DiskDrive",
        L"SELECT * FROM",
        L"SELECT * FROM Win32_DiskDrive WHERE Size > 0",
        L"SELECT * FROM Win32_DiskDrive WHERE (Model IS NULL)",
        L"SELECT * FROM Win32_DiskDrive WHERE Model LIKE 'W_D%'",
        L"DELETE * FROM Win32_DiskDrive",
    };
    for (const wchar_t* wql : refused) EXPECT_FALSE(velmarch::ParseTableWql(wql, query)) << ATL::ToNarrow(wql, CP_ACP).GetString();
}
