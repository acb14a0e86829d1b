/*
 * Turns plan states into request records whose text pointers lead into the adaptor's own UTF-8
 * copies, so an adaptor must outlive the use of its record.
 */
#include "PagePlanStateSoapDataAdaptor.h"

#include "goxKOVAStringUtils.h"

PagePlanStateSoapDataAdaptor::PagePlanStateSoapDataAdaptor(const goxPagePlanState& value)
    : SoapDataAdaptor(&value), planID(goxKOVAStringUtils::toUTF8(value.planID)),
      planPath(goxKOVAStringUtils::toUTF8(value.planPath))
{
}

void PagePlanStateSoapDataAdaptor::buildData()
{
    data = new obj__PagePlanState();
    data->pageNumber = value->pageNumber;
    data->planID = &planID;
    data->planPath = &planPath;
    data->state = nullptr;
}

PagePlanStateArrayHolder::PagePlanStateArrayHolder(const std::vector<goxPagePlanState>& states)
{
    // Reserving first means no push_back has to reallocate while a new adaptor is held by nothing
    // else.
    adaptors.reserve(states.size());
    for (const goxPagePlanState& state : states)
        adaptors.push_back(new PagePlanStateSoapDataAdaptor(state));
}
