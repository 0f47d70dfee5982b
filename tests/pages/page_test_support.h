// What the page tests share: scratch names, user folders pointed at scratch
// folders (for the page and the engine alike), and the catalogue the
// software page reads, served by the project's test server.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace pagetest {

// prefix + the running test's name, for a scratch folder of its own.
CStringW TestName(const wchar_t* prefix);
BOOL MakeFolders(const wchar_t* path);

// The folder a kind's user folder is in the tests (empty: the kind has none).
void PointUserFolder(int kind, const CStringW& folder);
void ClearPointedFolders();
// A VLUserFolderLookup and a VLBackup::UserFolderResolver.
BOOL LookUpPointedFolder(int kind, CString& path);

// The test server's port (BRENVOX_HTTP_PORT), 0 when the services are not up.
int TestServerPort();
// http://127.0.0.1:<port>/<path>
CStringW ServerUrl(const wchar_t* path);

}  // namespace pagetest
