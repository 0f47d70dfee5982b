// Which catalogue image the check step suggests for a machine.
#include <gtest/gtest.h>

#include <vector>

#include "install/system_suggestion.h"

using install_flow::SuggestSystemImage;
using velmarch::SystemEnvInfo;
using velmarch::SystemImageInfo;

namespace {

// Checks which catalogue image is suggested for a machine, and the small helpers that classify and
// find images. Image and Machine build inputs whose defaults describe a 32-bit image and a 32-bit
// machine with an MBR system disk, so a case spells out only what differs. The table test runs its
// cases through SuggestSystemImage and compares ids, with id 0 meaning that nothing fits.
SystemImageInfo Image(int id, int minMemory, int is32 = 1) {
    SystemImageInfo image;
    image.id = id;
    image.minMemory = minMemory;
    image.is32 = is32;
    image.url.Format(L"http://127.0.0.1/img/%d.GHO", id);
    image.title.Format(L"image %d", id);
    return image;
}

SystemEnvInfo Machine(const wchar_t* totalMB, BOOL mbr = TRUE, BOOL native64 = FALSE, BOOL wow64 = FALSE) {
    SystemEnvInfo facts;
    // The memory size is text with a fraction, as in "4096.000". lstrcpynW takes its limit in
    // characters, not bytes, hence the division.
    lstrcpynW(facts.memory.totalMB, totalMB, sizeof(facts.memory.totalMB) / sizeof(wchar_t));
    facts.isMbr = mbr;
    facts.isNative64 = native64;
    facts.isWow64 = wow64;
    return facts;
}

struct SuggestionCase {
    const char* what;
    std::vector<SystemImageInfo> images;
    SystemEnvInfo machine;
    int expectedId;  // 0: nothing suggested
};

}  // namespace

TEST(Suggestion, FirstImageWithTheHighestFittingMinimumMemory) {
    const std::vector<SuggestionCase> cases = {
        {"highest fitting, first of equals", {Image(1, 0), Image(2, 2048), Image(3, 2048), Image(4, 4096)},
         Machine(L"4096.000"), 2},
        {"the fraction of a megabyte does not count", {Image(1, 2048), Image(2, 4096)}, Machine(L"4096.900"), 1},
        {"minimum memory 0 is never suggested", {Image(1, 0), Image(2, 0)}, Machine(L"8192.000"), 0},
        {"an image needing all the memory does not fit", {Image(1, 4096)}, Machine(L"4096.000"), 0},
        {"GPT system disk: nothing", {Image(1, 1024)}, Machine(L"4096.000", FALSE), 0},
        {"empty catalogue", {}, Machine(L"4096.000"), 0},
        {"unknown memory", {Image(1, 1024)}, Machine(L"0"), 0},
        {"64-bit image on a 32-bit machine is passed over", {Image(1, 1024), Image(2, 2048, 0)},
         Machine(L"4096.000"), 1},
        {"64-bit image on a 64-bit processor", {Image(1, 1024), Image(2, 2048, 0)},
         Machine(L"4096.000", TRUE, TRUE), 2},
        {"64-bit image under 64-bit Windows", {Image(1, 1024), Image(2, 2048, 0)},
         Machine(L"4096.000", TRUE, FALSE, TRUE), 2},
        {"only 64-bit images on a 32-bit machine", {Image(1, 1024, 0)}, Machine(L"4096.000"), 0},
    };
    for (const SuggestionCase& c : cases) {
        const SystemImageInfo suggested = SuggestSystemImage(c.images, c.machine);
        EXPECT_EQ(c.expectedId, suggested.id) << c.what;
        // An empty result must also be refused as a download, so callers can test the image
        // itself.
        EXPECT_EQ(c.expectedId != 0, install_flow::IsDownloadableImage(suggested) != FALSE) << c.what;
    }
}

TEST(Suggestion, ImageWithoutAnAddressIsNeverSuggested) {
    SystemImageInfo image = Image(7, 1024);
    // Image 7 would win with 1024 against 512; without its address the choice falls to image 8.
    image.url.Empty();
    const SystemImageInfo suggested = SuggestSystemImage({image, Image(8, 512)}, Machine(L"4096.000"));
    EXPECT_EQ(8, suggested.id);
    EXPECT_FALSE(install_flow::IsDownloadableImage(SystemImageInfo()));
}

TEST(Suggestion, XpImagesAreKnownByTheirShortTitle) {
    SystemImageInfo image;
    image.tinyTitle = L"WinXP SP3";
    EXPECT_TRUE(install_flow::IsXpImage(image));
    // Lower case on purpose: the match on "xp" ignores case.
    image.tinyTitle = L"Windows xp";
    EXPECT_TRUE(install_flow::IsXpImage(image));
    image.tinyTitle = L"Win10 64位";
    EXPECT_FALSE(install_flow::IsXpImage(image));
}

TEST(Suggestion, FindImageByIdTakesTheFirstMatch) {
    // The two images with id 5 differ in minimum memory, 1 and 3, which shows which one was
    // returned.
    std::vector<SystemImageInfo> images = {Image(5, 1), Image(6, 2), Image(5, 3)};
    ASSERT_NE(nullptr, install_flow::FindImageById(images, 5));
    EXPECT_EQ(1, install_flow::FindImageById(images, 5)->minMemory);
    // An unknown id gives null, so the result must be checked before use.
    EXPECT_EQ(nullptr, install_flow::FindImageById(images, 9));
}
