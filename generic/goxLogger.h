#pragma once
// Assembles the bytes the SOAP runtime traces (every request sent and every reply received)
// into lines, hides secrets in them, and logs each line under its category ("soap:sent",
// "soap:recv").
#include <cstddef>
#include <string>

#include "goxLog.h"

class goxLogger {
public:
    explicit goxLogger(goxLog::LogLevel level) : level(level) {}

    // Feeds trace data under a category; a change of category first finishes the pending line
    // under the old one. Gives the length.
    size_t bufferLog(const char* category, const char* data, size_t length);
    // Appends bytes up to the length or the first NUL; each carriage return or line feed ends a
    // non-empty line, which is logged. Gives the length of the incomplete line kept.
    size_t logs(const char* data, size_t length);
    // Logs the pending incomplete line, if any: called when an exchange ends, so that the last
    // line of a reply (which has no line break) is not held back until the next exchange.
    void flush();

    // Hides every secret in a text (a line, or a block of several lines) by the rule of
    // goxSecretMasker: the values of password elements and attributes, the password argument
    // of connectToDatabase(, and the values of Authorization: and Proxy-Authorization: header
    // lines. Each hidden character becomes "#", so lengths stay; a password whose end marker is
    // not in the text is hidden up to the text's end.
    static void maskSecrets(std::string& text);

    goxLog::LogLevel level;
    std::string category;

private:
    std::string buffer;
};

// The logger of the SOAP runtime's trace.
extern goxLogger soapLogger;
