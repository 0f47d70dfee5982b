/* A program that ends at once: it leaves the start mark tools/wine-run.sh
   asked for (unless BRENVOX_PROBE_NO_MARK is set: a start that failed
   before the program ran, as Wine's now and then do), adds a line to the
   file named first (so a test can count its starts), writes the text named
   third (if any) on standard error, as a child process whose Wine start
   failed would, and ends with the status named second; the status "hang"
   makes it run on until it is killed. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    wchar_t mark[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"BRENVOX_START_MARK", mark, MAX_PATH);
    if (length > 0 && length < MAX_PATH && !getenv("BRENVOX_PROBE_NO_MARK")) {
        HANDLE file = CreateFileW(mark, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    FILE* starts = fopen(argv[1], "a");
    if (starts) {
        fputs("started\n", starts);
        fclose(starts);
    }
    if (argc > 3) {
        fputs(argv[3], stderr);
        fputs("\n", stderr);
    }
    if (!strcmp(argv[2], "hang")) Sleep(INFINITE);
    return atoi(argv[2]);
}
