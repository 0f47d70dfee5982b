// The backup page's decisions without its window: the kinds it passes, the
// folders it refuses, and what it says at the end of a run.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <map>

#include "../engine_spine/fake_drive_facts.h"
#include "inspect/machine_description_file.h"
#include "page_test_support.h"
#include "table_local_shares.h"
#include "table_path_links.h"
#include "testbed.h"
#include "vl_backup_rules.h"

namespace {

// Gives each test a fresh folder tree with its own Desktop and Documents, and has the rules look
// user folders up in the map of page_test_support.cpp instead of asking Windows. That map is
// shared by the whole process, so what SetUp points must be undone by TearDown.
class BackupRules : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = testbed::FreshFolder(pagetest::TestName(L"rules-"));
        m_desktop = m_root + L"\\user\\Desktop";
        m_documents = m_root + L"\\user\\Documents";
        ASSERT_TRUE(pagetest::MakeFolders(m_desktop));
        ASSERT_TRUE(pagetest::MakeFolders(m_documents));
        pagetest::PointUserFolder(CSIDL_DESKTOP, m_desktop);
        pagetest::PointUserFolder(CSIDL_PERSONAL, m_documents);
        // An empty path makes LookUpPointedFolder return FALSE, so favourites stand for a kind
        // whose folder cannot be found. Tests that tick all three kinds run over this case too.
        pagetest::PointUserFolder(CSIDL_FAVORITES, CStringW());
        VLSetUserFolderLookup(&pagetest::LookUpPointedFolder);
    }
    void TearDown() override {
        // The lookup is taken out before the map is emptied, so no rule can ask a map that has
        // lost its folders.
        VLSetUserFolderLookup(NULL);
        pagetest::ClearPointedFolders();
    }

    CStringW m_root, m_desktop, m_documents;
};

// The expected lists follow the order of the parameters, not that of the CSIDL values, which are
// 6, 0 and 5. CSIDL_DESKTOP being 0, a zero in a list is a real kind and cannot serve as a sign
// for none.
TEST_F(BackupRules, KindsGoToTheEngineAsFavouritesDesktopDocuments) {
    struct Case {
        BOOL favourites, desktop, documents;
        velmarch::VLFolderKindList kinds;
    } cases[] = {
        {FALSE, FALSE, FALSE, {}},
        {TRUE, TRUE, TRUE, {CSIDL_FAVORITES, CSIDL_DESKTOP, CSIDL_PERSONAL}},
        {FALSE, TRUE, TRUE, {CSIDL_DESKTOP, CSIDL_PERSONAL}},
        {TRUE, FALSE, TRUE, {CSIDL_FAVORITES, CSIDL_PERSONAL}},
        {FALSE, FALSE, TRUE, {CSIDL_PERSONAL}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kinds, VLBackupKinds(c.favourites, c.desktop, c.documents))
            << c.favourites << c.desktop << c.documents;
    }
}

// The letter comes from the running Windows, but the FALSE cases ask something of the machine: the
// test bed must lie on another drive than Windows, and Windows must not be on D:. Folders that do
// not exist yet, forward slashes and ".." parts must not change the answer.
TEST_F(BackupRules, FoldersOnTheDriveOfWindowsAreOnTheSystemDrive) {
    wchar_t system[MAX_PATH] = {0};
    ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
    // This constructor makes a string of the one character, so the cases below can put any path
    // behind it.
    const CStringW letter(system[0]);
    struct Case {
        CStringW folder;
        BOOL onSystem;
    } cases[] = {
        {letter + L":\\Backup", TRUE},
        {letter + L":\\", TRUE},
        {letter + L":/users/Backup/not-made-yet", TRUE},
        {letter + L":\\users\\..\\Backup", TRUE},
        {m_root, FALSE},
        {m_root + L"\\not\\made\\yet", FALSE},
        {L"D:\\", FALSE},
        {CStringW(), FALSE},
    };
    // The converted text is a temporary that lives until the end of the whole statement, long
    // enough for the failure message to copy it. The operator is called by name because the stream
    // would otherwise take the converter object itself.
    for (const Case& c : cases) EXPECT_EQ(c.onSystem, VLIsOnSystemDrive(c.folder)) << CW2A(c.folder, CP_UTF8).operator const char*();
    // Whatever case the letter is written in.
    CStringW lower = letter + L":\\Backup";
    // The cases above use the letter just as GetSystemDirectoryW wrote it, so this one makes sure
    // that a lower-case letter compares equal.
    lower.MakeLower();
    EXPECT_TRUE(VLIsOnSystemDrive(lower));
}

