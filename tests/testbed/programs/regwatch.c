/* The registry of a test bed's Wine session, watched between its tests.
   The registry lives in the bed's wineserver, not in its prefix, and a
   test that passed and left nothing running may still have changed it: a
   value the product wrote, a setting a test made without the ini flag
   (Wine keeps those in volatile keys, which are never saved to the
   prefix). tools/bed-test.sh asks this program after every test.

     regwatch.exe

   Reads HKEY_LOCAL_MACHINE and HKEY_USERS whole at its start
   (session_start_wine runs it in a fresh bed, right after wineboot), then
   listens on a loopback port the system picks and prints "port <n> keys
   <count>" on standard output. Each connection sends the line "check" and
   gets back a line for every key that differs from the fresh bed's
   ("added <key>", "removed <key>", "changed <key>"; at most kMostNamed of
   them, then "and <n> more"), then "end". A key is compared by its values
   (names, types and data), so a key written again as it was is no change.
   Below kSessionSettings, where Wine keeps the settings a program made for
   the session alone, only values count: Wine makes a key there, empty,
   when a program merely reads a setting of its group (the mouse's, say).

   Reading the whole registry takes seconds under Wine (each call is a
   round trip to the server), and nearly every test writes some of it:
   every program with windows adds a key of Wine's own below kWinesOwn. So
   each key carries a notification for changes anywhere below it, and a
   look goes down only the keys whose notification came, reading only what
   changed.

   A connection may instead send "revert": the keys that differ are put
   back as the fresh bed had them (keys made since are deleted, values set
   again), and the answer names what still differs, as "check" does; so a
   test that only changed the registry is followed by no new Wine session.
   A fresh key that went is not made again (whether it was volatile is not
   known): it stays named. */
#include <winsock2.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

enum { kMostNamed = 12 };

/* Wine records the display driver of every program with windows there,
   under a new name each time: it is Wine's bookkeeping, which a fresh bed
   makes too, not a value of a test's. */
static const wchar_t* const kWinesOwn[] = {
    L"HKLM\\System\\CurrentControlSet\\Control\\Video",
};

/* Below each user's key. */
static const wchar_t kSessionSettings[] = L"Software\\Wine\\Temporary System Parameters";

/* The digest of a key without values. */
static const unsigned long long kNoValues = 14695981039346656037ULL;

typedef struct {
    wchar_t* name;
    DWORD type, size;
    BYTE* data;
} Value;

typedef struct Key Key;
struct Key {
    wchar_t* name;
    Key* parent;
    Key** children; /* sorted by name, case ignored, as the registry's */
    size_t childCount, childRoom;
    HKEY handle;
    HANDLE changed;
    unsigned long long digest, freshDigest;
    BOOL present, inFresh;
    HKEY predefined; /* a root's own */
    Value* fresh;    /* the values the fresh bed gave the key */
    size_t freshCount;
};

/* Set while the fresh bed is read: its values are kept. */
static BOOL g_readingFresh;

static void* Need(void* memory) {
    if (!memory) {
        fputs("regwatch: out of memory\n", stderr);
        exit(3);
    }
    return memory;
}

static unsigned long long Fold(unsigned long long digest, const void* bytes, size_t size) {
    const unsigned char* at = (const unsigned char*)bytes;
    for (size_t i = 0; i < size; ++i) digest = (digest ^ at[i]) * 1099511628211ULL;
    return digest;
}

static void Keep(Key* owner, const wchar_t* name, DWORD nameLength, DWORD type, const BYTE* data, DWORD size) {
    owner->fresh = (Value*)Need(realloc(owner->fresh, (owner->freshCount + 1) * sizeof(Value)));
    Value* value = &owner->fresh[owner->freshCount++];
    value->name = (wchar_t*)Need(malloc((nameLength + 1) * sizeof(wchar_t)));
    wmemcpy(value->name, name, nameLength + 1);
    value->type = type;
    value->size = size;
    value->data = (BYTE*)Need(malloc(size + 1));
    memcpy(value->data, data, size);
}

/* The digest of a key's values, in the order the registry keeps them;
   kept in <owner> too while the fresh bed is read. */
