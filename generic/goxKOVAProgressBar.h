#pragma once
// A cancellable progress bar with the range 0 to 100, shown from its creation until it is
// deleted. Made by goxPageFactory::createProgressBar; the host layer implements it.
class goxKOVAProgressBar {
public:
    virtual ~goxKOVAProgressBar() = default;
    // Moves the bar to a position between 0 and 100.
    virtual void showProgress(int position) = 0;
    // True once the user has cancelled the bar.
    virtual bool wasCancelled() = 0;
};
