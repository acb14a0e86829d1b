#pragma once
// Makes the host objects that generic code needs but cannot create itself. Every operation
// forwards to the one installed implementation (the host layer installs it when the plug-in
// starts) and answers empty while none is installed.
#include <memory>
#include <string>

#include "goxKOVAProgressBar.h"

class goxPageFactory {
public:
    class Implementation {
    public:
        virtual ~Implementation() = default;
        virtual std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title) = 0;
    };

    // Installs the implementation (borrowed: it must outlive its installation); null uninstalls.
    // Returns the one installed before.
    static Implementation* install(Implementation* implementation);
    static Implementation* installed();

    // A cancellable bar (range 0 to 100) titled `title`, shown until the caller deletes it; null
    // when no implementation is installed.
    static std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title);
};
