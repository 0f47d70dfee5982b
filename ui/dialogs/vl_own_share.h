// A network path that leads back to this machine ("\\<its name>\SharedDocs",
// "\\localhost\C$", "\\127.0.0.1\<share>", one of its own addresses) is a
// local folder under another name: whatever the reinstall does to that
// folder's volume it does through the share too. These tell such a path
// apart from another machine's and find the folder it stands for, through
// the local-shares seam.
#pragma once

#include <windows.h>

#include "cstring.h"

enum VLShareWay {
    // No network path, or one to another machine.
    SHARE_OF_ANOTHER_MACHINE = 0,
    // A share of this machine: the local folder it stands for, with the
    // rest of the path after it.
    SHARE_LOCAL_FOLDER,
    // A network path to this machine whose folder cannot be told: no share
    // named, or one the machine does not tell the folder of.
    SHARE_FOLDER_UNKNOWN,
};

// "\\server\..." as the file API takes it: neither "\\?\" nor "\\.\".
BOOL VLIsNetworkPath(const CString& path);

// TRUE when a network path's server names this machine: "localhost", one
// of the machine's own names, a loopback address (127.0.0.0/8, ::1) or one
// of its own addresses. An address is read as Windows reads one in a
// network path: IPv4 in any of its dotted forms ("127.1", "0x7f.0.0.1"),
// IPv6 in the "...ipv6-literal.net" form. A trailing dot and a WebDAV
// "@SSL@port" suffix do not change the server.
BOOL VLIsThisMachine(const CString& server);

// Where a network path leads: for a share of this machine, the local path
// ("\\localhost\C$\Backup" -> "C:\Backup").
VLShareWay VLLocalPathOfShare(const CString& path, CString& localPath);
