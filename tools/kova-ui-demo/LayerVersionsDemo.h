#pragma once
// The layer version and mounted items step of the UI demo.
#include <string>

namespace host {
class Database;
}

// Over the document (made from PP1; its window brought to the front): the layer version dialog
// from the menu's road, drawn as outDir/layer-versions.html, German chosen for the layer "Products
// EN" and OK, then the spread drawn again as outDir/layer-versions-spread-1.svg; then the mounted
// items dialog in unlock mode, its rows (the document's mounted cells) drawn as
// outDir/mounted-items.html, cancelled. Prints the rows of both. False when a step failed.
bool layerVersionsDemo(host::Database* document, const std::string& outDir);
