#include "goxLogger.h"

#include <cctype>

goxLogger soapLogger(goxLog::debug);

namespace {

bool startsWithNoCase(const std::string& text, size_t at, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i) {
        if (at + i >= text.size())
            return false;
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    }
    return true;
}

// The values of HTTP authentication headers, on any line of the text.
void maskAuthorizationHeaders(std::string& text)
{
    static const char* const headers[] = {"authorization:", "proxy-authorization:"};
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        for (const char* header : headers) {
            if (!startsWithNoCase(text, lineStart, header))
                continue;
            size_t i = lineStart + std::char_traits<char>::length(header);
            while (i < lineEnd && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            for (; i < lineEnd; ++i)
                text[i] = '#';
            break;
        }
        lineStart = lineEnd + 1;
    }
}

// The third quoted argument of a connectToDatabase( call.
void maskConnectToDatabase(std::string& text)
{
    size_t at = text.find("connectToDatabase(");
    while (at != std::string::npos) {
        int quotes = 0;
        size_t i = at;
        for (; i < text.size(); ++i) {
            if (text[i] == '"') {
                if (++quotes == 6)
                    break;
                continue;
            }
            if (quotes == 5)
                text[i] = '#';
        }
        at = text.find("connectToDatabase(", i < text.size() ? i + 1 : text.size());
    }
}

} // namespace

bool maskRange(std::string& line, const std::string& start, const std::string& end, bool toEndWhenOpen)
{
    bool found = false;
    size_t from = 0;
    for (;;) {
        const size_t s = line.find(start, from);
        if (s == std::string::npos)
            return found;
        found = true;
        const size_t valueStart = s + start.size();
        if (toEndWhenOpen && line.compare(valueStart, end.size(), end) == 0) {
            // An empty value: nothing to hide, and nothing after it is taken for a value.
            from = valueStart + end.size();
            continue;
        }
        size_t e = line.find(end, valueStart + 1);
        if (e == std::string::npos) {
            if (!toEndWhenOpen)
                return found;
            e = line.size();
        }
        for (size_t i = valueStart; i < e; ++i)
            line[i] = '#';
        from = e + end.size();
    }
}

void goxLogger::maskSecrets(std::string& text, bool maskOpenRanges)
{
    maskRange(text, "<password>", "</password>", maskOpenRanges);
    maskRange(text, "password=\"", "\"", maskOpenRanges);
    maskRange(text, "pass=\\\"", "\\\"", maskOpenRanges);
    maskConnectToDatabase(text);
    maskAuthorizationHeaders(text);
}

size_t goxLogger::bufferLog(const char* newCategory, const char* data, size_t length)
{
    if (!newCategory)
        return length;
    if (category != newCategory) {
        if (!category.empty())
            logs("\n", 1);
        category = newCategory;
    }
    logs(data, length);
    return length;
}

void goxLogger::flush()
{
    if (!buffer.empty())
        logs("\n", 1);
}

size_t goxLogger::logs(const char* data, size_t length)
{
    goxLog* log = goxLog::it();
    if (!data || !log->isOn(level, category))
        return buffer.size();
    for (size_t i = 0; i < length && data[i] != '\0'; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            buffer += c;
            continue;
        }
        if (buffer.empty())
            continue;
        if (category == "soap:sent" || category == "soap:recv")
            maskSecrets(buffer);
        log->log(level, category, "", buffer, true);
        buffer.clear();
    }
    return buffer.size();
}
