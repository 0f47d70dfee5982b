// The volume that the imaging tool overwrites at the next boot: the one
// whose partition the imaging command names as its target. Whatever must
// outlive the reinstall (the data folder with the image and the backup, a
// backup folder the user picks) is judged against this volume, never
// against the drive of the system folder: Windows may run from another
// letter while the imaging still lays the image over C:.
#pragma once

#include <windows.h>

namespace velmarch {

// "C:": the drive whose partition the imaging command targets.
const wchar_t* ImagingTargetDrive();

// TRUE when a volume (a drive such as "D:", or a volume's own name
// "\\?\Volume{...}\") is known to be the target: its drive, or the target's
// partition under another letter or under its own name.
BOOL IsImagingTargetVolume(const wchar_t* volume);

}  // namespace velmarch
