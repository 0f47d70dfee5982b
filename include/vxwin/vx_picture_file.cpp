#include "vx_picture_file.h"

#include <cstring>
#include <vector>

namespace {

DWORD BigEndian32(const BYTE* p) {
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}
DWORD LittleEndian32(const BYTE* p) {
    return (static_cast<DWORD>(p[3]) << 24) | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
}
int BigEndian16(const BYTE* p) { return (p[0] << 8) | p[1]; }
int LittleEndian16(const BYTE* p) { return (p[1] << 8) | p[0]; }

// Sizes of more than 31 bits are no size.
BOOL TakeSize(DWORD width, DWORD height, SIZE* size) {
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return FALSE;
    size->cx = static_cast<LONG>(width);
    size->cy = static_cast<LONG>(height);
    return TRUE;
}

BOOL PngSize(const BYTE* bytes, size_t count, SIZE* size) {
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The header chunk comes first: its length, "IHDR", width, height.
    if (count < 24 || memcmp(bytes, kSignature, 8) != 0 || memcmp(bytes + 12, "IHDR", 4) != 0) return FALSE;
    return TakeSize(BigEndian32(bytes + 16), BigEndian32(bytes + 20), size);
}

BOOL GifSize(const BYTE* bytes, size_t count, SIZE* size) {
    if (count < 10 || (memcmp(bytes, "GIF87a", 6) != 0 && memcmp(bytes, "GIF89a", 6) != 0)) return FALSE;
    // The logical screen, which every frame is drawn into.
    return TakeSize(LittleEndian16(bytes + 6), LittleEndian16(bytes + 8), size);
}

BOOL BmpSize(const BYTE* bytes, size_t count, SIZE* size) {
    if (count < 26 || bytes[0] != 'B' || bytes[1] != 'M') return FALSE;
    const DWORD infoSize = LittleEndian32(bytes + 14);
    if (infoSize == 12) return TakeSize(LittleEndian16(bytes + 18), LittleEndian16(bytes + 20), size);
    if (infoSize < 16) return FALSE;
    const LONG width = static_cast<LONG>(LittleEndian32(bytes + 18));
    const LONG height = static_cast<LONG>(LittleEndian32(bytes + 22));
    // A negative height is a picture stored top row first.
    if (width <= 0 || height == 0 || height == static_cast<LONG>(0x80000000)) return FALSE;
    return TakeSize(static_cast<DWORD>(width), static_cast<DWORD>(height < 0 ? -height : height), size);
}

// The frame header (SOF0 to SOF15 but for the DHT, JPG and DAC markers
// among them), found by walking the segments before the scan.
BOOL JpegSize(const BYTE* bytes, size_t count, SIZE* size) {
    if (count < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return FALSE;
    size_t at = 2;
    for (;;) {
        if (at >= count || bytes[at] != 0xFF) return FALSE;
        while (at < count && bytes[at] == 0xFF) ++at;  // fill bytes
        if (at >= count) return FALSE;
        const BYTE marker = bytes[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length of their own
        if (marker == 0xD9 || marker == 0xDA) return FALSE;  // the end, or the scan, before any frame
        if (at + 2 > count) return FALSE;
        const size_t length = static_cast<size_t>(BigEndian16(bytes + at));
        if (length < 2) return FALSE;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Length, precision, height, width.
            if (length < 7 || at + 7 > count) return FALSE;
            return TakeSize(BigEndian16(bytes + at + 5), BigEndian16(bytes + at + 3), size);
        }
        at += length;
    }
}

// At most kVxMaxPictureFileBytes of the file; FALSE when it is larger or
// cannot be read.
BOOL ReadWholeFile(const wchar_t* path, std::vector<BYTE>& bytes) {
    bytes.clear();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER length;
    BOOL read = GetFileSizeEx(file, &length) && length.QuadPart <= kVxMaxPictureFileBytes;
    if (read) {
        bytes.resize(static_cast<size_t>(length.QuadPart));
        DWORD got = 0;
        read = bytes.empty() || (ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, NULL) &&
                                 got == bytes.size());
    }
    CloseHandle(file);
    return read;
}

// A stream over a copy of the bytes, which it frees when released.
IStream* StreamOver(const std::vector<BYTE>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!block) return NULL;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return NULL;
    }
    if (!bytes.empty()) memcpy(target, &bytes[0], bytes.size());
    GlobalUnlock(block);
    IStream* stream = NULL;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
        GlobalFree(block);
        return NULL;
    }
    return stream;
}

