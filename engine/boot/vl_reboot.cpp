/*
 * Keeps one process-wide holder that owns the boot flavour: Init chooses it from the Windows
 * version id and Run hands the preparation over to it, so Run returns FALSE until Init has been
 * called.
 */
#include "boot/vl_reboot.h"

#include "boot/win7_reboot.h"
#include "boot/xp_reboot.h"
#include "inspect/os_version.h"

namespace velmarch {

namespace {

VLReboot* g_instance = nullptr;

}  // namespace

VLReboot* VLReboot::GetInstance() {
    if (!g_instance) g_instance = new VLReboot();
    return g_instance;
}

void VLReboot::ReleaseInstance() {
    if (!g_instance) return;
    g_instance->Uninit();
    delete g_instance;
    g_instance = nullptr;
}

VLReboot::~VLReboot() { delete m_flavour; }

BOOL VLReboot::UsesBootStore(int osVersionId) {
    return osVersionId >= OS_VERSION_VISTA && osVersionId <= OS_VERSION_WIN10;
}

BOOL VLReboot::Init() {
    // Init may be called again, so the earlier flavour is freed first.
    delete m_flavour;
    m_flavour = nullptr;
    if (UsesBootStore(GetOsVersionId()))
        m_flavour = new VLWin7Reboot();
    else
        m_flavour = new VLXpReboot();
    return TRUE;
}

BOOL VLReboot::Run() { return m_flavour ? m_flavour->PrepareBoot() : FALSE; }

}  // namespace velmarch
