/*
 * Translates between a program's index and the ids, place and layout elements of its cell, and
 * hands finished pictures from one thread to another. Cell and button ids are the index added to
 * two separate bases, so an id tells both the kind of element and the program. The inbox keeps its
 * queue, window and message under one lock: Put adds and wakes the window, TakeAll empties the
 * queue.
 */
#include "vl_software_grid.h"

#include "system/layout_element_writer.h"

namespace {

// Cells take 0x10000000 to 0x1FFFFFFF and buttons 0x20000000 to 0x2FFFFFFF. The capacity equals
// the distance between the bases, which keeps the ranges apart, so the three change together.
const int kCellIdFirst = 0x10000000;
const int kButtonIdFirst = 0x20000000;
const size_t kCapacity = 0x10000000;

const int kDefaultPageWidth = 650;
const int kListMargins = 20;

// Gives the index, or -1 for an id outside the range or past the count. Button 0x20000007 tested
// as a cell leaves 0x10000007, which the capacity check refuses whatever the count.
int ProgramInRange(int id, int first, size_t count) {
    if (id < first) return -1;
    const size_t program = static_cast<size_t>(id - first);
    return program < count && program < kCapacity ? static_cast<int>(program) : -1;
}

}  // namespace

int VLCellIdOf(size_t program) { return kCellIdFirst + static_cast<int>(program % kCapacity); }

int VLButtonIdOf(size_t program) { return kButtonIdFirst + static_cast<int>(program % kCapacity); }

int VLProgramOfCell(int id, size_t count) { return ProgramInRange(id, kCellIdFirst, count); }

int VLProgramOfButton(int id, size_t count) { return ProgramInRange(id, kButtonIdFirst, count); }

size_t VLGridCapacity() { return kCapacity; }

// A client width of 650 gives (650 - 20) / 5 = 126; zero or less is taken as 650. The division's
// remainder stays unused at the right.
int VLGridCellWidth(int clientWidth) {
    if (clientWidth <= 0) clientWidth = kDefaultPageWidth;
    return (clientWidth - kListMargins) / kVLGridColumns;
}

// Column 2 at width 126 gives "252,0,378,-0": each cell ends where the next begins.
CStringA VLGridCellPos(int column, int cellWidth) {
    CStringA pos;
    const int x = column * cellWidth;
    pos.Format("%d,0,%d,-0", x, x + cellWidth);
    return pos;
}

// On FALSE, elements holds just the parts finished before the failure. The pointers belong to the
// cursor's document and are good only as long as it is. Going back to the root before each part
// makes the three siblings.
BOOL VLWriteCellElements(CXmlCursor& cursor, const CString& picturePath, const CString& title, int buttonId,
                         std::vector<const TiXmlElement*>& elements) {
    elements.clear();
    CLayoutElementWriter writer(&cursor);

    // The picture: the file once it is on disk, the default skin until then.
    if (!cursor.GoToPath("root", TRUE) || !writer.AddElement("storageimageex", 0, "0,0,0,0", NULL, NULL, NULL, NULL))
        return FALSE;
    // Picture and title have the same ids in every cell, so they can be looked up only from within
    // their own cell.
    BOOL ok = cursor.PutAttributeInt("id", kVLCellPictureId) && cursor.PutAttribute("pos", "41,0,89,48") &&
              cursor.PutAttributeW("filepath", picturePath) && cursor.PutAttribute("transparent", "1") &&
              cursor.PutAttribute("defaultskin", "default_soft_img");
    if (!ok) return FALSE;
    elements.push_back(cursor.GetCurrentElement());

    // The title; like the picture it lets the mouse through to the cell.
    if (!cursor.GoToPath("root", TRUE) || !writer.AddElement("text", 0, "0,0,0,0", NULL, NULL, NULL, NULL))
        return FALSE;
    ok = cursor.PutAttributeInt("id", kVLCellTitleId) && cursor.PutAttribute("pos", "0,50,-0,80") &&
         cursor.PutAttribute("class", "normalText") && cursor.PutAttribute("transparent", "1") &&
         cursor.PutTextW(title, FALSE);
    if (!ok) return FALSE;
    elements.push_back(cursor.GetCurrentElement());

    // The download button, shown while the mouse is over the cell.
    if (!cursor.GoToPath("root", TRUE) || !writer.AddElement("skinbtn", 0, "0,0,0,0", NULL, NULL, NULL, NULL))
        return FALSE;
    // The button's id differs from cell to cell, since a click reports nothing else to tell the
    // program by. It starts hidden; OnCellHover reveals it.
    ok = cursor.PutAttributeInt("id", buttonId) && cursor.PutAttribute("pos", "39,80") &&
         cursor.PutAttribute("class", "btnTextDownload") && cursor.PutAttribute("skin", "downloadBtn") &&
         cursor.PutAttribute("show", "0") && cursor.PutTextW(L"下载", FALSE);
    if (!ok) return FALSE;
    elements.push_back(cursor.GetCurrentElement());
    return TRUE;
}

// Set together under the lock, so Put never pairs one window with another's message. A NULL window
// stops the wake-ups; arrivals are still kept.
void VLPictureInbox::SetWindow(HWND window, UINT message) {
    CSyncLockGuard guard(&m_lock);
    m_window = window;
    m_message = message;
}

void VLPictureInbox::Put(const CString& name, const CString& path) {
    VLPictureArrival arrival;
    arrival.name = name;
    arrival.path = path;
    HWND window = NULL;
    UINT message = 0;
    {
        // The window and message are copied out so that the post happens after the lock is
        // released.
        CSyncLockGuard guard(&m_lock);
        m_arrivals.push_back(arrival);
        window = m_window;
        message = m_message;
    }
    // Every arrival wakes the window, so a wake-up that is lost (a full
    // queue) only holds its arrival back until the next one.
    if (window) PostMessageW(window, message, 0, 0);
}

std::vector<VLPictureArrival> VLPictureInbox::TakeAll() {
    // Copying and clearing under one lock means an arrival put meanwhile is neither lost nor taken
    // twice.
    CSyncLockGuard guard(&m_lock);
    std::vector<VLPictureArrival> arrivals(m_arrivals.begin(), m_arrivals.end());
    m_arrivals.clear();
    return arrivals;
}
