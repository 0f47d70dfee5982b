// Painting a list window while scrolling through it: a list of 1,000 rows
// against the same list with only the rows that fit the view built (the
// peer: what a list that built rows on demand would paint), in paints per
// second; and the list's own memory per row, beyond the rows' own data, for
// two row counts (it should not grow with the count).
//   bench_kit_list.exe [rows, default 1000] [paints, default 3000]
// Needs a display (the list's message window is a real window).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "../http/bench_measure.h"
#include "tinyxml.h"
#include "vxwin/controls/vx_list_wnd.h"
#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_memory_dc.h"

namespace {

const int kRowHeight = 30;
const int kViewWidth = 300;
const int kViewHeight = 300;
const int kStep = 7;  // pixels per scroll step: rows land at every offset

// The bytes the program holds through new (every kit object and string),
// counted exactly: the process's own memory figures move in whole pages.
long long g_liveBytes = 0;

long long LiveBytes() { return g_liveBytes; }

// A child of a row that paints its background colour.
class Cell : public CVxWindow {
public:
    VX_DECLARE_TAG(Cell, "benchcell")
};

CVxListItem* MakeRow(int index) {
    CVxListItem* row = new CVxListItem;
    char text[16];
    snprintf(text, sizeof(text), "%d", kRowHeight);
    row->SetAttribute("height", text, FALSE);
    snprintf(text, sizeof(text), "%02X%02X%02X", index & 0xFF, 255 - (index & 0xFF), (index * 37) & 0xFF);
    row->SetAttribute("crbg", text, FALSE);
    // Three cells, as the catalogue's rows hold an icon and two texts.
    const char* const places[] = {"4,4,26,26", "30,4,150,14", "30,16,200,26"};
    for (const char* place : places) {
        Cell* cell = new Cell;
        cell->SetAttribute("pos", place, TRUE);
        cell->SetAttribute("crbg", "204060", FALSE);
        row->AddChild(cell);
    }
    return row;
}

class Host {
public:
    Host() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(NULL);
        windowClass.lpszClassName = L"KitListBenchHost";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 400, 400, NULL, NULL,
                                 windowClass.hInstance, NULL);
    }
    ~Host() { DestroyWindow(window); }
    HWND window;
};

CVxListWnd* MakeList(CVxControlCreator& creator, HWND host) {
    CVxListWnd* list = static_cast<CVxListWnd*>(creator.CreateControl("listwnd"));
    TiXmlDocument document;
    document.Parse("<listwnd pos=\"0,0,-0,-0\"/>");
    list->Load(document.RootElement());
    list->SetContainer(host);
    WINDOWPOS position = {};
    position.cx = kViewWidth;
    position.cy = kViewHeight;
    list->SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    return list;
}

void DestroyList(CVxListWnd* list) {
    list->SendElementMessage(WM_DESTROY, 0, 0);
    delete list;
}

// Scrolls the list by kStep pixels at a time (down to the end, then back
// to the top) as a drag of its thumb does, painting after every step.
double PaintsPerSecond(CVxListWnd* list, int paints) {
    CVxBitmap canvas;
    canvas.Create(kViewWidth, kViewHeight);
    VxMemoryDC dc(NULL, canvas.GetHandle());
    SetBkMode(dc, TRANSPARENT);
    CVxWindowScollBar* bar = list->GetScrollBar();
    int direction = 1;
    const double start = httpbench::Now();
    for (int i = 0; i < paints; ++i) {
        const int pos = bar->GetPos();
        int next = pos + direction * kStep;
        if (next > bar->GetMaxPos() || next < 0) {
            direction = -direction;
            next = pos + direction * kStep;
        }
        if (next >= 0 && next <= bar->GetMaxPos()) {
            bar->SetPos(next);
            list->SendElementMessage(WM_VX_SCROLLBAR_MOVED, static_cast<WPARAM>(next - pos), 0);
        }
        list->RedrawRegion(dc, NULL);
    }
    return paints / (httpbench::Now() - start);
}

}  // namespace

// Each block carries its size in front, so that delete can count it off.
void* operator new(size_t size) {
    void* block = malloc(size + 8);
    if (!block) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    g_liveBytes += static_cast<long long>(size);
    return static_cast<char*>(block) + 8;
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    char* block = static_cast<char*>(pointer) - 8;
    g_liveBytes -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
    free(block);
}

void operator delete(void* pointer, size_t) noexcept { operator delete(pointer); }
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, size_t) noexcept { operator delete(pointer); }

int wmain(int argc, wchar_t** argv) {
    const int rows = argc > 1 ? _wtoi(argv[1]) : 1000;
    const int paints = argc > 2 ? _wtoi(argv[2]) : 3000;
    Host host;
    if (!host.window) {
        fprintf(stderr, "bench_kit_list: no window (a display is needed)\n");
        return 1;
    }
    CVxControlCreator creator;

    // The peer: only the rows that fit the view (and one more, so that it
    // scrolls through a row's height as the long list does).
    const int visible = kViewHeight / kRowHeight + 1;
    CVxListWnd* shortList = MakeList(creator, host.window);
    for (int i = 0; i < visible; ++i) shortList->InsertItem(MakeRow(i), -1, FALSE);
    shortList->Relayout(TRUE);
    PaintsPerSecond(shortList, paints / 10);  // warm up
    const double shortRate = PaintsPerSecond(shortList, paints);
    DestroyList(shortList);

    CVxListWnd* longList = MakeList(creator, host.window);
    for (int i = 0; i < rows; ++i) longList->InsertItem(MakeRow(i), -1, FALSE);
    longList->Relayout(TRUE);
    PaintsPerSecond(longList, paints / 10);
    const double longRate = PaintsPerSecond(longList, paints);
    DestroyList(longList);

    printf("paints per second: %d rows %.0f, %d rows %.0f\n", rows, longRate, visible, shortRate);
    printf("ratio (%d rows / %d rows): %.2f (aim: 0.5 or more)\n", rows, visible, longRate / shortRate);

    // Memory: the rows on their own, then the same rows in a list that is
    // laid out and scrolled through; the difference is the list's share.
    for (int count : {rows, rows * 4}) {
        const long long before = LiveBytes();
        std::vector<CVxListItem*> made;
        for (int i = 0; i < count; ++i) made.push_back(MakeRow(i));
        const long long rowsOnly = LiveBytes();
        CVxListWnd* list = MakeList(creator, host.window);
        for (size_t i = 0; i < made.size(); ++i) list->InsertItem(made[i], -1, FALSE);
        list->Relayout(TRUE);
        PaintsPerSecond(list, 200);
        list->ScrollToItem(count - 1);
        const long long inList = LiveBytes();
        const double rowBytes = static_cast<double>(rowsOnly - before) / count;
        const double listBytes = (static_cast<double>(inList) - static_cast<double>(rowsOnly)) / count;
        printf("memory per row, %d rows: the row's own %.0f bytes, the list's %.1f bytes\n", count, rowBytes,
               listBytes);
        DestroyList(list);
    }
    return 0;
}
