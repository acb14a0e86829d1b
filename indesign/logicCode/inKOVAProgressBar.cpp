/*
 * Opens a cancellable host range bar from 0 to 100 and forwards position updates and cancel
 * queries to it.
 */
#include "inKOVAProgressBar.h"

#include "inKOVAStringUtils.h"

inKOVAProgressBar::inKOVAProgressBar(const std::wstring& title)
    : fBar(inKOVAStringUtils::toPMString(title), 0, 100, false, true, nullptr, 0)
{
}

void inKOVAProgressBar::showProgress(int position)
{
    fBar.SetPosition(position);
}

bool inKOVAProgressBar::wasCancelled()
{
    return fBar.WasCancelled(false);
}
