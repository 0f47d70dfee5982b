// The 7z library asks this object for a stream per archive item and tells
// it how each item ended. It admits only items with a safe path, hands the
// bytes to the extractor's sink, and remembers the first item that was
// refused or arrived damaged, so that the extraction as a whole fails.
#pragma once

// The library's interfaces are COM ones: they need the OLE types that a
// lean windows.h leaves out.
#include <windows.h>
#include <ole2.h>

#include "Common/MyCom.h"
#include "7zip/Archive/IArchive.h"

#include "config/sevenzip_extract.h"

class CDWExtractCallback : public IArchiveExtractCallback, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(IArchiveExtractCallback)
    Z7_IFACE_COM7_IMP(IProgress)
    Z7_IFACE_COM7_IMP(IArchiveExtractCallback)

public:
    CDWExtractCallback(I7zExtractCallBack* sink, IInArchive* archive)
        : m_sink(sink), m_archive(archive), m_itemOpen(false), m_failure(S_OK) {}
    virtual ~CDWExtractCallback() {}

    // S_OK, or the failure of the first item that did not arrive intact.
    HRESULT Failure() const { return m_failure; }

private:
    void NoteFailure(HRESULT failure) {
        if (m_failure == S_OK) m_failure = failure;
    }

    I7zExtractCallBack* m_sink;
    CMyComPtr<IInArchive> m_archive;
    bool m_itemOpen;  // the sink has begun an item that has not ended yet
    HRESULT m_failure;
};
