#pragma once
// The demo's XML action step (XMLActionDemo.cpp): document actions sent to a document made from a
// planned page, its dump, and two places recorded and played back.
#include <string>

// Makes PP1's document ("4.indd"), sends it the actions "checkDBUpdate", "updateOptions",
// "layerMapping" and "saveDocumentToDB" (section SEC1, data choice 3), printing each answer, and
// dumps it into outDir/plan-document-dump.xml. Then, with the server's exchanges recorded, places
// P111 (a module: automatic pagination) and P100 (through the module template D10) into a copy of
// the modular catalogue, draws it into outDir/xml-place-spread-1.svg, plays the recording back
// and prints whether the document dumps of the run and the playback match and how many requests
// reached the server during the playback.
bool xmlActionDemo(const std::string& modularCatalogue, const std::string& outDir);
