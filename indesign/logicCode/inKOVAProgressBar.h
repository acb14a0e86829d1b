#pragma once
// The host layer's progress bar: one host range bar (0 to 100, cancellable) under a title, shown
// from construction until the object is deleted.
#include <string>

#include "goxKOVAProgressBar.h"
#include "host/ProgressBar.h"

class inKOVAProgressBar final : public goxKOVAProgressBar {
public:
    explicit inKOVAProgressBar(const std::wstring& title);
    inKOVAProgressBar(const inKOVAProgressBar&) = delete;
    inKOVAProgressBar& operator=(const inKOVAProgressBar&) = delete;

    // Passes the position on unchanged; callers give percent.
    void showProgress(int position) override;
    bool wasCancelled() override;

private:
    host::RangeProgressBar fBar;
};
