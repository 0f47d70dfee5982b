// The server configuration file (BXConfig.dat) is one AES-128 cipher text
// in CFB mode with 128-bit feedback, no padding and no header. Its key is a
// setting of the installation (config_settings.ini); the same 16 bytes are
// the initialisation vector.
#pragma once

#include <windows.h>

#include <vector>

// TRUE for non-null data with a non-zero length.
BOOL AesCfbCheckArgs(const BYTE* data, DWORD length);

// Runs AES-128 CFB-128 (feedback counter 0) over the buffer in place; the
// first 16 bytes of key and vector are used. direction 0 decrypts, any
// other value encrypts.
BOOL AesCfbDecryptBuffer(BYTE* data, DWORD length, const BYTE* key, const BYTE* vector, int direction);

// The plain text of a downloaded server configuration, decrypted with the
// configured key. FALSE (and output empty) for null or empty data or data
// whose first byte is 0.
BOOL DecryptSrvConfigData(const BYTE* data, DWORD length, std::vector<BYTE>& plain);
