#include "vx_window_registry.h"

#include <algorithm>

#include "vx_window.h"

VxWindowRegistry& VxWindowRegistry::Instance() {
    static VxWindowRegistry* registry = new VxWindowRegistry;
    return *registry;
}

DWORD VxWindowRegistry::NewHandle(CVxWindow* window) {
    if (!window) return 0;
    CSyncLockGuard guard(&m_lock);
    const DWORD handle = ++m_lastHandle;
    m_windows[handle] = window;
    return handle;
}

void VxWindowRegistry::FreeHandle(DWORD handle) {
    CSyncLockGuard guard(&m_lock);
    m_windows.erase(handle);
}

CVxWindow* VxWindowRegistry::GetWindow(DWORD handle) {
    if (!handle) return NULL;
    CSyncLockGuard guard(&m_lock);
    std::unordered_map<DWORD, CVxWindow*>::const_iterator found = m_windows.find(handle);
    return found == m_windows.end() ? NULL : found->second;
}

BOOL VxWindowRegistry::AddToGroup(CVxWindow* window, const char* group) {
    CSyncLockGuard guard(&m_lock);
    m_groups[group ? group : ""].push_back(window);
    return TRUE;
}

void VxWindowRegistry::RemoveFromGroup(CVxWindow* window, const char* group) {
    CSyncLockGuard guard(&m_lock);
    std::vector<CVxWindow*>& members = m_groups[group ? group : ""];
    members.erase(std::remove(members.begin(), members.end(), window), members.end());
}

void VxWindowRegistry::CheckGroupItem(CVxWindow* item, const char* group, CVxWindow** previous) {
    CSyncLockGuard guard(&m_lock);
    if (item) item->ModifyState(VX_STATE_CHECKED, 0);
    // Read by index each round: a redraw handler may add to or remove from
    // the group while this runs (groups themselves are never erased).
    const std::vector<CVxWindow*>& members = m_groups[group ? group : ""];
    for (size_t i = 0; i < members.size(); ++i) {
        CVxWindow* member = members[i];
        if (!member || member == item || !(member->GetState() & VX_STATE_CHECKED)) continue;
        member->ModifyState(0, VX_STATE_CHECKED);
        member->NotifyInvalidate();
        if (previous) *previous = member;
    }
}

BOOL VxWindowRegistry::GetCheckedGroupItem(const char* group, CVxWindow** checked) {
    CSyncLockGuard guard(&m_lock);
    const std::vector<CVxWindow*>& members = m_groups[group ? group : ""];
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i] && (members[i]->GetState() & VX_STATE_CHECKED)) {
            if (checked) *checked = members[i];
            return TRUE;
        }
    }
    return FALSE;
}
