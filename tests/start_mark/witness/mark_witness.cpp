/*
 * Reads a file path from an environment variable and tests whether that file exists; a global does
 * this while being constructed and keeps the answer for later callers.
 */
#include "mark_witness.h"

namespace startmark {

MarkSeen LookForMark() {
    wchar_t path[MAX_PATH] = {0};
    const DWORD length = GetEnvironmentVariableW(L"BRENVOX_START_MARK", path, MAX_PATH);
    MarkSeen seen = {length > 0 && length < MAX_PATH, false};
    seen.exists = seen.named && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    return seen;
}

namespace {

struct LibraryWitness {
    LibraryWitness() : seen(LookForMark()) {}
    MarkSeen seen;
} g_libraryWitness;

}  // namespace

MarkSeen SeenByLibraryGlobal() { return g_libraryWitness.seen; }

}  // namespace startmark
