// Element handles and the check-one-of-a-group operation.
#include <gtest/gtest.h>

#include "element_support.h"
#include "vxwin/vx_window_registry.h"

namespace {

VxWindowRegistry& Registry() { return VxWindowRegistry::Instance(); }

bool FirstTestOfThisProcess() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    return unit.successful_test_count() + unit.failed_test_count() + unit.skipped_test_count() == 0;
}

TEST(WindowRegistry, HandlesCountFromOneAndAreNeverGivenTwice) {
    const bool fresh = FirstTestOfThisProcess();
    DWORD firstHandle;
    {
        TestElement first;
        firstHandle = first.GetHandle();
        if (fresh) {
            EXPECT_EQ(1u, firstHandle) << "the first element of the process";
        }
        EXPECT_EQ(&first, Registry().GetWindow(firstHandle));
    }
    EXPECT_TRUE(Registry().GetWindow(firstHandle) == NULL) << "a destroyed element is gone";
    TestElement second;
    EXPECT_EQ(firstHandle + 1, second.GetHandle()) << "the freed number is not used again";
    EXPECT_EQ(0u, Registry().NewHandle(NULL));
    EXPECT_TRUE(Registry().GetWindow(0) == NULL);
    EXPECT_TRUE(Registry().GetWindow(second.GetHandle() + 1000) == NULL);
}

TEST(WindowRegistry, CheckingOneUnchecksTheOthersAndReportsTheLast) {
    TestElement a, b, c, d;
    for (TestElement* member : {&a, &b, &c, &d}) Registry().AddToGroup(member, "check_one");
    b.ModifyState(VX_STATE_CHECKED, 0);
    c.ModifyState(VX_STATE_CHECKED, 0);
    CVxWindow* previous = NULL;
    Registry().CheckGroupItem(&a, "check_one", &previous);
    EXPECT_TRUE(a.IsChecked());
    EXPECT_FALSE(b.IsChecked());
    EXPECT_FALSE(c.IsChecked());
    EXPECT_FALSE(d.IsChecked());
    EXPECT_EQ(&c, previous) << "the later of the two in group order";
    CVxWindow* checked = NULL;
    ASSERT_TRUE(Registry().GetCheckedGroupItem("check_one", &checked));
    EXPECT_EQ(&a, checked);
    for (TestElement* member : {&a, &b, &c, &d}) Registry().RemoveFromGroup(member, "check_one");
}

TEST(WindowRegistry, AnItemOutsideTheGroupCanBeChecked) {
    TestElement member, outsider;
    Registry().AddToGroup(&member, "outside");
    member.ModifyState(VX_STATE_CHECKED, 0);
    CVxWindow* previous = NULL;
    Registry().CheckGroupItem(&outsider, "outside", &previous);
    EXPECT_TRUE(outsider.IsChecked());
    EXPECT_FALSE(member.IsChecked());
    EXPECT_EQ(&member, previous);
    CVxWindow* checked = NULL;
    EXPECT_FALSE(Registry().GetCheckedGroupItem("outside", &checked));
    Registry().CheckGroupItem(&outsider, "outside", NULL);  // no previous wanted
    Registry().RemoveFromGroup(&member, "outside");
}

TEST(WindowRegistry, RemovingTakesEveryEntryOfTheElement) {
    TestElement twice, other;
    Registry().AddToGroup(&twice, "removal");
    Registry().AddToGroup(&other, "removal");
    Registry().AddToGroup(&twice, "removal");
    twice.ModifyState(VX_STATE_CHECKED, 0);
    Registry().RemoveFromGroup(&twice, "removal");
    CVxWindow* checked = NULL;
    EXPECT_FALSE(Registry().GetCheckedGroupItem("removal", &checked));
    other.ModifyState(VX_STATE_CHECKED, 0);
    EXPECT_TRUE(Registry().GetCheckedGroupItem("removal", &checked));
    EXPECT_EQ(&other, checked);
    EXPECT_FALSE(Registry().GetCheckedGroupItem("no_such_group", &checked));
    Registry().RemoveFromGroup(&other, "removal");
}

TEST(WindowRegistry, UncheckedMembersAreRedrawnAndTheHostMayCallBack) {
    RecordingHost host;
    TestElement a, b, late;
    for (TestElement* member : {&a, &b}) {
        member->SetContainer(host.window());
        Registry().AddToGroup(member, "redraw");
    }
    b.ModifyState(VX_STATE_CHECKED, 0);
    // The host's handler asks the registry again while the group is being
    // walked under the registry's lock, and even adds to the group.
    CVxWindow* seenChecked = NULL;
    bool addedLate = false;
    host.OnNotify([&]() {
        Registry().GetCheckedGroupItem("redraw", &seenChecked);
        EXPECT_EQ(&b, Registry().GetWindow(b.GetHandle()));
        if (!addedLate) {
            addedLate = true;
            Registry().AddToGroup(&late, "redraw");
        }
    });
    CVxWindow* previous = NULL;
    Registry().CheckGroupItem(&a, "redraw", &previous);
    ASSERT_EQ(1u, host.notices().size()) << "the unchecked member only";
    EXPECT_EQ(b.GetHandle(), host.notices()[0].element);
    EXPECT_EQ(&a, seenChecked);
    EXPECT_EQ(&b, previous);
    for (TestElement* member : {&a, &b, &late}) Registry().RemoveFromGroup(member, "redraw");
}

// An element whose own state change looks into the registry, as checkable
// controls do when they react to being checked.
class ReactingElement : public TestElement {
public:
    DWORD ModifyState(DWORD add, DWORD remove) override {
        CVxWindow* checked = NULL;
        Registry().GetCheckedGroupItem("reacting", &checked);
        ++reactions;
        return TestElement::ModifyState(add, remove);
    }
    int reactions = 0;
};

TEST(WindowRegistry, StateChangesMayUseTheRegistryWhileItIsLocked) {
    ReactingElement a, b;
    Registry().AddToGroup(&a, "reacting");
    Registry().AddToGroup(&b, "reacting");
    b.TestElement::ModifyState(VX_STATE_CHECKED, 0);
    Registry().CheckGroupItem(&a, "reacting", NULL);
    EXPECT_EQ(1, a.reactions);
    EXPECT_EQ(1, b.reactions);
    EXPECT_TRUE(a.IsChecked());
    EXPECT_FALSE(b.IsChecked());
    Registry().RemoveFromGroup(&a, "reacting");
    Registry().RemoveFromGroup(&b, "reacting");
}

}  // namespace
