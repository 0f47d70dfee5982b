/*
 * Receives the 7-Zip library's calls during extraction and passes each item on to a sink.
 * GetStream checks the item's path, announces the item and returns a stream that writes to the
 * sink; SetOperationResult then closes the item as intact or not. m_itemOpen links the two calls,
 * so an announced file gets one OnItemEnd. Problems with an item go to NoteFailure while the
 * library gets S_OK, so one bad item does not stop the rest.
 */
#include "config/dw_extract_callback.h"

#include "7zip/PropID.h"

#include "config/archive_item_path.h"
#include "config/dw_streams.h"

namespace {

// The item's property, or VT_EMPTY when the archive does not answer it.
class ItemProperty {
public:
    ItemProperty(IInArchive* archive, UInt32 index, PROPID id) {
        PropVariantInit(&m_value);
        if (archive && archive->GetProperty(index, id, &m_value) != S_OK) {
            PropVariantClear(&m_value);
            m_value.vt = VT_EMPTY;
        }
    }
    ~ItemProperty() { PropVariantClear(&m_value); }
    // A copy would hold the same string pointer, and both destructors would free it.
    ItemProperty(const ItemProperty&) = delete;
    ItemProperty& operator=(const ItemProperty&) = delete;

    const wchar_t* Text() const {
        // A missing, non-text or empty path all give null, so callers need one test.
        return m_value.vt == VT_BSTR && m_value.bstrVal && m_value.bstrVal[0] ? m_value.bstrVal : nullptr;
    }
    bool IsTrue() const { return m_value.vt == VT_BOOL && m_value.boolVal != VARIANT_FALSE; }

private:
    PROPVARIANT m_value;
};

}  // namespace

Z7_COM7F_IMF(CDWExtractCallback::SetTotal(UInt64)) { return S_OK; }

Z7_COM7F_IMF(CDWExtractCallback::SetCompleted(const UInt64*)) { return S_OK; }

Z7_COM7F_IMF(CDWExtractCallback::GetStream(UInt32 index, ISequentialOutStream** outStream, Int32 askExtractMode)) {
    *outStream = nullptr;
    // The flag is set only after the sink accepted a file, so m_sink is not null here.
    if (m_itemOpen) {
        // Every item ends with SetOperationResult; one that did not is incomplete.
        m_sink->OnItemEnd(FALSE);
        m_itemOpen = false;
    }
    // Items the library only tests or skips (those behind damaged data
    // included) get no stream, so nothing of them reaches the disk.
    if (askExtractMode != NArchive::NExtract::NAskMode::kExtract) return S_OK;

    const ItemProperty path(m_archive, index, kpidPath);
    if (!path.Text()) {
        NoteFailure(k7zItemWithoutPath);
        return S_OK;
    }
    if (!IsSafeArchiveItemPath(path.Text())) {
        NoteFailure(k7zUnsafeItemPath);
        return S_OK;
    }
    if (m_sink) {
        const ItemProperty isFolder(m_archive, index, kpidIsDir);
        const HRESULT begun = isFolder.IsTrue() ? m_sink->OnFolderItem(path.Text()) : m_sink->OnItemBegin(path.Text());
        if (FAILED(begun)) {
            NoteFailure(begun);
            return S_OK;
        }
        // A folder has no data: it gets no stream, and m_itemOpen stays false so no OnItemEnd
        // follows.
        if (isFolder.IsTrue()) return S_OK;
        m_itemOpen = true;
    }
    CMyComPtr<ISequentialOutStream> stream = new CDWOutStream(m_sink);
    *outStream = stream.Detach();
    return S_OK;
}

Z7_COM7F_IMF(CDWExtractCallback::PrepareOperation(Int32)) { return S_OK; }

Z7_COM7F_IMF(CDWExtractCallback::SetOperationResult(Int32 opRes)) {
    const bool intact = opRes == NArchive::NExtract::NOperationResult::kOK;
    if (m_itemOpen) {
        m_itemOpen = false;
        const HRESULT ended = m_sink->OnItemEnd(intact ? TRUE : FALSE);
        if (FAILED(ended)) NoteFailure(ended);
    }
    // Also reached when no item is open, so damage in a skipped item is still noted.
    if (!intact)
        NoteFailure(opRes == NArchive::NExtract::NOperationResult::kUnsupportedMethod ? E_NOTIMPL : k7zDamagedItem);
    return S_OK;
}
