// The boot preparation of the engine: picks the boot flavour for the running
// Windows when the engine starts, and prepares the next boot on request
// (the reboot step of the windows). The restart itself is elsewhere.
#pragma once

#include <windows.h>

#include "boot/reboot_base.h"

namespace velmarch {

class VLReboot {
public:
    static VLReboot* GetInstance();
    // Uninit, then destroys the holder; nothing when there is none.
    static void ReleaseInstance();

    // Builds the flavour for GetOsVersionId: the boot configuration store
    // from Vista on, boot.ini otherwise. Always TRUE.
    BOOL Init();
    BOOL Uninit() { return TRUE; }
    // The flavour's PrepareBoot; FALSE without a flavour.
    BOOL Run();
    // The downloaded image lies on the partition the imaging would lay it
    // over (VLRebootBase::ImageOnTargetVolume): Run refuses it.
    BOOL ImageOnTargetVolume() const { return VLRebootBase::ImageOnTargetVolume(); }

    // The flavour, null before Init.
    VLRebootBase* GetFlavour() const { return m_flavour; }
    // TRUE for the ids that get the boot configuration store.
    static BOOL UsesBootStore(int osVersionId);

private:
    VLReboot() : m_flavour(nullptr) {}
    ~VLReboot();
    VLReboot(const VLReboot&) = delete;
    VLReboot& operator=(const VLReboot&) = delete;

    VLRebootBase* m_flavour;
};

}  // namespace velmarch
