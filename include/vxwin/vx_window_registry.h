// Every element by its process-wide handle, and the named groups of
// elements of which one at a time is checked (radio boxes, image buttons).
// Elements reach each other and their parents only through these handles.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "system/sync_lock.h"

class CVxWindow;

class VxWindowRegistry {
public:
    static VxWindowRegistry& Instance();

    // Handles count from 1 and are never given out twice; a null element gets 0.
    DWORD NewHandle(CVxWindow* window);
    void FreeHandle(DWORD handle);
    // Null for 0 and for handles not (or no longer) in use.
    CVxWindow* GetWindow(DWORD handle);

    // The group is made on first use; an element may be added twice.
    BOOL AddToGroup(CVxWindow* window, const char* group);
    // Removes every entry of the element.
    void RemoveFromGroup(CVxWindow* window, const char* group);
    // Checks item and unchecks every other checked member, asking the host
    // to redraw each; *previous ends as the last member unchecked (null when
    // that one was deleted meanwhile; untouched when none was). The caller
    // redraws item itself. Nothing of the registry is locked while the
    // elements and the host run.
    void CheckGroupItem(CVxWindow* item, const char* group, CVxWindow** previous);
    // The first checked member in group order.
    BOOL GetCheckedGroupItem(const char* group, CVxWindow** checked);

private:
    VxWindowRegistry() : m_lastHandle(0) {}

    // Held only while the tables are read or changed, never while an
    // element's or the host's code runs.
    CSyncLock m_lock;
    std::unordered_map<DWORD, CVxWindow*> m_windows;
    std::unordered_map<std::string, std::vector<CVxWindow*> > m_groups;
    DWORD m_lastHandle;
};
