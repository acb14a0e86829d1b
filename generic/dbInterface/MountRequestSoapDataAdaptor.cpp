/*
 * Copies mount requests and table mount requests into newly allocated service records, converting
 * wide texts to UTF-8 on the way. Both buildData methods read the request through the pointer
 * given to the base class, so it has to be alive when they run.
 */
#include "MountRequestSoapDataAdaptor.h"

#include "goxKOVAStringUtils.h"

// These two texts are converted up front into members because the record takes their addresses; a
// temporary would be gone before the record is used.
MountRequestSoapDataAdaptor::MountRequestSoapDataAdaptor(const goxMount::Request& value)
    : SoapDataAdaptor(&value), processInternalID(goxKOVAStringUtils::toUTF8(value.processInternalID)),
      previousRequestErrorMessages(goxKOVAStringUtils::toUTF8(value.previousRequestErrorMessages))
{
}

void MountRequestSoapDataAdaptor::buildData()
{
    data = new obj__MountRequest();
    data->versionID = goxKOVAStringUtils::toUTF8(value->version.versionID);
    data->objectID = goxKOVAStringUtils::toUTF8(value->object.getObjectID());
    data->objectTypeID = goxKOVAStringUtils::toUTF8(value->object.getObjectTypeID());
    data->pageNumber = value->pageNumber;
    data->nthOnPage = value->nthOnPage;
    data->column = value->column;
    data->nthInColumn = value->nthInColumn;
    // The section travels as its object ID alone, without a type ID.
    data->sectionID = goxKOVAStringUtils::toUTF8(value->section.getObjectID());
    data->nthInSection = value->nthInSection;
    data->processInternalID = &processInternalID;
    data->previousRequestErrorMessages = &previousRequestErrorMessages;
}

void TableMountRequestSoapDataAdaptor::buildData()
{
    data = new obj__TableMounted();
    data->colWidths = value->colWidths;
    data->rowHeights = value->rowHeights;
    data->state = goxKOVAStringUtils::toUTF8(value->state);
    data->frameWidth = value->frameWidth;
    data->frameHeight = value->frameHeight;
    data->pageColumnHeight = value->pageColumnHeight;
    data->mountedOnLeftPage = value->mountedOnLeftPage;
    data->nextMountIsLeftPage = value->nextMountIsLeftPage;
}
