#include "goxPageFactory.h"

namespace {

goxPageFactory::Implementation*& current()
{
    static goxPageFactory::Implementation* implementation = nullptr;
    return implementation;
}

}  // namespace

goxPageFactory::Implementation* goxPageFactory::install(Implementation* implementation)
{
    Implementation* before = current();
    current() = implementation;
    return before;
}

goxPageFactory::Implementation* goxPageFactory::installed()
{
    return current();
}

std::unique_ptr<goxKOVAProgressBar> goxPageFactory::createProgressBar(const std::wstring& title)
{
    return current() ? current()->createProgressBar(title) : nullptr;
}
