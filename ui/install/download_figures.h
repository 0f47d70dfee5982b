// What the download step shows of a transfer and of the digest check that
// follows it, worked out from the image downloader's events: the texts and
// the bar of layout 3125, told to a view so that the rules can be checked
// without a window.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "config/system_image_info.h"
#include "download/download_events.h"

namespace install_flow {

// Elements of the download step.
enum DownloadStepItem {
    ITEM_DOWNLOAD_TITLE = 31251,
    ITEM_DOWNLOAD_SIZE = 31252,
    ITEM_DOWNLOAD_SPEED = 31253,
    ITEM_DOWNLOAD_DONE = 31254,
    ITEM_DOWNLOAD_PERCENT = 31255,
    ITEM_DOWNLOAD_BAR = 31256,
    ITEM_DOWNLOAD_RECHOOSE = 31257,
    ITEM_DOWNLOAD_PAUSE_TEXT = 31258,
    ITEM_DOWNLOAD_PAUSE_ICON = 31259,
    ITEM_DOWNLOAD_RECHOOSE_ICON = 31260,
    ITEM_DOWNLOAD_TIME_LEFT = 31261,
    ITEM_DOWNLOAD_PHASE = 31262,
    ITEM_DOWNLOAD_PATH = 31263,
};

// The bar never shows less than this many thousandths.
const int kLeastBarPerMille = 20;

class IDownloadFiguresView {
public:
    virtual ~IDownloadFiguresView() {}
    virtual void SetFigureText(UINT item, const CString& text) = 0;
    // The bar's value in thousandths.
    virtual void SetBarValue(int perMille) = 0;
};

// "hh:mm:ss" of the time the remaining bytes take at that speed; hours are
// not limited. "00:00:00" when either is 0 or below.
CString FormatRemainingTime(LONGLONG remainingBytes, LONGLONG bytesPerSecond);
// The integer part of done / total x 1000; 0 when total is 0 or below.
int PerMilleOf(LONGLONG done, LONGLONG total);
// A byte count with its unit in one of the string table's "%s %s" forms
// (number, then unit: "4.00 GB"); a missing form gives number and unit
// with a blank between them.
CString FormatBytes(UINT formatStringId, ULONGLONG bytes);
// The percentage text "37 %" of a per mille value.
CString FormatPercent(int perMille);
// The text of an event's path field, which need not be terminated.
CString EventPathText(const wchar_t (&field)[velmarch::kEventPathUnits]);

class DownloadFigures {
public:
    explicit DownloadFigures(IDownloadFiguresView& view) : m_view(view) {}

    // The image's title and size when its download is asked for.
    void ShowImage(const velmarch::SystemImageInfo& image);
    // The figures back to their start, and the last progress forgotten.
    void Reset();
    // The transfer's view (FALSE) or the digest check's (TRUE), with the
    // file's path.
    void ShowPhase(BOOL checking, const wchar_t* path);
    // EVT_DOWNLOAD_PROGRESS: only what changed against the last progress.
    void OnProgress(const velmarch::DownloadProgressEvent& event);
    // EVT_MD5_PROGRESS: the bar only.
    void OnDigestProgress(const velmarch::MD5CheckEvent& event);

    const velmarch::DownloadProgress& LastProgress() const { return m_last.progress; }

private:
    IDownloadFiguresView& m_view;
    velmarch::DownloadProgressEvent m_last;
};

}  // namespace install_flow
