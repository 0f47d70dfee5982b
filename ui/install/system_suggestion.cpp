/*
 * Picks the catalogue image to suggest for a machine from its isMbr flag, bitness and memory, and
 * answers small questions about single images. SuggestSystemImage goes through the catalogue once,
 * skips what cannot be downloaded or run, and keeps the best entry so far.
 */
#include "system_suggestion.h"

#include <stdlib.h>

namespace install_flow {

using velmarch::SystemEnvInfo;
using velmarch::SystemImageInfo;

int MachineMemoryMegabytes(const SystemEnvInfo& facts) {
    const int megabytes = _wtoi(facts.memory.totalMB);
    return megabytes > 0 ? megabytes : 0;
}

BOOL MachineRuns64Bit(const SystemEnvInfo& facts) { return facts.isNative64 || facts.isWow64; }

BOOL ImageBitnessFits(const SystemImageInfo& image, const SystemEnvInfo& facts) {
    return image.is32 != 0 || MachineRuns64Bit(facts);
}

BOOL IsDownloadableImage(const SystemImageInfo& image) { return !image.url.IsEmpty(); }

SystemImageInfo SuggestSystemImage(const std::vector<SystemImageInfo>& images, const SystemEnvInfo& facts) {
    SystemImageInfo result;
    if (!facts.isMbr) return result;
    const int memory = MachineMemoryMegabytes(facts);
    int best = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        const SystemImageInfo& image = images[i];
        if (!IsDownloadableImage(image) || !ImageBitnessFits(image, facts)) continue;
        // Both comparisons are strict: with 4096 MB and images asking for 1024, 2048 and 4096, the
        // 2048 one wins. On a tie the earlier entry stays, and an image with minMemory 0 is never
        // chosen.
        if (image.minMemory < memory && image.minMemory > best) {
            result = image;
            best = image.minMemory;
        }
    }
    return result;
}

// The pointer reaches into images, so it holds only while that vector lives unchanged.
const SystemImageInfo* FindImageById(const std::vector<SystemImageInfo>& images, int id) {
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].id == id) return &images[i];
    return nullptr;
}

BOOL IsXpImage(const SystemImageInfo& image) {
    CString title = image.tinyTitle;
    title.MakeLower();
    return title.Find(L"xp") >= 0;
}

}  // namespace install_flow
