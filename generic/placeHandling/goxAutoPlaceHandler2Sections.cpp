// The data of the section being mounted, as the server gives it: its name and the objects to
// mount (for an object placed at a location, the object's children).
#include "goxAutoPlaceHandler2.h"
#include "goxDBInterface.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"

goxAutoPlaceHandler2::SectionData::SectionData(const goxVersionDetail& version, const goxKOVAObjectRef& object,
                                               Params::Mount::Mode mode)
    : fEmpty(false)
{
    goxObjectDetailRequest request(version, object);
    if (mode == Params::Mount::kPlace)
        request.setGetChildren();
    const goxObjectDetail reply = goxObjectRetrievalInterface::it()->getObjectDetail(request, false);
    if (!goxDBInterface::it()->isOK(reply)) {
        goxReportError::method(GOX_SITE, "Section info status %ls\n", reply.status.c_str());
        return;
    }
    fSectionName = reply.name;
    if (mode == Params::Mount::kPlace) {
        for (const goxObjectDetail& child : reply.getChildren())
            fObjects.push_back(child.object);
        return;
    }
    fSection = object;
    fObjects = reply.autoPageObjects;
    if (fObjects.empty())
        goxTraceFlow::method(GOX_SITE, "goxAutopage", "No autopage items in section %ls\n", object.getObjectID().c_str());
}
