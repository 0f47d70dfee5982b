#include "page_test_support.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>

#include "system/sync_lock.h"
#include "system/sys_utils.h"

namespace pagetest {

namespace {

// The engine's worker reads the folders while the test thread sets them.
CSyncLock g_lock;
std::map<int, CStringW> g_folders;

}  // namespace

CStringW TestName(const wchar_t* prefix) {
    return CStringW(prefix) + CStringW(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

BOOL MakeFolders(const wchar_t* path) { return CreateFolderTree(path); }

void PointUserFolder(int kind, const CStringW& folder) {
    CSyncLockGuard guard(&g_lock);
    g_folders[kind] = folder;
}

void ClearPointedFolders() {
    CSyncLockGuard guard(&g_lock);
    g_folders.clear();
}

BOOL LookUpPointedFolder(int kind, CString& path) {
    CSyncLockGuard guard(&g_lock);
    const std::map<int, CStringW>::const_iterator found = g_folders.find(kind);
    path = found == g_folders.end() ? CStringW() : found->second;
    return !path.IsEmpty();
}

int TestServerPort() {
    const char* port = getenv("BRENVOX_HTTP_PORT");
    return port ? atoi(port) : 0;
}

CStringW ServerUrl(const wchar_t* path) {
    CStringW url;
    url.Format(L"http://127.0.0.1:%d/%s", TestServerPort(), path);
    return url;
}

}  // namespace pagetest
