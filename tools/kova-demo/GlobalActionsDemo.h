#pragma once
// The demo's global XML action step (GlobalActionsDemo.cpp): files into and a package out of the
// package folder, a server document fetched and saved back, and the performance report.
#include <string>

// Sends the application's global XML actions as a script does, printing each with its answer:
// "downloadFile" of the sample logo into the package folder (then moved into its "Links" folder,
// beside PP1's document "4.indd" and a text file), "uploadPackage" (the archive the server keeps
// listed entry by entry), "fetchAndUploadDocument" of DOC1 (its version on the server before and
// after) and last "performance", one row per action with its count.
bool globalActionsDemo();
