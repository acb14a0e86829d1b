#pragma once
// The layer mapping step of the demo: the galley destination's "layerMapping" reply, then the
// English layer moved to another workspace and the reply again.
#include <set>
#include <string>

namespace host {
class Database;
}

bool showLayerMapping(host::Database& db, const std::set<int>& spreads, const std::string& outDir);
