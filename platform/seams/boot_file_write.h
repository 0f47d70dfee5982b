// The write of the imaging command file's bytes. The boot preparation must
// put everything back when that write fails or falls short, and a test has
// no other way to make a write to an open file fail, so tests replace it.
#pragma once

#include <windows.h>

typedef BOOL (*BootFileWriteFunction)(HANDLE file, const void* data, DWORD size);

// Writes all size bytes to the open file (WriteFile until done) unless a
// replacement is installed; FALSE when a write fails or writes nothing.
BOOL WriteBootFileBytes(HANDLE file, const void* data, DWORD size);
// Installs a replacement (null puts the real write back).
void SetBootFileWriteFunction(BootFileWriteFunction function);
