#pragma once
// Reads the log options file into the log: targets, rules and dynamic settings.
#include <cstdint>
#include <string>
#include <vector>

class goxLog;
class goxXMLElement;

class goxLogConfigReader {
public:
    // Reads the file at the log's configPath; a file that cannot be opened changes nothing, one
    // larger than a settings file may be is passed over with a warning and the default options
    // used. Targets whose file lies outside the logs folder are passed over with a warning, unless
    // confineTargets is false (an old options file being moved, whose targets are set anew); when
    // that leaves no target, the default one takes their place.
    // A leading UTF-8 byte order mark is passed over. A file that does not read as log options
    // (see isLogOptions) is passed over as a large one is, and left as it is. Whenever the options
    // give no target, the default one stands in, with a warning; options naming none are still
    // saved (without it), those whose targets were passed over never.
    static void readConfig(goxLog& log, bool confineTargets = true);
    // Reads options from their text, as readConfig does from the file.
    static void readConfigText(goxLog& log, const std::string& content, bool confineTargets = true);
    // Whether the text (the file's bytes) reads as log options: UTF-8, an optional byte order
    // mark, an optional XML declaration and comments, then the root element "goxLogOptions" at the
    // start of its line, closed at the end, where only comments and white space may follow it. Anything else (UTF-16, a root indented,
    // one without its closing element, other text) would be taken as options naming nothing, and
    // saved over the user's.
    static bool isLogOptions(const std::string& content);
    // Why the text does not read as log options, in words ("they do not begin with the element
    // goxLogOptions"); empty when it does.
    static std::string whyNotOptions(const std::string& content);
    // The root element of the options as the reader reads it: the lines joined, what precedes and
    // follows the root passed over; empty when the text does not read as log options.
    static std::string optionsRoot(const std::string& content);
    // The lines of the text joined as the reader joins them: without their breaks, blank lines
    // and a leading byte order mark passed over.
    static std::string joinedText(const std::string& content);

    goxLogConfigReader(goxLog& log, bool confineTargets = true) : fLog(log), fConfine(confineTargets) {}
    // Applies one element and, recursively, its children.
    void startElement(const std::wstring& name, const goxXMLElement& element);
    // The attribute's value in UTF-8; empty when absent.
    std::string getAttribute(const std::wstring& key, const goxXMLElement& element) const;
    // A size: a decimal number optionally followed by K, M or G (either case); 0 when the text
    // does not begin with a number. Wraps around at 32 bits.
    uint32_t getAsBytes(const std::string& text) const;
    // What was passed over while reading (a target outside the logs folder), one line each.
    const std::vector<std::string>& getWarnings() const { return fWarnings; }

private:
    // Puts the default target in place of the options' for as long as they give none, and
    // logs the warnings saying why. With `saved` the options are still written (without that
    // target), else never.
    static void standIn(goxLog& log, std::vector<std::string> warnings, bool saved);
    // Passes the whole file over: the default options are used, without rules, and the file is
    // never written over; the warning says why.
    static void passOver(goxLog& log, const std::string& warning);
    // whyNotOptions of the joined text; when it reads as options, the root element runs from
    // `begin` (what precedes it is an XML declaration, comments and white space) to `end` (what
    // follows it is comments and white space).
    static std::string rootEnd(const std::string& text, size_t& begin, size_t& end);

    goxLog& fLog;
    bool fConfine;
    std::vector<std::string> fWarnings;
    std::vector<std::string> fPassedOver;  // the names of the targets passed over
};
