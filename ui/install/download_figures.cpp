/*
 * Turns the image downloader's transfer and digest events into the texts and bar position of the
 * download step and hands them to the view. Each progress event is compared with the one kept
 * before it, so speed, byte count and percentage are written only on a change, while time left,
 * phase and path are written every time. Reset forgets the kept event, so it belongs before a new
 * transfer.
 */
#include "download_figures.h"

#include <limits.h>

#include "system/sys_utils.h"
#include "vxwin/vx_string_table.h"

namespace install_flow {

namespace {

// Strings of the kit's table (resource 60002).
const UINT kTitleForm = 12;       // "%s"
const UINT kSizeForm = 13;        // "%s %s"
const UINT kSpeedForm = 14;       // "%s %s/s"
const UINT kDoneForm = 15;        // "%s %s"
const UINT kPercentForm = 16;     // "%d %s"
const UINT kDownloadingLabel = 20;  // "正在下载文件："
const UINT kCheckingLabel = 21;     // "正在校验文件："

// Empty stands for a missing entry, which the formatting functions take as the sign to use a form
// of their own.
CString TableText(UINT id) {
    LPCWSTR text = VxString::Instance().GetString(id);
    return text ? CString(text) : CString();
}

CString TwoDigits(LONGLONG value) {
    CString text;
    if (value >= 10)
        text.Format(L"%I64d", value);
    else
        text.Format(L"0%I64d", value);
    return text;
}

}  // namespace

CString EventPathText(const wchar_t (&field)[velmarch::kEventPathUnits]) {
    // The bound is tested before the character is read, so a path that fills the whole field
    // without a terminator is not read past its end.
    int length = 0;
    while (length < velmarch::kEventPathUnits && field[length]) ++length;
    return CString(field, length);
}

CString FormatRemainingTime(LONGLONG remainingBytes, LONGLONG bytesPerSecond) {
    if (remainingBytes <= 0 || bytesPerSecond <= 0) return CString(L"00:00:00");
    // Whole seconds, rounded down: 10,000,000 bytes at 1,000 a second give 10,000 s, shown as
    // "02:46:40".
    const LONGLONG seconds = remainingBytes / bytesPerSecond;
    return TwoDigits(seconds / 3600) + L":" + TwoDigits((seconds / 60) % 60) + L":" + TwoDigits(seconds % 60);
}

int PerMilleOf(LONGLONG done, LONGLONG total) {
    if (total <= 0 || done <= 0) return 0;
    // Above this bound done * 1000 would overflow, so larger counts go through double with a
    // little less precision. The result is not capped: done above total gives more than 1000.
    if (done <= LLONG_MAX / 1000) return static_cast<int>(done * 1000 / total);
    return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 1000.0);
}

CString FormatBytes(UINT formatStringId, ULONGLONG bytes) {
    CStringW unit, number;
    FormatByteSize(bytes, unit, number);
    const CString form = TableText(formatStringId);
    CString text;
    if (form.IsEmpty())
        text = number + L" " + unit;
    else
        text.Format(form, number.GetString(), unit.GetString());
    return text;
}

CString FormatPercent(int perMille) {
    const CString form = TableText(kPercentForm);
    CString text;
    // The value is cut to whole percents, 379 giving "37 %". The sign goes in as an argument
    // because the form's second place is a %s.
    text.Format(form.IsEmpty() ? CString(L"%d %s") : form, perMille / 10, L"%");
    return text;
}

void DownloadFigures::ShowImage(const velmarch::SystemImageInfo& image) {
    const CString form = TableText(kTitleForm);
    CString title;
    title.Format(form.IsEmpty() ? CString(L"%s") : form, image.tinyTitle.GetString());
    m_view.SetFigureText(ITEM_DOWNLOAD_TITLE, title);
    m_view.SetFigureText(ITEM_DOWNLOAD_SIZE,
                         FormatBytes(kSizeForm, image.size > 0 ? static_cast<ULONGLONG>(image.size) : 0));
}

void DownloadFigures::Reset() {
    m_view.SetFigureText(ITEM_DOWNLOAD_DONE, L"0.00 B");
    m_view.SetFigureText(ITEM_DOWNLOAD_SPEED, L"0.00 MB/s");
    m_view.SetFigureText(ITEM_DOWNLOAD_PERCENT, L"0 %");
    m_view.SetFigureText(ITEM_DOWNLOAD_TIME_LEFT, L"00:00:00");
    m_view.SetBarValue(kLeastBarPerMille);
    // A new transfer is compared with nothing, as the first one was.
    m_last = velmarch::DownloadProgressEvent();
}

void DownloadFigures::ShowPhase(BOOL checking, const wchar_t* path) {
    m_view.SetBarValue(kLeastBarPerMille);
    // The digest check leaves the percentage text as the transfer ended it, since OnDigestProgress
    // moves only the bar.
    if (!checking) m_view.SetFigureText(ITEM_DOWNLOAD_PERCENT, FormatPercent(0));
    m_view.SetFigureText(ITEM_DOWNLOAD_PHASE, TableText(checking ? kCheckingLabel : kDownloadingLabel));
    m_view.SetFigureText(ITEM_DOWNLOAD_PATH, path ? CString(path) : CString());
}

void DownloadFigures::OnProgress(const velmarch::DownloadProgressEvent& event) {
    const velmarch::DownloadProgress& now = event.progress;
    // Refers into m_last, so m_last may be overwritten only after the comparisons below.
    const velmarch::DownloadProgress& last = m_last.progress;
    if (now.speed != last.speed) {
        const double speed = now.speed > 0 ? now.speed : 0.0;
        m_view.SetFigureText(ITEM_DOWNLOAD_SPEED, FormatBytes(kSpeedForm, static_cast<ULONGLONG>(speed)));
    }
    if (now.done != last.done)
        m_view.SetFigureText(ITEM_DOWNLOAD_DONE,
                             FormatBytes(kDoneForm, now.done > 0 ? static_cast<ULONGLONG>(now.done) : 0));
    // Both events need a total, so the first one after Reset leaves the percentage alone.
    // Thousandths are compared: 371 to 372 moves the bar though the text stays "37 %".
    if (now.total != 0 && last.total != 0) {
        const int perMille = PerMilleOf(now.done, now.total);
        if (perMille != PerMilleOf(last.done, last.total)) {
            m_view.SetFigureText(ITEM_DOWNLOAD_PERCENT, FormatPercent(perMille));
            if (perMille >= kLeastBarPerMille) m_view.SetBarValue(perMille);
        }
    }
    m_view.SetFigureText(ITEM_DOWNLOAD_TIME_LEFT,
                         FormatRemainingTime(now.total - now.done, static_cast<LONGLONG>(now.speed)));
    m_view.SetFigureText(ITEM_DOWNLOAD_PHASE, TableText(kDownloadingLabel));
    m_view.SetFigureText(ITEM_DOWNLOAD_PATH, EventPathText(event.path));
    m_last = event;
}

void DownloadFigures::OnDigestProgress(const velmarch::MD5CheckEvent& event) {
    if (event.progress.total <= 0) return;
    const int perMille = PerMilleOf(event.progress.done, event.progress.total);
    if (perMille >= kLeastBarPerMille) m_view.SetBarValue(perMille);
}

}  // namespace install_flow
