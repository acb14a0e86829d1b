#pragma once
// The save to server step of the UI demo.
#include <string>

// Shows the choose-version dialog over the publication tree (written as outDir/choose-version.html,
// then cancelled); then saves a new document to the server through the save to server dialog as a
// user does it (the page template choice, the top catalogue object in the structure tree, OK;
// written as outDir/save-to-server.html) and performGOXSave, and prints what the server's store
// holds for it. False when a step failed.
bool saveToServerDemo(const std::string& server, const std::string& outDir);
