// Deleted test objects kept as tombstones. Freed memory keeps its contents
// for a while, which hides a use after free. Two kinds of tombstone:
// - an object of Tombstoned<T> lives on pages of its own, which are made
//   inaccessible when it is deleted: any later read of it (a flag, a
//   member), write to it or virtual call through it faults at once;
// - any other object whose class buries it (its operator delete calls Bury)
//   is filled with a mark and never given back, so that a later read shows
//   marked values, a virtual call through it faults, and a write to it can
//   be found afterwards (DisturbedTombstones).
// A fault inside a window procedure does not always end the program: on
// 64-bit Windows, and under Wine, the system takes an exception that leaves
// a window procedure called back from it and goes on as if the procedure
// had returned. Every touch of a sealed tombstone is counted as it faults,
// handled or not (SealedTombstoneTouches).
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace testbed {

const unsigned char kTombstoneMark = 0xDD;

struct Tombstone {
    const unsigned char* memory;
    std::size_t size;
    bool sealed;  // inaccessible: nothing can have been written to it
};

inline std::vector<Tombstone>& Tombstones() {
    static std::vector<Tombstone> all;
    return all;
}

// The live objects that have pages of their own.
inline std::vector<void*>& SealableObjects() {
    static std::vector<void*> all;
    return all;
}

inline volatile LONG& SealedTouchCount() {
    static volatile LONG count = 0;
    return count;
}

// Sees every access violation first, before anyone handles it, and counts
// those inside the pages of a sealed tombstone.
inline LONG CALLBACK CountSealedTouch(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const unsigned char* address = reinterpret_cast<const unsigned char*>(record->ExceptionInformation[1]);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    for (const Tombstone& tombstone : Tombstones()) {
        const std::size_t pages = (tombstone.size + page - 1) / page * page;
        if (tombstone.sealed && address >= tombstone.memory && address < tombstone.memory + pages) {
            InterlockedIncrement(&SealedTouchCount());
            break;
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Memory for one object on pages of its own, sealed when the object is buried.
inline void* NewSealable(std::size_t size) {
    static PVOID watch = AddVectoredExceptionHandler(1, &CountSealedTouch);
    (void)watch;
    void* memory = VirtualAlloc(NULL, size ? size : 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory) throw std::bad_alloc();
    SealableObjects().push_back(memory);
    return memory;
}

inline void Bury(void* memory, std::size_t size) {
    std::vector<void*>& sealable = SealableObjects();
    const std::vector<void*>::iterator own = std::find(sealable.begin(), sealable.end(), memory);
    if (own != sealable.end()) {
        sealable.erase(own);
        DWORD previous = 0;
        VirtualProtect(memory, size ? size : 1, PAGE_NOACCESS, &previous);
        Tombstones().push_back(Tombstone{static_cast<const unsigned char*>(memory), size, true});
        return;
    }
    memset(memory, kTombstoneMark, size);
    Tombstones().push_back(Tombstone{static_cast<const unsigned char*>(memory), size, false});
}

// How many times a sealed tombstone was touched after its object was
// deleted, also where the system took the fault and the program went on.
inline long SealedTombstoneTouches() { return SealedTouchCount(); }

// How many tombstones were written to after their objects were deleted.
inline int DisturbedTombstones() {
    int disturbed = 0;
    for (const Tombstone& tombstone : Tombstones()) {
        if (tombstone.sealed) continue;
        for (std::size_t i = 0; i < tombstone.size; ++i) {
            if (tombstone.memory[i] != kTombstoneMark) {
                ++disturbed;
                break;
            }
        }
    }
    return disturbed;
}

}  // namespace testbed

// T whose deleted objects become sealed tombstones.
template <class T>
class Tombstoned : public T {
public:
    using T::T;
    static void* operator new(std::size_t size) { return testbed::NewSealable(size); }
    static void operator delete(void* memory, std::size_t size) { testbed::Bury(memory, size); }
};
