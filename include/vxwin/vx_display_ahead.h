// The window system's first call, made on a worker as the program starts.
// Under Wine that call loads the display driver and connects it to the X
// server (its libraries, extensions and input method): 12 to 40 ms that
// would otherwise stand between the program's start and its first window,
// while the interface thread itself reads the drives and the kit's tables.
// On Windows the display is ready before the program runs, and the worker
// ends at once.
#pragma once

// Starts the worker and returns at once; nothing while one is still
// running. The interface thread's own first window call made while the
// driver is still being loaded waits for that load (the loader takes one at
// a time) instead of starting a second one.
void VxConnectDisplayBeside();
// Waits for the worker to end, within a bound. Call before the process
// ends: a process that ended while the worker was inside the loader was
// killed by Wine (status 137) instead of ending with its own status.
void VxWaitForDisplayAhead();
