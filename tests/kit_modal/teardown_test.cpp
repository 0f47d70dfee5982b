// The end of a host: its elements go while the window class that made them
// (and owns their creator and paint hooks) still exists.
#include <gtest/gtest.h>

#include <set>

#include "../kit_host/host_support.h"

namespace {

std::set<const void*> g_liveCreators;

class OwnedElement;

// A creator a window class owns as a member.
class OwnedCreator : public IVxControlCreator {
public:
    explicit OwnedCreator(MessageLog* log) : m_log(log) { g_liveCreators.insert(this); }
    ~OwnedCreator() { g_liveCreators.erase(this); }
    CVxWindow* CreateControl(const char* tag) override;
    MessageLog* m_log;
};

// An element whose end reaches back to its creator, as a control that
// leaves its creator's books would.
class OwnedElement : public CVxWindow {
public:
    VX_DECLARE_TAG(OwnedElement, "owned")
    ~OwnedElement() override {
        m_log->Add(g_liveCreators.count(m_creator) ? "deleted, creator alive" : "deleted after its creator");
    }
    const OwnedCreator* m_creator = nullptr;
    MessageLog* m_log = nullptr;
};

CVxWindow* OwnedCreator::CreateControl(const char* tag) {
    OwnedElement* element = OwnedElement::CreateIfTag(tag);
    if (element) {
        element->m_creator = this;
        element->m_log = m_log;
    }
    return element;
}

const char kOwnedLayout[] =
    "<layer width=\"200\" height=\"100\"><body><owned pos=\"0,0,10,10\"/><dlg pos=\"20,0,60,40\">"
    "<owned pos=\"0,0,10,10\"/></dlg></body></layer>";

class OwningHost : public CVxDialogViewImplEx<OwningHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    OwningHost(MessageLog* log, bool destroyLayoutInDestructor)
        : CVxDialogViewImplEx(0), m_creator(log), m_destroyLayoutInDestructor(destroyLayoutInDestructor) {
        SetControlCreator(&m_creator);
        LoadLayout(kOwnedLayout);
    }
    ~OwningHost() override {
        if (m_destroyLayoutInDestructor) DestroyLayout();
    }

    BEGIN_MSG_MAP_EX(OwningHost)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(CVxDialogViewImplEx<OwningHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>>)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM) {
        if (m_closeWhenShown) PostMessage(WM_CLOSE);
        return TRUE;
    }

public:
    OwnedCreator m_creator;
    bool m_destroyLayoutInDestructor;
    bool m_closeWhenShown = false;
};

}  // namespace

TEST(HostTeardown, ElementsGoWhileTheirCreatorStillExists) {
    LoadHostTables();
    ParkTheMouse();
    struct Case {
        const char* name;
        void (*run)(MessageLog* log);
    } cases[] = {
        {"the window ends first, then the object",
         [](MessageLog* log) {
             OwningHost* host = new OwningHost(log, false);
             ASSERT_NE(host->Create(NULL), nullptr);
             host->DestroyWindow();
             log->Add("window gone");
             delete host;
         }},
        {"a modal window closed by the user",
         [](MessageLog* log) {
             OwningHost host(log, false);
             host.m_closeWhenShown = true;
             EXPECT_EQ(host.DoModal(NULL, NULL), 0u);
             log->Add("window gone");
         }},
        {"the object deleted with its window alive",
         [](MessageLog* log) {
             OwningHost* host = new OwningHost(log, true);
             HWND window = host->Create(NULL);
             ASSERT_NE(window, nullptr);
             delete host;
             EXPECT_FALSE(IsWindow(window));
             log->Add("window gone");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        c.run(&log);
        EXPECT_TRUE(SameSequence(log.Events(), {"deleted, creator alive", "deleted, creator alive", "window gone"}));
    }
}
