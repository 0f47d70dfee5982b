// The Windows version code, the run-time DWM binding, the tween and the
// program folder.
#include <gtest/gtest.h>

#include "vxwin/ease_tween.h"
#include "vxwin/vx_dwm_loader.h"
#include "vxwin/vx_module_folder.h"
#include "vxwin/vx_windows_version.h"

namespace {

// The first five fields are the arguments of ClassifyWindowsVersion in its order; code is the
// answer expected for them.
struct VersionCase {
    DWORD platform, major, minor, build;
    BYTE productType;
    DWORD code;
};

TEST(WindowsVersion, EveryRowOfTheTableHasItsCode) {
    const BYTE ws = VER_NT_WORKSTATION, server = VER_NT_SERVER;
    const DWORD nt = VER_PLATFORM_WIN32_NT, nine = VER_PLATFORM_WIN32_WINDOWS;
    // Code 0 stands for a version without a row of its own. The product type decides between 7 or
    // 8 and 9 for versions 6.0 and 6.1, but makes no difference for 5.2. On the Windows 9x
    // platform the high word of the build repeats the version, 0x045A being 4.90, so 0x0459FFFF is
    // exactly one below the first value of that version.
    const VersionCase cases[] = {
        {nine, 4, 10, 0x040A0000, 0, 1},     // Windows 98
        {nine, 4, 90, 0x045A0BB8, 0, 2},     // Windows ME
        {nine, 4, 89, 0x0459FFFF, 0, 1},     // the last build number below ME
        {nt, 5, 0, 2195, ws, 3},             // Windows 2000
        {nt, 4, 0, 1381, ws, 4},             // NT 4.0
        {nt, 3, 51, 1057, ws, 4},            // older NT
        {nt, 5, 2, 3790, server, 5},         // Server 2003
        {nt, 5, 2, 3790, ws, 5},             // XP x64
        {nt, 5, 1, 2600, ws, 6},             // XP
        {nt, 6, 0, 6002, ws, 7},             // Vista
        {nt, 6, 1, 7601, ws, 8},             // Windows 7
        {nt, 6, 0, 6002, server, 9},         // Server 2008
        {nt, 6, 1, 7601, server, 9},         // Server 2008 R2
        {nt, 6, 2, 9200, ws, 10},            // Windows 8, and 10 without a manifest entry
        {nt, 6, 2, 9200, server, 0},         // Server 2012
        {nt, 6, 3, 9600, ws, 0},             // 8.1 with a manifest entry
        {nt, 10, 0, 19045, ws, 0},           // 10 with a manifest entry
        {nt, 5, 3, 0, ws, 0},                // no such system
        {VER_PLATFORM_WIN32s, 3, 1, 0, 0, 0},
    };
    // The failure text has to name the row, since the loop gives every row the same source line.
    // The product type is cast because a BYTE would be streamed as a character.
    for (const VersionCase& c : cases) {
        EXPECT_EQ(c.code, ClassifyWindowsVersion(c.platform, c.major, c.minor, c.build, c.productType))
            << "platform " << c.platform << " version " << c.major << "." << c.minor << " type "
            << int(c.productType);
    }
}

TEST(WindowsVersion, TheRunningSystemHasAKnownCodeThatStays) {
    const DWORD code = GetWindowsVersionCode();
    // The lower bound rules out 0, the answer for an unlisted version.
    EXPECT_GE(code, 1u);
    EXPECT_LE(code, 10u);
    EXPECT_EQ(code, GetWindowsVersionCode());
}

TEST(DwmLoader, BindsTheSystemLibraryAndAnswersItsCalls) {
    VxDwmLoader loader;
    ASSERT_TRUE(loader.Load());
    EXPECT_TRUE(loader.Load());  // a second load answers at once
    // 7 is neither TRUE nor FALSE, so the check below passes only if the call wrote its answer.
    BOOL enabled = 7;
    EXPECT_EQ(S_OK, loader.IsCompositionEnabled(&enabled));
    EXPECT_TRUE(enabled == TRUE || enabled == FALSE);
    EXPECT_EQ(E_FAIL, loader.IsCompositionEnabled(NULL));
    // This is another object than the local loader, and the test never calls Load on it.
    EXPECT_TRUE(GetDwmLoader().IsLoaded()) << "the process-wide loader binds before main";
}

// A failed load must leave the object usable: its four wrappers answer E_FAIL instead of calling
// through a function that was never bound.
TEST(DwmLoader, WithoutTheLibraryEveryCallFails) {
    VxDwmLoader loader(L"no_such_dwm_library.dll");
    EXPECT_FALSE(loader.Load());
    BOOL enabled = FALSE;
    EXPECT_EQ(E_FAIL, loader.IsCompositionEnabled(&enabled));
    VxDwmMargins margins = {1, 1, 1, 1};
    EXPECT_EQ(E_FAIL, loader.ExtendFrame(NULL, &margins));
    EXPECT_EQ(E_FAIL, loader.EnableComposition(0));
    EXPECT_EQ(E_FAIL, loader.EnableBlurBehind(NULL, NULL));
}

// Unloading has to clear the bound functions too, because a pointer kept past the library's
// release could lead into unmapped code.
TEST(DwmLoader, UnloadForgetsTheFunctions) {
    VxDwmLoader loader;
    ASSERT_TRUE(loader.Load());
    loader.Unload();
    EXPECT_FALSE(loader.IsLoaded());
    BOOL enabled = FALSE;
    EXPECT_EQ(E_FAIL, loader.IsCompositionEnabled(&enabled));
}

// Set takes the duration, the start value and the change. With the linear curve the value is start
// + change * elapsed / duration.
typedef ease_tween::DEaseTweenSimpleAnimateData<ease_tween::Linear> LinearTween;

TEST(Tween, StepsLinearlyToItsEndAndStaysThere) {
    LinearTween tween;
    tween.Reset();
    tween.Set(200, 0, 100);
    EXPECT_FLOAT_EQ(0, tween.Step(20)) << "Step answers the time before the step";
    // 0 + 100 * 20 / 200 = 10.
    EXPECT_FLOAT_EQ(10, tween.GetValue());
    // The ninth step answers 160 and leaves 180 elapsed, still short of 200; the tenth, after the
    // loop, finishes the tween.
    for (int i = 2; i <= 9; ++i) {
        EXPECT_FLOAT_EQ(20.0f * (i - 1), tween.Step(20));
        EXPECT_FALSE(tween.IsFinished()) << "after step " << i;
    }
    tween.Step(20);
    EXPECT_TRUE(tween.IsFinished());
    EXPECT_FLOAT_EQ(100, tween.GetValue());
    // A step past the end must not add time: 220 elapsed would give the value 110 instead of 100.
    EXPECT_FLOAT_EQ(200, tween.Step(20));
    EXPECT_FLOAT_EQ(200, tween.GetElapsed());
    EXPECT_FLOAT_EQ(100, tween.GetValue());
}

TEST(Tween, SetKeepsTheElapsedTimeAndResetClearsIt) {
    LinearTween tween;
    tween.Set(100, 10, 50);
    tween.Step(40);
    // The 40 already elapsed now count against the new duration: 0 + 100 * 40 / 200 = 20. A caller
    // that wants to start afresh has to call Reset before Set.
    tween.Set(200, 0, 100);
    EXPECT_FLOAT_EQ(40, tween.GetElapsed());
    EXPECT_FLOAT_EQ(20, tween.GetValue());
    // Reset clears the duration along with the elapsed time, so Set must come after it; the other
    // order would leave a tween that is already finished.
    tween.Reset();
    EXPECT_FLOAT_EQ(0, tween.GetElapsed());
    EXPECT_TRUE(tween.IsFinished()) << "no duration left";
}

TEST(Tween, ANegativeChangeRunsDownwards) {
    LinearTween tween;
    tween.Set(50, 300, -200);
    tween.Step(25);
    // The third argument of Set is a change, not an end value: 300 - 200 * 25 / 50 = 200. Read as
    // an end value, it would give 50 here.
    EXPECT_FLOAT_EQ(200, tween.GetValue());
}

// The separator stays in the result, so a file name can be appended directly. A slash counts only
// when the path has no backslash, and a path with neither gives an empty folder.
TEST(ModuleFolder, CutsAfterTheLastSeparator) {
    EXPECT_EQ(CString(L"C:\\Tools\\"), FolderOfPath(L"C:\\Tools\\app.exe"));
    EXPECT_EQ(CString(L"C:\\a\\"), FolderOfPath(L"C:\\a\\b/c.exe")) << "a backslash wins over a slash";
    EXPECT_EQ(CString(L"/opt/tool/"), FolderOfPath(L"/opt/tool/app.exe"));
    EXPECT_EQ(CString(), FolderOfPath(L"app.exe"));
}

TEST(ModuleFolder, TheProgramFolderHoldsTheProgram) {
    const CString folder = GetModuleFolder(NULL);
    ASSERT_FALSE(folder.IsEmpty());
    wchar_t path[MAX_PATH] = {0};
    // A NULL module means the running program's own file, the same module GetModuleFolder was
    // asked for.
    GetModuleFileNameW(NULL, path, MAX_PATH);
    // Comparing only the folder's length checks that it is a prefix of the program's path.
    EXPECT_EQ(0, wcsncmp(path, folder, folder.GetLength()));
    EXPECT_EQ(L'\\', folder[folder.GetLength() - 1]);
}

TEST(ModuleFolder, TheKitsProgramFolderCanBePointedElsewhere) {
    VxSetProgramFolder(L"D:\\somewhere\\");
    EXPECT_EQ(CString(L"D:\\somewhere\\"), VxGetProgramFolder());
    // NULL brings back the real program folder. The setting outlives this test, so leaving it out
    // would send later users of the folder to the made-up path.
    VxSetProgramFolder(NULL);
    EXPECT_EQ(GetModuleFolder(NULL), VxGetProgramFolder());
}

}  // namespace
