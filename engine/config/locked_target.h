// Replacing a file that a running program holds open: the old file is moved
// aside (and deleted at the next reboot), or, when even that is refused, the
// new content waits beside it and takes its place at the next reboot.
#pragma once

#include <windows.h>

// Puts the new content at a path; FALSE when that failed.
class ITargetWriter {
public:
    virtual BOOL WriteTo(const wchar_t* path) = 0;

protected:
    virtual ~ITargetWriter() {}
};

// The steps for an existing target that could not be written in place.
// TRUE when the content is in place now or is registered to take the
// target's place at the next reboot.
BOOL ReplaceLockedTarget(const wchar_t* target, ITargetWriter& writer);
