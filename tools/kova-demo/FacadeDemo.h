#pragma once
// The demo's document facade step (FacadeDemo.cpp): placing and updating through the commands
// every open document carries, as the UI plug-in uses them.
#include <string>

// Places P110 through its module template D10 into a copy of the modular catalogue with the
// document's IinKOVALogicDocCmd::place, writes a changed name of P110 to the sample server,
// updates the whole document through the facade, prints the frames' text before and after and
// draws the page into outDir/facade-spread-1.svg. P110's name is written back afterwards. Then the
// module template D10 as a product template, adorned through the logic commands and drawn into
// outDir/adorned-spread-1.svg.
bool facadeDemo(const std::string& modularCatalogue, const std::string& outDir);
