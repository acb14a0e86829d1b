#pragma once
// The line style dialogs step of the UI demo.
#include <string>

namespace host {
class Database;
}

// Opens the line styles dialog over the document (its window in front), adds a style through the
// new line style dialog (New: a name, a colour, a weight, OK), writes outDir/line-styles.html with
// the new row and presses OK. Prints the rows and the styles stored on the document. False when a
// step failed.
bool lineStylesDemo(host::Database* document, const std::string& outDir);
