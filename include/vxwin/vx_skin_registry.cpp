/*
 * Builds the skins from their XML definitions and hands them out by name. LoadSkins empties the
 * registry, has CreateSkin make an object for a definition, lets it load that element, and records
 * it in m_skins for look-up and in m_order for DecodeNextAhead. GetSkin asks for the picture on
 * each look-up. Ownership stays here, so a returned pointer lasts only until the next LoadSkins.
 */
#include "vx_skin_registry.h"

#include "tinyxml.h"
#include "vx_definition_blocks.h"
#include "vx_image_skin.h"
#include "vx_jpg_skin.h"
#include "vx_normal_skin.h"
#include "vx_png_skin.h"
#include "vx_skin_button.h"
#include "vx_skin_gradation.h"
#include "vx_skin_img_frame.h"
#include "vx_skin_img_horz_extend.h"

VxSkinRegistry& VxSkinRegistry::Instance() {
    static VxSkinRegistry* registry = new VxSkinRegistry;
    return *registry;
}

CVxSkinBase* VxSkinRegistry::CreateSkin(const char* tag) {
    typedef CVxSkinBase* (*Factory)(const char*);
    // The lambdas give the CreateIfTag functions one signature returning the base pointer, so they
    // fit one array. The loop below takes the first non-null result.
    static const Factory kFactories[] = {
        [](const char* t) -> CVxSkinBase* { return CVxImageSkin::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxSkinImgFrame::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxSkinButton::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxSkinImgHorzExtend::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxSkinGradation::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxPngSkin::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxJpgSkin::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxNormalPngSkin::CreateIfTag(t); },
        [](const char* t) -> CVxSkinBase* { return CVxNormalJPGSkin::CreateIfTag(t); },
    };
    for (Factory factory : kFactories) {
        if (CVxSkinBase* skin = factory(tag)) return skin;
    }
    return NULL;
}

void VxSkinRegistry::DeleteSkins() {
    for (std::unordered_map<std::string, CVxSkinBase*>::iterator it = m_skins.begin(); it != m_skins.end(); ++it) {
        delete it->second;
    }
    m_skins.clear();
    m_order.clear();
    // This counts into m_order, so it must restart with the list, or the first skins of the next
    // set would be passed over.
    m_decodedAhead = 0;
}

BOOL VxSkinRegistry::LoadSkins(UINT id) {
    DeleteSkins();
    return ForEachDefinition(id, "skins", [this](const TiXmlElement& element) {
        const char* name = element.Attribute("name");
        const char* tag = element.Value();
        // Returning ends the work on this one definition only. A name already taken is dropped
        // before CreateSkin, so no object is made for it.
        if (!name || !tag || m_skins.count(name)) return;
        CVxSkinBase* skin = CreateSkin(tag);
        if (!skin) return;
        skin->Load(&element);
        m_skins[name] = skin;
        m_order.push_back(name);
    });
}

BOOL VxSkinRegistry::DecodeNextAhead() {
    if (m_decodedAhead >= m_order.size()) return FALSE;
    // The position moves on before the decoding, so with three skins the first three calls return
    // TRUE and the fourth FALSE.
    std::unordered_map<std::string, CVxSkinBase*>::const_iterator found = m_skins.find(m_order[m_decodedAhead++]);
    if (found != m_skins.end()) found->second->DecodeAhead();
    return TRUE;
}

CVxSkinBase* VxSkinRegistry::GetSkin(const char* name) {
    if (!name) return NULL;
    std::unordered_map<std::string, CVxSkinBase*>::const_iterator found = m_skins.find(name);
    if (found == m_skins.end()) return NULL;
    // The result is not looked at: a skin whose picture could not be fetched is still returned.
    found->second->PrepareImage();
    return found->second;
}