static unsigned long long DigestValues(HKEY key, Key* owner) {
    DWORD values = 0, longestName = 0, longestData = 0;
    unsigned long long digest = kNoValues;
    if (RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, &longestName, &longestData, NULL,
                         NULL) != ERROR_SUCCESS)
        return 1;
    DWORD nameRoom = longestName + 2, dataRoom = longestData + 2;
    wchar_t* name = (wchar_t*)Need(malloc(nameRoom * sizeof(wchar_t)));
    BYTE* data = (BYTE*)Need(malloc(dataRoom));
    for (DWORD index = 0;;) {
        DWORD nameLength = nameRoom, dataLength = dataRoom, type = 0;
        LONG status = RegEnumValueW(key, index, name, &nameLength, NULL, &type, data, &dataLength);
        if (status == ERROR_MORE_DATA) {
            /* Written since the key was measured: the same value again,
               with more room. */
            nameRoom = nameRoom * 2 + 256;
            dataRoom = dataLength > dataRoom ? dataLength + 2 : dataRoom * 2;
            name = (wchar_t*)Need(realloc(name, nameRoom * sizeof(wchar_t)));
            data = (BYTE*)Need(realloc(data, dataRoom));
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        digest = Fold(digest, name, (nameLength + 1) * sizeof(wchar_t));
        digest = Fold(digest, &type, sizeof type);
        digest = Fold(digest, &dataLength, sizeof dataLength);
        digest = Fold(digest, data, dataLength);
        if (g_readingFresh) Keep(owner, name, nameLength, type, data, dataLength);
        ++index;
    }
    free(name);
    free(data);
    return digest;
}

static size_t PathOf(const Key* key, wchar_t* path, size_t room) {
    size_t length = key->parent ? PathOf(key->parent, path, room) : 0;
    size_t name = wcslen(key->name);
    if (key->parent && length + 1 < room) path[length++] = L'\\';
    if (length + name + 1 > room) name = room - length - 1;
    wmemcpy(path + length, key->name, name);
    path[length + name] = 0;
    return length + name;
}

static BOOL IsWinesOwn(const Key* key) {
    wchar_t path[2048];
    PathOf(key, path, sizeof path / sizeof path[0]);
    for (size_t i = 0; i < sizeof kWinesOwn / sizeof kWinesOwn[0]; ++i)
        if (!_wcsicmp(path, kWinesOwn[i])) return TRUE;
    return FALSE;
}

/* The key is a session settings key of a user (HKU\<user>\kSessionSettings
   or below it). */
static BOOL IsSessionSetting(const Key* key) {
    wchar_t path[2048];
    PathOf(key, path, sizeof path / sizeof path[0]);
    if (_wcsnicmp(path, L"HKU\\", 4)) return FALSE;
    const wchar_t* below = wcschr(path + 4, L'\\');
    const size_t length = wcslen(kSessionSettings);
    return below && !_wcsnicmp(below + 1, kSessionSettings, length) && (!below[1 + length] || below[1 + length] == L'\\');
}

