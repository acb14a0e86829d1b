/*
 * Parses a script's XML log request and passes it to the shared log, all within the constructor.
 */
#include "goxScriptLogMessage.h"

#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxXMLElement.h"

goxScriptLogMessage::goxScriptLogMessage(const std::wstring& text)
{
    goxXMLElement element;
    element.setString(text);
    // Any other element logs nothing and leaves fLostError at 0, just as a written message does.
    if (element.getElementName() != LOG_ELEMENT_NAME)
        return;
    std::wstring level, category, scriptInfo, message;
    element.getAttrValue(LOG_LEVEL, level);
    element.getAttrValue(LOG_CATEGORY, category);
    element.getAttrValue(LOG_SCRIPT_INFO, scriptInfo);
    element.getAttrValue(LOG_MESSAGE, message);
    // Testing for empty first keeps back() defined. "done" gains a line break, "done\n" stays, and
    // an empty message becomes a lone line break.
    if (message.empty() || message.back() > L' ')
        message += L'\n';

    const goxLog::LogLevel logLevel = goxLog::getLogLevel(goxKOVAStringUtils::toUTF8(level));
    const std::string logCategory = goxKOVAStringUtils::toUTF8(category);
    goxLog* log = goxLog::it();
    if (log->isOn(logLevel, logCategory))
        fLostError = log->log(logLevel, logCategory, scriptInfo.empty() ? std::string("SCRIPT") : goxKOVAStringUtils::toUTF8(scriptInfo),
                 goxKOVAStringUtils::toUTF8(message), true);
}
