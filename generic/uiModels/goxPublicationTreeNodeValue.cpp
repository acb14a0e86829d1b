/*
 * Builds node values and loads a node's page plan and actual page from the server on first need.
 * getActualPage goes through getPagePlan, and both send their requests through fetch, whose empty
 * status marks a failure. The loaded flags are set only after a good reply, so a failed request is
 * repeated on the next call.
 */
#include "goxPublicationTreeNodeValue.h"

#include "goxKOVAStringSupport.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"

goxPublicationTreeNodeValue::goxPublicationTreeNodeValue(const goxKOVAObjectRef& ref, const std::wstring& name,
                                                         const std::wstring& userTypeID, Type type,
                                                         const goxObjectDetail& detail, int32_t numChildren)
    : type(type), objectRef(ref), name(name), userTypeID(userTypeID), numChildren(numChildren)
{
    // A planned page's own detail already carries its page plan.
    if (type == kPlannedPageNode && detail.userTypeID == goxKOVAStringSupport::PLANNED_PAGE_USERTYPE) {
        pagePlanDetail = detail;
        pagePlanLoaded = true;
    }
}

goxObjectDetail goxPublicationTreeNodeValue::fetch(const goxObjectDetailRequest& request)
{
    std::vector<goxObjectDetail> replies = goxUIDBFacade::it()->getObjectList({request});
    if (!replies.empty() && goxUIDBInterface::isOK(replies.front()))
        return replies.front();
    goxObjectDetail failed;
    // Cleared explicitly, because the callers recognise a failure by the empty status alone.
    failed.status.clear();
    return failed;
}

const goxObjectDetail& goxPublicationTreeNodeValue::getPagePlan() const
{
    // A node without an object, such as the root, gets its unfilled detail back and causes no
    // request.
    if (pagePlanLoaded || objectRef.empty())
        return pagePlanDetail;
    pagePlanDetail = goxObjectDetail();
    const goxObjectDetail reply = fetch(goxUIDBFacade::it()->createPublicationObjectDetailRequest(objectRef));
    if (!reply.status.empty()) {
        pagePlanDetail = reply;
        pagePlanLoaded = true;
    }
    return pagePlanDetail;
}

const goxObjectDetail& goxPublicationTreeNodeValue::getActualPage() const
{
    if (actualPageLoaded)
        return actualPageDetail;
    actualPageDetail = goxObjectDetail();
    // This may itself fetch the plan, so a first call can cost two requests. When the plan names
    // no page, the loaded flag stays false and the plan is looked at again next time.
    const goxKOVAObjectRef actualPage = getPagePlan().pagePlan.actualPage;
    if (actualPage.empty())
        return actualPageDetail;
    goxObjectDetailRequest request = goxUIDBFacade::it()->createPublicationObjectDetailRequest(actualPage);
    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = 3;
    selector->getAllAsset = true;
    const goxObjectDetail reply = fetch(request);
    if (!reply.status.empty()) {
        actualPageDetail = reply;
        actualPageLoaded = true;
    }
    return actualPageDetail;
}
