/*
 * Checks who owns what in the COM helper types: references held by CComPtr, text held by CComBSTR
 * and CComVariant. The pointer tests pass an object that counts its own destruction between owners
 * and raw pointers, so a lost or surplus reference shows in the counter. The copy tests compare
 * buffer addresses, because equal text alone would not prove a separate copy.
 */
#include <gtest/gtest.h>

#include "com_ptr.h"
#include "inspect/table_wmi.h"

namespace {

// Counts its own destruction, so the tests see every reference drop.
class Counted : public velmarch::CTableComObject<IUnknown> {
public:
    explicit Counted(int& destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++m_destroyed; }

private:
    // Refers to a local of the test, which must therefore be declared before the owners and
    // outlive the object.
    int& m_destroyed;
};

}  // namespace

TEST(ComPtr, EveryOwnerHoldsOneReference) {
    int destroyed = 0;
    IUnknown* object = new Counted(destroyed);
    {
        CComPtr<IUnknown> first;
        first.Attach(object);  // takes the creation reference
        CComPtr<IUnknown> second(first);
        CComPtr<IUnknown> third;
        third = second;
        third = third;  // self-assignment keeps the reference
        first.Release();
        EXPECT_EQ(nullptr, first.p);
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
}

TEST(ComPtr, OutParameterAndDetach) {
    int destroyed = 0;
    CComPtr<IUnknown> owner;
    // The address of the owner is that of its raw pointer, so the assignment below hands over the
    // creation reference without adding one.
    IUnknown** out = &owner;
    *out = new Counted(destroyed);
    IUnknown* copy = nullptr;
    ASSERT_EQ(S_OK, owner.CopyTo(&copy));
    // Detach empties the owner without releasing, which leaves two references: the first Release
    // returns 1, the second 0.
    IUnknown* detached = owner.Detach();
    EXPECT_EQ(copy, detached);
    EXPECT_TRUE(!owner);
    EXPECT_EQ(1u, detached->Release());
    EXPECT_EQ(0u, copy->Release());
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(E_POINTER, owner.CopyTo(nullptr));
}

TEST(ComBstrAndVariant, CopiesOwnTheirText) {
    CComBSTR text(L"ROOT\\CIMV2");
    CComBSTR copy(text);
    EXPECT_NE(static_cast<BSTR>(text), static_cast<BSTR>(copy));
    EXPECT_EQ(10u, copy.Length());
    EXPECT_EQ(nullptr, static_cast<BSTR>(CComBSTR(nullptr)));

    CComVariant value(L"Fixed hard disk");
    CComVariant second(value);
    ASSERT_EQ(VT_BSTR, second.vt);
    EXPECT_NE(value.bstrVal, second.bstrVal);
    EXPECT_STREQ(L"Fixed hard disk", second.bstrVal);

    CComVariant number(3);
    EXPECT_EQ(VT_I4, number.vt);
    CComVariant wide(static_cast<LONGLONG>(1) << 40);
    EXPECT_EQ(VT_I8, wide.vt);
    second = number;
    EXPECT_EQ(VT_I4, second.vt);
    EXPECT_EQ(3, second.lVal);

    // A plain VARIANT has no destructor, so it is initialised and cleared by hand.
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(S_OK, value.CopyTo(&out));
    EXPECT_STREQ(L"Fixed hard disk", out.bstrVal);
    VariantClear(&out);
}
