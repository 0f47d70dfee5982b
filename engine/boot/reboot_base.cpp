/*
 * Prepares the root of C: for the imaging boot. The sources come from the engine's configuration
 * and detected disks, or from a reader set in their place, and are turned into the imaging
 * command, which is written to the root and read back. Every write is announced to a
 * VLBootRootJournal first, so a failed preparation can be undone and a successful one committed.
 * PrepareBoot writes only the command file; _BeginPreparation is the step that copies the loader
 * and the floppy image.
 */
#include "boot/reboot_base.h"

#include "boot/imaging_command.h"
#include "config/vl_config.h"
#include "inspect/system_env_detector.h"
#include "seams/boot_file_write.h"
#include "system/async_log.h"

#include <string.h>

namespace velmarch {

const wchar_t kBootRoot[] = L"C:\\";
const wchar_t kBootLoaderName[] = L"tqldr";
const wchar_t kBootFloppyName[] = L"tqdos.ima";
const wchar_t kBootRecordName[] = L"tqldr.mbr";
const wchar_t kImagingCommandName[] = L"tqgo.dat";
const wchar_t kBootEntryTitle[] = L"RerOra Rorudura";

namespace {

void ReadEngineSources(BootSources& sources) {
    const VLConfig* config = VLConfig::GetInstance();
    sources.loaderFile = config->GetLoaderFilePath();
    sources.floppyImageFile = config->GetFloppyImageFilePath();
    sources.mbrLoaderFile = config->GetMbrLoaderFilePath();
    sources.imageFilePath = config->GetImageFilePath();
    sources.logicalDisks = SystemEnvDetector::GetInstance()->GetEnvInfo().logicalDisks;
}

// Null means ReadEngineSources; the choice is made anew at each ReadBootSources call.
BootSourcesReader g_reader = nullptr;

}  // namespace

void SetBootSourcesReader(BootSourcesReader reader) { g_reader = reader; }

void ReadBootSources(BootSources& sources) {
    // Cleared first, so a reader that leaves a field alone does not pass on a value from an
    // earlier read.
    sources = BootSources();
    (g_reader ? g_reader : ReadEngineSources)(sources);
}

CString BootRootFile(const wchar_t* name) { return CString(kBootRoot) + name; }

BOOL VLRebootBase::_MakeImagingCommand(const BootSources& sources, CString& command) {
    switch (FormatImagingCommand(sources.imageFilePath, sources.logicalDisks, command)) {
    case kImagingCommandOk:
        return TRUE;
    case kImagePathWithoutDrive:
        g_log.PrintA("<failed> reboot get ghofile disk name failed");
        return FALSE;
    case kImagePathNotCarriable:
        g_log.PrintW(L"<failed> image path cannot go into the boot command: %s", sources.imageFilePath.GetString());
        return FALSE;
    case kVolumeNotFound:
        return FALSE;
    case kImageOnTargetVolume:
        g_log.PrintW(L"<failed> the image lies on the partition it would be laid over: %s",
                     sources.imageFilePath.GetString());
        return FALSE;
    case kVolumeNumbersInvalid:
    default:
        g_log.PrintA("<failed> reboot volume numbers unusable");
        return FALSE;
    }
}

BOOL VLRebootBase::ImageOnTargetVolume() {
    BootSources sources;
    ReadBootSources(sources);
    CString command;
    // FALSE only rules out this one error: a path or volume that fails another check gives FALSE
    // too.
    return FormatImagingCommand(sources.imageFilePath, sources.logicalDisks, command) == kImageOnTargetVolume;
}

BOOL VLRebootBase::_CopyBootFile(VLBootRootJournal& files, const CString& source, const wchar_t* name) {
    const CString target = BootRootFile(name);
    // The order matters: an empty source stops before the root is touched, and WillWrite moves an
    // earlier file aside before the copy could overwrite it. As the change is recorded before the
    // copy starts, Undo also removes a partly copied file.
    if (source.IsEmpty() || !files.WillWrite(target) || !CopyFileW(source, target, FALSE)) {
        g_log.PrintW(L"<failed> copy %s to %s failed, GetLastError = %d", source.GetString(), target.GetString(),
                     static_cast<int>(GetLastError()));
        return FALSE;
    }
    return TRUE;
}

BOOL VLRebootBase::_BeginPreparation(VLBootRootJournal& files, BootSources& sources) {
    ReadBootSources(sources);
    CString command;
    // The command is formatted here only to see that it can be; an unusable image path then fails
    // before anything in the root has changed.
    if (!_MakeImagingCommand(sources, command)) return FALSE;
    // When the second copy fails the first stays in place until the journal is undone, by the
    // caller or by its destructor.
    return _CopyBootFile(files, sources.loaderFile, kBootLoaderName) &&
           _CopyBootFile(files, sources.floppyImageFile, kBootFloppyName);
}

BOOL VLRebootBase::_WriteImagingCommand(VLBootRootJournal& files, const BootSources& sources) {
    CString command;
    if (!_MakeImagingCommand(sources, command)) return FALSE;
    // The image path has passed IsCarriableImagePath, so it is printable ASCII and loses nothing
    // in the ANSI code page.
    const CStringA bytes = ATL::ToNarrow(command, CP_ACP);
    const CString path = BootRootFile(kImagingCommandName);
    if (!files.WillWrite(path)) return FALSE;

    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        g_log.PrintA("<failed> create ghost.bat file failed");
        return FALSE;
    }
    BOOL ok = bytes.IsEmpty() || WriteBootFileBytes(file, bytes.GetString(), static_cast<DWORD>(bytes.GetLength()));
    if (!ok) {
        g_log.PrintA("<failed> write ghost.bat file failed");
    } else {
        FlushFileBuffers(file);
    }
    // Closed on failure as well: the handle does not share deletion, so while it is open Undo
    // could not delete the file.
    CloseHandle(file);
    // Read back: the boot runs what is on the disk, not what was meant.
    if (ok && !_FileHolds(path, bytes)) {
        g_log.PrintA("<failed> ghost.bat file does not hold the command");
        ok = FALSE;
    }
    return ok;
}

BOOL VLRebootBase::PrepareBoot() {
    BootSources sources;
    ReadBootSources(sources);
    VLBootRootJournal files;
    if (!_WriteImagingCommand(files, sources)) {
        // Undo empties the journal, so its destructor then finds nothing more to put back.
        files.Undo();
        return FALSE;
    }
    // Only now are the files moved aside deleted; after this the earlier command file cannot come
    // back.
    files.Commit();
    return TRUE;
}

BOOL VLRebootBase::_FileHolds(const CString& path, const CStringA& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    const DWORD size = static_cast<DWORD>(bytes.GetLength());
    // One byte more than expected is asked for, so a longer file shows up: for 120 bytes, 121 are
    // requested and a count of 121 fails the comparison. The extra byte also keeps the buffer from
    // being empty when size is 0.
    std::vector<char> read(size + 1, 0);
    DWORD got = 0;
    const BOOL ok = ReadFile(file, &read[0], size + 1, &got, nullptr) && got == size &&
                    (size == 0 || memcmp(&read[0], bytes.GetString(), size) == 0);
    CloseHandle(file);
    return ok;
}

}  // namespace velmarch
