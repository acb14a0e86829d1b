#pragma once
// The publication view step of the UI demo.
#include <string>

// Opens the publication view panel, opens Catalogues, Catalogue 2026 and Cameras section by their
// expanders and selects the planned page PP1 ("4"): prints the rows, the caption and the link to
// the selection, and writes outDir/publication-view.html. False when a step failed.
bool publicationViewDemo(const std::string& outDir);
