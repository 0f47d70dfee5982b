// The tags a container does not know itself are asked of its control
// creator: the kit's own creator makes the extended controls, and a window
// may bring a creator of its own with further tags.
#pragma once

#include "vx_window.h"

class IVxControlCreator {
public:
    // A new element of that tag, constructed but not loaded, or null for a
    // tag the creator does not know. The caller owns the result.
    virtual CVxWindow* CreateControl(const char* tag) = 0;

protected:
    ~IVxControlCreator() {}
};

// One lives in every dialog host and serves its three root containers.
class CVxControlCreator : public IVxControlCreator {
public:
    CVxWindow* CreateControl(const char* tag) override;
};
