/*
 * Copies encoded bytes into a global memory block, wraps the block in a stream and has GDI+ make
 * an image from it. Load begins with Release, so a holder can be used again; SetImage replaces the
 * image alone.
 */
#include "vx_stream_image.h"

#include <cstring>

VxStreamImage::VxStreamImage() : m_block(NULL), m_stream(NULL), m_image(NULL) {}

VxStreamImage::~VxStreamImage() { Release(); }

BOOL VxStreamImage::Load(const void* bytes, size_t length) {
    Release();
    // GlobalAlloc refuses a zero size; an empty block still gives GDI+ an empty stream.
    m_block = GlobalAlloc(GMEM_MOVEABLE, length ? length : 1);
    if (!m_block) return FALSE;
    void* target = GlobalLock(m_block);
    if (!target) {
        Release();
        return FALSE;
    }
    if (length) memcpy(target, bytes, length);
    // FALSE keeps the block ours: releasing the stream does not free it, so Release has to.
    if (FAILED(CreateStreamOnHGlobal(m_block, FALSE, &m_stream)) || !m_stream) {
        m_stream = NULL;
        Release();
        return FALSE;
    }
    if (!length) {
        // The block was given one byte, so the stream must be cut to 0 to be empty.
        ULARGE_INTEGER empty = {};
        m_stream->SetSize(empty);
    }
    m_image = new Gdiplus::Image(m_stream, FALSE);
    return IsGood();
}

void VxStreamImage::SetImage(Gdiplus::Image* image) {
    // Handing in the image already held must not delete it.
    if (m_image != image) delete m_image;
    m_image = image;
}

BOOL VxStreamImage::IsGood() const { return m_image && m_image->GetLastStatus() == Gdiplus::Ok; }

void VxStreamImage::Release() {
    delete m_image;
    m_image = NULL;
    if (m_stream) m_stream->Release();
    m_stream = NULL;
    if (m_block) {
        GlobalUnlock(m_block);
        GlobalFree(m_block);
    }
    m_block = NULL;
}