// Every pixel of decoded into a bitmap of its own. GDI+ may decode only the
// header when the picture is opened; reading the pixels out makes it decode
// them all, and fail for a file cut off in its pixel data.
std::unique_ptr<Gdiplus::Bitmap> CopyPixels(Gdiplus::Bitmap& decoded, int width, int height) {
    std::unique_ptr<Gdiplus::Bitmap> copy(new Gdiplus::Bitmap(width, height, PixelFormat32bppPARGB));
    if (copy->GetLastStatus() != Gdiplus::Ok) return std::unique_ptr<Gdiplus::Bitmap>();
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData source;
    if (decoded.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &source) != Gdiplus::Ok)
        return std::unique_ptr<Gdiplus::Bitmap>();
    Gdiplus::BitmapData target;
    const bool locked =
        copy->LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &target) == Gdiplus::Ok;
    if (locked) {
        for (int row = 0; row < height; ++row)
            memcpy(static_cast<BYTE*>(target.Scan0) + row * target.Stride,
                   static_cast<const BYTE*>(source.Scan0) + row * source.Stride, static_cast<size_t>(width) * 4);
        copy->UnlockBits(&target);
    }
    decoded.UnlockBits(&source);
    return locked ? std::move(copy) : std::unique_ptr<Gdiplus::Bitmap>();
}

std::unique_ptr<Gdiplus::Bitmap> Refuse(VxPictureRefusal why, VxPictureRefusal* refusal) {
    if (refusal) *refusal = why;
    return std::unique_ptr<Gdiplus::Bitmap>();
}

}  // namespace

BOOL VxReadPictureSize(const BYTE* bytes, size_t count, SIZE* size) {
    if (!bytes || !size) return FALSE;
    return PngSize(bytes, count, size) || GifSize(bytes, count, size) || BmpSize(bytes, count, size) ||
           JpegSize(bytes, count, size);
}

std::unique_ptr<Gdiplus::Bitmap> VxLoadPictureFile(const wchar_t* path, VxPictureRefusal* refusal) {
    if (refusal) *refusal = VX_PICTURE_OK;
    std::vector<BYTE> bytes;
    if (!path || !*path || !ReadWholeFile(path, bytes)) return Refuse(VX_PICTURE_UNREADABLE, refusal);
    SIZE stated = {0, 0};
    if (!VxReadPictureSize(bytes.empty() ? NULL : &bytes[0], bytes.size(), &stated))
        return Refuse(VX_PICTURE_UNKNOWN_SIZE, refusal);
    if (stated.cx > kVxMaxPictureSide || stated.cy > kVxMaxPictureSide) return Refuse(VX_PICTURE_TOO_LARGE, refusal);

    IStream* stream = StreamOver(bytes);
    if (!stream) return Refuse(VX_PICTURE_UNREADABLE, refusal);
    std::unique_ptr<Gdiplus::Bitmap> copy;
    VxPictureRefusal why = VX_PICTURE_UNDECODABLE;
    {
        Gdiplus::Bitmap decoded(stream, FALSE);
        if (decoded.GetLastStatus() == Gdiplus::Ok) {
            const int width = static_cast<int>(decoded.GetWidth());
            const int height = static_cast<int>(decoded.GetHeight());
            // The decoder's own reading of the size must keep to the bound too.
            if (width > kVxMaxPictureSide || height > kVxMaxPictureSide)
                why = VX_PICTURE_TOO_LARGE;
            else if (width > 0 && height > 0)
                copy = CopyPixels(decoded, width, height);
        }
    }
    stream->Release();
    if (!copy) return Refuse(why, refusal);
    return copy;
}
