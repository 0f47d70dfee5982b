// The boot.ini road (Windows XP and the other NTLDR systems): C:\boot.ini
// in the prefix's drive_c.
#include <gtest/gtest.h>

#include <string>

#include "boot/boot_ini_text.h"
#include "boot/xp_reboot.h"
#include "boot_bed.h"
#include "seams/boot_file_write.h"
#include "testbed.h"

using namespace velmarch;
using namespace boottest;

namespace {

const char kUserBootIni[] =
    "; written by the installer\r\n"
    "[boot loader]\r\n"
    "timeout=30\r\n"
    "default=multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS\r\n"
    "\r\n"
    "[operating systems]\r\n"
    "multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS=\"Microsoft Windows XP Professional\" /noexecute=optin /fastdetect\r\n"
    "; a second system\r\n"
    "multi(0)disk(0)rdisk(0)partition(2)\\WINDOWS=\"Windows XP \xCF\xB5\xCD\xB3\" /fastdetect\r\n"
    "C:\\CMDCONS\\BOOTSECT.DAT=\"Microsoft Windows Recovery Console\" /cmdcons\r\n";

const char kEditedBootIni[] =
    "; written by the installer\r\n"
    "[boot loader]\r\n"
    "timeout=3\r\n"
    "default=C:\\tqldr\r\n"
    "\r\n"
    "[operating systems]\r\n"
    "multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS=\"Microsoft Windows XP Professional\" /noexecute=optin /fastdetect\r\n"
    "; a second system\r\n"
    "multi(0)disk(0)rdisk(0)partition(2)\\WINDOWS=\"Windows XP \xCF\xB5\xCD\xB3\" /fastdetect\r\n"
    "C:\\CMDCONS\\BOOTSECT.DAT=\"Microsoft Windows Recovery Console\" /cmdcons\r\n"
    "C:\\tqldr=\"RerOra Rorudura\"\r\n";

const char kOneLineCommand[] =
    "ghost.exe -noide -nousb -clone,mode=pload,src=\"2:1\\Brenvox\\Ghost\\xp.GHO:1\",dst=\"1:1\" -fro -crcignore "
    "-sure -fx";

const DWORD kBootIniAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class BootIniFlavour : public BootBed {
protected:
    void SetUp() override {
        BootBed::SetUp();
        if (HasFatalFailure()) return;
        // The image on the first partition of the second disk.
        Sources().imageFilePath = L"D:\\Brenvox\\Ghost\\xp.GHO";
        Sources().logicalDisks[1] = Volume(L"D:", 1, 1);
        WriteBytes(L"C:\\boot.ini", kUserBootIni);
        ASSERT_TRUE(SetFileAttributesW(L"C:\\boot.ini", kBootIniAttributes));
    }
    // Files other than the preparation's own left in C:\ (temporaries).
    static int StrayFilesInRoot() {
        int count = 0;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(L"C:\\*.tmp", &data);
        if (find == INVALID_HANDLE_VALUE) return 0;
        do ++count;
        while (FindNextFileW(find, &data));
        FindClose(find);
        return count;
    }
};

TEST_F(BootIniFlavour, AddsTheEntryAndKeepsEverythingElse) {
    VLXpReboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());
    EXPECT_EQ(kEditedBootIni, ReadBytes(L"C:\\boot.ini"));
    EXPECT_EQ(kBootIniAttributes, GetFileAttributesW(L"C:\\boot.ini") & (kBootIniAttributes | FILE_ATTRIBUTE_ARCHIVE) &
                                      ~FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(kUserBootIni, ReadBytes(L"C:\\boot.bk"));
    EXPECT_TRUE(ReadBytes(L"C:\\tqldr") == loader);
    EXPECT_TRUE(ReadBytes(L"C:\\tqdos.ima") == floppy);
    EXPECT_FALSE(Exists(L"C:\\tqldr.mbr"));
    EXPECT_EQ(kOneLineCommand, ReadBytes(L"C:\\tqgo.dat"));
    EXPECT_FALSE(Exists(L"C:\\boot.bktemp"));
    EXPECT_EQ(0, StrayFilesInRoot());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BootIniFlavour, SecondPreparationKeepsOneEntryAndTheFirstBackup) {
    VLXpReboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());
    ASSERT_TRUE(flavour.PrepareBoot());
    EXPECT_EQ(kEditedBootIni, ReadBytes(L"C:\\boot.ini"));
    EXPECT_EQ(kUserBootIni, ReadBytes(L"C:\\boot.bk"));
}

