/*
 * Forwards each placement setting to the host's creator and answers false when there is none.
 * create() has the creator make the frame and then moves both helpers of the new frame into the
 * inherited members, so that the text operations act on it.
 */
#include "goxPageItemTextNew.h"

#include "goxPageItemHelper.h"

goxPageItemTextNew::goxPageItemTextNew(goxPageItemTextNewHelper* creator) : fTextNewHelper(creator) {}

goxPageItemTextNew::~goxPageItemTextNew()
{
    fTextNewHelper.reset();
}

bool goxPageItemTextNew::setLocation(const goxLocation& topLeft, double right, double bottom)
{
    return fTextNewHelper && fTextNewHelper->setLocation(topLeft, right, bottom);
}

bool goxPageItemTextNew::setLocation(const goxPageItemText* other)
{
    return fTextNewHelper && fTextNewHelper->setLocation(other);
}

bool goxPageItemTextNew::setLayer(const std::wstring& layer, bool createLayer)
{
    return fTextNewHelper && fTextNewHelper->setLayer(layer, createLayer);
}

bool goxPageItemTextNew::setDocument(goxDocument& document)
{
    return fTextNewHelper && fTextNewHelper->setDocument(document);
}

bool goxPageItemTextNew::create()
{
    if (fCreated)
        return true;
    if (!fTextNewHelper || !fTextNewHelper->create())
        return false;
    fCreated = true;
    // The creator answers null for these until its own create() has succeeded.
    fHelper = fTextNewHelper->getPageItemHelper();
    fTextHelper = fTextNewHelper->getPageItemTextHelper();
    return true;
}
