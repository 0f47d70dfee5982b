// One recommended program of the catalogue.
#pragma once

#include "cstring.h"

namespace velmarch {

struct SoftInfo {
    int id;
    CString title;
    CString url;     // address opened for the program
    CString picUrl;  // its picture

    SoftInfo() : id(0) {}
};

}  // namespace velmarch
