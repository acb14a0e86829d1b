#include "goxLogConfigReader.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <fstream>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxXMLElement.h"

namespace {

// A number as stream extraction reads it: white space skipped, an optional sign, digits as far
// as they go; `end` is the index after the digits (npos when there were none).
int64_t leadingNumber(const std::string& text, size_t& end)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digits = i;
    int64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (value < (int64_t(1) << 40))
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    end = i == digits ? std::string::npos : i;
    return end == std::string::npos ? 0 : (negative ? -value : value);
}

int32_t readInt(const std::string& text)
{
    size_t end;
    return static_cast<int32_t>(leadingNumber(text, end));
}

bool isBlank(const std::string& line)
{
    for (unsigned char c : line)
        if (!std::isspace(c))
            return false;
    return true;
}

} // namespace

void goxLogConfigReader::readConfig(goxLog& log, bool confineTargets)
{
    // A link in place of the options file may point anywhere: it is not read. Nor is a file too
    // large to be options: the default options stand in for it, and it is left as it is.
    std::string content;
    const int error = goxKOVAAssetUtils::readRegularFile(log.configPath, content, goxKOVAAssetUtils::kMaxSettingsFileSize);
    if (error == EFBIG) {
        passOver(log, "The log options file " + log.configPath + " is larger than " +
                          std::to_string(goxKOVAAssetUtils::kMaxSettingsFileSize >> 20) +
                          " MB: it is passed over and the default options are used");
        return;
    }
    if (error != 0) {
        // A file that cannot be read keeps the options in memory; with none, the log would write
        // nowhere.
        if (log.targets.empty())
            standIn(log, {"The log options file " + log.configPath + " cannot be read (" + std::strerror(error) + ")"}, false);
        return;
    }
    readConfigText(log, content, confineTargets);
}

std::string goxLogConfigReader::joinedText(const std::string& content)
{
    // An editor may have saved the file with a UTF-8 byte order mark before the text.
    const size_t bom = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::istringstream in(content.substr(bom));
    std::string text, line;
    while (std::getline(in, line)) {
        // Blank lines (a hand edit often leaves one) are passed over; the rules after them
        // count as much as those before.
        if (isBlank(line))
            continue;
        text += line;
    }
    return text;
}

bool goxLogConfigReader::isLogOptions(const std::string& content)
{
    return whyNotOptions(content).empty();
}

std::string goxLogConfigReader::whyNotOptions(const std::string& content)
{
    const std::string text = joinedText(content);
    size_t begin, end;
    return rootEnd(text, begin, end);
}

std::string goxLogConfigReader::optionsRoot(const std::string& content)
{
    const std::string text = joinedText(content);
    size_t begin, end;
    if (!rootEnd(text, begin, end).empty())
        return {};
    return text.substr(begin, end - begin);
}

std::string goxLogConfigReader::rootEnd(const std::string& text, size_t& begin, size_t& end)
{
    static const std::string root = "<goxLogOptions";
    static const std::string open = "<!--", close = "-->";
    // An XML declaration (as an XML editor writes one) and comments before the root, with white
    // space after each, are passed over, as those after it are. The file itself still begins
    // with one of them or the root: text indented before it is not options.
    begin = 0;
    for (;;) {
        size_t after = std::string::npos;
        if (text.compare(begin, 5, "<?xml") == 0 && begin + 5 < text.size() &&
            (text[begin + 5] == '?' || std::isspace(static_cast<unsigned char>(text[begin + 5])))) {
            after = text.find("?>", begin + 5);
            if (after != std::string::npos)
                after += 2;
        } else if (text.compare(begin, open.size(), open) == 0) {
            after = text.find(close, begin + open.size());
            if (after != std::string::npos)
                after += close.size();
        }
        if (after == std::string::npos)
            break;
        begin = after;
        while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin])))
            ++begin;
    }
    end = text.size();
    if (text.compare(begin, root.size(), root) != 0 ||
        (text.size() > begin + root.size() && text[begin + root.size()] != '>' && text[begin + root.size()] != '/' &&
         !std::isspace(static_cast<unsigned char>(text[begin + root.size()]))))
        return "they do not begin with the element goxLogOptions";
    // Comments and white space after the root (a hand edit's note) are passed over, from the end.
    for (;;) {
        while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
            --end;
        if (end < close.size() || text.compare(end - close.size(), close.size(), close) != 0)
            break;
        const size_t start = text.rfind(open, end - close.size());
        if (start == std::string::npos || start + open.size() > end - close.size())
            break;
        end = start;
    }
    static const std::string endTag = "</goxLogOptions>";
    if (end >= endTag.size() && text.compare(end - endTag.size(), endTag.size(), endTag) == 0)
        return {};
    // A root without content: one tag closing itself.
    if (end >= begin + 2 && text.compare(end - 2, 2, "/>") == 0 && text.find('<', begin + 1) >= end)
        return {};
    return "they do not end with its closing element (only comments and white space may follow it)";
}

void goxLogConfigReader::passOver(goxLog& log, const std::string& warning)
{
    log.categoryCache.clear();
    log.rules.clear();
    log.targets.assign(1, goxLog::defaultTarget());
    log.optionsStandIn = true;
    log.targetStandsIn = false;
    goxLogMessage::warning(GOX_SITE, "%s\n", warning.c_str());
}

