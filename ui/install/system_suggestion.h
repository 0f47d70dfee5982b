// Which catalogue image suits this machine: the one the check step suggests,
// and whether an image can be downloaded at all.
#pragma once

#include <windows.h>

#include <vector>

#include "config/system_image_info.h"
#include "inspect/system_env_info.h"

namespace install_flow {

// The integer part of the machine's total memory in MB (0 when unknown).
int MachineMemoryMegabytes(const velmarch::SystemEnvInfo& facts);

// TRUE when the machine can run 64-bit Windows: its processor is 64-bit, or
// this 32-bit program already runs on 64-bit Windows.
BOOL MachineRuns64Bit(const velmarch::SystemEnvInfo& facts);

// TRUE when the image can be installed on this machine as far as its
// bitness goes: a 32-bit image always, a 64-bit one only on a 64-bit machine.
BOOL ImageBitnessFits(const velmarch::SystemImageInfo& image, const velmarch::SystemEnvInfo& facts);

// TRUE for a record that names something to download (not the empty record
// that stands for "no image").
BOOL IsDownloadableImage(const velmarch::SystemImageInfo& image);

// The suggested image, or the empty record. Only on an MBR system disk:
// among the downloadable images whose bitness fits, the first one with the
// highest minimum memory that lies strictly between 0 and the machine's
// memory.
velmarch::SystemImageInfo SuggestSystemImage(const std::vector<velmarch::SystemImageInfo>& images,
                                             const velmarch::SystemEnvInfo& facts);

// The first image of the list with that id, or null.
const velmarch::SystemImageInfo* FindImageById(const std::vector<velmarch::SystemImageInfo>& images, int id);

// TRUE when the image's short title names Windows XP (the XP warning).
BOOL IsXpImage(const velmarch::SystemImageInfo& image);

}  // namespace install_flow
