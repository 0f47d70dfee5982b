// What a driver of the demo build reads about the program beyond single
// elements, each read on the interface thread through the agent.
#pragma once

#include <windows.h>

#include <string>

class UiAgent;

// "ui=<UI state> step=<install step> page=<main window page>
//  countdown=<seconds> prompt=<reboot prompt 1|0> tray=<icon shown 1|0>
//  finished=<1|0> downloading=<1|0> verified=<1|0> prepared=<1|0>
//  preparefailed=<1|0> copying=<1|0> boxes=<open message boxes>
//  selected=<image id chosen in the check step> shown=<main window visible 1|0>
//  front=<main window in the foreground 1|0>
//  ahead=<pictures still being decoded ahead at idle 1|0>";
// -1 for what no window exists to tell.
std::string RoadStateLine(UiAgent& agent);
// The check step's list rows: "<image id>,<x>,<y>,<check mark skin>" each,
// separated by spaces, the centre of the row on the screen.
std::string RoadRowsLine(UiAgent& agent);
// The element's style class ("" when it has none).
std::string RoadStyleOf(UiAgent& agent, HWND host, UINT id);
// A check box element is ticked.
BOOL RoadCheckedOf(UiAgent& agent, HWND host, UINT id);
// The skin an image element draws; "" for another element.
std::string RoadSkinOf(UiAgent& agent, HWND host, UINT id);
