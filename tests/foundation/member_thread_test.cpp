/*
 * The tests run member functions of small owner objects on threads through CMemberThread, and use
 * the same class to contend for a CSyncLock. A member's return value becomes the thread's exit
 * code, so most tests wait for the end and then read that code through Handle to see which call
 * ran and with what argument. Each owner is declared before its thread object and so is destroyed
 * after it.
 */
#include <gtest/gtest.h>

#include "system/member_thread.h"
#include "system/sync_lock.h"

namespace {

// The event is manual-reset and starts unsignalled, so WaitForRelease blocks until a test sets it.
// Counting the runs shows whether a refused Start ran its function after all.
struct Worker {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    volatile LONG runs = 0;
    ~Worker() { CloseHandle(release); }

    DWORD WaitForRelease(DWORD code) {
        InterlockedIncrement(&runs);
        WaitForSingleObject(release, INFINITE);
        return code;
    }
    DWORD ReturnAtOnce(DWORD code) {
        InterlockedIncrement(&runs);
        return code * 2;
    }
    // Has no way out, so only termination from outside can end it.
    DWORD IgnoreEveryone(DWORD) {
        for (;;) Sleep(10);
    }
};

// The member lives in the second base, so calling it needs this adjusted.
struct First { int padding[7] = {1, 2, 3, 4, 5, 6, 7}; virtual ~First() {} };
// As the second base it lies behind First inside Both. A call with an unadjusted pointer would
// read First's bytes in place of 0x5EC0.
struct Second {
    int marker = 0x5EC0;
    DWORD ReadMarker(DWORD) { return static_cast<DWORD>(marker); }
};
struct Both : First, Second {};

}  // namespace

TEST(MemberThread, RefusesASecondThreadWhileOneRuns) {
    Worker worker;
    CMemberThread<Worker> thread(&worker, &Worker::WaitForRelease);
    ASSERT_TRUE(thread.Start(&Worker::WaitForRelease, 5));
    EXPECT_FALSE(thread.Start(&Worker::ReturnAtOnce, 1));
    EXPECT_TRUE(thread.IsRunning());
    SetEvent(worker.release);
    EXPECT_TRUE(thread.WaitFor(WAIT_OBJECT_0, 5000));
    DWORD code = 0;
    // The wait has to come first: until the thread ends, this call reports STILL_ACTIVE and not
    // the member's result.
    GetExitCodeThread(thread.Handle(), &code);
    EXPECT_EQ(5u, code);
    EXPECT_EQ(1, worker.runs);
    EXPECT_TRUE(thread.Stop());
}

TEST(MemberThread, ReapsAFinishedThreadBeforeTheNext) {
    Worker worker;
    CMemberThread<Worker> thread(&worker, &Worker::ReturnAtOnce);
    ASSERT_TRUE(thread.Start(&Worker::ReturnAtOnce, 3));
    ASSERT_TRUE(thread.WaitFor(WAIT_OBJECT_0, 5000));
    // No Stop is needed between the two: Start accepts a new thread once the old one has finished.
    // The exit code is then 4 * 2 = 8, not the first thread's 6.
    ASSERT_TRUE(thread.Start(&Worker::ReturnAtOnce, 4));
    ASSERT_TRUE(thread.WaitFor(WAIT_OBJECT_0, 5000));
    DWORD code = 0;
    GetExitCodeThread(thread.Handle(), &code);
    EXPECT_EQ(8u, code);
    EXPECT_EQ(2, worker.runs);
    thread.Stop();
}

TEST(MemberThread, NoThreadMeansStoppedAndFinished) {
    Worker worker;
    CMemberThread<Worker> thread(&worker, &Worker::ReturnAtOnce);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsFinished(0));
    // With no thread, a wait for WAIT_OBJECT_0 counts as met at once, even with a timeout of 0.
    EXPECT_TRUE(thread.WaitFor(WAIT_OBJECT_0, 0));
    EXPECT_TRUE(thread.Stop());
    EXPECT_TRUE(thread.StopWithin(0));

    CMemberThread<Worker> orphan(nullptr, &Worker::ReturnAtOnce);
    EXPECT_FALSE(orphan.Start(&Worker::ReturnAtOnce, 1));
    EXPECT_FALSE(thread.Start(nullptr, 1));
}

TEST(MemberThread, StopTerminatesAWorkerThatIgnoresItsOwner) {
    Worker worker;
    CMemberThread<Worker> thread(&worker, &Worker::IgnoreEveryone);
    ASSERT_TRUE(thread.Start(&Worker::IgnoreEveryone, 0));
    // Stop leaves Handle null, so the test keeps a handle of its own to see that the thread really
    // ended and with what code. Starting code at 99 makes the 0 below a value that was truly read.
    HANDLE duplicate = nullptr;
    DuplicateHandle(GetCurrentProcess(), thread.Handle(), GetCurrentProcess(), &duplicate, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    EXPECT_TRUE(thread.Stop());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(nullptr, thread.Handle());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(duplicate, 5000));
    DWORD code = 99;
    GetExitCodeThread(duplicate, &code);
    EXPECT_EQ(0u, code);
    CloseHandle(duplicate);
}

TEST(MemberThread, CallsAMemberOfASecondBaseOnTheRightObject) {
    Both owner;
    CMemberThread<Both> thread(&owner, &Both::ReadMarker);
    ASSERT_TRUE(thread.Start(&Both::ReadMarker, 0));
    ASSERT_TRUE(thread.WaitFor(WAIT_OBJECT_0, 5000));
    DWORD code = 0;
    GetExitCodeThread(thread.Handle(), &code);
    EXPECT_EQ(0x5EC0u, code);
    thread.Stop();
}

namespace {
struct Contender {
    CSyncLock* lock;
    volatile LONG* entered;
    DWORD Enter(DWORD) {
        CSyncLockGuard guard(lock);
        InterlockedExchange(entered, 1);
        return 0;
    }
};
}  // namespace

TEST(SyncLock, ReentrantForItsOwnerExclusiveForOthers) {
    CSyncLock lock;
    volatile LONG entered = 0;
    Contender contender{&lock, &entered};
    CMemberThread<Contender> thread(&contender, &Contender::Enter);
    {
        CSyncLockGuard outer(&lock);
        CSyncLockGuard inner(&lock);  // the same thread again: no deadlock
        ASSERT_TRUE(thread.Start(&Contender::Enter, 0));
        // Here the timeout is the expected result: the contender must still be blocked after 200
        // ms. Both guards end with this block, and only then can it enter.
        EXPECT_TRUE(thread.WaitFor(WAIT_TIMEOUT, 200));
        EXPECT_EQ(0, entered);
    }
    EXPECT_TRUE(thread.WaitFor(WAIT_OBJECT_0, 5000));
    EXPECT_EQ(1, entered);
    thread.Stop();
}
