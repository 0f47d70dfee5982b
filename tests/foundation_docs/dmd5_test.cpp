/*
 * Checks the MD5 class on whole files, on the first bytes of a file, and on its progress, hook and
 * cancel callbacks. Expected digests come from md5sums.txt, and small notify classes record what
 * the digest reports. One object is often used for several files in a row, in mixed modes and
 * after a failure or a cancel, because each digest must start from a clean state. Progress is
 * measured in chunks of DMD5::kChunkSize, so the expected report counts are worked out from that
 * constant.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "3rdparty/dmd5.h"
#include "fixture_data.h"

namespace {

// Keeps every report as a pair of total and done, and answers the step count given to it, so a
// test can choose how often reports come.
class RecordingNotify : public ICheckMD5Notify {
public:
    explicit RecordingNotify(DWORD steps) : m_steps(steps) {}
    void OnMD5Progress(ULONGLONG total, ULONGLONG done) override { calls.push_back(std::make_pair(total, done)); }
    DWORD GetProgressSteps() override { return m_steps; }
    std::vector<std::pair<ULONGLONG, ULONGLONG>> calls;

private:
    DWORD m_steps;
};

// Leaves GetProgressSteps to the base class, so the default step count applies.
class DefaultStepsNotify : public ICheckMD5Notify {
public:
    void OnMD5Progress(ULONGLONG, ULONGLONG done) override { calls.push_back(done); }
    std::vector<ULONGLONG> calls;
};

// A failed digest becomes text that cannot equal a 32-digit sum, so the comparison fails with a
// message instead of reading through null.
std::string Hex(const BYTE* digest) { return digest ? fixtures::ToHex(digest, 16) : std::string("(null)"); }

std::vector<std::pair<std::string, std::string>> Md5Sums() {
    std::vector<std::pair<std::string, std::string>> sums;
    // A line has 32 hex digits, two separator characters and then the name, which therefore starts
    // at 34. The pair is turned round to name first.
    for (const std::string& line : fixtures::Lines(L"md5sums.txt"))
        sums.push_back(std::make_pair(line.substr(34), line.substr(0, 32)));
    return sums;
}

// Chunks add up until a step is reached, so reports come every whole number
// of chunks covering one step, plus one for the end of the file.
size_t ExpectedReports(ULONGLONG total, ULONGLONG steps) {
    // Example with chunks of 5120: a total of 12000 in 2 steps gives a step of 6000, rounded up to
    // a gap of 10240. That is one full gap and a remainder, so 2 reports. The total must be at
    // least as large as steps, or the gap is 0 and the division below fails.
    const ULONGLONG step = total / steps;
    const ULONGLONG gap = (step + DMD5::kChunkSize - 1) / DMD5::kChunkSize * DMD5::kChunkSize;
    return static_cast<size_t>(total / gap + (total % gap ? 1 : 0));
}

}  // namespace

TEST(DMD5, WholeFilesMatchMd5sum) {
    const auto sums = Md5Sums();
    ASSERT_GE(sums.size(), 10u);
    DMD5 md5;  // one object for every file: each digest starts afresh
    for (const auto& sum : sums) {
        SCOPED_TRACE(sum.first);
        const CStringW path = fixtures::Path(fixtures::Utf8ToWide("md5\\" + sum.first));
        EXPECT_EQ(Hex(md5.DigestFile(path, 0, nullptr, nullptr)), sum.second);
    }
}

TEST(DMD5, FirstBytesModeAndMixedModesOnOneObject) {
    const std::string big = fixtures::Bytes(L"md5\\big.bin");
    ASSERT_GT(big.size(), 100000u);
    const CStringW bigPath = fixtures::Path(L"md5\\big.bin");
    const CStringW chunkPath = fixtures::Path(L"md5\\chunk5121.bin");
    std::string expectedBig, expectedChunk;
    for (const auto& sum : Md5Sums()) {
        if (sum.first == "big.bin") expectedBig = sum.second;
        if (sum.first == "chunk5121.bin") expectedChunk = sum.second;
    }
    // The first 5,121 bytes of big.bin digested by the first-bytes mode are
    // checked against the whole-file digest of a copy of those bytes.
    const CStringW folder = fixtures::ScratchFolder();
    // The copy is closed before it is digested, since it is opened here without sharing.
    const CStringW head = folder + L"\\head.bin";
    HANDLE file = CreateFileW(head, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, big.data(), 5121, &written, nullptr);
    CloseHandle(file);

    DMD5 md5;
    const std::string whole = Hex(md5.DigestFile(bigPath, 0, nullptr, nullptr));
    EXPECT_EQ(whole, expectedBig);
    const std::string first = Hex(md5.DigestFile(bigPath, 5121, nullptr, nullptr));
    EXPECT_EQ(first, Hex(md5.DigestFile(head, 0, nullptr, nullptr)));
    EXPECT_NE(first, whole);
    // The whole-file digest is repeated after a first-bytes digest to show that the shorter mode
    // leaves nothing behind in the object.
    EXPECT_EQ(Hex(md5.DigestFile(bigPath, 0, nullptr, nullptr)), expectedBig);
    EXPECT_EQ(Hex(md5.DigestFile(chunkPath, 0, nullptr, nullptr)), expectedChunk);
    // A length past the end digests what is there.
    EXPECT_EQ(Hex(md5.DigestFile(chunkPath, 100000, nullptr, nullptr)), expectedChunk);
}

TEST(DMD5, FirstBytesModeCallsHookAndNotifyOnce) {
    // Static, because a lambda that converts to a plain function pointer cannot capture locals. It
    // outlives the test body, so it is emptied first in case the test is repeated.
    static std::vector<DWORD> hookCalls;
    hookCalls.clear();
    DMD5ChunkHook hook = [](BYTE* data, DWORD length) {
        hookCalls.push_back(length);
        EXPECT_EQ(data[0], 'a');
    };
    RecordingNotify notify(10);
    DMD5 md5;
    ASSERT_NE(md5.DigestFile(fixtures::Path(L"md5\\alphabet.txt"), 100, hook, &notify), nullptr);
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0], 26u);
    ASSERT_EQ(notify.calls.size(), 1u);
    // The total is the length asked for, 100, while done is the 26 bytes the file really had.
    EXPECT_EQ(notify.calls[0], std::make_pair(100ull, 26ull));
}

TEST(DMD5, ProgressCalls) {
    // For chunk5121.bin the first chunk of 5120 bytes is already past the step of 5121 / 50 = 102,
    // so it reports, and the one remaining byte reports the end.
    struct Case {
        const wchar_t* file;
        DWORD steps;
        std::vector<ULONGLONG> expected;
    } cases[] = {
        {L"md5\\empty.bin", 50, {}},                 // nothing read, nothing reported
        {L"md5\\chunk5121.bin", 50, {5120, 5121}},   // step 102 bytes: every chunk reports
        {L"md5\\chunk5120.bin", 50, {5120}},
        {L"md5\\odd63.bin", 50, {63}},               // step 1 byte
        {L"md5\\chunk5121.bin", 0, {5120, 5121}},    // 0 steps means 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fixtures::WideToUtf8(c.file));
        RecordingNotify notify(c.steps);
        DMD5 md5;
        ASSERT_NE(md5.DigestFile(fixtures::Path(c.file), 0, nullptr, &notify), nullptr);
        std::vector<ULONGLONG> done;
        for (const auto& call : notify.calls) {
            // The last done value equals the file size, so it doubles as the expected total. The
            // empty case is handled apart because back() needs an element.
            EXPECT_EQ(call.first, c.expected.empty() ? 0 : c.expected.back());
            done.push_back(call.second);
        }
        EXPECT_EQ(done, c.expected);
    }
}

TEST(DMD5, ProgressOnABigFileFollowsTheStepSize) {
    const ULONGLONG total = fixtures::Bytes(L"md5\\big.bin").size();
    RecordingNotify notify(20);
    DMD5 md5;
    ASSERT_NE(md5.DigestFile(fixtures::Path(L"md5\\big.bin"), 0, nullptr, &notify), nullptr);
    const ULONGLONG step = total / 20;
    // Asserted, because the loop and the back() call below rely on there being reports.
    ASSERT_EQ(notify.calls.size(), ExpectedReports(total, 20));
    ULONGLONG previous = 0;
    for (size_t i = 0; i < notify.calls.size(); ++i) {
        EXPECT_EQ(notify.calls[i].first, total);
        const ULONGLONG gap = notify.calls[i].second - previous;
        // Reports come at the first chunk boundary past each step.
        if (i + 1 < notify.calls.size()) {
            // A report waits for the chunk that reaches the step, so it can be late by less than
            // one chunk. The last report is left out, since the end of the file may come sooner.
            EXPECT_GE(gap, step);
            EXPECT_LT(gap, step + DMD5::kChunkSize);
        }
        previous = notify.calls[i].second;
    }
    EXPECT_EQ(notify.calls.back().second, total);

    DefaultStepsNotify defaults;
    ASSERT_NE(md5.DigestFile(fixtures::Path(L"md5\\big.bin"), 0, nullptr, &defaults), nullptr);
    EXPECT_EQ(defaults.calls.size(), ExpectedReports(total, 50));
}

TEST(DMD5, MissingFileAnswersNull) {
    DMD5 md5;
    EXPECT_EQ(md5.DigestFile(L"T:\\foundation_docs\\md5\\no such file.bin", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(md5.DigestFile(nullptr, 0, nullptr, nullptr), nullptr);
    // The object still works afterwards.
    EXPECT_EQ(Hex(md5.DigestFile(fixtures::Path(L"md5\\abc.txt"), 0, nullptr, nullptr)),
              "900150983cd24fb0d6963f7d28e17f72");
}

TEST(DMD5, DigestMatchText) {
    BYTE digest[16];
    // 17 is 0x11, so the bytes run 0x00, 0x11, 0x22 up to 15 * 17 = 0xFF, which matches the text
    // in the table.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<BYTE>(i * 17);
    digest[0] = 0;
    // The text must be exactly 32 hex digits in either case. Spaces, a 0x prefix and dropped
    // leading zeros are refused, not tidied up.
    struct Case {
        const wchar_t* text;
        BOOL expected;
    } cases[] = {
        {L"00112233445566778899AABBCCDDEEFF", TRUE},
        {L"00112233445566778899aabbccddeeff", TRUE},
        {L"00112233445566778899aAbBcCdDeEfF", TRUE},
        {L"00112233445566778899AABBCCDDEEFF ", FALSE},
        {L" 00112233445566778899AABBCCDDEEFF", FALSE},
        {L"0x00112233445566778899AABBCCDDEEFF", FALSE},
        {L"112233445566778899AABBCCDDEEFF", FALSE},
        {L"00112233445566778899AABBCCDDEEF0", FALSE},
        {L"", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(DMD5::IsMd5DigestMatch(digest, c.text), c.expected) << fixtures::WideToUtf8(c.text);
    EXPECT_FALSE(DMD5::IsMd5DigestMatch(nullptr, L"00112233445566778899AABBCCDDEEFF"));
    EXPECT_FALSE(DMD5::IsMd5DigestMatch(digest, nullptr));
}

namespace {

// Gives the digest up after a number of progress reports.
class CancellingNotify : public ICheckMD5Notify {
public:
    explicit CancellingNotify(int reportsBeforeCancel) : m_left(reportsBeforeCancel) {}
    void OnMD5Progress(ULONGLONG, ULONGLONG) override { ++reports; }
    // Turns true only once enough reports have arrived, so the digest is under way when it is
    // given up.
    BOOL IsDigestCancelled() override { return reports >= m_left; }
    int reports = 0;

private:
    int m_left;
};

}  // namespace

TEST(DMD5, CancelledWholeDigestAnswersNullAndTheNextDigestIsWhole) {
    const auto sums = Md5Sums();
    ASSERT_FALSE(sums.empty());
    // The largest fixture, so that it takes several reports.
    std::pair<std::string, std::string> largest = sums[0];
    ULONGLONG largestSize = 0;
    for (const auto& sum : sums) {
        const CStringW path = fixtures::Path(fixtures::Utf8ToWide("md5\\" + sum.first));
        WIN32_FILE_ATTRIBUTE_DATA data;
        // Only the low half of the size is compared, which holds for fixtures below 4 GB. A file
        // whose attributes cannot be read is passed over.
        if (GetFileAttributesExW(path, GetFileExInfoStandard, &data) && data.nFileSizeLow > largestSize) {
            largestSize = data.nFileSizeLow;
            largest = sum;
        }
    }
    ASSERT_GT(largestSize, 5120u * 4) << "a fixture of several chunks";
    const CStringW path = fixtures::Path(fixtures::Utf8ToWide("md5\\" + largest.first));
    DMD5 md5;
    CancellingNotify cancelling(2);
    // The cancel takes effect after the second report. A third report would mean that another
    // chunk was digested after it.
    EXPECT_EQ(nullptr, md5.DigestFile(path, 0, nullptr, &cancelling));
    EXPECT_EQ(2, cancelling.reports) << "no chunk is read once the digest is given up";
    CancellingNotify never(1 << 30);
    // The same object then digests the same file with a limit that is not reached, so any state
    // left from the cancelled run would change the sum.
    EXPECT_EQ(Hex(md5.DigestFile(path, 0, nullptr, &never)), largest.second);
}
