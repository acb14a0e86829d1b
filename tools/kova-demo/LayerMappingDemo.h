#pragma once
// Document actions of the demo: the galley destination's "layerMapping" reply, then the English
// layer moved to another workspace and the reply again; the "relinkAssets" reply of a document.
#include <set>
#include <string>

namespace host {
class Database;
}

bool showLayerMapping(host::Database& db, const std::set<int>& spreads, const std::string& outDir);

// Relinks the document's server images and prints the reply; true when every one of the expected
// images was relinked.
bool showRelinkAssets(host::Database& db, int expected);
