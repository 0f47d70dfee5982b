// One system image of the catalogue, as the server configuration lists it.
// Copied by value: the windows keep their own copies.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

struct SystemImageInfo {
    CString title;
    CString tinyTitle;
    CString description;
    CString url;          // download address of the image file
    CString md5;          // expected digest, hex text
    LONGLONG size;        // bytes
    int skinId;
    CString rebootMethod;  // kept for the windows, not interpreted
    CString productInfo;
    CString publishTime;
    int minMemory;  // smallest installed memory for the image, MB
    int is32;       // 1 for a 32-bit system image
    int id;

    SystemImageInfo() : size(0), skinId(0), minMemory(0), is32(1), id(0) {}
};

}  // namespace velmarch
