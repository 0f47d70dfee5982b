/*
 * Binds four desktop composition functions at run time and passes calls on to them. Each wrapper
 * tests its own pointer and answers E_FAIL while that is null, so callers need not check for the
 * library first. One shared instance loads during static initialisation and unloads in its
 * destructor.
 */
#include "vx_dwm_loader.h"

namespace {

const DWORD kBlurEnable = 0x1;
const DWORD kBlurRegion = 0x2;

template <typename Function>
void BindOnce(HMODULE module, const char* name, Function& function) {
    if (!function) function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

VxDwmLoader::VxDwmLoader(const wchar_t* libraryName)
    : m_libraryName(libraryName),
      m_module(NULL),
      m_loaded(FALSE),
      m_extendFrame(NULL),
      m_isCompositionEnabled(NULL),
      m_enableComposition(NULL),
      m_enableBlurBehind(NULL) {}

VxDwmLoader::~VxDwmLoader() { Unload(); }

BOOL VxDwmLoader::Load() {
    if (m_loaded) return TRUE;
    // The module and the pointers found are kept even when a function is missing, so another call
    // looks up only what is still null.
    if (!m_module) m_module = LoadLibraryW(m_libraryName);
    if (!m_module) return FALSE;
    BindOnce(m_module, "DwmExtendFrameIntoClientArea", m_extendFrame);
    BindOnce(m_module, "DwmIsCompositionEnabled", m_isCompositionEnabled);
    BindOnce(m_module, "DwmEnableComposition", m_enableComposition);
    BindOnce(m_module, "DwmEnableBlurBehindWindow", m_enableBlurBehind);
    m_loaded = m_extendFrame && m_isCompositionEnabled && m_enableComposition && m_enableBlurBehind;
    return m_loaded;
}

void VxDwmLoader::Unload() {
    if (m_module) FreeLibrary(m_module);
    m_module = NULL;
    m_loaded = FALSE;
    // These pointers lead into the library just released; once cleared, the wrappers answer E_FAIL
    // until a later Load binds afresh.
    m_extendFrame = NULL;
    m_isCompositionEnabled = NULL;
    m_enableComposition = NULL;
    m_enableBlurBehind = NULL;
}

HRESULT VxDwmLoader::ExtendFrame(HWND window, const VxDwmMargins* margins) {
    return m_extendFrame ? m_extendFrame(window, margins) : E_FAIL;
}

HRESULT VxDwmLoader::IsCompositionEnabled(BOOL* enabled) {
    if (!m_isCompositionEnabled || !enabled) return E_FAIL;
    return m_isCompositionEnabled(enabled);
}

HRESULT VxDwmLoader::EnableComposition(UINT enable) {
    return m_enableComposition ? m_enableComposition(enable) : E_FAIL;
}

HRESULT VxDwmLoader::EnableBlurBehind(HWND window, HRGN region) {
    if (!m_enableBlurBehind) return E_FAIL;
    VxDwmBlurBehind blur = {};
    // Both flags are set even for a null region, so that fEnable FALSE takes effect and switches
    // the blur off.
    blur.dwFlags = kBlurEnable | kBlurRegion;
    blur.fEnable = region != NULL;
    blur.hRgnBlur = region;
    blur.fTransitionOnMaximized = FALSE;
    return m_enableBlurBehind(window, &blur);
}

namespace {

struct LoadedAtStart {
    VxDwmLoader loader;
    LoadedAtStart() { loader.Load(); }
};

// The result of Load is ignored here: without the library the program still starts.
LoadedAtStart g_dwm;

}  // namespace

VxDwmLoader& GetDwmLoader() { return g_dwm.loader; }
