// The styles by name, loaded from the "style" resource at kit start-up.
#pragma once

#include <string>
#include <unordered_map>

#include "vx_style.h"

class VxStyleRegistry {
public:
    static VxStyleRegistry& Instance();

    // Replaces every style by the "class" elements of every block of that
    // id; the first definition of a name wins. Styles handed out before are
    // gone then. TRUE when a block was found.
    BOOL LoadStyles(UINT id);
    // The named style, else the default style (the one named ""). Never null.
    VxStyle* GetStyle(const char* name);

private:
    VxStyleRegistry() {}
    std::unordered_map<std::string, VxStyle> m_styles;
};
