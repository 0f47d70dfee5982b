// The two streams the 7z library works through: the archive bytes in memory
// as its input, and each unpacked item handed on to the extractor's sink.
#pragma once

// The library's interfaces are COM ones: they need the OLE types that a
// lean windows.h leaves out.
#include <windows.h>
#include <ole2.h>

#include "Common/MyCom.h"
#include "7zip/IStream.h"

#include "config/sevenzip_extract.h"

class CDWInStream : public IInStream, public IStreamGetSize, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_2(IInStream, IStreamGetSize)
    Z7_IFACE_COM7_IMP(ISequentialInStream)
    Z7_IFACE_COM7_IMP(IInStream)
    Z7_IFACE_COM7_IMP(IStreamGetSize)

public:
    // The bytes are not copied: they must outlive the stream.
    CDWInStream(const void* data, UInt32 size) : m_data(static_cast<const Byte*>(data)), m_position(0), m_size(size) {}
    virtual ~CDWInStream() {}

private:
    const Byte* m_data;
    UInt64 m_position;
    UInt32 m_size;
};

class CDWOutStream : public ISequentialOutStream, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(ISequentialOutStream)
    Z7_IFACE_COM7_IMP(ISequentialOutStream)

public:
    // Without a sink the bytes are accepted and dropped.
    explicit CDWOutStream(I7zExtractCallBack* sink) : m_sink(sink) {}
    virtual ~CDWOutStream() {}

private:
    I7zExtractCallBack* m_sink;
};
