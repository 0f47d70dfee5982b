/* A test program that leaves things behind in its bed, and one that looks
   for them (tests/testbed/fresh_bed_test.sh):
     linger.exe leave <name> <file> [hang]
         makes <file>, sets HKCU\Software\BrenvoxBedTest\<name>, starts a
         copy of itself that holds the mutex <name> and runs on, waits
         until the copy holds it and says so; then, with "hang", waits for
         ever (a test that runs out of time), else ends with 0;
     linger.exe hold <name>
         the copy: takes the mutex, signals <name>.ready and runs on;
     linger.exe set <name>
         only changes the registry, and ends with 0: sets the value above,
         makes the volatile key HKCU\Software\BrenvoxBedTest-<name> (kept
         by the server alone, never in the prefix's files) and sets the
         foreground lock time-out for the session alone, as a test of the
         modal loop does (Wine keeps that in a volatile key too);
     linger.exe look <name> <file>
         ends with 0 when nothing of the above is there, else with 3 (the
         mutex is held: a program of an earlier test still runs), 4 (the
         file is there), 5 (the registry value is there), 6 (the volatile
         key is there) or 7 (the foreground lock time-out is still the one
         set sets). */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static const char kKey[] = "Software\\BrenvoxBedTest";
static const UINT_PTR kForegroundLockTimeOut = 7654321;

static int SetValue(const char* name) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return 21;
    DWORD one = 1;
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&one, sizeof one);
    RegCloseKey(key);
    return 0;
}

static void VolatileKeyName(const char* name, char* key, size_t room) {
    snprintf(key, room, "%s-%s", kKey, name);
}

static int SetRegistryOnly(const char* name) {
    int status = SetValue(name);
    if (status) return status;
    char volatileName[MAX_PATH];
    HKEY key;
    VolatileKeyName(name, volatileName, sizeof volatileName);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, volatileName, 0, NULL, REG_OPTION_VOLATILE, KEY_SET_VALUE, NULL, &key,
                        NULL) != ERROR_SUCCESS)
        return 25;
    RegCloseKey(key);
    if (!SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (PVOID)kForegroundLockTimeOut, 0)) return 26;
    printf("linger: %s set only in the registry\n", name);
    return 0;
}

static int Hold(const char* name) {
    char ready[MAX_PATH];
    HANDLE mutex = CreateMutexA(NULL, TRUE, name);
    if (!mutex) return 10;
    snprintf(ready, sizeof ready, "%s.ready", name);
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
    if (!event) return 11;
    SetEvent(event);
    Sleep(INFINITE);
    return 0;
}

static int Leave(const char* name, const char* file, int hang) {
    char self[MAX_PATH];
    if (!GetModuleFileNameA(NULL, self, MAX_PATH)) return 24;
    HANDLE made = CreateFileA(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (made == INVALID_HANDLE_VALUE) return 20;
    CloseHandle(made);
    int status = SetValue(name);
    if (status) return status;

    char ready[MAX_PATH], line[2 * MAX_PATH];
    snprintf(ready, sizeof ready, "%s.ready", name);
    HANDLE event = CreateEventA(NULL, TRUE, FALSE, ready);
    snprintf(line, sizeof line, "\"%s\" hold %s", self, name);
    STARTUPINFOA start = {sizeof start};
    PROCESS_INFORMATION child;
    if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &start, &child)) return 22;
    HANDLE waits[2] = {event, child.hProcess};
    if (WaitForMultipleObjects(2, waits, FALSE, 60000) != WAIT_OBJECT_0) return 23;
    printf("linger: process %lu holds %s\n", (unsigned long)child.dwProcessId, name);
    fflush(stdout);
    if (hang) Sleep(INFINITE);
    return 0;
}

static int Look(const char* name, const char* file) {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
    if (mutex) {
        printf("linger: %s is held\n", name);
        return 3;
    }
    if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES) {
        printf("linger: %s is there\n", file);
        return 4;
    }
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        LONG found = RegQueryValueExA(key, name, NULL, NULL, NULL, NULL);
        RegCloseKey(key);
        if (found == ERROR_SUCCESS) {
            printf("linger: the registry value %s is there\n", name);
            return 5;
        }
    }
    char volatileName[MAX_PATH];
    VolatileKeyName(name, volatileName, sizeof volatileName);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, volatileName, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        printf("linger: the volatile key %s is there\n", volatileName);
        return 6;
    }
    DWORD timeOut = 0;
    if (SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeOut, 0) && timeOut == kForegroundLockTimeOut) {
        printf("linger: the foreground lock time-out is still %lu\n", (unsigned long)timeOut);
        return 7;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && !strcmp(argv[1], "hold")) return Hold(argv[2]);
    if (argc >= 4 && !strcmp(argv[1], "leave"))
        return Leave(argv[2], argv[3], argc >= 5 && !strcmp(argv[4], "hang"));
    if (argc >= 3 && !strcmp(argv[1], "set")) return SetRegistryOnly(argv[2]);
    if (argc >= 4 && !strcmp(argv[1], "look")) return Look(argv[2], argv[3]);
    fputs("usage: linger.exe leave|hold|set|look <name> [<file> [hang]]\n", stderr);
    return 2;
}
