#pragma once
// The log-in step of the UI demo, through the connect dialog that the UI's start-up opened.
#include <string>

// Types the user, the password and the server into the open connect dialog (2100) as a user
// would, writes outDir/connect.html (the password drawn as bullets) and presses OK. False when the
// dialog is not open, the page could not be written, or the dialog did not log in and close.
bool connectDemo(const std::string& server, const std::string& user, const std::string& password, const std::string& outDir);
