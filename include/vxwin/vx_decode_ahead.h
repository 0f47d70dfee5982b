// The skins' pictures decoded ahead of need, while the interface thread has
// nothing else to do. The first showing of a page would otherwise decode
// its pictures while the user waits for his click to show: a few
// milliseconds each under Wine's imaging codecs, tens for a whole page.
#pragma once

#include <windows.h>

#include <vector>

// Starts decoding, on this thread and only while its queue holds nothing
// else, every skin of the registry (VxSkinRegistry::DecodeNextAhead) in the
// order of their definitions; returns at once. Each turn runs when the
// thread would otherwise wait, decodes one picture at least, and ends as
// soon as a message, a paint or input waits, so a click waits for one
// picture at most. Calling it again while it runs changes nothing.
void VxDecodeSkinsAhead();
// Whether pictures are still waiting to be decoded ahead.
BOOL VxIsDecodingAhead();

// Starts decoding the pictures of the named skins on a worker thread now
// (VxGdiplusImagePool::DecodeBeside), so that the windows this thread makes
// next find them decoded when they first paint; the thread's first use of
// one of them waits for the worker if it has not ended. Unknown names and
// skins without a picture are passed over.
void VxDecodeSkinsBeside(const std::vector<const char*>& names);
