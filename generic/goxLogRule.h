#pragma once
// One rule of the log: messages of a category up to a level go to a target.
#include <cstdint>
#include <string>

struct goxLogRule {
    std::string category;
    int32_t level = 0;  // a goxLog::LogLevel: the least serious level written
    std::string target; // the targetName of a goxLogFile

    // The rule's element in the options file (UTF-8).
    std::string toXML() const;
};
