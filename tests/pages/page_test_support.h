// What the page tests share: scratch names, user folders pointed at scratch
// folders (for the page and the engine alike), and the catalogue the
// software page reads, served by the project's test server.
#pragma once

#include <windows.h>

#include <ostream>

#include "cstring.h"

namespace ATL {
// Readable failure messages for texts.
void PrintTo(const CStringW& text, std::ostream* out);
}  // namespace ATL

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

#include <string>
#include <vector>

#include "config/embedded_resources.h"

namespace pagetest {

struct CatalogueProgram {
    int id;
    CStringW title;
    CStringW url;
    CStringW picUrl;
};

// A catalogue of one system image and the given programs, encrypted as the
// configuration server encrypts it (OpenSSL's AES-128-CFB with the
// installation's key) and handed to the test server, which serves it back
// to the configuration step; the step's local configuration names it.
// Install with SetEmbeddedResources before the step runs.
class ServedCatalogue : public IEmbeddedResources {
public:
    // FALSE (and a test failure) when the server did not take it.
    bool Serve(const std::vector<CatalogueProgram>& programs);
    BOOL Read(const wchar_t* type, UINT id, std::vector<BYTE>& bytes) override;

private:
    std::vector<BYTE> m_localConfig;
};

// The n-th picture of tests/pages/www.sh (1..12) as the screen shows it.
COLORREF PictureColour(int n);

}  // namespace pagetest
