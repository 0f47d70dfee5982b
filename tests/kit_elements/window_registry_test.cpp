// Element handles and the check-one-of-a-group operation.
#include <gtest/gtest.h>

#include <memory>

#include "element_support.h"
#include "vxwin/vx_window_registry.h"

namespace {

// The registry outlives the tests' local elements. Each test that fills a group therefore uses a
// group name of its own and takes its members out again at the end.
VxWindowRegistry& Registry() { return VxWindowRegistry::Instance(); }

bool FirstTestOfThisProcess() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    return unit.successful_test_count() + unit.failed_test_count() + unit.skipped_test_count() == 0;
}

TEST(WindowRegistry, HandlesCountFromOneAndAreNeverGivenTwice) {
    const bool fresh = FirstTestOfThisProcess();
    // Declared outside the block so that the number can still be looked up after its element is
    // destroyed.
    DWORD firstHandle;
    {
        TestElement first;
        firstHandle = first.GetHandle();
        if (fresh) {
            EXPECT_EQ(1u, firstHandle) << "the first element of the process";
        }
        // Constructing the element was enough to register it; nothing here adds it by hand.
        EXPECT_EQ(&first, Registry().GetWindow(firstHandle));
    }
    EXPECT_TRUE(Registry().GetWindow(firstHandle) == NULL) << "a destroyed element is gone";
    TestElement second;
    // If the first handle was 7, this one is 8. No element may be created between the two, or the
    // difference would be more than one. As numbers are not reused, an old handle cannot lead to a
    // different, newer element.
    EXPECT_EQ(firstHandle + 1, second.GetHandle()) << "the freed number is not used again";
    // Zero stands for "no element": NULL gets no number, and looking up 0 finds nothing.
    EXPECT_EQ(0u, Registry().NewHandle(NULL));
    EXPECT_TRUE(Registry().GetWindow(0) == NULL);
    EXPECT_TRUE(Registry().GetWindow(second.GetHandle() + 1000) == NULL);
}

TEST(WindowRegistry, CheckingOneUnchecksTheOthersAndReportsTheLast) {
    TestElement a, b, c, d;
    // The order of these calls is the group's order, a, b, c, d, which decides the member reported
    // as the previous one.
    for (TestElement* member : {&a, &b, &c, &d}) Registry().AddToGroup(member, "check_one");
    // Setting the bit directly goes round the group, which gives two checked members at once.
    // CheckGroupItem has to clear both.
    b.ModifyState(VX_STATE_CHECKED, 0);
    c.ModifyState(VX_STATE_CHECKED, 0);
    CVxWindow* previous = NULL;
    // Both b and c lose their check, but there is room for one answer, and it is the later of
    // them, c. The unchecked d after it does not change that.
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
    // The item does not have to belong to the group: it is checked all the same, and the group's
    // checked member is cleared and reported as if the item were one of them.
    Registry().CheckGroupItem(&outsider, "outside", &previous);
    EXPECT_TRUE(outsider.IsChecked());
    EXPECT_FALSE(member.IsChecked());
    EXPECT_EQ(&member, previous);
    CVxWindow* checked = NULL;
    // Only members are looked at, so the checked outsider does not count and the group has no
    // checked item.
    EXPECT_FALSE(Registry().GetCheckedGroupItem("outside", &checked));
    Registry().CheckGroupItem(&outsider, "outside", NULL);  // no previous wanted
    Registry().RemoveFromGroup(&member, "outside");
}

TEST(WindowRegistry, RemovingTakesEveryEntryOfTheElement) {
    TestElement twice, other;
    Registry().AddToGroup(&twice, "removal");
    Registry().AddToGroup(&other, "removal");
    // The group now holds twice, other, twice.
    Registry().AddToGroup(&twice, "removal");
    twice.ModifyState(VX_STATE_CHECKED, 0);
    // One call must take out both entries. If the second stayed, the still checked element would
    // be found by the lookup below.
    Registry().RemoveFromGroup(&twice, "removal");
    CVxWindow* checked = NULL;
    EXPECT_FALSE(Registry().GetCheckedGroupItem("removal", &checked));
    other.ModifyState(VX_STATE_CHECKED, 0);
    EXPECT_TRUE(Registry().GetCheckedGroupItem("removal", &checked));
    EXPECT_EQ(&other, checked);
    // A group that does not exist answers like one with nothing checked.
    EXPECT_FALSE(Registry().GetCheckedGroupItem("no_such_group", &checked));
    Registry().RemoveFromGroup(&other, "removal");
}

