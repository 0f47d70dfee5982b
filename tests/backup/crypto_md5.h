// File digests by the system's own MD5 (CryptoAPI), so that the tests never
// judge the copies with code of the project.
#pragma once

#include <windows.h>

#include <string>

namespace testbackup {

// Lower-case hex digest of a file (any path length); empty when the file
// cannot be read.
std::string CryptoMd5OfFile(const wchar_t* path);

}  // namespace testbackup
