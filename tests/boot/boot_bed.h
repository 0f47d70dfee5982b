// The scene of a boot preparation test: a clean root of C:, released boot
// files of known content, the volumes and image path the preparation reads,
// and a fresh folder for the stand-in bcdedit's store and records.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "boot/reboot_base.h"
#include "cstring.h"

namespace boottest {

// The files a preparation may leave in C:\.
extern const wchar_t* const kRootFiles[];

// Every entry of C:\ (not below it) by name: a folder as such, a file by
// its attributes (but the archive bit), size and a digest of its bytes.
typedef std::map<std::string, std::string> RootContents;
RootContents ReadRootContents();

// Replacements for the command file's write (the seam): one that fails
// having written nothing, and one that writes half and reports success.
BOOL FailingWrite(HANDLE file, const void* data, DWORD size);
BOOL ShortWrite(HANDLE file, const void* data, DWORD size);

velmarch::LogicalDiskEntry Volume(const wchar_t* id, DWORD device, DWORD partition);

class BootBed : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the next preparation reads.
    velmarch::BootSources& Sources();
    // Empties C:\ of the preparation's files and the stand-in's folder.
    void CleanRoot();
    void ResetStandIn();
    // Forgets the recorded commands, keeps the store.
    void ResetCalls();

    // The stand-in's files.
    std::vector<std::string> Calls();
    std::string Store();
    void WriteStore(const std::string& text);
    void WriteSettings(const std::string& text);

    static std::string ReadBytes(const wchar_t* path);
    static bool Exists(const wchar_t* path);
    static bool SystemToolExists(const wchar_t* fileName);
    static void WriteBytes(const wchar_t* path, const std::string& bytes);

    CStringW folder;      // D:\tests\boot-<test>
    CStringW standIn;     // its bcdedit folder
    std::string loader, floppy, bootRecord;  // the released files' bytes
};

}  // namespace boottest
