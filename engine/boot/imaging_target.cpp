/*
 * Names the drive that imaging overwrites and tests volumes against it, by letter in either case,
 * then through IsSameVolume.
 */
#include "boot/imaging_target.h"

#include <cwchar>

#include "inspect/disk_facts.h"

namespace velmarch {

const wchar_t* ImagingTargetDrive() { return L"C:"; }

BOOL IsImagingTargetVolume(const wchar_t* volume) {
    if (!volume || !*volume) return FALSE;
    const wchar_t* target = ImagingTargetDrive();
    return _wcsicmp(volume, target) == 0 || IsSameVolume(volume, target);
}

}  // namespace velmarch
