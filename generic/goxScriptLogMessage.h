#pragma once
// A script's log request: the XML action "log" with the attributes level, category, scriptInfo
// and message. Building one logs the message, monitored, when its level is on, and tells whether
// its line was lost.
#include <string>

class goxScriptLogMessage {
public:
    static constexpr const wchar_t* LOG_ELEMENT_NAME = L"log";
    static constexpr const wchar_t* LOG_LEVEL = L"level";
    static constexpr const wchar_t* LOG_CATEGORY = L"category";
    static constexpr const wchar_t* LOG_SCRIPT_INFO = L"scriptInfo";
    static constexpr const wchar_t* LOG_MESSAGE = L"message";

    explicit goxScriptLogMessage(const std::wstring& text);

    static std::wstring getElementName() { return LOG_ELEMENT_NAME; }
    // 0 when the message was written or was not to be written; else the error number of the
    // failure that kept its line from the log file.
    int getLostError() const { return fLostError; }

private:
    int fLostError = 0;
};
