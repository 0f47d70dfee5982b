// A main window run under the test agent, with module doubles behind the
// engine's façade and recorders behind the restart and link seams; the
// statistics go to the project's test server.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../http/http_peers.h"
#include "app_support.h"
#include "config/vl_config.h"
#include "engine_modules.h"
#include "report/vl_report.h"
#include "vl_host_registry.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"

// A report table's field, from either form of the store's reader (a
// pointer to the table or a copy of it).
inline CString FieldOf(const velmarch::VLReport::FieldMap& table, const wchar_t* field) {
    velmarch::VLReport::FieldMap::const_iterator found = table.find(field);
    return found == table.end() ? CString() : found->second;
}
inline CString FieldOf(const velmarch::VLReport::FieldMap* table, const wchar_t* field) {
    return table ? FieldOf(*table, field) : CString();
}
inline CString ReportField(const wchar_t* table, const wchar_t* field) {
    return FieldOf(velmarch::VLReport::GetInstance()->GetTable(table), field);
}
inline CString PublicField(const wchar_t* field) {
    return FieldOf(velmarch::VLReport::GetInstance()->GetPublicFields(), field);
}

// Looks from the calling thread until the condition holds, at most so long:
// for what is seen without the interface thread (a window's visibility, the
// files), while that thread is held (in a handler that waits) or gone (after
// the window's run). The agent's WaitUntil asks the interface thread.
template <typename Condition>
bool BecomesTrue(Condition condition, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= milliseconds) return condition();
        Sleep(20);
    }
    return true;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::LoadKitTables();
        apptest::InstallSeams();
        velmarch::SetEngineModules(&modules);
        if (httptest::TestServerPort()) {
            reportName = httptest::UniqueName("app");
            const std::string path = "/report/" + reportName + "?reply=report/accept.json";
            velmarch::VLConfig::GetInstance()->SetReportUrl(httptest::UrlOn(httptest::TestServerPort(), path.c_str()));
            apptest::Seams().postsOnTheServer = [this] { return Posts(); };
        }
    }
    // The statistics go to the test server behind a fault (e.g.
    // "/fault/stall/4"): each post is held there so long before it is
    // answered.
    void UseReportPath(const char* faults) {
        const std::string path = std::string(faults) + "/report/" + reportName + "?reply=report/accept.json";
        velmarch::VLConfig::GetInstance()->SetReportUrl(httptest::UrlOn(httptest::TestServerPort(), path.c_str()));
    }
    void TearDown() override {
        modules.ReleaseHeldCall();
        velmarch::SetEngineModules(NULL);
        apptest::RemoveSeams();
    }

    // Runs the main window until it ends; the script drives it from the
    // agent's thread. A script that leaves the window open ends it with 0.
    UINT Run(const UiAgent::Script& script, LPCWSTR commandLine = L"brenvox.exe") {
        UiAgent agent;
        VLMainDlg dialog;
        dialog.SetCommandLine(commandLine);
        if (!programFile.IsEmpty()) dialog.SetProgramFile(programFile);
        window = &dialog;
        agent.Start([&](UiAgent& a) {
            main = a.WaitForHost(VLMainDlg::kLayoutId);
            if (main) script(a);
            a.RunOnUi([&] {
                // A box a failed test left open would hold the window's loop.
                for (const VLHostEntry& entry : VLHostRegistry::Entries())
                    if (entry.layoutId == VLMessageBox::kLayoutId) entry.host->EndDialog(VLMessageBox::AnswerCancel);
                if (dialog.m_hWnd && !dialog.IsFinished()) dialog.EndDialog(0);
            });
        });
        const UINT code = dialog.DoModal(NULL, NULL);
        EXPECT_EQ(0u, dialog.GetCreationError()) << "the main window could not be made";
        agent.Join();
        window = NULL;
        return code;
    }

    // The root container's height in the window (header, body, footer).
    int RootHeight(UiAgent& a, CVxDialog& (CVxDialogHost::*root)()) {
        int height = -1;
        a.RunOnUi([&] {
            RECT rect;
            (window->*root)().GetRect(&rect);
            height = rect.bottom - rect.top;
        });
        return height;
    }
    // Waits until the initialisation result has been taken (the action
    // button is disabled by it).
    void WaitForInitResult(UiAgent& a) {
        ASSERT_TRUE(a.WaitUntil([&] { return (UiAgent::ElementOf(main, 4001)->GetState() & 0x10) != 0; }))
            << "no initialisation result";
        // What the result's handling posted (the steps' own word on the
        // action button) is taken before the test goes on.
        a.PostAndWait(main, WM_NULL, 0, 0);
    }
    int Posts() { return reportName.empty() ? -1 : httptest::RecordCount(reportName); }
    std::string DecodedPost(int n) {
        std::string body;
        httptest::HttpGetBody(httptest::TestServerPort(), "/posts/" + reportName + "/" + std::to_string(n) + ".report",
                              body);
        return body;
    }

    apptest::AppModules modules;
    // The program file the window copies into the data folder (its own
    // when empty).
    CStringW programFile;
    VLMainDlg* window = NULL;
    HWND main = NULL;
    std::string reportName;
};
