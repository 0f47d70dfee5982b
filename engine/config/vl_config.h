// Everything the engine knows from its own resources and from the
// configuration server. Init writes the embedded boot files and the local
// configuration into the working folder, unpacks the embedded download
// engine, reads where the server configuration lives, fetches it, decrypts
// it and reads the catalogue out of it. The accessors are read by the other
// modules and the windows once Init has finished (engine event 6).
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "download/download_callback.h"
#include "system/sync_lock.h"
#include "system/xml_cursor.h"

#include "config/soft_info.h"
#include "config/system_image_info.h"

namespace velmarch {

typedef std::vector<SystemImageInfo> SystemImageList;
typedef std::vector<SoftInfo> SoftList;

class VLConfig final : private IDownloadCallback {
public:
    // Result codes of Init; each step's code ends it. The server download
    // also ends with the HTTP downloader's codes 86 to 93 (93: the file is
    // larger than any catalogue may be).
    enum InitCode {
        kInitOk = 0,
        kLocalConfigMissing = 6,
        kLocalConfigInvalid = 7,     // not INI text, no usable svrConfig/url
        kServerConfigMissing = 8,
        kConfigUnreadable = 9,       // cannot be read, unscrambled or decrypted
        kServerConfigInvalid = 10,   // not XML, or no root/systems/system
        kResourceMissing = 17,       // a boot or configuration resource
        kEngineArchiveMissing = 18,
        kReleaseNotCreated = 21,
        kReleaseNotWritten = 22,
    };

    static VLConfig* GetInstance();
    // Deletes the files Init released (the unpacked download engine and the
    // copies on C: stay), then the configuration.
    static void ReleaseInstance();

    // TRUE when every step gave 0. Runs on the engine thread, again on
    // every re-detection: the files are released again and the catalogue is
    // read anew (it replaces the one read before).
    BOOL Init();
    // The code the last Init ended with (0 before any).
    int GetInitCode() const { return m_initCode; }
    // Any thread: 1 makes a running (or any later) configuration download
    // end within about a second, for the engine's shutdown.
    void SetCancel(int cancel) { InterlockedExchange(&m_cancel, cancel); }

    CString GetLoaderFilePath() const { return m_loaderFile; }
    CString GetFloppyImageFilePath() const { return m_floppyImageFile; }
    CString GetMbrLoaderFilePath() const { return m_mbrLoaderFile; }

    CString GetVersion() const;
    CString GetHelpUrl() const;
    const SystemImageList& GetSystemList() const { return m_systemList; }
    const SoftList& GetSoftList() const { return m_softList; }
    CString GetReportUrl() const { return m_reportUrl; }
    void SetReportUrl(const CString& url) { m_reportUrl = url; }
    // 0 makes the image downloader verify every image's digest.
    int GetControlOpen() const { return m_controlOpen; }
    // The image the boot preparation lays down: set by the image
    // downloader's worker once the image is verified (empty from a
    // download's start until then), read on the interface thread.
    CString GetImageFilePath() const;
    void SetImageFilePath(const CString& path);

    // The server configuration URL template read from the local configuration.
    CString GetSvrConfigUrlTemplate() const { return m_svrConfigUrl; }

private:
    VLConfig();
    VLConfig(const VLConfig&) = delete;
    VLConfig& operator=(const VLConfig&) = delete;

    int _InitSvrConfigFile();
    int _ReleaseResFiles();
    int _ReleaseResFile(const wchar_t* type, UINT id, const CString& path);
    int _ReleaseXlRarFile();
    int _ParseLocalCfgFile();
    int _DecryptConfigFile(const CString& path, CStringA& text);
    int _DownloadCfgFile();
    // The configuration download's steering: it ends when cancelled.
    HRESULT OnDownloadProgress(LONGLONG total, LONGLONG done, double speed) override;
    HRESULT OnSectionDownloadFinish() override;
    BOOL IsStopRequested() override { return m_cancel != 0; }
    int _ParseCfgFile();
    int _DecryptSrvConfigFile(const CString& path, std::vector<BYTE>& text);
    BOOL _ReadSrvConfigFile(const CString& path, std::vector<BYTE>& plain);

    CString m_svrConfigFile;
    CString m_loaderFile;
    CString m_floppyImageFile;
    CString m_mbrLoaderFile;
    CString m_localConfigFile;
    CString m_svrConfigUrl;
    CString m_reportUrl;
    int m_controlOpen;
    CString m_imageFilePath;
    mutable CSyncLock m_imageLock;  // guards m_imageFilePath
    SystemImageList m_systemList;
    SoftList m_softList;
    CXmlCursor m_xml;
    int m_initCode;
    volatile LONG m_cancel;
};

}  // namespace velmarch
