// What every boot flavour shares: where its inputs come from, the files on
// C:, and the imaging command file that the base writes as the last step
// of every preparation.
#pragma once

#include <windows.h>

#include <vector>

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

    // Writes C:\tqgo.dat; a flavour does its own part first and calls this
    // as its last step.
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
    // Copies a released file to C:\name, replacing an earlier copy.
    static BOOL _CopyBootFile(const CString& source, const wchar_t* name);
    // The first steps of every flavour: reads the sources, checks that the
    // imaging command can be made (so that a boot entry is never left
    // without its command), and copies the loader and the floppy image.
    static BOOL _BeginPreparation(BootSources& sources);
};

}  // namespace velmarch
