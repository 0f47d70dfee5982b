/*
 * These tests drive a log whose Print calls queue lines that a writer puts in a file later, so the
 * tests call Flush before they read the file back. Each test takes a fresh folder, and all but the
 * first turn logging on through OverrideEnableSetting before Start. LinesOf then splits the file
 * into lines, and BodyOf strips the time stamp so that bodies can be compared exactly. Between
 * them the tests pin down rotation at start, the line format, each thread's order under load, and
 * order across a failed open.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "system/async_log.h"
#include "system/member_thread.h"
#include "testbed.h"

namespace {

CStringW LogPath(const wchar_t* test) { return testbed::FreshFolder(test) + L"\\velmarch.log"; }

// Splits at CR LF and drops the terminators. After the last one, start sits just past it, so it
// equals the file size only if no unterminated tail is left; an empty file gives no lines and
// passes too.
std::vector<std::string> LinesOf(const wchar_t* path) {
    CStringA bytes = testbed::ReadFileBytes(path);
    std::vector<std::string> lines;
    std::string all(bytes.GetString(), bytes.GetLength());
    size_t start = 0;
    for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(all.substr(start, end - start));
    EXPECT_EQ(start, all.size()) << "every line ends in CR LF";
    return lines;
}

// The stamp holds single spaces only, so the first double space ends it, and later double spaces
// stay in the body. A line without one comes back whole.
std::string BodyOf(const std::string& line) {
    size_t cut = line.find("  ");
    return cut == std::string::npos ? line : line.substr(cut + 2);
}

void WriteSized(const wchar_t* path, size_t size) {
    std::string bytes(size, 'o');
    ASSERT_TRUE(testbed::WriteFileBytes(path, bytes.data(), bytes.size()));
}

}  // namespace

TEST(AsyncLog, OffByDefaultYetStartsAndRotates) {
    CStringW path = LogPath(L"log_off");
    // The file is exactly at the threshold, so Start moves it to the name with "0" appended even
    // though logging is off. Nothing recreates the original name afterwards, which is why its
    // attributes are invalid below.
    WriteSized(path, CAsyncLog::kRotateSize);
    CAsyncLog log;
    EXPECT_EQ(0, log.PrintA("before start %d", 1));
    ASSERT_TRUE(log.Start(path));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(0, log.PrintW(L"entry %d", i));
    ASSERT_TRUE(log.Flush(2000));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path)) << "nothing is written while logging is off";
    EXPECT_EQ(static_cast<ULONGLONG>(CAsyncLog::kRotateSize), testbed::ReadFileBytes(path + L"0").GetLength());
}

TEST(AsyncLog, RotationThreshold) {
    // The threshold is inclusive: 0x7FFFF is 524287 bytes, one short of 0x80000, and stays in
    // place, while 0x80000 itself is moved.
    struct Case { size_t size; bool moved; } cases[] = {{0x7FFFF, false}, {0x80000, true}, {0x90000, true}};
    for (const Case& c : cases) {
        CStringW path = LogPath(L"log_rotate");
        WriteSized(path, c.size);
        // An older rotated file, read-only, is replaced.
        WriteSized(path + L"0", 10);
        SetFileAttributesW(path + L"0", FILE_ATTRIBUTE_READONLY);
        CAsyncLog log;
        log.OverrideEnableSetting(1);
        ASSERT_TRUE(log.Start(path));
        log.PrintA("after");
        ASSERT_TRUE(log.Flush(5000));
        int current = testbed::ReadFileBytes(path).GetLength();
        int rotated = testbed::ReadFileBytes(path + L"0").GetLength();
        if (c.moved) {
            EXPECT_EQ(static_cast<int>(c.size), rotated) << c.size;
            EXPECT_LT(current, 100) << c.size;
        } else {
            EXPECT_EQ(10, rotated) << c.size;
            // Without rotation the new line is appended, so the file must have grown beyond its
            // old size.
            EXPECT_GT(current, static_cast<int>(c.size)) << c.size;
        }
        // Where nothing was rotated, the old file is still read-only, and the next case writes to
        // the same name, which that attribute would block.
        SetFileAttributesW(path + L"0", FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(AsyncLog, LineFormatWidthAndEncoding) {
    CStringW path = LogPath(L"log_format");
    CAsyncLog log;
    log.OverrideEnableSetting(1);
    ASSERT_TRUE(log.Start(path));
    log.PrintA("[---begin %s---]", "velmarch::VLConfig::Init");
    log.PrintW(L"<failed> 下载失败 %s %d", L"镜像", 91);
    log.PrintA("raw \xB9\xFA");  // narrow text is written byte for byte
    // The body is longer than the log allows; the check below expects it cut to kMaxBodyChars,
    // with the line end still in place.
    log.PrintA("%s", std::string(5000, 'x').c_str());
    ASSERT_TRUE(log.Flush(5000));

    std::vector<std::string> lines = LinesOf(path);
    ASSERT_EQ(4u, lines.size());
    std::regex prefix(R"(^\d{4}-\d{1,2}-\d{1,2} \d{2}:\d{2}:\d{2} \d{3}  .*)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, prefix)) << line;
    EXPECT_EQ("[---begin velmarch::VLConfig::Init---]", BodyOf(lines[0]));
    // Wide text reaches the file as UTF-8, three bytes for each of these Chinese characters.
    EXPECT_EQ("<failed> \xE4\xB8\x8B\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5 \xE9\x95\x9C\xE5\x83\x8F 91", BodyOf(lines[1]));
    EXPECT_EQ("raw \xB9\xFA", BodyOf(lines[2]));
    EXPECT_EQ(std::string(CAsyncLog::kMaxBodyChars, 'x'), BodyOf(lines[3]));
}

namespace {
// One Producer serves all four threads. The id arrives as the thread argument, so the threads
// share nothing but the log.
struct Producer {
    CAsyncLog* log;
    DWORD Run(DWORD id) {
        for (int i = 0; i < 1000; ++i) log->PrintA("t%u %d", id, i);
        return 0;
    }
};
}  // namespace

TEST(AsyncLog, KeepsEachThreadsOrderUnderLoad) {
    CStringW path = LogPath(L"log_load");
    CAsyncLog log;
    log.OverrideEnableSetting(1);
    ASSERT_TRUE(log.Start(path));
    Producer producer{&log};
    std::vector<CMemberThread<Producer>*> threads;
    for (DWORD id = 0; id < 4; ++id) {
        threads.push_back(new CMemberThread<Producer>(&producer, &Producer::Run));
        ASSERT_TRUE(threads.back()->Start(&Producer::Run, id));
    }
    for (auto* thread : threads) {
        EXPECT_TRUE(thread->WaitFor(WAIT_OBJECT_0, 30000));
        thread->Stop();
        delete thread;
    }
    ASSERT_TRUE(log.Flush(10000));
    std::vector<std::string> lines = LinesOf(path);
    ASSERT_EQ(4000u, lines.size());
    // Lines of different threads may interleave freely, but each thread's numbers must rise from 0
    // without a gap. Together with the total of 4000 this shows that no line was lost or doubled.
    int next[4] = {0, 0, 0, 0};
    for (const std::string& line : lines) {
        unsigned id = 0;
        int n = -1;
        ASSERT_EQ(2, sscanf(BodyOf(line).c_str(), "t%u %d", &id, &n)) << line;
        ASSERT_LT(id, 4u);
        EXPECT_EQ(next[id], n) << "thread " << id;
        next[id] = n + 1;
    }
}

TEST(AsyncLog, KeepsOrderAcrossAFileThatCannotBeOpened) {
    CStringW path = LogPath(L"log_locked");
    CAsyncLog log;
    log.OverrideEnableSetting(1);
    ASSERT_TRUE(log.Start(path));
    // A share mode of 0 makes other opens fail while this handle lives. It has to be taken before
    // the first print, and it succeeds only if the log doesn't keep the file open after Start.
    HANDLE holder = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    log.PrintA("first");
    log.PrintA("second");
    // The writer has tried the held file and kept the lines it took: a
    // line queued after that must still go behind them.
    ASSERT_TRUE(log.WaitForFailedOpens(1, 30000)) << "the writer never tried the held file";
    CloseHandle(holder);
    log.PrintA("third");
    ASSERT_TRUE(log.Flush(5000));
    std::vector<std::string> lines = LinesOf(path);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("first", BodyOf(lines[0]));
    EXPECT_EQ("second", BodyOf(lines[1]));
    EXPECT_EQ("third", BodyOf(lines[2]));
}
