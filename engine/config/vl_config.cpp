/*
 * Runs the configuration as a chain of steps that hand data on through members: the file paths are
 * worked out first, the embedded resources are written to them, the local configuration yields the
 * server URL template, and the file downloaded from that address is decrypted and parsed into the
 * lists. Each step returns 0 or a code that stops the chain and becomes the result of Init, so the
 * order of the steps matters. The object passes itself to the downloader as the callback, which is
 * how m_cancel reaches a running transfer. Only the image path is guarded by a lock.
 */
#include "config/vl_config.h"

#include <shlwapi.h>

#include "download/curl_downloader.h"
#include "path_provider.h"
#include "system/async_log.h"
#include "system/ini_document.h"
#include "system/sys_utils.h"

#include "config/catalogue_parser.h"
#include "config/embedded_resources.h"
#include "config/local_config.h"
#include "config/scoped_file.h"
#include "config/server_config_cipher.h"
#include "config/sevenzip_extract_impl.h"

namespace velmarch {

namespace {

// Made by the first GetInstance and set back to null by ReleaseInstance, so a GetInstance after a
// release builds a fresh, unconfigured object.
VLConfig* g_config = nullptr;

const wchar_t kResourceLoader[] = L"BAT";
const wchar_t kResourceBootRecord[] = L"MBR";
const wchar_t kResourceFloppy[] = L"IMA";
const wchar_t kResourceLocalConfig[] = L"INI";
const wchar_t kResourceEngineArchive[] = L"XLRAR";
// Each id is looked up together with its type name above, so a change on either side has to match
// the resource script.
enum { kIdLoader = 105, kIdBootRecord = 102, kIdFloppy = 104, kIdLocalConfig = 108, kIdEngineArchive = 110 };
// The catalogue is held whole in memory, three times while it is read: a
// server's file far larger than any catalogue is refused before it can use
// up a 32-bit process's memory.
const LONGLONG kMaxServerConfigBytes = 8 * 1024 * 1024;

// A file in one of the registered folders; the empty text when the folder
// is not registered, so that nothing lands in the current directory.
CString FileInFolder(int folder, const wchar_t* name) {
    CString path;
    if (!VLPathProvider::GetInstance()->GetFilePath(folder, name, path)) path.Empty();
    return path;
}

// An empty path is skipped, which covers a folder that was not registered and an object whose Init
// never ran.
void DeleteIfPresent(const CString& path) {
    if (!path.IsEmpty() && PathFileExistsW(path)) DeleteFileW(path);
}


}  // namespace

VLConfig* VLConfig::GetInstance() {
    if (!g_config) g_config = new VLConfig();
    return g_config;
}

void VLConfig::ReleaseInstance() {
    if (!g_config) return;
    // The paths are members, so the files have to go before the object does.
    DeleteIfPresent(g_config->m_localConfigFile);
    DeleteIfPresent(g_config->m_loaderFile);
    DeleteIfPresent(g_config->m_floppyImageFile);
    DeleteIfPresent(g_config->m_mbrLoaderFile);
    DeleteIfPresent(g_config->m_svrConfigFile);
    delete g_config;
    g_config = nullptr;
}

// m_controlOpen stays 1 until a catalogue brings its own value, so a failed or silent
// configuration leaves it at 1.
VLConfig::VLConfig() : m_controlOpen(1), m_initCode(kInitOk), m_cancel(0) {}

CString VLConfig::GetVersion() const { return L"2.0.7"; }

CString VLConfig::GetHelpUrl() const { return L"https://www.brenvox.example/help/"; }

// Each step runs only while code is still kInitOk, and its own result replaces code inside the
// condition. If the local configuration gives 7, for instance, neither the download nor the
// catalogue step runs, and 7 is stored and logged.
BOOL VLConfig::Init() {
    const char* name = "velmarch::VLConfig::Init";
    g_log.PrintA("[---begin %s---]", name);
    int code = _InitSvrConfigFile();
    if (code == kInitOk && (code = _ReleaseResFiles()) != kInitOk) g_log.PrintA("<failed> _ReleaseResFiles");
    if (code == kInitOk && (code = _ParseLocalCfgFile()) != kInitOk) g_log.PrintA("<failed> _ParseLocalCfgFile");
    if (code == kInitOk && (code = _DownloadCfgFile()) != kInitOk) g_log.PrintA("<failed> _DownloadCfgFile");
    if (code == kInitOk && (code = _ParseCfgFile()) != kInitOk) g_log.PrintA("<failed> _ParseCfgFile");
    m_initCode = code;
    g_log.PrintA("[---end---] %s, errorcode is : %d", name, code);
    return code == kInitOk;
}

// Only works out paths and cannot fail: a folder that is not registered leaves them empty, and the
// steps that use them report it. The loader is the first to be written, so an empty path there
// ends Init with kReleaseNotCreated (21).
int VLConfig::_InitSvrConfigFile() {
    m_svrConfigFile = FileInFolder(PATH_WORK, L"BXConfig.dat");
    m_loaderFile = FileInFolder(PATH_WORK, L"tqldr");
    m_floppyImageFile = FileInFolder(PATH_WORK, L"tqdos.ima");
    m_mbrLoaderFile = FileInFolder(PATH_WORK, L"tqldr.mbr");
    m_localConfigFile = FileInFolder(PATH_WORK, L"localConfig.dat");
    return kInitOk;
}

int VLConfig::_ReleaseResFiles() {
    const char* name = "velmarch::VLConfig::_ReleaseResFiles";
    g_log.PrintA("[---begin %s---]", name);
    struct Release {
        const wchar_t* type;
        UINT id;
        const CString* path;
        const char* failure;
    };
    // The rows point at the path members rather than copying them, so _InitSvrConfigFile must have
    // filled them before. The files are written in this order, and the first failure leaves the
    // later ones unwritten.
    const Release releases[] = {
        {kResourceLoader, kIdLoader, &m_loaderFile, "<failed> release tqldr file failed"},
        {kResourceBootRecord, kIdBootRecord, &m_mbrLoaderFile, "<failed> release tqldr.mbr file failed"},
        {kResourceFloppy, kIdFloppy, &m_floppyImageFile, "<failed> release tqdos.ima file failed"},
        {kResourceLocalConfig, kIdLocalConfig, &m_localConfigFile, "<failed> release localconfig.dat file failed"},
    };
    int code = kInitOk;
    for (const Release& release : releases) {
        code = _ReleaseResFile(release.type, release.id, *release.path);
        if (code != kInitOk) {
            g_log.PrintA("%s", release.failure);
            break;
        }
    }
    // The archive comes last, so its code can only replace a success.
    if (code == kInitOk) code = _ReleaseXlRarFile();
    g_log.PrintA("[---end---] %s", name);
    return code;
}

int VLConfig::_ReleaseResFile(const wchar_t* type, UINT id, const CString& path) {
    const char* name = "velmarch::VLConfig::_ReleaseResFile";
    g_log.PrintA("[---begin %s---]", name);
    std::vector<BYTE> bytes;
    int code = kInitOk;
    // The resource is checked before the path, so a missing or empty one gives kResourceMissing
    // even when the path is empty too. It also keeps &bytes[0] below valid.
    if (!EmbeddedResources().Read(type, id, bytes) || bytes.empty()) {
        code = kResourceMissing;
    } else if (path.IsEmpty()) {
        code = kReleaseNotCreated;
    } else {
        // CREATE_ALWAYS cuts an existing file to nothing, so a repeated Init leaves no tail of a
        // longer earlier copy.
        ScopedFile file(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        // A short write counts as a failure just as an error does, and the flush makes the system
        // report a disk error here instead of after the code was returned.
        if (!file.IsOpen())
            code = kReleaseNotCreated;
        else if (!WriteFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                 written != bytes.size() || !FlushFileBuffers(file.Get()))
            code = kReleaseNotWritten;
    }
    g_log.PrintA("[---end---] %s", name);
    return code;
}

int VLConfig::_ReleaseXlRarFile() {
    const char* name = "velmarch::VLConfig::_ReleaseXlRarFile";
    g_log.PrintA("[---begin %s---]", name);
    std::vector<BYTE> archive;
    // Unlike a failed unpacking further down, an absent archive does end Init.
    if (!EmbeddedResources().Read(kResourceEngineArchive, kIdEngineArchive, archive) || archive.empty()) {
        g_log.PrintA("[---end---] %s, errorcode is : %d", name, kEngineArchiveMissing);
        return kEngineArchiveMissing;
    }
    // Without the download engine the image downloader falls back to HTTP,
    // so a failed unpacking does not fail the configuration.
    const CString folder = VLPathProvider::GetInstance()->GetPath(PATH_XL_DOWNLOAD);
    if (!folder.IsEmpty()) {
        // Made with new and given up through Release, not delete.
        C7zExtractImpl* extractor = new C7zExtractImpl();
        const HRESULT result = extractor->ExtractToFolder(&archive[0], static_cast<DWORD>(archive.size()), folder);
        extractor->Release();
        const CString module = FileInFolder(PATH_XL_MODULE, L"xldl.dll");
        // Exactly S_OK is required, so a partial result does not replace the module. FALSE lets
        // the copy overwrite the one from an earlier run.
        if (result == S_OK && !module.IsEmpty()) CopyFileW(folder + L"\\xldl.dll", module, FALSE);
        if (result != S_OK) g_log.PrintA("<failed> extract xlrar, result = 0x%08X", static_cast<unsigned>(result));
    }
    g_log.PrintA("[---end---] %s, errorcode is : %d", name, kInitOk);
    return kInitOk;
}

int VLConfig::_ParseLocalCfgFile() {
    const char* name = "velmarch::VLConfig::_ParseLocalCfgFile";
    g_log.PrintA("[---begin %s---]", name);
    int code = kInitOk;
    CStringA text;
    CIniDocument ini;
    if (m_localConfigFile.IsEmpty() || !PathFileExistsW(m_localConfigFile)) {
        g_log.PrintA("<failed> localConfigFile not exist");
        code = kLocalConfigMissing;
    } else if ((code = _DecryptConfigFile(m_localConfigFile, text)) != kInitOk) {
        g_log.PrintA("<failed> decryptLocalConfigFile failed");
    } else if (!ini.ParseText(ATL::ToWide(text, CP_ACP))) {
        g_log.PrintA("<failed> parse localConfigFIle failed");
        code = kLocalConfigInvalid;
    } else {
        // The default is empty, so a missing section, a missing key and an empty value all end as
        // kLocalConfigInvalid.
        m_svrConfigUrl = ini.GetValue(L"svrConfig", L"url", L"");
        if (m_svrConfigUrl.IsEmpty()) {
            g_log.PrintA("<failed> localConfigFIle find svrConfig failed");
            code = kLocalConfigInvalid;
        } else if (!IsValidConfigUrlTemplate(m_svrConfigUrl)) {
            g_log.PrintA("<failed> localConfigFIle url template invalid");
            code = kLocalConfigInvalid;
        }
    }
    g_log.PrintA("[---end---] %s", name);
    return code;
}

int VLConfig::_DecryptConfigFile(const CString& path, CStringA& text) {
    const char* name = "velmarch::VLConfig::_DecryptConfigFile";
    g_log.PrintA("[---begin %s---]", name);
    text.Empty();
    DWORD length = 0;
    // The block belongs to this method and must go back through LocalFree. The assignment copies
    // the text up to its first NUL, so the block can be freed right after.
    BYTE* block = ReadScrambledConfigFile(path, &length);
    if (!block) return kConfigUnreadable;
    text = reinterpret_cast<const char*>(block);
    LocalFree(block);
    g_log.PrintA("[---end---] %s", name);
    return kInitOk;
}

CString VLConfig::GetImageFilePath() const {
    // The returned copy is built before the guard is destroyed, so it is taken entirely under the
    // lock.
    CSyncLockGuard guard(&m_imageLock);
    return m_imageFilePath;
}

void VLConfig::SetImageFilePath(const CString& path) {
    CSyncLockGuard guard(&m_imageLock);
    m_imageFilePath = path;
}

// A failure code tells the downloader to end the transfer, and 0 lets it go on.
HRESULT VLConfig::OnDownloadProgress(LONGLONG, LONGLONG, double) { return m_cancel ? E_FAIL : 0; }

HRESULT VLConfig::OnSectionDownloadFinish() { return m_cancel ? E_FAIL : 0; }

int VLConfig::_DownloadCfgFile() {
    const char* name = "velmarch::VLConfig::_DownloadCfgFile";
    g_log.PrintA("[---begin %s---]", name);
    // Every request gets a new address, so that no cache answers it.
    CString url;
    FillConfigUrlTemplate(m_svrConfigUrl, CurrentTime64(), url);
    DCurlDownloader downloader;
    downloader.LimitFileSize(kMaxServerConfigBytes);
    int transferCode = 0;
    // The downloader's code is passed on unchanged and becomes the code of Init; its 0 matches
    // kInitOk.
    const int code = downloader.Download(url, m_svrConfigFile, transferCode, this);
    if (code != 0) g_log.PrintA("<failed>, download cfg file, ErrorCode = %d, CurlCode = %d", code, transferCode);
    g_log.PrintA("[---end---] %s", name);
    return code;
}

int VLConfig::_ParseCfgFile() {
    const char* name = "velmarch::VLConfig::_ParseCfgFile";
    g_log.PrintA("[---begin %s---]", name);
    int code = kInitOk;
    std::vector<BYTE> text;
    // Parsing fills this local object, so a failure at any point leaves the members with the
    // previous catalogue. After the swaps it holds the old lists and frees them on return.
    ServerCatalogue catalogue;
    if (m_svrConfigFile.IsEmpty() || !PathFileExistsW(m_svrConfigFile)) {
        g_log.PrintA("<failed> svrConfigFile not exist");
        code = kServerConfigMissing;
    } else if ((code = _DecryptSrvConfigFile(m_svrConfigFile, text)) != kInitOk) {
        g_log.PrintA("<failed> decryptSvrConfigFile failed");
    } else if ((code = ParseCatalogue(m_xml, reinterpret_cast<const char*>(&text[0]), catalogue)) == kInitOk) {
        // A re-detection reads the whole catalogue again: it replaces the
        // lists instead of adding a second copy of every entry.
        m_systemList.swap(catalogue.systems);
        m_softList.swap(catalogue.softs);
        // An entry the catalogue lacks keeps the value already held, unlike the lists, which are
        // always replaced.
        if (catalogue.hasReportUrl) m_reportUrl = catalogue.reportUrl;
        if (catalogue.hasControlOpen) m_controlOpen = catalogue.controlOpen;
    }
    g_log.PrintA("[---end---] %s", name);
    return code;
}

int VLConfig::_DecryptSrvConfigFile(const CString& path, std::vector<BYTE>& text) {
    const char* name = "velmarch::VLConfig::_DecryptSrvConfigFile";
    g_log.PrintA("[---begin %s---]", name);
    if (!_ReadSrvConfigFile(path, text)) return kConfigUnreadable;
    // The XML parser reads up to the first NUL; this one ends the text.
    text.push_back(0);
    g_log.PrintA("[---end---] %s", name);
    return kInitOk;
}

BOOL VLConfig::_ReadSrvConfigFile(const CString& path, std::vector<BYTE>& plain) {
    plain.clear();
    ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file.IsOpen()) return FALSE;
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file.Get(), &sizeHigh);
    // GetFileSize gives only the low 32 bits, so the high part has to be 0: a file of 4 GB and 10
    // bytes would otherwise pass as 10. A size of exactly 8,388,608 bytes is accepted, one more is
    // refused. Refusing 0 keeps &data[0] valid.
    if (size == 0 || size == INVALID_FILE_SIZE || sizeHigh != 0 || size > kMaxServerConfigBytes) return FALSE;
    std::vector<BYTE> data(size, 0);
    DWORD read = 0;
    if (!ReadFile(file.Get(), &data[0], size, &read, nullptr) || read != size) return FALSE;
    return DecryptSrvConfigData(&data[0], size, plain);
}

}  // namespace velmarch
