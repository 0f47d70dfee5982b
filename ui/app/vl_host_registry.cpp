/*
 * Keeps one process-wide table of windows, searched linearly by handle or, from the back, by
 * layout id.
 */
#include "vl_host_registry.h"

namespace {

std::vector<VLHostEntry>& Table() {
    static std::vector<VLHostEntry> table;
    return table;
}

}  // namespace

void VLHostRegistry::Add(HWND window, CVxDialogHost* host, UINT layoutId) {
    // A handle added again loses its old entry and goes to the end, so no window is listed twice.
    Remove(window);
    VLHostEntry entry = {window, host, layoutId};
    Table().push_back(entry);
}

void VLHostRegistry::Remove(HWND window) {
    std::vector<VLHostEntry>& table = Table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].window == window) {
            table.erase(table.begin() + i);
            return;
        }
    }
}

CVxDialogHost* VLHostRegistry::Find(HWND window) {
    const std::vector<VLHostEntry>& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].window == window) return table[i].host;
    return NULL;
}

HWND VLHostRegistry::FindByLayout(UINT layoutId) {
    const std::vector<VLHostEntry>& table = Table();
    // i stays one above the index, as an unsigned count cannot go below zero: three entries are
    // tried as 2, 1, 0.
    for (size_t i = table.size(); i > 0; --i)
        if (table[i - 1].layoutId == layoutId && IsWindow(table[i - 1].window)) return table[i - 1].window;
    return NULL;
}

// Returns a copy, so later adds and removes leave the caller's walk intact.
std::vector<VLHostEntry> VLHostRegistry::Entries() { return Table(); }
