// The skins by name, loaded from the "skins" resource at kit start-up; the
// registry owns them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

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
    // Decodes ahead (CVxSkinBase::DecodeAhead) the next skin in the order of
    // the definitions, which list the pictures about in the order the
    // interface shows them; FALSE once every skin has been.
    BOOL DecodeNextAhead();
    // How many skins have been decoded ahead, of how many.
    size_t DecodedAhead() const { return m_decodedAhead; }
    size_t Count() const { return m_order.size(); }

    // A new skin of the type the tag names, or null.
    static CVxSkinBase* CreateSkin(const char* tag);

private:
    VxSkinRegistry() {}
    void DeleteSkins();

    std::unordered_map<std::string, CVxSkinBase*> m_skins;
    // The names in the order of their definitions, and how many of them
    // have been decoded ahead.
    std::vector<std::string> m_order;
    size_t m_decodedAhead = 0;
};
