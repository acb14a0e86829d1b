#pragma once
// Reads the log options file into the log: targets, rules and dynamic settings.
#include <cstdint>
#include <string>

class goxLog;
class goxXMLElement;

class goxLogConfigReader {
public:
    // Reads the file at the log's configPath; a file that cannot be opened changes nothing.
    static void readConfig(goxLog& log);

    explicit goxLogConfigReader(goxLog& log) : fLog(log) {}
    // Applies one element and, recursively, its children.
    void startElement(const std::wstring& name, const goxXMLElement& element);
    // The attribute's value in UTF-8; empty when absent.
    std::string getAttribute(const std::wstring& key, const goxXMLElement& element) const;
    // A size: a decimal number optionally followed by K, M or G (either case); 0 when the text
    // does not begin with a number. Wraps around at 32 bits.
    uint32_t getAsBytes(const std::string& text) const;

private:
    goxLog& fLog;
};
