// The skins by name, loaded from the "skins" resource at kit start-up; the
// registry owns them.
#pragma once

#include <string>
#include <unordered_map>

#include "vx_skin_base.h"

class VxSkinRegistry {
public:
    static VxSkinRegistry& Instance();

    // Replaces every skin by the definitions of every block of that id; the
    // first definition of a name wins. Skins handed out before are deleted.
    // TRUE when a block was found.
    BOOL LoadSkins(UINT id);
    // The named skin with its picture fetched; null for an unknown name.
    CVxSkinBase* GetSkin(const char* name);

    // A new skin of the type the tag names, or null.
    static CVxSkinBase* CreateSkin(const char* tag);

private:
    VxSkinRegistry() {}
    void DeleteSkins();

    std::unordered_map<std::string, CVxSkinBase*> m_skins;
};
