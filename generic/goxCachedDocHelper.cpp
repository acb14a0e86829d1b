#include "goxCachedDocHelper.h"

#include "goxDocumentHelper.h"

namespace {

goxCachedDocHelper::Factory::Implementation*& current()
{
    static goxCachedDocHelper::Factory::Implementation* implementation = nullptr;
    return implementation;
}

}  // namespace

void goxCachedDocHelper::ensureSaved(const std::wstring&) {}

goxCachedDocHelper::Factory::Implementation* goxCachedDocHelper::Factory::install(Implementation* implementation)
{
    Implementation* before = current();
    current() = implementation;
    return before;
}

goxCachedDocHelper::Factory::Implementation* goxCachedDocHelper::Factory::installed()
{
    return current();
}

std::unique_ptr<goxCachedDocHelper> goxCachedDocHelper::Factory::createCachedDocHelper()
{
    Implementation* implementation = current();
    return implementation ? implementation->createCachedDocHelper() : nullptr;
}
