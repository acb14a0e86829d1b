#pragma once
// The write-back dialog step of the UI demo.
#include <string>

namespace host {
class Database;
}

// Opens the write-back dialog over the document (in a layout window of its own, in front) in write-back mode: by object, the entry of
// the edited value ticked, the workspace left blank, OK. Writes outDir/writeback.html before OK
// and outDir/results.html from the write results dialog (the written group opened). Prints the
// ticked tree, the count and the results' rows. False when a step failed.
bool writeBackDemo(host::Database* document, const std::string& outDir);
