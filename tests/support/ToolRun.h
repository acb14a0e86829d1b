#pragma once
// Test support: runs one of the project's command-line tools as a person would and keeps its
// exit code, standard output and standard error apart. The bodies are in ToolRun.cpp, in the
// test support library.
#include <map>
#include <string>
#include <vector>

namespace kovatest {

struct ToolOutcome {
    int status = -1;  // the exit code; -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// Runs the program (args[0]) with the arguments, no shell, in the folder `cwd` (empty: the
// test's), with the environment variables of `env` set on top of the test's.
ToolOutcome runTool(const std::vector<std::string>& args, const std::string& cwd = "",
                    const std::map<std::string, std::string>& env = {});

}  // namespace kovatest
