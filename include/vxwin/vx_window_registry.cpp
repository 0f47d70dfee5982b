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
    // The members are taken under the lock and changed after it is let go:
    // a state change and a redraw request run the element's and the host's
    // code, which may wait for another thread that asks the registry, add
    // to the group or delete its members. Each member is found again by its
    // handle before it is touched.
    std::vector<DWORD> members;
    {
        CSyncLockGuard guard(&m_lock);
        const std::vector<CVxWindow*>& groupMembers = m_groups[group ? group : ""];
        members.reserve(groupMembers.size());
        for (size_t i = 0; i < groupMembers.size(); ++i) {
            if (groupMembers[i]) members.push_back(groupMembers[i]->GetHandle());
        }
    }
    const DWORD itemHandle = item ? item->GetHandle() : 0;
    if (item) item->ModifyState(VX_STATE_CHECKED, 0);
    DWORD unchecked = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        const DWORD handle = members[i];
        CVxWindow* member = GetWindow(handle);
        if (!member || handle == itemHandle || !(member->GetState() & VX_STATE_CHECKED)) continue;
        member->ModifyState(0, VX_STATE_CHECKED);
        unchecked = handle;
        if ((member = GetWindow(handle)) != NULL) member->NotifyInvalidate();
    }
    if (previous && unchecked) *previous = GetWindow(unchecked);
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