TEST(WindowRegistry, UncheckedMembersAreRedrawnAndTheHostMayCallBack) {
    RecordingHost host;
    TestElement a, b, late;
    for (TestElement* member : {&a, &b}) {
        // The container is the window that redraw requests go to; without one, unchecking b would
        // notify nobody.
        member->SetContainer(host.window());
        Registry().AddToGroup(member, "redraw");
    }
    b.ModifyState(VX_STATE_CHECKED, 0);
    // The host's handler asks the registry again while the group is being
    // walked under the registry's lock, and even adds to the group.
    CVxWindow* seenChecked = NULL;
    // Lets the handler add the late member once, however often it runs.
    bool addedLate = false;
    host.OnNotify([&]() {
        Registry().GetCheckedGroupItem("redraw", &seenChecked);
        EXPECT_EQ(&b, Registry().GetWindow(b.GetHandle()));
        if (!addedLate) {
            addedLate = true;
            // The group grows during CheckGroupItem. The new member is unchecked, so it causes no
            // redraw request of its own.
            Registry().AddToGroup(&late, "redraw");
        }
    });
    CVxWindow* previous = NULL;
    Registry().CheckGroupItem(&a, "redraw", &previous);
    // One notice in all also means that setting b's bit directly sent none, and that checking a
    // sent none.
    ASSERT_EQ(1u, host.notices().size()) << "the unchecked member only";
    EXPECT_EQ(b.GetHandle(), host.notices()[0].element);
    // The item is already checked when the host hears about b, so a handler that asks for the
    // group's choice gets the new one.
    EXPECT_EQ(&a, seenChecked);
    EXPECT_EQ(&b, previous);
    for (TestElement* member : {&a, &b, &late}) Registry().RemoveFromGroup(member, "redraw");
}

// An element whose own state change looks into the registry, as checkable
// controls do when they react to being checked.
class ReactingElement : public TestElement {
public:
    // The answer of the lookup is not used. What counts is that the call comes back when
    // CheckGroupItem is what changes the state.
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
    // The qualified call skips the override, so this preparation is not counted and b still has 0
    // reactions before the check.
    b.TestElement::ModifyState(VX_STATE_CHECKED, 0);
    Registry().CheckGroupItem(&a, "reacting", NULL);
    // Each element's state is changed once: a gains the bit, b loses it. A second ModifyState call
    // on either would make the count 2.
    EXPECT_EQ(1, a.reactions);
    EXPECT_EQ(1, b.reactions);
    EXPECT_TRUE(a.IsChecked());
    EXPECT_FALSE(b.IsChecked());
    Registry().RemoveFromGroup(&a, "reacting");
    Registry().RemoveFromGroup(&b, "reacting");
}


// How long another thread may take to ask the registry: far longer than it
// ever needs, far shorter than the test's own time limit.
const DWORD kOtherThreadDeadline = 20000;
// WM_APP and up is the range for an application's private messages, so the system sends nothing
// with this number.
const UINT WM_ASK_REGISTRY = WM_APP + 1;

// Asks the registry for an element from a thread of its own, once at its
// start (a worker) or whenever its window is sent WM_ASK_REGISTRY (another
// thread's window); the answer is the element found.
class OtherRegistryThread {
public:
    // The handle and the flag are set before the thread starts, since Run reads them at once. The
    // thread keeps a pointer to this object, so the object must stay where it is until the thread
    // has ended.
    explicit OtherRegistryThread(DWORD handle, bool withWindow) : m_handle(handle), m_withWindow(withWindow) {
        // Manual reset and not yet signalled. It must exist before the thread does, because the
        // thread signals it.
        m_ready = CreateEventW(NULL, TRUE, FALSE, NULL);
        m_thread = CreateThread(NULL, 0, &OtherRegistryThread::Run, this, 0, &m_threadId);
        EXPECT_TRUE(m_thread != NULL);
        if (m_withWindow) {
            // After this wait window() can be used by the caller. A worker makes no window and
            // does not signal, so it is not waited for here.
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_ready, kOtherThreadDeadline))
                << "the other thread did not make its window";
        }
    }
    ~OtherRegistryThread() {
        // WM_QUIT makes GetMessageW return 0, which ends the thread's loop. A worker has no loop
        // and ends by itself.
        if (m_withWindow) PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        // The wait comes before the handles are closed, because Run uses this object and its
        // event.
        EXPECT_TRUE(Ended()) << "the other thread did not end";
        CloseHandle(m_thread);
        CloseHandle(m_ready);
    }
    // True when the thread has ended within the deadline.
    bool Ended() const { return WaitForSingleObject(m_thread, kOtherThreadDeadline) == WAIT_OBJECT_0; }
    HWND window() const { return m_window; }
    // Written by the other thread without a lock. Read it only after Ended() was true or the sent
    // message was answered.
    CVxWindow* found = NULL;

