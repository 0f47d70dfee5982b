// Counts the program's C++ heap allocations, so that tests can tell whether
// a payload copy or record was made and whether it was freed.
#pragma once

// Blocks allocated with operator new and not yet deleted.
long LiveAllocations();
// Calls of operator new so far.
long AllocationCalls();
