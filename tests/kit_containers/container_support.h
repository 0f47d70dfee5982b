// What the element and container tests share beyond the kit's test
// support: small element classes of the tests' own, a creator and a paint
// hook that record what they are asked, and a count of live element
// handles.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_support.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_dialog.h"
#include "vxwin/vx_window_registry.h"

// The program's tables with the fixture folder's styles after them.
inline void LoadContainerTables() { LoadKitTablesFrom(L"kit_containers"); }

// A plain element (the base's painting and messages) under a tag that no
// factory of the kit knows, so only a test's creator makes it.
class PlainItem : public CVxWindow {
public:
    VX_DECLARE_TAG(PlainItem, "testitem")
};

// An element that records the host messages relayed to it, the mouse moves
// it receives and the placements it is given.
class ListeningItem : public CVxWindow {
public:
    VX_DECLARE_TAG(ListeningItem, "listening")
    void OnHostMessage(UINT message, WPARAM, LPARAM) override { hostMessages.push_back(message); }
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_MOUSEMOVE) moves.push_back(lParam);
        if (message == WM_WINDOWPOSCHANGED && lParam) placements.push_back(*reinterpret_cast<WINDOWPOS*>(lParam));
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    std::vector<UINT> hostMessages;
    std::vector<LPARAM> moves;
    std::vector<WINDOWPOS> placements;
};

// The stand-in of an extended control: a row container the creator makes.
class TestRow : public CVxDialog {
public:
    VX_DECLARE_TAG(TestRow, "testrow")
};

// Makes "testitem", "listening" and "testrow" (handing itself on to the
// row, as the kit's creator does for its list rows) and "listwnd" as a plain
// dialog, and keeps every tag it was asked for.
class RecordingCreator : public IVxControlCreator {
public:
    CVxWindow* CreateControl(const char* tag) override {
        asked.push_back(tag);
        if (CVxWindow* item = PlainItem::CreateIfTag(tag)) return item;
        if (CVxWindow* item = ListeningItem::CreateIfTag(tag)) return item;
        if (strcmp(tag, "listwnd") == 0) {
            CVxDialog* list = new CVxDialog;
            made.push_back(list);
            return list;
        }
        TestRow* row = TestRow::CreateIfTag(tag);
        if (row) row->SetControlCreator(this);
        return row;
    }
    std::vector<std::string> asked;
    std::vector<CVxWindow*> made;  // the "listwnd" stand-ins
};

// Records every call; answers `answerBefore` before the element paints.
class RecordingHook : public IVxWindowPaintHook {
public:
    struct Call {
        CVxWindow* element;
        BOOL before;
        RECT rect;
    };
    BOOL NotifyPaint(CVxWindow* element, HDC, const RECT* rect, BOOL before) override {
        Call call = {element, before, rect ? *rect : RECT()};
        calls.push_back(call);
        return answerBefore;
    }
    BOOL answerBefore = TRUE;
    std::vector<Call> calls;
};

inline RECT RectOf(const CVxWindow& element) {
    RECT rect;
    element.GetRect(&rect);
    return rect;
}

// The elements alive between two handles: handles are never given twice, so
// every element made after `before` has a larger one.
class LiveElements {
public:
    LiveElements() : m_marker(new PlainItem) { m_first = m_marker->GetHandle(); }
    ~LiveElements() { delete m_marker; }
    LiveElements(const LiveElements&) = delete;
    LiveElements& operator=(const LiveElements&) = delete;
    int Count() const {
        PlainItem probe;
        int count = 0;
        for (DWORD handle = m_first + 1; handle < probe.GetHandle(); ++handle) {
            if (VxWindowRegistry::Instance().GetWindow(handle)) ++count;
        }
        return count;
    }

private:
    PlainItem* m_marker;
    DWORD m_first;
};
