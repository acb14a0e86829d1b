/*
 * Simulates background exports with a table of processes that advance only when a client polls
 * them. A POST adds an entry under a new ID, each status GET raises that entry's poll count, and
 * the count against finishAfter decides between progress and finished. configure(), reset() and
 * answer() share this state and each holds the mutex for its whole run, so requests on several
 * threads see it whole.
 */
#include "ExportProcesses.h"

#include <cstdlib>

namespace {

// Both builds the Location header and recognises later requests, so the two stay in step.
const std::string INSTANCE = "/restapi/bgpinstance/";

}  // namespace

std::string ExportProcesses::configure(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex);
    if (req.has_param("polls")) {
        int polls = std::atoi(req.get_param_value("polls").c_str());
        // atoi gives 0 for text that is no number, so this refuses it too. It also keeps
        // finishAfter at 1 or more, and answer() divides by it.
        if (polls < 1)
            return "Bad polls\n";
        finishAfter = polls;
    }
    if (req.has_param("mode")) {
        std::string m = req.get_param_value("mode");
        if (m != "normal" && m != "nolocation" && m != "reject" && m != "noprocess" && m != "never")
            return "Unknown mode\n";
        mode = m;
    }
    return "OK\n";
}

// IDs start again at 1, so the old processes must go as well, or their IDs would clash with new
// ones.
void ExportProcesses::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    finishAfter = 3;
    mode = "normal";
    nextID = 1;
    processes.clear();
}

bool ExportProcesses::answer(const httplib::Request& req, httplib::Response& res, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    if (req.method == "POST" && path == "/restapi/backgroundprocesses/Exporter") {
        if (mode == "reject") {
            res.status = 403;
            res.set_content("Export refused\n", "text/plain");
            return true;
        }
        // The body is form-urlencoded: the library decodes its fields.
        std::string id = std::to_string(nextID++);
        processes[id] = {req.get_param_value("assetID"), req.get_param_value("context"),
                         req.get_param_value("workspace"), 0};
        res.status = 201;
        if (mode != "nolocation")
            res.set_header("Location", INSTANCE + id + "/status");
        res.set_content("Export " + id + " started\n", "text/plain");
        return true;
    }
    // False leaves the request to the caller; from here on every path answers it.
    if (req.method != "GET" || path.rfind(INSTANCE, 0) != 0)
        return false;
    // "/restapi/bgpinstance/7/attachment/OUTPUTFILE" splits into id "7" and what
    // "attachment/OUTPUTFILE". Without a slash after the ID, what is empty and the request ends in
    // the last 404.
    std::string rest = path.substr(INSTANCE.size());
    std::string id = rest.substr(0, rest.find('/'));
    std::string what = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
    auto process = processes.find(id);
    if (process == processes.end()) {
        res.status = 404;
        res.set_content("No such process: " + id + "\n", "text/plain");
        return true;
    }
    Process& p = process->second;
    // Polls must repeat the context and workspace of the start; a mismatch returns before the poll
    // is counted.
    if (req.get_param_value("context") != p.context || req.get_param_value("workspace") != p.workspace) {
        res.status = 400;
        res.set_content("Wrong context or workspace for process " + id + "\n", "text/plain");
        return true;
    }
    if (what == "status") {
        // Polls count in every mode, so a process polled under "never" may finish on its first
        // poll after a switch to "normal".
        ++p.polls;
        if (mode == "noprocess") {
            res.set_content("<html><body>Maintenance</body></html>", "text/html");
        } else if (mode != "never" && p.polls >= finishAfter) {
            res.set_content("<?xml version=\"1.0\"?>\n<Process ID=\"" + id + "\" Finished=\"true\"/>", "text/xml");
        } else {
            // With finishAfter 3 the first two polls report 33 and 66, and the third takes the
            // finished branch, so 100 is never reported.
            int progress = mode == "never" ? 50 : p.polls * 100 / finishAfter;
            res.set_content("<?xml version=\"1.0\"?>\n<Process ID=\"" + id + "\" Progress=\"" +
                                std::to_string(progress) + "\"/>",
                            "text/xml");
        }
        return true;
    }
    // The output is served whatever the poll count, even before the process has finished.
    if (what == "attachment/OUTPUTFILE") {
        res.set_content("Export of " + p.assetID + " in " + p.context + "/" + p.workspace + "\nGröße ✓\n",
                        "text/plain; charset=utf-8");
        return true;
    }
    res.status = 404;
    res.set_content("No such resource of process " + id + ": " + what + "\n", "text/plain");
    return true;
}
