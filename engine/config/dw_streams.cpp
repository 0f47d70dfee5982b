/*
 * Serves a block of memory to the library as a seekable input and forwards unpacked bytes to the
 * sink. Reads and seeks share one position, which a seek may place past the end; a read there
 * returns no bytes.
 */
#include "config/dw_streams.h"

#include <cstring>

Z7_COM7F_IMF(CDWInStream::Read(void* data, UInt32 size, UInt32* processedSize)) {
    if (processedSize) *processedSize = 0;
    // The library's contract: at the end a read succeeds with no bytes.
    if (m_position >= m_size || size == 0) return S_OK;
    // Clamps the last read: with 10 bytes left and 64 asked for, 10 are copied and reported.
    const UInt64 remaining = m_size - m_position;
    const UInt32 count = remaining < size ? static_cast<UInt32>(remaining) : size;
    memcpy(data, m_data + m_position, count);
    m_position += count;
    if (processedSize) *processedSize = count;
    return S_OK;
}

Z7_COM7F_IMF(CDWInStream::Seek(Int64 offset, UInt32 seekOrigin, UInt64* newPosition)) {
    Int64 base;
    switch (seekOrigin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<Int64>(m_position); break;
    case STREAM_SEEK_END: base = m_size; break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // Refuses a position before the start: from position 10, offset -10 lands on 0 and -11 fails.
    if (offset < -base) return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
    m_position = static_cast<UInt64>(base + offset);
    if (newPosition) *newPosition = m_position;
    return S_OK;
}

Z7_COM7F_IMF(CDWInStream::GetSize(UInt64* size)) {
    if (size) *size = m_size;
    return S_OK;
}

Z7_COM7F_IMF(CDWOutStream::Write(const void* data, UInt32 size, UInt32* processedSize)) {
    if (processedSize) *processedSize = 0;
    HRESULT result = S_OK;
    if (m_sink) result = m_sink->OnItemData(data, size, processedSize);
    // A sink that succeeds counts as having taken all the bytes.
    if (SUCCEEDED(result) && processedSize) *processedSize = size;
    return result;
}
