/*
 * Reads embedded files through a replaceable source, which starts as the program's own resources.
 * The pointer to that source is shared by all callers and not owned here, so an installed
 * replacement must outlive its use.
 */
#include "config/embedded_resources.h"

#include "system/sys_utils.h"

namespace {

class ModuleResources : public IEmbeddedResources {
public:
    BOOL Read(const wchar_t* type, UINT id, std::vector<BYTE>& bytes) override {
        return ReadModuleResource(nullptr, type, id, bytes);
    }
};

ModuleResources g_moduleResources;
IEmbeddedResources* g_resources = &g_moduleResources;

}  // namespace

BOOL ReadModuleResource(HMODULE module, const wchar_t* type, UINT id, std::vector<BYTE>& bytes) {
    bytes.clear();
    if (!module) module = GetModuleHandleW(nullptr);
    DWORD size = 0;
    // Called without a buffer first, to learn the size.
    CopyResourceToBuffer(module, id, type, nullptr, &size);
    if (size == 0) return FALSE;
    std::vector<BYTE> copy(size, 0);
    DWORD copied = size;
    if (!CopyResourceToBuffer(module, id, type, &copy[0], &copied) || copied != size) return FALSE;
    // The caller's vector receives only a complete copy.
    bytes.swap(copy);
    return TRUE;
}

IEmbeddedResources& EmbeddedResources() { return *g_resources; }

void SetEmbeddedResources(IEmbeddedResources* resources) {
    g_resources = resources ? resources : &g_moduleResources;
}
