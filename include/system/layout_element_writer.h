// Appends kit layout elements with their common attributes through a cursor,
// for layout fragments built at run time (list rows).
#pragma once

#include <windows.h>

#include "xml_cursor.h"

class CLayoutElementWriter {
public:
    explicit CLayoutElementWriter(CXmlCursor* cursor) : m_cursor(cursor) {}
    ~CLayoutElementWriter() {}

    // Appends <tag id=...> under the cursor's element and moves the cursor to
    // it, then sets show, pos, skin, class and onlydrawchild (in that order)
    // for each one that is not null. The texts are UTF-8.
    BOOL AddElement(const char* tag, int id, const char* pos, const char* show, const char* skin,
                    const char* className, const char* onlyDrawChild);

private:
    CXmlCursor* m_cursor;  // not owned
};
