#pragma once
// The image search palette step of the UI demo.
#include <string>

// The palette shown: "picture" searched, the picture library opened by a double click, "Alpha
// lens" picked by a press on its label; the count, both paths and the attribute rows printed and
// outDir/image-search.html written. Then "Beta body" picked and dragged onto page 1 of a new
// document in a layout window and its first spread drawn as image-search-drop-spread-1.svg beside outDir. False
// when a step failed.
bool imageSearchDemo(const std::string& outDir);