/* Where <name> is or would go among <parent>'s children. */
static size_t Find(const Key* parent, const wchar_t* name, BOOL* found) {
    size_t low = 0, high = parent->childCount;
    *found = FALSE;
    while (low < high) {
        size_t middle = (low + high) / 2;
        int order = _wcsicmp(parent->children[middle]->name, name);
        if (!order) {
            *found = TRUE;
            return middle;
        }
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    return low;
}

static Key* AddChild(Key* parent, size_t at, const wchar_t* name) {
    Key* key = (Key*)Need(calloc(1, sizeof(Key)));
    key->name = (wchar_t*)Need(_wcsdup(name));
    key->parent = parent;
    if (parent->childCount == parent->childRoom) {
        parent->childRoom = parent->childRoom ? parent->childRoom * 2 : 8;
        parent->children = (Key**)Need(realloc(parent->children, parent->childRoom * sizeof(Key*)));
    }
    memmove(parent->children + at + 1, parent->children + at, (parent->childCount - at) * sizeof(Key*));
    parent->children[at] = key;
    ++parent->childCount;
    return key;
}

/* Asks to be told of the next change anywhere below the key. */
static void Arm(Key* key) {
    ResetEvent(key->changed);
    if (RegNotifyChangeKeyValue(key->handle, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, key->changed,
                                TRUE) != ERROR_SUCCESS)
        SetEvent(key->changed); /* no notice to wait for: looked at every time */
}

static void Gone(Key* key) {
    if (key->handle && key->parent) RegCloseKey(key->handle);
    if (key->parent) key->handle = NULL;
    key->present = FALSE;
    for (size_t i = 0; i < key->childCount; ++i) Gone(key->children[i]);
}

/* Reads the key again (opened anew: a key deleted and made again is a new
   key), and every child that changed or is new, depth first. Links are
   read as links, never followed: the walk meets every key once. */
static void Read(Key* key) {
    if (key->parent) {
        if (key->handle) RegCloseKey(key->handle);
        key->handle = NULL;
        if (!key->parent->handle ||
            RegOpenKeyExW(key->parent->handle, key->name, REG_OPTION_OPEN_LINK, KEY_READ | KEY_NOTIFY | KEY_WOW64_64KEY,
                          &key->handle) != ERROR_SUCCESS) {
            key->handle = NULL;
            Gone(key);
            return;
        }
    }
    if (!key->changed) key->changed = Need(CreateEventW(NULL, TRUE, FALSE, NULL));
    /* Armed before the read: a change made meanwhile is told next time. */
    Arm(key);
    key->present = TRUE;
    key->digest = DigestValues(key->handle, key);

    BOOL* seen = (BOOL*)Need(calloc(key->childCount + 1, sizeof(BOOL)));
    size_t seenRoom = key->childCount + 1;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = sizeof name / sizeof name[0];
        if (RegEnumKeyExW(key->handle, index, name, &nameLength, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        BOOL found;
        size_t at = Find(key, name, &found);
        if (!found) {
            AddChild(key, at, name);
            if (key->childCount + 1 > seenRoom) {
                seen = (BOOL*)Need(realloc(seen, (key->childCount + 1) * sizeof(BOOL)));
                seenRoom = key->childCount + 1;
            }
            memmove(seen + at + 1, seen + at, (key->childCount - 1 - at) * sizeof(BOOL));
            seen[at] = FALSE;
        }
        Key* child = key->children[at];
        if (!found || !child->present) {
            if (!IsWinesOwn(child)) Read(child);
        }
        seen[at] = TRUE;
    }
    for (size_t i = 0; i < key->childCount; ++i)
        if (!seen[i] && key->children[i]->present) Gone(key->children[i]);
    free(seen);
}

/* Goes down the keys whose notification came. */
static void Refresh(Key* key) {
    if (!key->present || WaitForSingleObject(key->changed, 0) != WAIT_OBJECT_0) return;
    size_t before = key->childCount;
    Key** known = (Key**)Need(malloc((before + 1) * sizeof(Key*)));
    memcpy(known, key->children, before * sizeof(Key*));
    Read(key);
    /* Children that were there before: Read took care of the new ones and
       those that went. */
    for (size_t i = 0; i < before; ++i)
        if (known[i]->present && known[i]->handle) Refresh(known[i]);
    free(known);
}

static void Freeze(Key* key) {
    key->inFresh = key->present;
    key->freshDigest = key->digest;
    for (size_t i = 0; i < key->childCount; ++i) Freeze(key->children[i]);
}

/* The key opened to be written, or NULL. */
static HKEY OpenToWrite(const Key* key) {
    HKEY opened = NULL;
    const LONG status = key->parent ? RegOpenKeyExW(key->parent->handle, key->name, REG_OPTION_OPEN_LINK,
                                                    KEY_READ | KEY_SET_VALUE | KEY_WOW64_64KEY, &opened)
                                    : RegOpenKeyExW(key->predefined, NULL, 0, KEY_READ | KEY_SET_VALUE | KEY_WOW64_64KEY,
                                                    &opened);
    return status == ERROR_SUCCESS ? opened : NULL;
}

static BOOL DeleteTree(HKEY parent, const wchar_t* name) {
    HKEY key;
    if (RegOpenKeyExW(parent, name, REG_OPTION_OPEN_LINK, KEY_READ | DELETE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return FALSE;
    wchar_t child[256];
    BOOL deleted = TRUE;
    for (DWORD skipped = 0; deleted;) {
        DWORD length = sizeof child / sizeof child[0];
        if (RegEnumKeyExW(key, skipped, child, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        deleted = DeleteTree(key, child);
    }
    RegCloseKey(key);
    return deleted && RegDeleteKeyW(parent, name) == ERROR_SUCCESS;
}

/* The key's values are the fresh bed's again: the others deleted, the
   fresh ones set as they were. */
static BOOL PutBackValues(const Key* key) {
    HKEY opened = OpenToWrite(key);
    if (!opened) return FALSE;
    wchar_t name[16384];
    BOOL ok = TRUE;
    for (;;) {
        DWORD length = sizeof name / sizeof name[0];
        if (RegEnumValueW(opened, 0, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        if (RegDeleteValueW(opened, name) != ERROR_SUCCESS) {
            ok = FALSE;
            break;
        }
    }
    for (size_t i = 0; ok && i < key->freshCount; ++i) {
        const Value* value = &key->fresh[i];
        ok = RegSetValueExW(opened, value->name, 0, value->type, value->data, value->size) == ERROR_SUCCESS;
    }
    RegCloseKey(opened);
    return ok;
}

/* Puts back what differs below the key; FALSE when some of it could not
   be. The notifications of the keys written then tell the next look to
   read them again. */
static BOOL Revert(Key* key) {
    if (key->present && !key->inFresh) {
        if (!DeleteTree(key->parent->handle, key->name)) return FALSE;
        Gone(key);
        return TRUE;
    }
    if (!key->present) return !key->inFresh;
    BOOL ok = key->digest == key->freshDigest || PutBackValues(key);
    for (size_t i = 0; i < key->childCount; ++i)
        if (!Revert(key->children[i])) ok = FALSE;
    return ok;
}

static void Send(SOCKET peer, const char* line) {
    size_t length = strlen(line);
    while (length) {
        int sent = send(peer, line, (int)length, 0);
        if (sent <= 0) return;
        line += sent;
        length -= (size_t)sent;
    }
}

static void Tell(SOCKET peer, const char* what, const Key* key, size_t* differing) {
    if ((*differing)++ >= kMostNamed) return;
    wchar_t path[2048];
    char line[3 * 2048 + 32];
    PathOf(key, path, sizeof path / sizeof path[0]);
    int used = snprintf(line, sizeof line, "%s ", what);
    int written = WideCharToMultiByte(CP_UTF8, 0, path, -1, line + used, (int)sizeof line - used - 2, NULL, NULL);
    if (written <= 0) written = 1;
    strcpy(line + used + written - 1, "\n");
    Send(peer, line);
}

static void Differences(SOCKET peer, const Key* key, size_t* differing) {
    if (key->present && !key->inFresh && key->digest == kNoValues && IsSessionSetting(key)) {
        /* No setting of its own: only what lies below it may be one. */
        for (size_t i = 0; i < key->childCount; ++i) Differences(peer, key->children[i], differing);
        return;
    }
    if (key->present && !key->inFresh) Tell(peer, "added", key, differing);
    else if (!key->present && key->inFresh) Tell(peer, "removed", key, differing);
    else if (key->present && key->digest != key->freshDigest) Tell(peer, "changed", key, differing);
    /* Below a key that came or went, only that key is named. */
    if (key->present != key->inFresh) return;
    for (size_t i = 0; i < key->childCount; ++i) Differences(peer, key->children[i], differing);
}

static Key g_roots[] = {
    {.name = L"HKLM"},
    {.name = L"HKU"},
};
enum { kRoots = sizeof g_roots / sizeof g_roots[0] };

static void Answer(SOCKET peer) {
    char request[64];
    size_t used = 0;
    while (used < sizeof request - 1) {
        int got = recv(peer, request + used, 1, 0);
        if (got <= 0) return;
        if (request[used] == '\n') break;
        ++used;
    }
    request[used] = 0;
    if (used && request[used - 1] == '\r') request[used - 1] = 0;
    const BOOL revert = !strcmp(request, "revert");
    if (!revert && strcmp(request, "check") != 0) {
        Send(peer, "error: the requests are \"check\" and \"revert\"\nend\n");
        return;
    }
    for (int i = 0; i < kRoots; ++i) Refresh(&g_roots[i]);
    if (revert) {
        for (int i = 0; i < kRoots; ++i) Revert(&g_roots[i]);
        for (int i = 0; i < kRoots; ++i) Refresh(&g_roots[i]);
    }
    size_t differing = 0;
    for (int i = 0; i < kRoots; ++i) Differences(peer, &g_roots[i], &differing);
    if (differing > kMostNamed) {
        char line[64];
        snprintf(line, sizeof line, "and %lu more\n", (unsigned long)(differing - kMostNamed));
        Send(peer, line);
    }
    Send(peer, "end\n");
}

static size_t Count(const Key* key) {
    size_t count = key->present;
    for (size_t i = 0; i < key->childCount; ++i) count += Count(key->children[i]);
    return count;
}

int main(void) {
    const HKEY predefined[kRoots] = {HKEY_LOCAL_MACHINE, HKEY_USERS};
    size_t keys = 0;
    g_readingFresh = TRUE;
    for (int i = 0; i < kRoots; ++i) {
        g_roots[i].predefined = predefined[i];
        if (RegOpenKeyExW(predefined[i], NULL, 0, KEY_READ | KEY_NOTIFY | KEY_WOW64_64KEY, &g_roots[i].handle) !=
            ERROR_SUCCESS) {
            fputs("regwatch: cannot open the registry\n", stderr);
            return 1;
        }
        Read(&g_roots[i]);
        Freeze(&g_roots[i]);
        keys += Count(&g_roots[i]);
    }
    g_readingFresh = FALSE;

    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (listener == INVALID_SOCKET || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, 4) != 0 || getsockname(listener, (struct sockaddr*)&address, &size) != 0) {
        fprintf(stderr, "regwatch: cannot listen (%d)\n", WSAGetLastError());
        return 1;
    }
    printf("port %u keys %lu\n", ntohs(address.sin_port), (unsigned long)keys);
    fflush(stdout);
    for (;;) {
        SOCKET peer = accept(listener, NULL, NULL);
        if (peer == INVALID_SOCKET) continue;
        Answer(peer);
        shutdown(peer, SD_SEND);
        closesocket(peer);
    }
}