TEST_F(BackupRules, FolderIsOnTheSystemDriveWhenItsWayLeadsOntoTheSystemsVolume) {
    // C: and E: are volumes of their own; D: is a second letter of C:'s
    // partition.
    velmarch::MachineDescription machine;
    CStringW error;
    // C: and D: share device type 7, device 0 and partition 2, and D: has no volume name, so only
    // these three numbers can show that the two are one partition. E: is device 1, partition 1.
    ASSERT_TRUE(velmarch::ParseMachineDescription(
        L"[volume C:]\ndevice_type=7\ndevice_number=0\npartition_number=2\n"
        L"volume_name=\\\\?\\Volume{c0000000-0000-0000-0000-000000000001}\\\n"
        L"[volume D:]\ndevice_type=7\ndevice_number=0\npartition_number=2\n"
        L"[volume E:]\ndevice_type=7\ndevice_number=1\npartition_number=1\n"
        L"volume_name=\\\\?\\Volume{e0000000-0000-0000-0000-000000000001}\\\n",
        machine, error))
        << CW2A(error).operator const char*();
    velmarch::CTableMachineFacts facts(machine);
    // Declared after the table it is built from, so it is destroyed first and the table outlives
    // its use. The link and share tables below rely on the same order.
    const pagetest::InstalledMachineFacts installedFacts(facts);

    // Drives and links exist only in this table. Nothing is made on the disk, so the test needs
    // neither rights nor the drives it names.
    pagetest::TablePathLinks links;
    links.drives[L"S:"] = L"\\??\\C:\\Users\\Public";
    links.drives[L"T:"] = L"\\??\\E:\\Data";
    // This drive takes two steps: U:\Backup becomes E:\IntoC\Backup, and the junction there turns
    // it into C:\Users\Backup. Following the drive letter alone would stop at E: and give the
    // wrong answer.
    links.drives[L"U:"] = L"\\??\\E:\\IntoC";
    links.links[L"E:\\IntoC"] = {PATH_LINK_MOUNT_POINT, L"\\??\\C:\\Users"};
    links.links[L"C:\\IntoE"] = {PATH_LINK_MOUNT_POINT, L"\\??\\E:\\Data"};
    // The volume name has a capital C here and a small one in the machine description, so volume
    // names must be matched without regard to case.
    links.links[L"E:\\Mounts\\System"] = {PATH_LINK_MOUNT_POINT,
                                         L"\\??\\Volume{C0000000-0000-0000-0000-000000000001}\\"};
    links.links[L"C:\\Mounts\\Data"] = {PATH_LINK_MOUNT_POINT,
                                       L"\\??\\Volume{e0000000-0000-0000-0000-000000000001}\\"};
    links.links[L"E:\\LinkToC"] = {PATH_LINK_SYMBOLIC, L"\\??\\C:\\Users"};
    // A relative target starts from the folder that holds the link: E:\Up leads to
    // E:\Mounts\System, which is in turn the mount of C:'s volume.
    links.links[L"E:\\Up"] = {PATH_LINK_SYMBOLIC_RELATIVE, L"Mounts\\System"};
    // Here the start is E:\Deep, so ..\IntoC gives E:\IntoC, and the junction there leads on to
    // C:\Users.
    links.links[L"E:\\Deep\\Back"] = {PATH_LINK_SYMBOLIC_RELATIVE, L"..\\IntoC"};
    links.links[L"E:\\Share"] = {PATH_LINK_SYMBOLIC, L"\\??\\UNC\\server\\share"};
    // Following this junction gives the same path again without end, so the walk along links has
    // to stop by itself. The answer expected for it is FALSE.
    links.links[L"E:\\Loop"] = {PATH_LINK_MOUNT_POINT, L"\\??\\E:\\Loop"};
    const pagetest::InstalledPathLinks installedLinks(links);

    // The first twelve cases end on C:'s partition, whatever letter they start from. The last six
    // do not, though two of them start with C:, so the letter a path begins with decides nothing
    // by itself.
    struct Case {
        const wchar_t* folder;
        BOOL onSystem;
        const char* why;
    } cases[] = {
        {L"S:\\Backup", TRUE, "a drive made from a folder of C:"},
        {L"S:\\", TRUE, "the root of a drive made from a folder of C:"},
        {L"U:\\Backup", TRUE, "a drive made from a junction into C:"},
        {L"E:\\Mounts\\System\\Backup", TRUE, "under C:'s volume mounted in a folder of E:"},
        {L"E:\\Mounts\\System", TRUE, "the folder C:'s volume is mounted in"},
        {L"E:\\IntoC\\Backup", TRUE, "through a junction into C:"},
        {L"E:\\IntoC\\not\\made\\yet", TRUE, "not made yet, behind a junction into C:"},
        {L"E:\\LinkToC\\Backup", TRUE, "through a symbolic link into C:"},
        {L"E:\\Up\\Backup", TRUE, "a relative link onto the mount of C:'s volume"},
        {L"E:\\Deep\\Back\\Backup", TRUE, "a relative link onto the junction into C:"},
        {L"D:\\Backup", TRUE, "another letter of C:'s partition"},
        {L"C:\\Backup", TRUE, "a plain folder of C:"},
        {L"E:\\Backup", FALSE, "a plain folder of another volume"},
        {L"T:\\Backup", FALSE, "a drive made from a folder of another volume"},
        {L"C:\\Mounts\\Data\\Backup", FALSE, "another volume mounted in a folder of C:"},
        {L"C:\\IntoE\\Backup", FALSE, "a junction from C: to another volume"},
        {L"E:\\Share\\Backup", FALSE, "a link to a network share"},
        {L"E:\\Loop\\Backup", FALSE, "a junction that leads to itself"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.onSystem, VLIsOnSystemDrive(c.folder)) << c.why;
    // Refused with the page's reason for the system drive.
    const velmarch::VLFolderKindList documents = VLBackupKinds(FALSE, FALSE, TRUE);
    // VLCheckBackupFolder must agree with VLIsOnSystemDrive. Neither path lies inside the pointed
    // Documents folder, so the system drive is the only reason left for a refusal.
    EXPECT_EQ(FOLDER_ON_SYSTEM_DRIVE, VLCheckBackupFolder(L"E:\\IntoC\\Backup", documents));
    EXPECT_EQ(FOLDER_OK, VLCheckBackupFolder(L"E:\\Backup", documents));
}

// The reinstall lays the image over C:'s partition (the imaging command's
// target) wherever Windows runs from: with Windows on D:, a folder on C: or
// on another letter of C:'s partition is lost, one on D: is kept.
TEST_F(BackupRules, TheVolumeJudgedIsTheImagingTargetWhereverWindowsRuns) {
    // C: and E: are both device 0, partition 1. D: differs from them only in the partition and F:
    // only in the device, so a comparison that left out either number would fail one of the cases.
    velmarch::MachineDescription machine;
    CStringW error;
    ASSERT_TRUE(velmarch::ParseMachineDescription(
        L"[volume C:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n"
        L"volume_name=\\\\?\\Volume{c0000000-0000-0000-0000-000000000001}\\\n"
        L"[volume D:]\ndevice_type=7\ndevice_number=0\npartition_number=2\n"
        L"volume_name=\\\\?\\Volume{d0000000-0000-0000-0000-000000000001}\\\n"
        L"[volume E:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n"
        L"[volume F:]\ndevice_type=7\ndevice_number=1\npartition_number=1\n",
        machine, error))
        << CW2A(error).operator const char*();
    velmarch::CTableMachineFacts facts(machine);
    const pagetest::InstalledMachineFacts installedFacts(facts);
    pagetest::TablePathLinks links;
    const pagetest::InstalledPathLinks installedLinks(links);
    // Makes the rules believe that Windows runs from D:. The object installs itself when it is
    // made, so it has to stay in scope until the last check of the test.
    struct WindowsOnD : FakeDriveFacts {
        WindowsOnD() {
            SetSystemDirectory(L"D:\\WINDOWS\\system32");
            SetDriveFacts(this);
        }
        // Taken out here, while the object is still whole. Otherwise the rules would keep a
        // pointer to an object that is gone, and the tests that follow would use it.
        ~WindowsOnD() override { SetDriveFacts(nullptr); }
    } drives;

    struct Case {
        const wchar_t* folder;
        BOOL onSystem;
        const char* why;
    } cases[] = {
        {L"C:\\Backup", TRUE, "the imaging's target, though Windows runs from D:"},
        {L"E:\\Backup", TRUE, "another letter of the target's partition"},
        {L"\\\\?\\Volume{c0000000-0000-0000-0000-000000000001}\\Backup", TRUE, "the target by its volume's own name"},
        {L"D:\\Backup", FALSE, "the drive Windows runs from, which the imaging leaves alone"},
        {L"\\\\?\\Volume{d0000000-0000-0000-0000-000000000001}\\Backup", FALSE, "that drive by its volume's own name"},
        {L"F:\\Backup", FALSE, "a volume on another disk"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.onSystem, VLIsOnSystemDrive(c.folder)) << c.why;
    const velmarch::VLFolderKindList documents = VLBackupKinds(FALSE, FALSE, TRUE);
    EXPECT_EQ(FOLDER_ON_SYSTEM_DRIVE, VLCheckBackupFolder(L"C:\\Backup", documents));
    // D: holds the running Windows here and still passes, which shows that the page's check
    // follows the imaging target too.
    EXPECT_EQ(FOLDER_OK, VLCheckBackupFolder(L"D:\\Backup", documents));
}

// A network path back to this machine is the folder its share stands for,
// judged by that folder's volume, in every form it can be written in and
// through a drive mapped to it or a link to it; a share of this machine
// whose folder cannot be told is refused as the system drive is. Another
// machine's share passes.
TEST_F(BackupRules, ShareOfThisMachineIsJudgedByTheFolderItStandsFor) {
    // C: and E: are volumes of their own.
    velmarch::MachineDescription machine;
    CStringW error;
    // Neither volume has a name here, so C: and E: are told apart by their device numbers, 0 and
    // 1.
    ASSERT_TRUE(velmarch::ParseMachineDescription(
        L"[volume C:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n"
        L"[volume E:]\ndevice_type=7\ndevice_number=1\npartition_number=1\n",
        machine, error))
        << CW2A(error).operator const char*();
    velmarch::CTableMachineFacts facts(machine);
    const pagetest::InstalledMachineFacts installedFacts(facts);

    pagetest::TablePathLinks links;
    links.links[L"E:\\IntoC"] = {PATH_LINK_MOUNT_POINT, L"\\??\\C:\\Users"};
    // Three tables of rules meet in this link: E:\ToOwnShare\Backup becomes
    // \\localhost\C$\Users\Backup, localhost is this machine, and the share C$ turns it into
    // C:\Users\Backup.
    links.links[L"E:\\ToOwnShare"] = {PATH_LINK_SYMBOLIC, L"\\??\\UNC\\localhost\\C$\\Users"};
    links.links[L"E:\\ToOtherShare"] = {PATH_LINK_SYMBOLIC, L"\\??\\UNC\\FILESERVER\\backup"};
    const pagetest::InstalledPathLinks installedLinks(links);

    pagetest::TableLocalShares shares;
    // A server name has to match one of these whole and in any case. BRENVOX-PC2 begins with the
    // first of them and must still count as another machine.
    shares.names = {L"BRENVOX-PC", L"brenvox-pc", L"brenvox-pc.example.lan"};
    // Addresses are raw bytes, four for IPv4 and sixteen for IPv6, the second being fe80::1234.
    // The case fe80--1234s4.ipv6-literal.net writes colons as dashes and adds zone 4, which is not
    // in the table and has to be dropped before comparing. Loopback addresses are not listed, so
    // they must be known without the table.
    shares.addresses = {{192, 168, 1, 23}, {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34}};
    shares.shares[L"SharedDocs"] = L"C:\\Documents and Settings\\All Users\\Documents";
    shares.shares[L"C$"] = L"C:\\";
    shares.shares[L"Data"] = L"E:\\Data";
    // The share's own folder is on E:, but it is a junction into C:, so links have to be followed
    // again after the share has been turned into a folder.
    shares.shares[L"IntoC"] = L"E:\\IntoC";
    // Mapped drives are followed as shares are: Y:\Backup becomes \\localhost\C$\Backup and then
    // C:\Backup.
    shares.mappedDrives[L"Y:"] = L"\\\\localhost\\C$";
    shares.mappedDrives[L"V:"] = L"\\\\BRENVOX-PC\\SharedDocs";
    // The counterpart to Y: and V:. This drive also leads to this machine, but its share is
    // E:\Data, so the folder passes. Being a local share is not enough for a refusal.
    shares.mappedDrives[L"W:"] = L"\\\\127.0.0.1\\Data";
    shares.mappedDrives[L"X:"] = L"\\\\FILESERVER\\backup";
    const pagetest::InstalledLocalShares installedShares(shares);

    struct Case {
        const wchar_t* folder;
        BOOL onSystem;
        const char* why;
    } cases[] = {
        {L"\\\\BRENVOX-PC\\SharedDocs\\Backup", TRUE, "the Shared Documents share, by the machine's name"},
        {L"\\\\brenvox-pc\\shareddocs", TRUE, "the same in other case, the share itself"},
        {L"\\\\brenvox-pc.example.lan\\SharedDocs\\Backup", TRUE, "by the machine's full DNS name"},
        {L"\\\\localhost\\C$\\Backup", TRUE, "C:'s administrative share by localhost"},
        {L"\\\\localhost.\\C$\\Backup", TRUE, "localhost with the root's dot"},
        {L"\\\\127.0.0.1\\SharedDocs\\Backup", TRUE, "by the loopback address"},
        {L"\\\\127.8.9.10\\C$\\Backup", TRUE, "by another loopback address"},
        {L"\\\\127.1\\C$\\Backup", TRUE, "by the loopback address in its short form"},
        {L"\\\\0x7f.0.0.1\\C$\\Backup", TRUE, "by the loopback address in hexadecimal"},
        {L"\\\\--1.ipv6-literal.net\\C$\\Backup", TRUE, "by the IPv6 loopback address"},
        {L"\\\\192.168.1.23\\C$\\Backup", TRUE, "by one of the machine's own addresses"},
        {L"\\\\fe80--1234s4.ipv6-literal.net\\C$", TRUE, "by its own IPv6 address, with a zone"},
        {L"\\\\localhost@SSL@443\\C$\\Backup", TRUE, "by localhost with a WebDAV suffix"},
        {L"\\\\?\\UNC\\localhost\\C$\\Backup", TRUE, "the share in the extended form"},
        {L"\\\\.\\UNC\\localhost\\C$\\Backup", TRUE, "the share in the device form"},
        {L"\\\\.\\C:\\Backup", TRUE, "C: in the device form"},
        {L"Y:\\Backup", TRUE, "a drive mapped to C:'s administrative share"},
        {L"V:\\", TRUE, "the root of a drive mapped to the Shared Documents share"},
        {L"E:\\ToOwnShare\\Backup", TRUE, "a link to a share of this machine on C:"},
        {L"\\\\localhost\\IntoC\\Backup", TRUE, "a share of a junction into C:"},
        {L"\\\\localhost\\Unknown\\Backup", TRUE, "a share of this machine whose folder cannot be told"},
        {L"\\\\localhost", TRUE, "this machine, no share named"},
        {L"\\\\localhost\\Data\\Backup", FALSE, "a share of this machine on another volume"},
        {L"W:\\Backup", FALSE, "a drive mapped to that share"},
        {L"\\\\FILESERVER\\backup\\Brenvox", FALSE, "another machine's share"},
        {L"X:\\Backup", FALSE, "a drive mapped to another machine's share"},
        {L"E:\\ToOtherShare\\Backup", FALSE, "a link to another machine's share"},
        {L"\\\\192.168.1.24\\C$\\Backup", FALSE, "another machine's address"},
        {L"\\\\BRENVOX-PC2\\C$\\Backup", FALSE, "another machine whose name starts like this one's"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.onSystem, VLIsOnSystemDrive(c.folder)) << c.why;
    // Refused with the page's reason for the system drive.
    const velmarch::VLFolderKindList documents = VLBackupKinds(FALSE, FALSE, TRUE);
    EXPECT_EQ(FOLDER_ON_SYSTEM_DRIVE, VLCheckBackupFolder(L"\\\\BRENVOX-PC\\SharedDocs\\Backup", documents));
    // The share Unknown is not in the table, so no volume can be found for it. The page gives it
    // the same verdict as a folder known to be on C:.
    EXPECT_EQ(FOLDER_ON_SYSTEM_DRIVE, VLCheckBackupFolder(L"\\\\localhost\\Unknown\\Backup", documents));
    EXPECT_EQ(FOLDER_OK, VLCheckBackupFolder(L"\\\\FILESERVER\\backup\\Brenvox", documents));
}

// Runs against real drive letters rather than a table, so that the way the rule asks Windows about
// a letter is tested as well.
TEST_F(BackupRules, DriveMadeFromAFolderOfTheSystemDriveIsTheSystemDrive) {
    // Wine keeps such a drive where Windows does and tells where it leads,
    // though it opens nothing through it: the rule only asks where it leads.
    wchar_t system[MAX_PATH] = {0};
    ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
    struct Case {
        CStringW target;
        BOOL onSystem;
    } cases[] = {
        {system, TRUE},
        {m_root, FALSE},
    };
    // One bit for each letter, with A: as bit 0 and Z: as bit 25. A set bit is a letter already in
    // use.
    const DWORD used = GetLogicalDrives();
    // The search goes down from Z: and gives up at F:, so G: is the last letter it can take. Each
    // case moves on past the letter it used, so the list of used letters need not be read again.
    wchar_t letter = L'Z';
    for (const Case& c : cases) {
        while (letter > L'F' && (used & (1u << (letter - L'A')))) --letter;
        ASSERT_GT(letter, L'F') << "no free drive letter";
        const wchar_t drive[3] = {letter--, L':', 0};
        ASSERT_TRUE(DefineDosDeviceW(0, drive, c.target)) << GetLastError();
        const CStringW folder = CStringW(drive) + L"\\Backup";
        // The answer is kept and compared only after the drive is gone, so a wrong answer cannot
        // leave a letter defined for the rest of the run.
        const BOOL onSystem = VLIsOnSystemDrive(folder);
        // The exact match removes only a definition with this very target, so one made by somebody
        // else for the same letter stays.
        DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive, c.target);
        EXPECT_EQ(c.onSystem, onSystem) << CW2A(c.target, CP_UTF8).operator const char*();
    }
}

TEST_F(BackupRules, BackupFolderIsRefusedOnTheSystemDriveAndInsideACopiedFolder) {
    const velmarch::VLFolderKindList desktop = VLBackupKinds(FALSE, TRUE, FALSE);
    const velmarch::VLFolderKindList documents = VLBackupKinds(FALSE, FALSE, TRUE);
    // This list includes favourites, whose folder is empty. An empty path is the beginning of
    // every path, so it must be passed over. Taken as a folder, it would refuse the two FOLDER_OK
    // cases that use this list.
    const velmarch::VLFolderKindList all = VLBackupKinds(TRUE, TRUE, TRUE);
    // Desktop2 begins with all the letters of Desktop, so comparing beginnings is not enough: the
    // match must end at a backslash or at the end of the path.
    ASSERT_TRUE(pagetest::MakeFolders(m_root + L"\\user\\Desktop2"));
    struct Case {
        CStringW folder;
        velmarch::VLFolderKindList kinds;
        VLFolderVerdict verdict;
    } cases[] = {
        {L"C:\\Backup", documents, FOLDER_ON_SYSTEM_DRIVE},
        {m_desktop, desktop, FOLDER_INSIDE_COPIED_FOLDER},
        {m_desktop + L"\\bk", desktop, FOLDER_INSIDE_COPIED_FOLDER},
        {m_desktop + L"\\bk\\", all, FOLDER_INSIDE_COPIED_FOLDER},
        {m_root + L"\\USER\\desktop\\bk", desktop, FOLDER_INSIDE_COPIED_FOLDER},
        // Not a copied kind now: the box is unticked.
        {m_desktop + L"\\bk", documents, FOLDER_OK},
        // A neighbour whose name only starts like the user folder.
        {m_root + L"\\user\\Desktop2", all, FOLDER_OK},
        {m_root + L"\\backup", all, FOLDER_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.verdict, VLCheckBackupFolder(c.folder, c.kinds)) << CW2A(c.folder, CP_UTF8).operator const char*();
}

// With kinds ticked, each of them needs its own backup folder: desktop alone passes, desktop with
// documents does not, because only the desktop's folder is made here. With none ticked, one backup
// of any kind is enough.
TEST_F(BackupRules, RestoreFolderMustHoldTheBackupOfEveryKindToRestore) {
    const CStringW backups = m_root + L"\\backups";
    ASSERT_TRUE(pagetest::MakeFolders(backups + L"\\velmarch_backup_desktop"));
    const CStringW empty = m_root + L"\\empty";
    ASSERT_TRUE(pagetest::MakeFolders(empty));
    // A file of the backup folder's name is no backup.
    const CStringW fileOnly = m_root + L"\\file-only";
    ASSERT_TRUE(pagetest::MakeFolders(fileOnly));
    // The name is right and the file is not empty, so only a check that it is a folder can refuse
    // it.
    ASSERT_TRUE(testbed::WriteFileBytes(fileOnly + L"\\velmarch_backup_desktop", "x", 1));
    struct Case {
        CStringW folder;
        velmarch::VLFolderKindList kinds;
        VLFolderVerdict verdict;
    } cases[] = {
        {backups, VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_OK},
        {backups + L"\\", VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_OK},
        {backups, VLBackupKinds(FALSE, TRUE, TRUE), FOLDER_HOLDS_NO_BACKUP},
        {backups, VLBackupKinds(TRUE, FALSE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        // No kind ticked yet: a backup of any of the page's kinds will do.
        {backups, VLBackupKinds(FALSE, FALSE, FALSE), FOLDER_OK},
        {empty, VLBackupKinds(FALSE, FALSE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {empty, VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {fileOnly, VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {m_root + L"\\missing", VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {CStringW(), VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.verdict, VLCheckRestoreFolder(c.folder, c.kinds)) << CW2A(c.folder, CP_UTF8).operator const char*();
}

// The count alone chooses the message. Zero gives one line and icon 1. Any other count is written
// into the first line as plain digits, 12345 without a separator, with advice in the second line
// and icon 0.
TEST(BackupMessages, EndSaysDoneOnlyWhenNothingWasLeftBehind) {
    struct Case {
        BOOL backup;
        intptr_t unfinished;
        const wchar_t* first;
        const wchar_t* second;
        int icon;
    } cases[] = {
        {TRUE, 0, L"备份完成。", L"", 1},
        {FALSE, 0, L"还原完成。", L"", 1},
        {TRUE, 3, L"备份未全部完成，有3项未能备份。", L"请检查后重新备份！", 0},
        {FALSE, 1, L"还原未全部完成，有1项未能还原。", L"请检查后重新还原！", 0},
        {TRUE, 12345, L"备份未全部完成，有12345项未能备份。", L"请检查后重新备份！", 0},
    };
    for (const Case& c : cases) {
        const VLPageMessage message = VLCopyEndMessage(c.backup, c.unfinished);
        EXPECT_EQ(CStringW(c.first), message.first) << c.unfinished;
        EXPECT_EQ(CStringW(c.second), message.second) << c.unfinished;
        EXPECT_EQ(c.icon, message.icon) << c.unfinished;
    }
}

// Copies that met a full drive: the count as ever, and the full drive in
// place of the advice to check (a restore's drives are the user folders').
TEST(BackupMessages, EndAfterAFullDriveSaysTheDriveIsFull) {
    // The last two arguments say that a drive was full and which one. With E: the second line
    // names the drive. With an empty name, as for a restore, it speaks of the disk in general.
    VLPageMessage message = VLCopyEndMessage(TRUE, 2, TRUE, L"E:");
    EXPECT_EQ(CStringW(L"备份未全部完成，有2项未能备份。"), message.first);
    EXPECT_EQ(CStringW(L"E: 盘已满，请清理后重新备份！"), message.second);
    message = VLCopyEndMessage(FALSE, 7, TRUE, L"");
    EXPECT_EQ(CStringW(L"还原未全部完成，有7项未能还原。"), message.first);
    EXPECT_EQ(CStringW(L"磁盘已满，请清理后重新还原！"), message.second);
    EXPECT_EQ(0, message.icon);
}

// The first lines are compared word for word, while the second lines of the folder refusals only
// have to be there, so their wording can change without touching this test.
TEST(BackupMessages, RefusalsSayWhyInTwoLines) {
    EXPECT_EQ(CStringW(L"系统盘在重装时会被清空，"), VLFolderRefusalMessage(FOLDER_ON_SYSTEM_DRIVE).first);
    EXPECT_EQ(CStringW(L"存放位置不能为当前需备份目录。"), VLFolderRefusalMessage(FOLDER_INSIDE_COPIED_FOLDER).first);
    EXPECT_EQ(CStringW(L"所选目录中没有已备份资料。"), VLFolderRefusalMessage(FOLDER_HOLDS_NO_BACKUP).first);
    for (VLFolderVerdict verdict : {FOLDER_ON_SYSTEM_DRIVE, FOLDER_INSIDE_COPIED_FOLDER, FOLDER_HOLDS_NO_BACKUP})
        EXPECT_FALSE(VLFolderRefusalMessage(verdict).second.IsEmpty());
    EXPECT_EQ(CStringW(L"备份未能开始。"), VLStartRefusedMessage(TRUE).first);
    EXPECT_EQ(CStringW(L"还原未能开始。"), VLStartRefusedMessage(FALSE).first);
}

// Close to 90, 180 and 270 degrees the drawn angle is 0.3 further on: 89.95 becomes 90.25 and
// 269.92 becomes 270.22. An angle 0.15 away, 89.85, stays as it is, and so do 0 and 360.
TEST(BackupTurn, SquareAnglesAreDrawnAlittleFurtherOn) {
    struct Case {
        float angle, drawn;
    } cases[] = {
        {0.0f, 0.0f},    {20.0f, 20.0f},   {89.85f, 89.85f}, {89.95f, 90.25f}, {90.0f, 90.3f},
        {90.05f, 90.35f}, {180.0f, 180.3f}, {270.0f, 270.3f}, {269.92f, 270.22f}, {360.0f, 360.0f},
    };
    // Sums such as 89.95 + 0.3 are not exact in a float, so a small difference is allowed, far
    // below the 0.3 being tested.
    for (const Case& c : cases) EXPECT_NEAR(c.drawn, VLDrawnRotationAngle(c.angle), 0.001f) << c.angle;
}

}  // namespace
