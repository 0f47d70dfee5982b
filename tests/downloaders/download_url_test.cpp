// Which catalogue addresses may name a local file, and which name they give.
#include <gtest/gtest.h>

#include "download/download_url.h"

using velmarch::FileNameFromUrl;
using velmarch::IsPlainFileName;
using velmarch::IsWebUrl;

TEST(DownloadUrl, FileNameIsTheLastPathSegmentOfAWebAddress) {
    // The query and the fragment are cut off, and percent signs are not decoded, so %2F stays
    // three characters and separates nothing. An address without a last segment is accepted and
    // gives an empty name. CONSOLE and COM10 only begin like the device names CON and COM1.
    const struct {
        const wchar_t* url;
        const wchar_t* name;
    } cases[] = {
        {L"http://images.example/win7/win7x64.GHO?a=1&b=2", L"win7x64.GHO"},
        {L"https://images.example/x.gho#part", L"x.gho"},
        {L"HTTP://images.example/a.gho", L"a.gho"},
        {L"http://127.0.0.1:8080/deep/er/image.iso", L"image.iso"},
        {L"http://images.example/dir/", L""},
        {L"http://images.example", L""},
        {L"http://images.example?name=a.gho", L""},
        {L"http://images.example/CONSOLE.gho", L"CONSOLE.gho"},
        {L"http://images.example/COM10.gho", L"COM10.gho"},
        {L"http://images.example/a%2F..%5Cb.gho", L"a%2F..%5Cb.gho"},
        {L"http://images.example/系统.GHO", L"系统.GHO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CW2A(c.url, CP_UTF8).operator const char*());
        // Starts with other text, so an expected empty name must really have been written.
        CString name = L"stale", why;
        EXPECT_TRUE(FileNameFromUrl(c.url, name, why)) << CW2A(why).operator const char*();
        EXPECT_EQ(CString(c.name), name);
    }
}

TEST(DownloadUrl, AddressesThatCannotNameAPlainFileAreRefused) {
    // Device names are refused in any case and also with an extension, because Windows can open
    // the device for them. A dot or space at the end is refused because Windows drops it, and the
    // file would get another name.
    const wchar_t* const refused[] = {
        L"ftp://images.example/a.gho", L"file:///C:/boot.ini", L"C:\\images\\a.gho", L"//images.example/a.gho",
        L"http://", L"http:///a.gho", L"https://images.example/CON", L"http://images.example/con.gho",
        L"http://images.example/Nul .txt", L"http://images.example/LPT9", L"http://images.example/conout$",
        L"http://images.example/a:b.gho", L"http://images.example/a\\..\\b.gho", L"http://images.example/..",
        L"http://images.example/.", L"http://images.example/a.gho.", L"http://images.example/a.gho ",
        L"http://images.example/a*.gho", L"http://images.example/a\"b", L"http://images.example/a<b>",
        L"http://images.example/a|b", L"http://images.example/a\tb",
    };
    for (const wchar_t* url : refused) {
        SCOPED_TRACE(CW2A(url).operator const char*());
        CString name, why;
        EXPECT_FALSE(FileNameFromUrl(url, name, why));
        EXPECT_FALSE(why.IsEmpty()) << "the refusal says why";
        EXPECT_TRUE(name.IsEmpty());
    }
    CString name, why;
    // A null address is refused like a bad one.
    EXPECT_FALSE(FileNameFromUrl(nullptr, name, why));
}

TEST(DownloadUrl, OnlyHttpAndHttpsAreWebAddresses) {
    EXPECT_TRUE(IsWebUrl(L"http://a/b.png"));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(IsWebUrl(L"HTTPS://a"));
    EXPECT_FALSE(IsWebUrl(L"ftp://a/b.png"));
    EXPECT_FALSE(IsWebUrl(L"file://a/b.png"));
    EXPECT_FALSE(IsWebUrl(L"httpx://a/b.png"));
    EXPECT_FALSE(IsWebUrl(L"http:/a/b.png"));
    EXPECT_FALSE(IsWebUrl(L""));
    EXPECT_FALSE(IsWebUrl(nullptr));
    CString why;
    EXPECT_TRUE(IsPlainFileName(L"7.png", why));
    // An empty name is not a plain file name, yet FileNameFromUrl succeeds with one for an address
    // ending in a slash, so its callers have to look for an empty name themselves.
    EXPECT_FALSE(IsPlainFileName(L"", why));
}
