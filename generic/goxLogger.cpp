/*
 * Turns trace chunks of varying size into whole log lines. bufferLog sets the category and hands
 * the bytes to logs, which keeps an unfinished line between calls; a category change and flush end
 * it by feeding in a line break.
 */
#include "goxLogger.h"

#include "goxSecretMasker.h"

goxLogger soapLogger(goxLog::debug);

void goxLogger::maskSecrets(std::string& text)
{
    goxSecretMasker::maskText(text);
}

size_t goxLogger::bufferLog(const char* newCategory, const char* data, size_t length)
{
    if (!newCategory)
        return length;
    if (category != newCategory) {
        // The old category must still be set here, since logs files the pending line under it.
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
        // Masking waits for the complete line, so a value split over two calls is seen whole.
        if (category == "soap:sent" || category == "soap:recv")
            maskSecrets(buffer);
        log->log(level, category, "", buffer, true);
        buffer.clear();
    }
    return buffer.size();
}
