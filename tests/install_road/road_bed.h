// The scene of an install road test: the program's main window run with
// the real engine against the project's test server, on a described
// machine, with the stand-in bcdedit and a recorder in place of the
// restart, driven by the test agent.
//
// Each test names its catalogue (images served by tests/install_road/www.sh);
// the bed encrypts it with the configuration key (OpenSSL's own AES, not the
// engine's wrapper), hands it to the test server to serve, and points the
// local configuration at it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cstring.h"
#include "ui_agent.h"

namespace roadtest {

// One catalogue image as the server configuration lists it.
struct CatalogueImage {
    int id;
    std::string title;
    std::string tinyTitle;
    std::string path;  // on the test server, e.g. "/install_road/road.GHO"
    std::string url;   // a whole address instead (another server); empty: the path's
    std::string file;  // the served file whose size and digest are listed ("" for none)
    int minMemory;
    int is32;
    std::string md5;   // empty: the file's own digest
    LONGLONG size;     // -1: the file's own size
};

CatalogueImage Image(int id, const char* tinyTitle, const char* path, const char* file, int minMemory, int is32);

struct Machine {
    bool mbr = true;
    bool is64 = true;
    // D: is C:'s own partition under another letter (a subst drive), not
    // the second disk's.
    bool dataOnSystemPartition = false;
};

// The answer of the statistics server for the report's posts.
extern const char kAcceptReply[];

class RoadBed : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Must be called before Run.
    void UseCatalogue(const std::vector<CatalogueImage>& images, bool withSystems = true);
    void UseMachine(const Machine& machine);
    // The download engine the program carries (the stand-in's archive)
    // instead of one that does not unpack, with the stand-in's settings:
    // "key=value" lines of its [engine] section, "" for none.
    void UseEngine(const std::string& settings);
    // The task calls the stand-in engine recorded ("create <url>", "start
    // <id>", ... a line each).
    std::string EngineCalls() const;
    // The program's engine folder (its working folder's xlmodule).
    static CStringW EngineFolder();
    // bcdedit stand-in rules (settings.txt).
    void BcdeditSettings(const std::string& text);
    // The restart seam answers FALSE (Windows refused), still counting.
    void RefuseRestarts();

    // Runs the main window modally with the script on the agent; answers
    // DoModal's result. The script's waits give up once its time has run
    // out, and its end is awaited a little longer: by default both well
    // inside a test's own 120 s, so that its failures are printed.
    static const DWORD kScriptMs = 85000;
    static const DWORD kScriptEndMs = 15000;
    UINT Run(const UiAgent::Script& script, DWORD scriptMs = kScriptMs);

    // ---- transfers the test server holds halfway (its hold fault) ---------
    // A hold name of this test's own, released at the test's end if not before.
    std::string NewHold(const char* stem);
    // "/fault/hold/<name>": put before a served path.
    static std::string HoldPath(const std::string& hold);
    void Release(const std::string& hold);
    // How many answers wait at the hold now (-1: the server did not say).
    int WaitingAt(const std::string& hold) const;
    // Waits (polling the server from the interface thread) until a transfer
    // waits at the hold.
    bool WaitForTransferAt(UiAgent& agent, const std::string& hold, DWORD milliseconds = 30000) const;

    // ---- for scripts -------------------------------------------------------
    int Restarts() const;
    // The statistics posts this run made, decoded by the test server (the
    // plain JSON), in order.
    std::vector<std::string> ReportPosts() const;
    std::string BcdeditStore() const;
    std::vector<std::string> BcdeditCalls() const;
    // Host-made digest of a served image.
    std::string ManifestMd5(const char* file) const;
    LONGLONG ServedSize(const char* file) const;
    CStringW ImagePath(const wchar_t* name) const;
    // Saves the main window's picture for the review sheet.
    void Shot(UiAgent& agent, HWND window, const char* name) const;

    static std::string ReadFile(const wchar_t* path);
    static bool Exists(const wchar_t* path);
    static std::string Utf8(const CString& text);

    CStringW m_scratch;
    CStringW m_standIn;
    std::string m_unique;
    int m_port = 0;
    std::vector<std::string> m_holds;
    std::map<std::string, std::string> m_manifest;
    std::map<std::string, LONGLONG> m_sizes;
};

// Waits on the interface thread for a condition about the windows.
BOOL WaitFor(UiAgent& agent, const std::function<bool()>& condition, DWORD milliseconds = 30000);

}  // namespace roadtest
