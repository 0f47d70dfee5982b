// What every boot flavour shares: where its inputs come from, the files on
// C:, and the imaging command file, which every preparation writes and
// reads back before it makes its boot entry the default.
#pragma once

#include <windows.h>

#include <vector>

#include "boot/boot_root_journal.h"
#include "cstring.h"
#include "inspect/system_env_info.h"

namespace velmarch {

// The root the boot files go to: the boot loader reads them from there.
extern const wchar_t kBootRoot[];  // "C:\"
extern const wchar_t kBootLoaderName[];       // "tqldr"
extern const wchar_t kBootFloppyName[];       // "tqdos.ima"
extern const wchar_t kBootRecordName[];       // "tqldr.mbr"
extern const wchar_t kImagingCommandName[];   // "tqgo.dat"
extern const wchar_t kBootEntryTitle[];       // "RerOra Rorudura"

// The released boot files (configuration), the downloaded image's path
// and the volumes with their disk and partition numbers (inspection).
struct BootSources {
    CString loaderFile;
    CString floppyImageFile;
    CString mbrLoaderFile;
    CString imageFilePath;
    std::vector<LogicalDiskEntry> logicalDisks;
};

typedef void (*BootSourcesReader)(BootSources& sources);
// The sources of the next preparation: VLConfig's and the inspection's
// unless a test installed its own reader (null puts those back).
void SetBootSourcesReader(BootSourcesReader reader);
void ReadBootSources(BootSources& sources);

// "C:\" + name.
CString BootRootFile(const wchar_t* name);

class VLRebootBase {
public:
    virtual ~VLRebootBase() {}

    // Writes C:\tqgo.dat and nothing else; a flavour prepares the whole
    // boot. A preparation that fails leaves C:'s root (and the boot
    // configuration it edits) as it found them.
    virtual BOOL PrepareBoot();

    // TRUE when the next preparation's image lies on the partition of C:,
    // the one the imaging lays it over: every preparation refuses then.
    static BOOL ImageOnTargetVolume();

protected:
    // The imaging command for the sources, checked before anything on the
    // disk is changed; FALSE (with a failure line) when it cannot be made.
    static BOOL _MakeImagingCommand(const BootSources& sources, CString& command);
    // TRUE when the file holds exactly these bytes.
    static BOOL _FileHolds(const CString& path, const CStringA& bytes);
    // Copies a released file to C:\name in place of an earlier file, which
    // the journal keeps until the preparation ends.
    static BOOL _CopyBootFile(VLBootRootJournal& files, const CString& source, const wchar_t* name);
    // The first steps of every flavour: reads the sources, checks that the
    // imaging command can be made (so that a boot entry is never left
    // without its command), and copies the loader and the floppy image.
    static BOOL _BeginPreparation(VLBootRootJournal& files, BootSources& sources);
    // Writes C:\tqgo.dat for the sources and reads it back: TRUE only when
    // the disk holds the whole command. A flavour calls it before its boot
    // entry becomes the default, so that the entry never boots a missing,
    // stale or partial command.
    static BOOL _WriteImagingCommand(VLBootRootJournal& files, const BootSources& sources);
};

}  // namespace velmarch
