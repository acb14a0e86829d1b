#pragma once
// A script's log request: the XML action "log" with the attributes level, category, scriptInfo
// and message. Building one logs the message, monitored, when its level is on.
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
};
