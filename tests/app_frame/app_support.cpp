/*
 * Backs the window tests with fixed machine facts and with recorders that note a restart or an
 * opened link instead of performing it. Both recorders write to one process-wide record, so
 * InstallSeams has to run before each test that reads it. The remaining helpers load the kit's
 * tables, save screenshots, read files and send messages with a time limit.
 */
#include "app_support.h"

#include <gtest/gtest.h>

#include "inspect/os_version.h"
#include "report/vl_report.h"
#include "seams/restart.h"
#include "seams/shell_open.h"
#include "testbed.h"
#include "vxwin/vx_skin_registry.h"
#include "vxwin/vx_string_table.h"
#include "vxwin/vx_style_registry.h"

namespace apptest {

AppModules::AppModules() {
    facts.osVersion = velmarch::OS_VERSION_WIN7;
    facts.isWow64 = TRUE;
    facts.isMbr = TRUE;
    facts.diskStyleRead = TRUE;
    facts.networkOk = TRUE;
    lstrcpynW(facts.memory.totalMB, L"4095.700", 200);
    facts.ip = L"127.0.0.1";
    facts.hostName = L"test-host";
}

SeamRecord& Seams() {
    static SeamRecord record = {0, FALSE, -1, {}, {}};
    return record;
}

namespace {

BOOL RecordRestart(UINT) {
    SeamRecord& record = Seams();
    // Only the first restart takes the snapshot, so this test must come before the increment;
    // later calls just raise the count.
    if (record.restarts == 0) {
        record.reportedBeforeRestart = velmarch::VLReport::GetInstance()->HasReported();
        if (record.postsOnTheServer) record.postsAtFirstRestart = record.postsOnTheServer();
    }
    ++record.restarts;
    return TRUE;
}

BOOL RecordLink(LPCWSTR url) {
    Seams().links.push_back(url);
    return TRUE;
}

}  // namespace

// The record outlives a test, so each field is reset here. A post counter set before this call is
// lost, and postsAtFirstRestart then stays -1.
void InstallSeams() {
    Seams().restarts = 0;
    Seams().reportedBeforeRestart = FALSE;
    Seams().postsAtFirstRestart = -1;
    Seams().postsOnTheServer = nullptr;
    Seams().links.clear();
    SetRestartFunction(RecordRestart);
    SetShellOpenFunction(RecordLink);
}

void RemoveSeams() {
    // Never the real restart under Wine: it would end the whole prefix.
    SetShellOpenFunction(NULL);
}

void LoadKitTables() {
    VxString::Instance().LoadStrings(60002);
    VxSkinRegistry::Instance().LoadSkins(60000);
    VxStyleRegistry::Instance().LoadStyles(60001);
}

CStringW ShotsFolder() {
    const CStringW folder = L"D:\\tests\\app_frame_shots";
    // CreateDirectoryW makes one level at a time, so the parent comes first; a folder that already
    // exists is no problem, as the results are ignored.
    CreateDirectoryW(L"D:\\tests", NULL);
    CreateDirectoryW(folder, NULL);
    return folder;
}

void SaveShot(UiAgent& agent, HWND window, const wchar_t* name) {
    const CStringW path = ShotsFolder() + L"\\" + name + L".bmp";
    BOOL saved = FALSE;
    agent.RunOnUi([&] { saved = SaveWindowShot(window, path); });
    EXPECT_TRUE(saved) << "screenshot " << CW2A(name, CP_UTF8).operator const char*();
}

std::string FileBytes(const wchar_t* path) {
    std::string bytes;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    // A file that can't be opened and an empty one both give an empty string.
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof(block), &got, NULL) && got > 0) bytes.append(block, got);
    CloseHandle(file);
    return bytes;
}

// The point is the button's centre: (228+280)/2 = 254 across, (92+117)/2 = 104 down after
// rounding, plus the header's 30.
POINT MessageBoxOkPoint(HWND box) {
    // The one-button form's OK: 228,92,280,117 in the body, below the
    // 30-pixel header.
    POINT point = {254, 30 + 104};
    (void)box;
    return point;
}

LRESULT SendAsTheSystem(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stays 0 on a timeout, which a real answer of 0 also gives; only the expectation below tells
    // them apart.
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 30000, &answer);
    EXPECT_NE(0, sent) << "no answer to message 0x" << std::hex << message << " within 30 s";
    return static_cast<LRESULT>(answer);
}

}  // namespace apptest
