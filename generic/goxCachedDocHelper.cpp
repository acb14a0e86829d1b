/*
 * Holds one process-wide pointer to the implementation that makes cached document helpers.
 * Creation reads it at each call, so an install takes effect for the next helper.
 */
#include "goxCachedDocHelper.h"

#include "goxDocumentHelper.h"

namespace {

// Returns a reference so that install can assign through it.
goxCachedDocHelper::Factory::Implementation*& currentCachedDocFactory()
{
    static goxCachedDocHelper::Factory::Implementation* implementation = nullptr;
    return implementation;
}

}  // namespace

void goxCachedDocHelper::ensureSaved(const std::wstring&) {}

goxCachedDocHelper::Factory::Implementation* goxCachedDocHelper::Factory::install(Implementation* implementation)
{
    // Read before the overwrite, so a caller can reinstall it later.
    Implementation* before = currentCachedDocFactory();
    currentCachedDocFactory() = implementation;
    return before;
}

goxCachedDocHelper::Factory::Implementation* goxCachedDocHelper::Factory::installed()
{
    return currentCachedDocFactory();
}

std::unique_ptr<goxCachedDocHelper> goxCachedDocHelper::Factory::createCachedDocHelper()
{
    Implementation* implementation = currentCachedDocFactory();
    return implementation ? implementation->createCachedDocHelper() : nullptr;
}
