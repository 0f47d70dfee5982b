// Process-wide caches of decoded pictures, keyed by numeric id. Each picture
// is decoded once; the pools are never destroyed, so what they hand out
// stays valid until the process ends.
#pragma once

#include <unordered_map>
#include <vector>

#include "vx_gdiplus.h"
#include "vx_stream_image.h"

// PNG and JPEG pictures decoded by GDI+ from the resource loader's data.
// Only good images are kept: a picture that is missing or undecodable now
// (for example one still being downloaded into the folder) is looked for
// again on the next request.
class VxGdiplusImagePool {
public:
    Gdiplus::Image* GetImage(UINT id);
    // The picture's size without decoding it: from the decoded picture when
    // there is one, else from the PNG header of its data. Data that is not a
    // PNG is decoded to learn its size. FALSE when no source has the id or
    // it cannot be decoded.
    BOOL GetImageSize(UINT id, SIZE& size);
    BOOL IsDecoded(UINT id) const { return m_images.find(id) != m_images.end(); }

    // Decodes these pictures on a worker thread from now on, while this
    // thread goes on with other work (making its windows): their data is
    // read here, the decoding is the worker's. The first request for one of
    // them waits for the worker if it has not ended, and the pool then takes
    // every good picture it decoded; a picture it could not decode is
    // looked for again, as any other. Asked while a worker's pictures wait
    // to be taken: nothing changes.
    void DecodeBeside(const std::vector<UINT>& ids);
    // How many pictures the pool decoded on the thread that asked for them
    // rather than beside it.
    size_t DecodedOnRequest() const { return m_decodedOnRequest; }
    // How many it took from a worker.
    size_t DecodedBeside() const { return m_decodedBeside; }

protected:
    explicit VxGdiplusImagePool(const wchar_t* type);
    ~VxGdiplusImagePool() {}

private:
    VxGdiplusImagePool(const VxGdiplusImagePool&) = delete;
    VxGdiplusImagePool& operator=(const VxGdiplusImagePool&) = delete;

    struct Beside;
    static DWORD WINAPI _DecodeBeside(void* beside);
    // Waits for the worker and takes what it decoded.
    void _TakeBeside();

    const wchar_t* m_type;
    std::unordered_map<UINT, VxStreamImage*> m_images;
    // Only the thread that asks for pictures touches the map; the worker
    // touches nothing but its own Beside until it ends.
    Beside* m_beside = nullptr;
    size_t m_decodedOnRequest = 0;
    size_t m_decodedBeside = 0;
};

class VxPngPool : public VxGdiplusImagePool {
public:
    static VxPngPool& Instance();

private:
    VxPngPool() : VxGdiplusImagePool(L"png") {}
};

class VxJpgPool : public VxGdiplusImagePool {
public:
    static VxJpgPool& Instance();

private:
    VxJpgPool() : VxGdiplusImagePool(L"jpg") {}
};

// Width and height from the signature and IHDR chunk at the start of a PNG
// file; FALSE when the bytes do not begin so.
BOOL VxReadPngSize(const BYTE* data, size_t length, SIZE& size);

// Plain GDI bitmaps ("imglst" skins).
class VxBmpPool {
public:
    static VxBmpPool& Instance();
    // Null when no source has the id; the next call looks again.
    HBITMAP GetBitmap(UINT id);

private:
    VxBmpPool() {}
    std::unordered_map<UINT, HBITMAP> m_bitmaps;
};