TEST_F(BootIniFlavour, ExistingBackupIsNeverOverwritten) {
    WriteBytes(L"C:\\boot.bk", "[boot loader]\r\ntimeout=5\r\n");
    VLXpReboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());
    EXPECT_EQ("[boot loader]\r\ntimeout=5\r\n", ReadBytes(L"C:\\boot.bk"));
    EXPECT_EQ(kEditedBootIni, ReadBytes(L"C:\\boot.ini"));
}

TEST_F(BootIniFlavour, NoBootIniFails) {
    SetFileAttributesW(L"C:\\boot.ini", FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(L"C:\\boot.ini");
    ASSERT_TRUE(VLXpReboot::FindBootIni().IsEmpty());
    VLXpReboot flavour;
    EXPECT_FALSE(flavour.PrepareBoot());
    EXPECT_FALSE(Exists(L"C:\\tqgo.dat"));
    EXPECT_FALSE(Exists(L"C:\\boot.ini"));
}

TEST_F(BootIniFlavour, UnusableImageLeavesBootIniAlone) {
    Sources().imageFilePath = L"D:\\Brenvox\\Ghost\\x\"p.GHO";
    VLXpReboot flavour;
    EXPECT_FALSE(flavour.PrepareBoot());
    EXPECT_EQ(kUserBootIni, ReadBytes(L"C:\\boot.ini"));
    EXPECT_FALSE(Exists(L"C:\\boot.bk"));
    EXPECT_FALSE(Exists(L"C:\\tqldr"));
}

TEST_F(BootIniFlavour, BootIniThatCannotBeReplacedIsKept) {
    // Open without sharing delete: the file cannot be replaced.
    HANDLE holder = CreateFileW(L"C:\\boot.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    VLXpReboot flavour;
    const BOOL prepared = flavour.PrepareBoot();
    CloseHandle(holder);
    // A preparation that reports success here has not rewritten the file
    // it could not replace (or the file was not held): both are faults.
    EXPECT_FALSE(prepared) << "a boot.ini held against replacement was reported prepared";
    EXPECT_EQ(kUserBootIni, ReadBytes(L"C:\\boot.ini"));
    EXPECT_EQ(kBootIniAttributes, GetFileAttributesW(L"C:\\boot.ini") & kBootIniAttributes);
    EXPECT_FALSE(Exists(L"C:\\tqgo.dat"));
    EXPECT_EQ(0, StrayFilesInRoot());
}

// The imaging command is on the disk, whole, before boot.ini makes the
// loader the default: when the command file is written, boot.ini is still
// the user's.
bool g_commandWritten = false;
std::string g_bootIniSeen;

BOOL WriteNotingBootIni(HANDLE file, const void* data, DWORD size) {
    const CStringA bootIni = testbed::ReadFileBytes(L"C:\\boot.ini");
    g_bootIniSeen.assign(bootIni.GetString(), bootIni.GetLength());
    g_commandWritten = true;
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

TEST_F(BootIniFlavour, CommandIsWrittenBeforeTheLoaderIsTheDefault) {
    SetBootFileWriteFunction(&WriteNotingBootIni);
    VLXpReboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());
    ASSERT_TRUE(g_commandWritten) << "the command file was not written through its write";
    EXPECT_EQ(kUserBootIni, g_bootIniSeen);
    EXPECT_EQ(kEditedBootIni, ReadBytes(L"C:\\boot.ini"));
    EXPECT_EQ(kOneLineCommand, ReadBytes(L"C:\\tqgo.dat"));
}

// Each step of the preparation fails in turn. It ends there and puts back
// what it changed: C:'s root, boot.ini and its first backup included, is
// as it was before it. Run with an empty root and with files of those
// names already there (an earlier preparation's: they come back).
TEST_F(BootIniFlavour, FailedStepPutsTheRootBack) {
    enum Step { kNoLoader, kNoFloppy, kCommandIsAFolder, kWriteFails, kWriteFallsShort, kNoBootIni, kBootIniHeld,
                kBootIniKeptFromReplacing };
    const Step steps[] = {kNoLoader,        kNoFloppy,  kCommandIsAFolder, kWriteFails,
                          kWriteFallsShort, kNoBootIni, kBootIniHeld,      kBootIniKeptFromReplacing};
    for (const bool earlierFiles : {false, true}) {
        for (const Step step : steps) {
            // An earlier command file is there: it cannot be a folder too.
            if (step == kCommandIsAFolder && earlierFiles) continue;
            SCOPED_TRACE(std::string(earlierFiles ? "earlier files, " : "empty root, ") + "step " + std::to_string(step));
            CleanRoot();
            WriteBytes(L"C:\\boot.ini", kUserBootIni);
            ASSERT_TRUE(SetFileAttributesW(L"C:\\boot.ini", kBootIniAttributes));
            if (earlierFiles) {
                WriteBytes(L"C:\\tqldr", "an earlier loader");
                WriteBytes(L"C:\\tqdos.ima", "an earlier floppy");
                WriteBytes(L"C:\\tqgo.dat", "an earlier command");
                WriteBytes(L"C:\\boot.bk", "[boot loader]\r\ntimeout=5\r\n");
                ASSERT_TRUE(SetFileAttributesW(L"C:\\tqldr", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
            }
            Sources().loaderFile = step == kNoLoader ? folder + L"\\missing" : folder + L"\\tqldr";
            Sources().floppyImageFile = step == kNoFloppy ? folder + L"\\missing.ima" : folder + L"\\tqdos.ima";
            if (step == kCommandIsAFolder) {
                ASSERT_TRUE(CreateDirectoryW(L"C:\\tqgo.dat", nullptr));
            }
            SetBootFileWriteFunction(step == kWriteFails ? &FailingWrite : step == kWriteFallsShort ? &ShortWrite : nullptr);
            if (step == kNoBootIni) {
                SetFileAttributesW(L"C:\\boot.ini", FILE_ATTRIBUTE_NORMAL);
                ASSERT_TRUE(DeleteFileW(L"C:\\boot.ini"));
            }
            const RootContents rootBefore = ReadRootContents();
            // Held unshared, boot.ini cannot be read; held without delete
            // sharing, it can be read but not replaced.
            HANDLE holder = INVALID_HANDLE_VALUE;
            if (step == kBootIniHeld || step == kBootIniKeptFromReplacing) {
                holder = CreateFileW(L"C:\\boot.ini", GENERIC_READ, step == kBootIniHeld ? 0 : FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
                ASSERT_NE(INVALID_HANDLE_VALUE, holder);
            }

            VLXpReboot flavour;
            const BOOL prepared = flavour.PrepareBoot();

            if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
            SetBootFileWriteFunction(nullptr);
            EXPECT_FALSE(prepared);
            EXPECT_EQ(rootBefore, ReadRootContents());
            if (step != kNoBootIni) {
                EXPECT_EQ(kUserBootIni, ReadBytes(L"C:\\boot.ini"));
            }
            RemoveDirectoryW(L"C:\\tqgo.dat");
        }
    }
}

// The text edit on its own, case by case.
TEST(BootIniText, Edits) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        // Nothing at all: both sections are made.
        {"", "[boot loader]\r\ntimeout=3\r\ndefault=C:\\tqldr\r\n[operating systems]\r\nC:\\tqldr=\"RerOra Rorudura\"\r\n"},
        // Keys in another case and with blanks, an entry of ours already there.
        {"[Boot Loader]\r\nTimeOut = 10\r\nDEFAULT=multi(0)\\WINDOWS\r\n[Operating Systems]\r\nc:\\TQLDR=old\r\n"
         "multi(0)\\WINDOWS=\"XP\"\r\n",
         "[Boot Loader]\r\ntimeout=3\r\ndefault=C:\\tqldr\r\n[Operating Systems]\r\nC:\\tqldr=\"RerOra Rorudura\"\r\n"
         "multi(0)\\WINDOWS=\"XP\"\r\n"},
        // No timeout or default yet, sections in the other order, LF ends, no final end.
        {"[operating systems]\nmulti(0)\\WINDOWS=\"XP\"\n\n[boot loader]\n; keep\nredirect=COM1",
         "[operating systems]\nmulti(0)\\WINDOWS=\"XP\"\nC:\\tqldr=\"RerOra Rorudura\"\n\n[boot loader]\n; keep\n"
         "redirect=COM1\ntimeout=3\ndefault=C:\\tqldr\n"},
        // Only [boot loader]: [operating systems] is added at the end.
        {"[boot loader]\r\ntimeout=1\r\n",
         "[boot loader]\r\ntimeout=3\r\ndefault=C:\\tqldr\r\n[operating systems]\r\nC:\\tqldr=\"RerOra Rorudura\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_STREQ(c.after, AddBootIniEntry(c.before, "C:\\tqldr", "RerOra Rorudura", 3).GetString());
    }
}

}  // namespace
