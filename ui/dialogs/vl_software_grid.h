// The software page's grid without its window: the geometry and ids of the
// cells, the layout fragment of one program's cell, and the inbox through
// which the picture downloader's worker hands arrived pictures to the
// interface thread.
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "cstring.h"
#include "system/sync_lock.h"
#include "system/xml_cursor.h"

const int kVLGridColumns = 5;
const int kVLGridRowHeight = 120;
// Inside a cell.
const int kVLCellPictureId = 101;
const int kVLCellTitleId = 0;

// Cells and their download buttons are numbered by the program's place in
// the page's own copy of the catalogue, in two ranges of their own: the
// catalogue's ids come from outside and may repeat, and no number that one
// of them could take may make a cell look like a button or one program's
// button like another's.
int VLCellIdOf(size_t program);
int VLButtonIdOf(size_t program);
// The program of a cell's or a button's id, -1 when the id is none of the
// count programs' cell (or button).
int VLProgramOfCell(int id, size_t count);
int VLProgramOfButton(int id, size_t count);
// How many programs the grid can number.
size_t VLGridCapacity();

// (client width - 20) / 5; a page without a client area counts as 650 wide.
int VLGridCellWidth(int clientWidth);
// "x,0,x+w,-0" for the cell in that column.
CStringA VLGridCellPos(int column, int cellWidth);

// Appends the three elements of a program's cell (picture, title, hidden
// download button) under the cursor's "root" (made when missing) and gives
// them out in that order; FALSE when the document refused one.
BOOL VLWriteCellElements(CXmlCursor& cursor, const CString& picturePath, const CString& title, int buttonId,
                         std::vector<const TiXmlElement*>& elements);

// One picture that arrived: the program's id as text and the file.
struct VLPictureArrival {
    CString name;
    CString path;
};

// Filled on the picture downloader's worker, emptied on the interface
// thread. The worker's texts are copied in, and the wake-up message carries
// nothing, so no pointer travels through the window's queue and a message
// left there when the window goes holds nothing to free.
class VLPictureInbox {
public:
    VLPictureInbox() : m_window(NULL), m_message(0) {}
    VLPictureInbox(const VLPictureInbox&) = delete;
    VLPictureInbox& operator=(const VLPictureInbox&) = delete;

    // The window woken (posted the message) after each arrival; NULL: none.
    void SetWindow(HWND window, UINT message);
    // Any thread.
    void Put(const CString& name, const CString& path);
    // Every arrival so far, oldest first; the inbox is empty afterwards.
    std::vector<VLPictureArrival> TakeAll();

private:
    CSyncLock m_lock;
    std::deque<VLPictureArrival> m_arrivals;
    HWND m_window;
    UINT m_message;
};
