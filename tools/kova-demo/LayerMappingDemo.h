#pragma once
// Document actions of the demo: the galley destination's "layerMapping" reply, then the English
// layer moved to another workspace and the reply again; the "relinkAssets" reply of a document;
// an unlinked template converted to server links ("convertToKOVALinks").
#include <set>
#include <string>

namespace host {
class Database;
}

bool showLayerMapping(host::Database& db, const std::set<int>& spreads, const std::string& outDir);

// Relinks the document's server images and prints the reply; true when every one of the expected
// images was relinked.
bool showRelinkAssets(host::Database& db, int expected);

// Converts a copy of the unlinked template into a template of P100 (version V-100, frames
// without content in Yellow), prints the reply and the stories and draws the spread into
// DIR/converted-spread-1.svg; true when the expected links were made and the drawing written.
bool convertUnlinked(const std::string& path, const std::string& outDir);
