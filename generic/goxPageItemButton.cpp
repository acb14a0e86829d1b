/*
 * Keeps a button's action in line with its frame data, either by switching the detail view's state
 * or by setting a URL from a server attribute. For a URL button, addAttribTo registers the
 * attribute with a query holder, and serverValue later reads the value for addActions and for the
 * comparison. addDBQueryTo can first bind a button by reading an attribute out of its URL text,
 * after which isBound holds for the other methods.
 */
#include "goxPageItemButton.h"

#include "goxFrameUpdateDataManipulator.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"
#include "goxTabletModularPlaceHandler.h"
#include "goxTextRef.h"
#include "goxUpdateCounts.h"
#include "goxUpdateOptions.h"
#include "goxXMLElement.h"

bool goxPageItemButton::isBound() const
{
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    return data.frameType == goxKOVAPageItemDataHolder::URL_BUTTON && !data.attribID.getID().empty();
}

std::wstring goxPageItemButton::serverValue() const
{
    // Looks the value up by the same six keys that addAttribTo registers, so a change to one has
    // to be made in both.
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    const goxKOVAPlaceDataHolder place = getPlaceDataHolder();
    return goxTextRef::getAttributeValue(data.getContextID(), data.getWorkspaceID(), place.object, data.attribID,
                                         data.getMasterVersionObjectID(), place.planID)
        .getValueString(L", ");
}

void goxPageItemButton::addAttribTo(goxQueryHolder& query, const goxKOVAPageItemDataHolder& data) const
{
    const goxKOVAPlaceDataHolder place = getPlaceDataHolder();
    query.addAttrib(data.attribID, data.getContextID(), data.getWorkspaceID(), place.object,
                    data.getMasterVersionObjectID(), place.planID);
}

void goxPageItemButton::addActions()
{
    // The button helper is used unchecked below, so callers test it first.
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    switch (data.frameType) {
    case goxKOVAPageItemDataHolder::HIDE_DETAIL:
    case goxKOVAPageItemDataHolder::SHOW_DETAIL: {
        // Without a detail view the button keeps the state it had.
        goxPageItem* detailView = goxTabletModularPlaceHandler::getDetailView();
        if (!detailView)
            return;
        fButtonHelper->setShowState(data.frameType == goxKOVAPageItemDataHolder::SHOW_DETAIL
                                        ? goxPageItemMultiStateHelper::DetailState
                                        : goxPageItemMultiStateHelper::NormalState,
                                    detailView);
        return;
    }
    case goxKOVAPageItemDataHolder::URL_BUTTON:
        // The attribute is tested here because applyToTemplate calls this without asking isBound.
        // The count rises only when the helper answers true.
        if (!data.attribID.getID().empty() && fButtonHelper->setButtonURLText(serverValue()))
            goxUpdateCounts::it()->incrementCount(goxUpdateCounts::textType);
        return;
    default:
        return;
    }
}

bool goxPageItemButton::update(const goxUpdateOptions& options)
{
    if (isBound() && fButtonHelper && options.isAttrIncluded(getKOVAPageItemData().attribID))
        addActions();
    return true;
}

int goxPageItemButton::applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache,
                                       unsigned long* count, goxTemplateItem* item)
{
    if (!fButtonHelper)
        return 0;
    // The group's result is dropped: with a button helper the answer is 1 whatever the group gave.
    goxPageItemGroup::applyToTemplate(placeData, flag, cache, count, item);
    addActions();
    return 1;
}

void goxPageItemButton::getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool)
{
    // The same condition as in update, so only a value that update will use is asked for.
    if (isBound() && fButtonHelper && options.isAttrIncluded(getKOVAPageItemData().attribID))
        addAttribTo(query, getKOVAPageItemData());
}

void goxPageItemButton::addDBQueryTo(goxQueryHolder& query)
{
    // A copy, since an attribute read from the URL is stored only when it has an ID.
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    if (data.frameType != goxKOVAPageItemDataHolder::URL_BUTTON || !fButtonHelper)
        return;
    if (data.attribID.getID().empty()) {
        const std::wstring url = fButtonHelper->getButtonURLText();
        if (!url.empty()) {
            goxXMLElement element;
            element.setString(url);
            goxAttribID attribute(element);
            if (!attribute.getID().empty()) {
                data.attribID = attribute;
                setKOVAPageItemData(data);
            }
        }
    }
    // Tests the local copy, so a button bound just above is queried in the same call.
    if (!data.attribID.getID().empty())
        addAttribTo(query, data);
}

goxFrameUpdateData goxPageItemButton::getUpdateData(goxQueryHolder& query, bool inSection)
{
    goxFrameUpdateDataManipulator collector(goxPageItemGroup::getUpdateData(query, inSection));
    if (isBound() && fButtonHelper) {
        const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
        addAttribTo(query, data);
        collector.add(data.getContextID(), data.getWorkspaceID(), getPlaceDataHolder().object, data.attribID, 0, 0,
                      fButtonHelper->getButtonURLText(), std::wstring(), std::wstring(), std::wstring());
        const std::wstring master = data.getMasterVersionObjectID();
        if (!master.empty()) {
            // One frame carries one version: an empty one takes the button's, but if the group
            // gave v1 and the button has v2, v1 stays and the clash is reported.
            if (collector.frameData.version.empty())
                collector.frameData.version = master;
            else if (collector.frameData.version != master)
                goxReportError::method(GOX_SITE, "frame has > 1 version.");
        }
    }
    return collector.frameData;
}

bool goxPageItemButton::compareFrameUpdateDataWithDB(const goxFrameUpdateData&, goxFrameUpdateData::UpdateData& update,
                                                     const goxFrameUpdateData::ObjectData&, bool) const
{
    // An unbound button leaves dbValue as the caller passed it, and the comparison runs on that.
    if (isBound())
        update.dbValue = serverValue();
    return update.dbValue == update.dataValue;
}
