#pragma once
// The demo's table step (TableDemo.cpp) and what it shares with the rest of the demo driver.
#include <string>

class inKOVADocumentHelper;

// Opens a sample template through the host layer's document adaptor (main.cpp).
bool openTemplate(inKOVADocumentHelper& document, const std::string& path);

// Places the sample product's "TechSpecs" table into a copy of the catalogue's threaded story
// through a table tag, prints each part of the table (its rows and frame) and draws the spreads
// that show it into outDir as catalogue-table-spread-N.svg. Needs a login. Answers whether the
// table ran through more than one part with its header on each.
bool placeTechSpecsTable(const std::string& catalogue, const std::string& outDir);

// Places P100's weight through a reference tag at the start of a copy of the catalogue's threaded
// story and draws it (catalogue-weight-spread-1.svg), changes the weight on the sample server
// (/_control/set), updates the copy from the server and draws it again
// (catalogue-updated-spread-1.svg). Needs a login. Answers whether the page shows the new value.
bool placeAndUpdateWeight(const std::string& catalogue, const std::string& outDir);
