// The end of a host: its elements live as long as the object, across its
// window's end, and go after the window; while the window class that made
// them (and owns their creator) still exists when it asks for that.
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
        m_log->Add(std::string("deleted, creator ") + (g_liveCreators.count(m_creator) ? "alive" : "gone") +
                   ", window " + (IsWindow(GetContainer()) ? "alive" : "gone"));
    }
    const OwnedCreator* m_creator = nullptr;
    MessageLog* m_log = nullptr;
};

CVxWindow* OwnedCreator::CreateControl(const char* tag) {
    // Deleted twice, an element would log twice.
    OwnedElement* element = tag && strcmp(tag, OwnedElement::StaticTagName()) == 0 ? new Tombstoned<OwnedElement> : NULL;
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

TEST(HostTeardown, ElementsGoWithTheObjectAfterItsWindow) {
    LoadHostTables();
    ParkTheMouse();
    struct Ending {
        const char* name;
        void (*run)(MessageLog* log, bool destroyLayoutInDestructor);
        bool objectEndsWithWindowAlive;
    } endings[] = {
        {"the window ends first, then the object",
         [](MessageLog* log, bool destroyLayout) {
             OwningHost* host = new OwningHost(log, destroyLayout);
             ASSERT_NE(host->Create(NULL), nullptr);
             host->DestroyWindow();
             log->Add("window gone");
             delete host;
         },
         false},
        {"a modal window closed by the user",
         [](MessageLog* log, bool destroyLayout) {
             OwningHost host(log, destroyLayout);
             host.m_closeWhenShown = true;
             EXPECT_EQ(host.DoModal(NULL, NULL), 0u);
             log->Add("window gone");
         },
         false},
        {"the object deleted with its window alive",
         [](MessageLog* log, bool destroyLayout) {
             OwningHost* host = new OwningHost(log, destroyLayout);
             HWND window = host->Create(NULL);
             ASSERT_NE(window, nullptr);
             delete host;
             EXPECT_FALSE(IsWindow(window));
             log->Add("window gone");
         },
         true},
    };
    for (const Ending& ending : endings) {
        for (bool destroyLayout : {true, false}) {
            SCOPED_TRACE(std::string(ending.name) + (destroyLayout ? ", the window class deletes the elements"
                                                                   : ", the template deletes them"));
            MessageLog log;
            ending.run(&log, destroyLayout);
            // A window class that deletes them in its destructor does so while
            // its creator lives (and, for a live window, before the window
            // goes). Left to the template, they go after the window class's
            // members and after the window.
            std::string deleted = "deleted, creator gone, window gone";
            if (destroyLayout)
                deleted = ending.objectEndsWithWindowAlive ? "deleted, creator alive, window alive"
                                                           : "deleted, creator alive, window gone";
            const std::vector<std::string> expected =
                ending.objectEndsWithWindowAlive ? std::vector<std::string>{deleted, deleted, "window gone"}
                                                 : std::vector<std::string>{"window gone", deleted, deleted};
            EXPECT_TRUE(SameSequence(log.Events(), expected));
        }
    }
}
