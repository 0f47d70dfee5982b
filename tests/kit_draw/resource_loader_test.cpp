// Where the kit finds data by id: the program's own resources first, then
// the resource folder's "<id>.<type>" files.
#include <gtest/gtest.h>

#include <string>

#include "kit_canvas.h"
#include "vxwin/vx_resource_loader.h"

namespace {

// The drawing tests' folder of pictures (made by fixtures.sh).
CStringW DrawFixtures() { return testbed::FixturesFolder(L"kit_draw"); }

// The PNG resource 31001 is 4 x 2; the folder's 31001.png is 2 x 2.
const UINT kResourceAndFolder = 31001;
// This picture is 3 pixels wide, so the width alone tells which source answered: 4 for the
// resource, 2 for the folder file of the same id, 3 for this one.
const UINT kFolderOnly = 1234;
// The bytes of this resource count up from 0 to 99.
const UINT kHundredBytes = 31002;

// A PNG starts with an 8-byte signature, then the length and name of the IHDR chunk, which puts
// the big-endian width at bytes 16 to 19; 00 00 00 04 gives 4. The height ends at byte 23, so a
// shorter buffer holds no full size and answers 0 instead of being read past its end. The top byte
// is made unsigned before the shift so that it cannot reach an int's sign bit.
unsigned PngWidth(const VxByteBuffer& png) {
    return png.size() < 24 ? 0 : (unsigned(png[16]) << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
}

// The loader is one object for the whole process, so each test sets the folder anew and gives it
// up afterwards, even if the test changed it or failed.
class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { VxResourceLoader::Instance().SetResourceFolder(DrawFixtures()); }
    void TearDown() override { VxResourceLoader::Instance().SetResourceFolder(L""); }
};

TEST_F(ResourceLoaderTest, TheProgramsResourceComesBeforeTheFolderFile) {
    VxByteBuffer data;
    ASSERT_TRUE(VxResourceLoader::Instance().GetResourceData(kResourceAndFolder, data, L"png"));
    EXPECT_EQ(4u, PngWidth(data));
}

TEST_F(ResourceLoaderTest, AllSourcesComeInOrderResourceThenFolder) {
    std::vector<VxByteBuffer> blocks;
    ASSERT_TRUE(VxResourceLoader::Instance().GetAllResourceData(kResourceAndFolder, blocks, L"png"));
    // This has to stop the test on failure, because the lines below index both blocks.
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(4u, PngWidth(blocks[0]));
    EXPECT_EQ(2u, PngWidth(blocks[1]));
}

TEST_F(ResourceLoaderTest, AnIdOnlyInTheFolderIsReadFromItsFile) {
    VxByteBuffer data;
    ASSERT_TRUE(VxResourceLoader::Instance().GetResourceData(kFolderOnly, data, L"png"));
    EXPECT_EQ(3u, PngWidth(data));
    std::vector<VxByteBuffer> blocks;
    ASSERT_TRUE(VxResourceLoader::Instance().GetAllResourceData(kFolderOnly, blocks, L"png"));
    EXPECT_EQ(1u, blocks.size());
}

TEST_F(ResourceLoaderTest, WithoutAFolderOnlyResourcesAreFound) {
    // Replaces the folder that SetUp has just set, so only the program's resources are left to
    // search.
    VxResourceLoader::Instance().SetResourceFolder(L"");
    VxByteBuffer data;
    EXPECT_FALSE(VxResourceLoader::Instance().GetResourceData(kFolderOnly, data, L"png"));
    std::vector<VxByteBuffer> blocks;
    ASSERT_TRUE(VxResourceLoader::Instance().GetAllResourceData(kResourceAndFolder, blocks, L"png"));
    EXPECT_EQ(1u, blocks.size());
}

TEST_F(ResourceLoaderTest, AResourceIsReadToItsExactSize) {
    VxByteBuffer data;
    ASSERT_TRUE(VxResourceLoader::Instance().GetResourceData(kHundredBytes, data, L"bin"));
    ASSERT_EQ(100u, data.size());
    // Each byte equals its index, so a shifted or damaged copy shows at the first wrong position.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(i, data[i]);
}

TEST_F(ResourceLoaderTest, TheTypeIsPartOfTheName) {
    VxByteBuffer data;
    EXPECT_FALSE(VxResourceLoader::Instance().GetResourceData(kResourceAndFolder, data, L"jpg"));
    EXPECT_TRUE(data.empty());
    // An id above 65535 cannot be an integer resource id, and the folder has no file for it
    // either.
    EXPECT_FALSE(VxResourceLoader::Instance().GetResourceData(777777, data, L"png"));
}

TEST_F(ResourceLoaderTest, AnEmptyFolderFileCountsAsAbsent) {
    const CStringW folder = testbed::FreshFolder(L"kit_draw_empty");
    // The file is created with no bytes and no sharing, so the handle must be closed before the
    // loader can open it. Otherwise the test would pass because of the lock and not because the
    // file is empty.
    HANDLE file = CreateFileW(folder + L"\\4321.png", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    VxResourceLoader::Instance().SetResourceFolder(folder);
    VxByteBuffer data;
    EXPECT_FALSE(VxResourceLoader::Instance().GetResourceData(4321, data, L"png"));
    std::vector<VxByteBuffer> blocks;
    // With no usable block from either source the call answers FALSE, not TRUE with an empty list.
    EXPECT_FALSE(VxResourceLoader::Instance().GetAllResourceData(4321, blocks, L"png"));
    testbed::RemoveTree(folder);
}

TEST_F(ResourceLoaderTest, AFileThatAnotherProgramReadsIsStillRead) {
    const CStringW path = DrawFixtures() + L"\\1234.png";
    // This handle allows others to read but not to write. The loader's own open must therefore ask
    // for read access only and share reading in turn, or Windows refuses it with a sharing
    // violation.
    HANDLE reader = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    VxByteBuffer data;
    EXPECT_TRUE(VxResourceLoader::Instance().GetResourceData(kFolderOnly, data, L"png"));
    CloseHandle(reader);
}

// The caller owns each bitmap it receives and deletes it before the variable is used again.
TEST_F(ResourceLoaderTest, BitmapsComeFromResourcesThenFromTheFolder) {
    HBITMAP bitmap = NULL;
    ASSERT_TRUE(VxResourceLoader::Instance().LoadBitmapById(31003, &bitmap));
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(72, info.bmWidth);
    DeleteObject(bitmap);

    // This one comes from the folder; its 5 x 3 size tells it from the 72-pixel-wide resource
    // above.
    ASSERT_TRUE(VxResourceLoader::Instance().LoadBitmapById(31020, &bitmap));
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(5, info.bmWidth);
    EXPECT_EQ(3, info.bmHeight);
    DeleteObject(bitmap);

    EXPECT_FALSE(VxResourceLoader::Instance().LoadBitmapById(31099, &bitmap));
    // The variable still held the handle deleted above, so a failed load must overwrite it with
    // NULL; otherwise a caller could use or delete a dead handle.
    EXPECT_EQ(NULL, bitmap);
}

}  // namespace