void goxLogConfigReader::readConfigText(goxLog& log, const std::string& content, bool confineTargets)
{
    const std::string text = joinedText(content);
    size_t begin, end;
    if (!rootEnd(text, begin, end).empty()) {
        passOver(log, "The log options file " + log.configPath +
                          " cannot be read as log options: it is left as it is and the default options are used");
        return;
    }
    log.optionsStandIn = false;
    log.targetStandsIn = false;
    goxXMLElement root;
    root.parseHierarchy(goxKOVAStringUtils::fromUTF8(text.substr(begin, end - begin)));
    goxLogConfigReader reader(log, confineTargets);
    reader.startElement(root.getElementName(), root);
    // With every target it names passed over, or none named at all, the log would write nowhere,
    // the warnings saying why included: the default target takes their place, and the lines of
    // every rule whose target is not there, for as long as the file stays so. A file whose targets
    // were passed over is left as the user wrote it; options naming no target at all are still
    // saved (their rules and settings), without the default target.
    if (log.targets.empty()) {
        const bool noneNamed = reader.fPassedOver.empty();
        if (noneNamed)
            reader.fWarnings.push_back("The log options file " + log.configPath + " names no log target");
        standIn(log, reader.fWarnings, noneNamed);
        return;
    }
    // Logged only now that the targets are complete: the warnings may go to one of them.
    for (const std::string& warning : reader.getWarnings())
        goxLogMessage::warning(GOX_SITE, "%s\n", warning.c_str());
}

void goxLogConfigReader::standIn(goxLog& log, std::vector<std::string> warnings, bool saved)
{
    const goxLogFile fallback = goxLog::defaultTarget();
    log.targets.assign(1, fallback);
    log.categoryCache.clear();
    log.optionsStandIn = !saved;
    log.targetStandsIn = saved;
    warnings.push_back("The log writes into " + fallback.file + " until the options name a target it can use");
    for (const std::string& warning : warnings)
        goxLogMessage::warning(GOX_SITE, "%s\n", warning.c_str());
}

void goxLogConfigReader::startElement(const std::wstring& name, const goxXMLElement& element)
{
    if (name == L"goxLogOptions") {
        fLog.categoryCache.clear();
        fLog.rules.clear();
        fLog.targets.clear();
    } else if (name == L"goxLogFile") {
        goxLogFile target;
        target.targetName = getAttribute(L"targetName", element);
        if (!element.hasAttrKey(L"targetName"))
            target.targetName = getAttribute(L"name", element);
        target.file = getAttribute(L"file", element);
        // A stored or hand-edited options file aims no more outside the logs folder than the
        // options an action sends: such a target is passed over.
        if (fConfine && !target.file.empty()) {
            const std::string logs = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder));
            std::string resolved, why;
            if (goxLogFile::confine(target.file, logs, resolved, why) != 0) {
                fWarnings.push_back("The log target " + target.targetName + " is not used: its file " + target.file + " " + why);
                fPassedOver.push_back(target.targetName);
                for (const goxXMLElement& child : element.getChildren())
                    startElement(child.getElementName(), child);
                return;
            }
            target.file = resolved;
        }
        target.maxSize = getAsBytes(getAttribute(L"maxsize", element));
        target.history = readInt(getAttribute(L"history", element));
        if (target.history > goxLogFile::kMaxHistory) {
            fWarnings.push_back("The log target " + target.targetName + " keeps at most " + std::to_string(goxLogFile::kMaxHistory) +
                                " history files, not " + std::to_string(target.history));
            target.history = goxLogFile::kMaxHistory;
        }
        target.skipHeader = readInt(getAttribute(L"skipHeader", element)) == 1;
        target.cycle = readInt(getAttribute(L"cycle", element)) == 1;
        fLog.targets.push_back(target);
        fLog.categoryCache.clear();
    } else if (name == L"goxLogRule") {
        goxLogRule rule;
        rule.category = getAttribute(L"category", element);
        rule.level = goxLog::getLogLevel(getAttribute(L"level", element));
        rule.target = getAttribute(L"target", element);
        fLog.rules.push_back(rule);
    } else if (name == L"goxDynamicConfig") {
        fLog.dynamicSettings[getAttribute(L"name", element)] = getAttribute(L"value", element);
    }
    for (const goxXMLElement& child : element.getChildren())
        startElement(child.getElementName(), child);
}

std::string goxLogConfigReader::getAttribute(const std::wstring& key, const goxXMLElement& element) const
{
    return goxKOVAStringUtils::toUTF8(element.getAttrValue(key));
}

uint32_t goxLogConfigReader::getAsBytes(const std::string& text) const
{
    size_t end;
    uint64_t value = static_cast<uint64_t>(leadingNumber(text, end));
    if (end != std::string::npos && end < text.size()) {
        switch (text[end]) {
        case 'k': case 'K': value *= 1024u; break;
        case 'm': case 'M': value *= 1048576u; break;
        case 'g': case 'G': value *= 1073741824u; break;
        default: break;
        }
    }
    return static_cast<uint32_t>(value);
}
