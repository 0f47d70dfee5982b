// Deleted test objects kept as tombstones. Freed memory keeps its contents
// for a while, which hides a use after free: a tombstoned object's memory
// is filled with a mark when it is deleted and never given back, so that a
// later read of it shows marked values, a virtual call through it faults,
// and a write to it can be found afterwards (DisturbedTombstones).
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace testbed {

const unsigned char kTombstoneMark = 0xDD;

struct Tombstone {
    const unsigned char* memory;
    std::size_t size;
};

inline std::vector<Tombstone>& Tombstones() {
    static std::vector<Tombstone> all;
    return all;
}

inline void Bury(void* memory, std::size_t size) {
    memset(memory, kTombstoneMark, size);
    Tombstones().push_back(Tombstone{static_cast<const unsigned char*>(memory), size});
}

// How many tombstones were written to after their objects were deleted.
inline int DisturbedTombstones() {
    int disturbed = 0;
    for (const Tombstone& tombstone : Tombstones()) {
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

// T whose deleted objects become tombstones.
template <class T>
class Tombstoned : public T {
public:
    using T::T;
    static void operator delete(void* memory, std::size_t size) { testbed::Bury(memory, size); }
};
