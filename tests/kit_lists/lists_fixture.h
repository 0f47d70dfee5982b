// The list fixture of the kit's contact sheet: a layout with the download
// bar (the program's progress skins), a plain and a suffixed progress bar,
// a rule, a hosted real window and a list of 200 rows built in code as the
// dialogs build theirs. Shared by the list tests and the host's review
// sheet; it names nothing of either.
#pragma once

#include <windows.h>

#include <cstdio>

#include "vxwin/controls/vx_list_wnd.h"
#include "vxwin/controls/vx_progress.h"

const int kListsFixtureWidth = 650;
const int kListsFixtureHeight = 450;
const UINT kListsFixtureBarId = 11;
const UINT kListsFixturePageId = 14;
const UINT kListsFixtureListId = 15;
const int kListsFixtureRows = 200;
const int kListsFixtureRowHeight = 34;

const char kListsFixtureLayout[] =
    "<layer width=\"650\" height=\"450\" title=\"lists\">"
    "<header height=\"44\" crbg=\"2B7CE9\"><text class=\"dlgtitle\" pos=\"16,12\">列表、进度条与真实窗口</text></header>"
    "<body crbg=\"F4F6F9\">"
    "<progress id=\"11\" pos=\"20,12,-20,26\" bgskin=\"download_progress_bg\" posskin=\"download_progress\" "
    "min=\"0\" max=\"1000\" value=\"620\"/>"
    "<progress id=\"12\" pos=\"20,36,300,56\" max=\"100\" value=\"35\" showpercent=\"1\" crtext=\"1F2A37\"/>"
    "<progressex id=\"13\" pos=\"330,36,-20,56\" max=\"2048\" value=\"1536\" showpercent=\"1\" "
    "extendtext=\" 已下载\" crtext=\"1F2A37\" posimg_left=\"4\"/>"
    "<hr pos=\"20,68,-20,68\" crbg=\"B5BDC9\"/>"
    "<realwnd id=\"14\" pos=\"20,80,240,-20\"/>"
    "<listwnd id=\"15\" pos=\"260,80,-20,-20\" crbg=\"FFFFFF\"/>"
    "</body></layer>";

// One catalogue-like row: a title and a size, on alternating backgrounds.
inline CVxListItem* MakeListsFixtureRow(CVxListWnd* list, int index) {
    CVxListItem* row = new CVxListItem;
    char text[64];
    snprintf(text, sizeof(text), "%d", kListsFixtureRowHeight);
    row->SetAttribute("height", text, FALSE);
    snprintf(text, sizeof(text), "%d", 1000 + index);
    row->SetAttribute("id", text, FALSE);
    row->SetAttribute("crbg", index % 2 ? "EEF3F8" : "FFFFFF", FALSE);
    struct Cell {
        const char* pos;
        const char* style;
        const wchar_t* format;
    } cells[] = {{"12,9", "btnText", L"第 %d 行：Windows 镜像"}, {"-90,9", "txt_suggest", L"%d MB"}};
    for (const Cell& cell : cells) {
        CVxWindow* label = list->CreateChildByTag("text");
        if (!label) continue;
        label->SetAttribute("pos", cell.pos, FALSE);
        label->SetAttribute("class", cell.style, FALSE);
        label->SetAttribute("transparent", "1", FALSE);
        wchar_t caption[64];
        _snwprintf(caption, 63, cell.format, cell.style[0] == 'b' ? index + 1 : 2048 + index * 16);
        caption[63] = 0;
        label->SetInnerText(caption);
        row->AddChild(label);
    }
    return row;
}

// What the program does for such a layout when its window is made: the real
// window the element stands for, and the rows of the list.
inline void FillListsFixture(HWND host, CVxWindow* listElement) {
    CreateWindowExW(0, L"EDIT", L"真实窗口：一个编辑框", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, 0, 0,
                    10, 10, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListsFixturePageId)),
                    GetModuleHandleW(NULL), NULL);
    CVxListWnd* list = dynamic_cast<CVxListWnd*>(listElement);
    if (!list) return;
    for (int i = 0; i < kListsFixtureRows; ++i) list->InsertItem(MakeListsFixtureRow(list, i), -1, FALSE);
    list->Relayout(TRUE);
}

// The host as WM_PRINT paints it, with its real child windows printed over
// it where they lie, as a person sees the window.
inline void PrintListsFixture(HWND host, HDC dc) {
    SendMessageW(host, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    for (HWND child = GetWindow(host, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;  // shown, whether the host is or not
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(NULL, host, reinterpret_cast<POINT*>(&rect), 2);
        POINT origin;
        SetViewportOrgEx(dc, rect.left, rect.top, &origin);
        SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        SetViewportOrgEx(dc, origin.x, origin.y, NULL);
    }
}
