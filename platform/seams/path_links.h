// Where a path leads when a drive or a folder on its way stands for another
// place: a drive made from a folder (subst, DefineDosDevice), a junction, a
// volume mounted in a folder, a symbolic link. Wine makes no junction, mount
// point or link, and opens nothing through a drive made from a folder, so
// tests put their own machine behind this seam; the shipped program always
// asks Windows. Each operation is one query: following the answers is the
// caller's, where it can be tested.
#pragma once

#include <windows.h>

#include "cstring.h"

enum PathLinkKind {
    // Nothing is at the path.
    PATH_LINK_MISSING = 0,
    // A file or folder that stands for itself: no reparse point, or one of
    // a kind that names no other place (a cloud or deduplicated file), or
    // one whose data cannot be read.
    PATH_LINK_NONE,
    // IO_REPARSE_TAG_MOUNT_POINT: a junction ("\??\C:\folder") or a volume
    // mounted in a folder ("\??\Volume{...}\").
    PATH_LINK_MOUNT_POINT,
    // IO_REPARSE_TAG_SYMLINK with a full target ("\??\C:\folder").
    PATH_LINK_SYMBOLIC,
    // A symbolic link whose target is relative to the link's own folder.
    PATH_LINK_SYMBOLIC_RELATIVE,
};

class IPathLinks {
public:
    virtual ~IPathLinks() {}

    // QueryDosDeviceW's first target of a drive such as "S:": "\??\C:\data"
    // for a drive made from a folder, "\Device\HarddiskVolume2" for a
    // volume's own letter.
    virtual BOOL DriveTarget(const wchar_t* drive, CStringW& target) = 0;
    // What is at a full path, and for a link the place it names as the
    // reparse point stores it (its substitute name).
    virtual PathLinkKind Link(const wchar_t* path, CStringW& target) = 0;
};

// The path links in force: the real ones unless a test installed its own.
IPathLinks& PathLinks();
// Installs a replacement (null puts the real links back). Not thread-safe:
// tests call it before anything asks.
void SetPathLinks(IPathLinks* links);
