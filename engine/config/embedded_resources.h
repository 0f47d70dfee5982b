// Where the configuration step takes the files it carries (boot files, local
// configuration, download engine archive) from: the program's own resources,
// unless a test has put its own source in place.
#pragma once

#include <windows.h>

#include <vector>

class IEmbeddedResources {
public:
    virtual ~IEmbeddedResources() {}
    // The resource's bytes. FALSE when it is missing, empty or cannot be
    // copied.
    virtual BOOL Read(const wchar_t* type, UINT id, std::vector<BYTE>& bytes) = 0;
};

// A resource of the given module (null: the program's own).
BOOL ReadModuleResource(HMODULE module, const wchar_t* type, UINT id, std::vector<BYTE>& bytes);

// The source in force: the program's own resources unless one was installed.
IEmbeddedResources& EmbeddedResources();
// Installs a replacement (null puts the program's resources back). Not
// thread-safe: tests call it while no configuration step runs.
void SetEmbeddedResources(IEmbeddedResources* resources);
