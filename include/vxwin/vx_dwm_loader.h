// The Desktop Window Manager's functions, bound at run time: the program
// must start on Windows XP, which has no dwmapi.dll.
#pragma once

#include <windows.h>

// The layouts of dwmapi.h, declared here because the build targets XP headers.
struct VxDwmMargins {
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};

struct VxDwmBlurBehind {
    DWORD dwFlags;
    BOOL fEnable;
    HRGN hRgnBlur;
    BOOL fTransitionOnMaximized;
};

class VxDwmLoader {
public:
    typedef HRESULT(WINAPI* ExtendFrameFunction)(HWND, const VxDwmMargins*);
    typedef HRESULT(WINAPI* IsCompositionEnabledFunction)(BOOL*);
    typedef HRESULT(WINAPI* EnableCompositionFunction)(UINT);
    typedef HRESULT(WINAPI* EnableBlurBehindFunction)(HWND, const VxDwmBlurBehind*);

    explicit VxDwmLoader(const wchar_t* libraryName = L"dwmapi");
    ~VxDwmLoader();
    VxDwmLoader(const VxDwmLoader&) = delete;
    VxDwmLoader& operator=(const VxDwmLoader&) = delete;

    // TRUE when the library and all four functions are bound.
    BOOL Load();
    void Unload();
    BOOL IsLoaded() const { return m_loaded; }

    HRESULT ExtendFrame(HWND window, const VxDwmMargins* margins);
    HRESULT IsCompositionEnabled(BOOL* enabled);
    HRESULT EnableComposition(UINT enable);
    // A null region switches the blur off.
    HRESULT EnableBlurBehind(HWND window, HRGN region);

private:
    const wchar_t* m_libraryName;
    HMODULE m_module;
    BOOL m_loaded;
    ExtendFrameFunction m_extendFrame;
    IsCompositionEnabledFunction m_isCompositionEnabled;
    EnableCompositionFunction m_enableComposition;
    EnableBlurBehindFunction m_enableBlurBehind;
};

// The process-wide loader, bound before the entry function runs.
VxDwmLoader& GetDwmLoader();
