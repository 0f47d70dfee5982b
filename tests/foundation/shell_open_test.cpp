/*
 * A table of addresses is run through IsOpenableLink and OpenLink, with RecordOpen put in the
 * shell's place so that nothing is really opened. Both functions must give the same verdict, and
 * the recorder must be called exactly once for an accepted address and not at all for a refused
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seams/shell_open.h"

namespace {

std::vector<std::wstring> g_opened;

BOOL RecordOpen(LPCWSTR url) {
    g_opened.push_back(url);
    return TRUE;
}

struct LinkCase {
    const wchar_t* url;
    UINT schemes;
    bool openable;
};

TEST(ShellOpen, OnlyWebAndMailAddressesReachTheShell) {
    // The scheme matches in either case, must be among the flags passed, and needs something after
    // it. A leading space, a line break, an empty string and null are all refused.
    const LinkCase cases[] = {
        {L"http://example.com/", LINK_WEB, true},
        {L"HTTPS://example.com/a?b=1", LINK_WEB, true},
        {L"http://", LINK_WEB, false},
        {L"https:", LINK_WEB, false},
        {L"mailto:a@b.c", LINK_WEB, false},
        {L"mailto:a@b.c", LINK_WEB | LINK_MAILTO, true},
        {L"mailto:", LINK_MAILTO, false},
        {L"file:///c:/windows/system32/calc.exe", LINK_WEB | LINK_MAILTO, false},
        {L"c:\\windows\\system32\\cmd.exe", LINK_WEB | LINK_MAILTO, false},
        {L"cmd.exe /c del", LINK_WEB, false},
        {L"javascript:alert(1)", LINK_WEB | LINK_MAILTO, false},
        {L" http://example.com/", LINK_WEB, false},
        {L"http://example.com/\nfile:", LINK_WEB, false},
        {L"", LINK_WEB, false},
        {nullptr, LINK_WEB, false},
    };
    SetShellOpenFunction(&RecordOpen);
    for (const LinkCase& c : cases) {
        g_opened.clear();
        SCOPED_TRACE(c.url ? c.url : L"(null)");
        EXPECT_EQ(c.openable, IsOpenableLink(c.url, c.schemes) != FALSE);
        EXPECT_EQ(c.openable, OpenLink(c.url, c.schemes) != FALSE);
        EXPECT_EQ(c.openable ? 1u : 0u, g_opened.size());
    }
    // The function is set process-wide, so the recorder is taken out again before other tests run.
    SetShellOpenFunction(nullptr);
}

}  // namespace
