#pragma once
// A named stretch of work: creating a scope reports that it is entered, destroying it that it is
// left, and in between messages can be reported through it. A named scope is also timed as a
// performance item of the "function state" category, so nested scopes and their messages show
// up in the performance records. Scopes live on the stack of the function they mark.
#include <memory>
#include <string>

#include "goxPerformance.h"

class goxDiagnosticInfo {
public:
    enum State { ENTER = 0, EXIT = 1 };

    // An unnamed scope: reports no entry or exit and times nothing.
    goxDiagnosticInfo();
    explicit goxDiagnosticInfo(const std::wstring& name);
    goxDiagnosticInfo(const goxDiagnosticInfo&) = delete;
    goxDiagnosticInfo& operator=(const goxDiagnosticInfo&) = delete;
    virtual ~goxDiagnosticInfo();

    // Formats a wide message (at most 4095 wide characters are kept), adds it to the scope's
    // performance record when the scope is named, and reports it.
    void message(const wchar_t* format, ...);

    const std::wstring& getName() const { return name; }

    static constexpr size_t kBufferSize = 4096;

private:
    std::wstring name;
    std::unique_ptr<goxPerformance::Item> item;
};