private:
    static DWORD WINAPI Run(void* parameter) {
        OtherRegistryThread* self = static_cast<OtherRegistryThread*>(parameter);
        if (!self->m_withWindow) {
            self->found = Registry().GetWindow(self->m_handle);
            return 0;
        }
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &OtherRegistryThread::Procedure;
        windowClass.hInstance = GetModuleHandleW(NULL);
        windowClass.lpszClassName = L"KitElementsOtherRegistryThread";
        RegisterClassW(&windowClass);
        // A message-only window: it is not shown and gets no broadcasts, but another thread can
        // send to it.
        self->m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                         windowClass.hInstance, NULL);
        // Must be set before the ready event, since the first WM_ASK_REGISTRY may follow at once.
        // Messages that arrive during creation go to DefWindowProcW and do not need the pointer.
        SetWindowLongPtrW(self->m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        MSG message;
        PeekMessageW(&message, NULL, 0, 0, PM_NOREMOVE);  // the thread's queue exists before it says ready
        SetEvent(self->m_ready);
        while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
        // A window can be destroyed only by the thread that made it, so this is done here and not
        // in the destructor.
        DestroyWindow(self->m_window);
        return 0;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_ASK_REGISTRY) return DefWindowProcW(window, message, wParam, lParam);
        OtherRegistryThread* self = reinterpret_cast<OtherRegistryThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Runs on the thread that owns the window while the sender waits, so a registry held by
        // the sender would stop it here.
        self->found = Registry().GetWindow(self->m_handle);
        return 1;
    }

    DWORD m_handle;
    bool m_withWindow;
    HANDLE m_ready = NULL;
    HANDLE m_thread = NULL;
    DWORD m_threadId = 0;
    HWND m_window = NULL;
};

// The host's handler of an unchecked member's redraw request waits for
// another thread that asks the registry (a worker, or the window of another
// thread it sends to): the registry is not held while the host runs, so the
// handler does not wait for ever.
TEST(WindowRegistry, TheHostsHandlerOfAnUncheckedMembersRedrawMayWaitForAThreadThatUsesTheRegistry) {
    const struct {
        const char* what;
        bool window;
    } cases[] = {
        {"a worker thread", false},
        {"the window of another thread, sent to", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost host;
        TestElement a, b;
        for (TestElement* member : {&a, &b}) {
            member->SetContainer(host.window());
            Registry().AddToGroup(member, "any_thread");
        }
        b.ModifyState(VX_STATE_CHECKED, 0);
        // Outlives the handler that fills it, so that the thread's answer can be read after
        // CheckGroupItem has returned.
        std::unique_ptr<OtherRegistryThread> other;
        bool answered = false;
        host.OnNotify([&]() {
            // Only the first redraw request starts a thread.
            if (other) return;
            other.reset(new OtherRegistryThread(b.GetHandle(), c.window));
            if (c.window) {
                DWORD_PTR result = 0;
                // Returns 0 if the time runs out. A plain SendMessage would hang the test if the
                // other thread could not get the registry.
                answered = SendMessageTimeoutW(other->window(), WM_ASK_REGISTRY, 0, 0, SMTO_NORMAL,
                                               kOtherThreadDeadline, &result) != 0;
            } else {
                answered = other->Ended();
            }
        });
        CVxWindow* previous = NULL;
        Registry().CheckGroupItem(&a, "any_thread", &previous);
        // The handler refers to this round's local variables, so it is taken away before they go.
        host.OnNotify(nullptr);
        ASSERT_TRUE(other != nullptr) << "the unchecked member asked for its redraw";
        EXPECT_TRUE(answered) << "the other thread did not get the registry within " << kOtherThreadDeadline
                              << " ms while the host handled the redraw";
        // Without an answer the other thread may still be about to write the field, so it is not
        // read.
        if (answered) { EXPECT_EQ(&b, other->found) << "what the other thread found"; }
        other.reset();  // waits for the thread's end
        EXPECT_TRUE(a.IsChecked());
        EXPECT_FALSE(b.IsChecked());
        EXPECT_EQ(&b, previous);
        for (TestElement* member : {&a, &b}) Registry().RemoveFromGroup(member, "any_thread");
    }
}

}  // namespace
