#pragma once
// The REST export of the sample server: POST /restapi/backgroundprocesses/Exporter starts a
// background process (201 and its Location), GET of its status location answers "<Process>" with
// its progress until it finishes after a set number of polls, and GET of its
// attachment/OUTPUTFILE answers the exported text (UTF-8). Knobs set through /_control/export
// make the server misbehave for tests.
#include <map>
#include <mutex>
#include <string>

#include <httplib.h>

class ExportProcesses {
public:
    // "polls=N" (the poll that finishes; 3 by default), "mode=" normal, nolocation (201 without
    // a Location), reject (403 to the start), noprocess (polls answer text without "<Process"),
    // never (never finishes). Answers "OK\n", or an error text.
    std::string configure(const httplib::Request& req);
    void reset();

    // Answers the export requests; false when the path is none of them.
    bool answer(const httplib::Request& req, httplib::Response& res, const std::string& path);

private:
    struct Process {
        std::string assetID, context, workspace;
        int polls = 0;
    };
    std::mutex mutex;
    int finishAfter = 3;
    std::string mode = "normal";
    int nextID = 1;
    std::map<std::string, Process> processes;
};
