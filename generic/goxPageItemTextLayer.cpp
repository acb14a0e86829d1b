// The text frame on the layer-version roads: the queries of a layer action, the layer action and
// the change of links (the tags take the layer's version and refetch their values), erasing
// version information, relinking publication sections, the layer versions the tags show, and
// the attribute transformations the server no longer accepts.
#include <type_traits>

#include "goxAttributeGroupInterface.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxRef.h"
#include "goxVersionedRef.h"

// File-local helpers, in a namespace of this file's own so that batched compilation keeps them apart.
namespace textLayerLocal {

// The frame's asset items.
goxPageItemFilter assetChildren()
{
    return goxPageItemFilter(false, true, false, false, false, false, true, false, false, false);
}

// The frame's asset items and tables.
goxPageItemFilter assetAndTableChildren()
{
    // The fourth flag is the one difference from assetChildren; it lets the tables in.
    return goxPageItemFilter(false, true, false, true, false, false, true, false, false, false);
}

// Turns the rule into a bit for fActionState. A rule other than these two gives 0, so OR-ing the
// result in leaves the state as it was.
uint32_t ruleBits(goxPageItem::DataUpdateRule rule)
{
    if (rule == goxPageItem::KeepMatchingValue)
        return goxPageItemText::kActionKeepMatchingValue;
    if (rule == goxPageItem::DontUpdateValue)
        return goxPageItemText::kActionDontUpdateValue;
    return 0;
}

// Runs the visitor on the reference of each tag of the story, with the iterator standing on it.
// A visitor that answers a bool stops the walk by answering false.
template <class Visit>
void forEachTag(const goxPageItemText& item, goxKOVATextIteratorPtr& iterator, Visit&& visit)
{
    // Callers hand over the factory's result unchecked, so a null iterator ends the walk here
    // before the first visit.
    if (!iterator)
        return;
    while (iterator->next() != goxKOVATextIterator::kNone) {
        bool skipContent = false;
        std::unique_ptr<goxRef> reference = item.getRefHandler(iterator, skipContent, nullptr);
        if (!reference)
            continue;
        // Chosen at compile time from the visitor's return type, since a void result could not
        // stand in a condition. Only exactly bool can stop the walk; an int result, for instance,
        // would land in the else branch and be ignored.
        if constexpr (std::is_same_v<std::invoke_result_t<Visit&, goxRef&>, bool>) {
            if (!visit(*reference))
                return;
        } else {
            visit(*reference);
        }
    }
}

}  // namespace textLayerLocal

void goxPageItemText::getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details,
                                          bool forTemplateSection)
{
    // Set before the walk and not reset afterwards, so the item keeps the value of the latest
    // call.
    fForTemplateSection = forTemplateSection;
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    textLayerLocal::forEachTag(*this, iterator, [&](goxRef& reference) {
        // The keys must be set before addDBQueryTo, so that the query asks for the values of the
        // layer's version. They change the reference object; neither updateTagging nor replaceText
        // is called here to carry them into the story.
        reference.setVersionObjectID(details.versionObjectID);
        reference.setVersionContextID(details.contextID);
        reference.setWorkspaceID(details.workspaceID);
        if (details.clearContextOverride)
            reference.eraseKey(goxVersionedRef::TEMPLATECNTEXT_KEY);
        reference.addDBQueryTo(query, iterator, this, false);
    });
    forEachPageItem(goxPageFactory::createChildIterator(textLayerLocal::assetChildren(), this),
                    [&](std::unique_ptr<goxPageItem>& child) {
                        child->getLayerActionQuery(query, details, forTemplateSection);
                    });
}

bool goxPageItemText::layerAction(const goxLayerMap& map, bool templateSections, bool passOn, DataUpdateRule rule,
                                  bool repeatAreas)
{
    // The base class acts first, and its result is what both later returns hand back; the outcome
    // of the text processing does not alter it. Only the template section branch answers with a
    // result of its own.
    const bool result = goxPageItem::layerAction(map, templateSections, passOn, rule, repeatAreas);
    if (templateSections && !getKOVAPageItemData().attribID.getSourceRef().empty())
        return processTemplateSectionLayerAction(map, passOn, rule);
    // Without an entry for this item's layer, neither the tags nor the asset children are
    // processed here.
    const auto layer = map.find(getLayerName());
    if (layer == map.end())
        return result;
    setActionStates(layer->second);
    // OR-ed onto what setActionStates left, so the states taken from the layer survive. All bits
    // have to be in place before processInReverse starts.
    fActionState |= textLayerLocal::ruleBits(rule);
    if (repeatAreas)
        fActionState |= kActionRepeatArea;
    processInReverse();
    forEachPageItem(goxPageFactory::createChildIterator(textLayerLocal::assetChildren(), this),
                    [&](std::unique_ptr<goxPageItem>& child) {
                        // Children get false for templateSections even when this item was called
                        // with true and went on because it has no source reference.
                        child->layerAction(map, false, passOn, rule, repeatAreas);
                    });
    return result;
}

bool goxPageItemText::changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool passOn,
                                      DataUpdateRule rule)
{
    const bool result = goxPageItem::changeKOVALinks(object, map, passOn, rule);
    const auto layer = map.find(getLayerName());
    if (layer == map.end())
        return result;
    setActionStates(layer->second);
    // The new object and the bit announcing it are both stored before processText runs, because
    // the object is passed through the member and not as an argument.
    fObjectRef = object;
    fActionState |= kActionSetObject | textLayerLocal::ruleBits(rule);
    processText(kProcessAll);
    forEachPageItem(goxPageFactory::createChildIterator(textLayerLocal::assetAndTableChildren(), this),
                    [&](std::unique_ptr<goxPageItem>& child) { child->changeKOVALinks(object, map, passOn, rule); });
    return result;
}

void goxPageItemText::eraseVersionInformation()
{
    goxPageItem::eraseVersionInformation();
    // Assigned, not OR-ed, so bits left from an earlier action cannot take part in this pass. The
    // reset to 0 afterwards keeps the clearing of versions from carrying over into later
    // processing.
    fActionState = kActionSuppressAttributeResolve | kActionClearVersion;
    processText(kProcessAll);
    fActionState = 0;
}

void goxPageItemText::relinkDocument(const std::map<std::wstring, std::wstring>& idMap,
                                     const std::map<std::wstring, goxVersionDetail>& versions,
                                     const goxUpdateOptions& options)
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    // The section reference is built just to read its type ID, once for the whole walk; the
    // visitor compares each tag's object type with it.
    const std::wstring sectionType = goxKOVAObjectRef::Factory::createPublicationSection(L"").getObjectTypeID();
    textLayerLocal::forEachTag(*this, iterator, [&](goxRef& reference) {
        const goxKOVAObjectRef object = reference.getObjectRef();
        if (object.getObjectTypeID() != sectionType)
            return;
        const auto mapped = idMap.find(object.getObjectID());
        // With a map of A to B and C to C, a tag on A is rewritten, while tags on C or on an
        // unmapped D stay untouched and cause no change to the story.
        if (mapped == idMap.end() || mapped->second == object.getObjectID() || !fTextHelper)
            return;
        // Both positions are read before preChange and the edit, while the iterator still
        // describes the old tag.
        const long location = iterator->getLocation();
        const long end = iterator->getEndLocation();
        iterator->preChange();
        reference.setObjectInfo(goxKOVAObjectRef::Factory::createPublicationSection(mapped->second));
        // For a marked tag only the element's keys are rewritten and its content stays. A textual
        // tag is itself the text, so its characters are replaced: one standing at 100 to 120 gives
        // way to the new tag, which may be longer or shorter.
        if (iterator->getState() == goxKOVATextIterator::kMarked)
            fTextHelper->updateTagging(reference, location);
        else
            fTextHelper->replaceText(reference.getTag(), location, end);
        iterator->postChange(-1);
    });
    goxPageItem::relinkDocument(idMap, versions, options);
}

void goxPageItemText::getMountedLayerVersionData(goxLayerMap& map)
{
    if (!fTextHelper)
        return;
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    const std::wstring layer = getLayerName();
    textLayerLocal::forEachTag(*this, iterator, [&](goxRef& reference) {
        const auto* versioned = dynamic_cast<const goxVersionedRef*>(&reference);
        if (!versioned)
            return;
        // A versioned reference without a version object ID adds nothing to the map; it is only
        // traced when debug logging is on.
        if (!versioned->getVersionObjectID().empty())
            setLayerMap(*versioned, map, layer);
        else if (goxLog::it()->isOn(goxLog::debug, "getMountedLayerVersionData"))
            goxTraceFlow::method(GOX_SITE, "getMountedLayerVersionData", "reference skipped - invalid %ls/%ls\n",
                                 layer.c_str(), reference.toString(goxXMLElement::EMPTY_ELEMENT).c_str());
    });
}

// Gathers the same kind of data as getMountedLayerVersionData, but the probe steers it: it can
// decline the layer before an iterator is created, and it can end the walk early.
void goxPageItemText::addMountedLayerVersions(goxLayerVersionProbe& probe)
{
    const std::wstring layer = getLayerName();
    if (!fTextHelper || !probe.wants(layer))
        return;
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    textLayerLocal::forEachTag(*this, iterator, [&](goxRef& reference) {
        const auto* versioned = dynamic_cast<const goxVersionedRef*>(&reference);
        // True means go on: a tag that has no version to offer is passed over without ending the
        // walk.
        if (!versioned || versioned->getVersionObjectID().empty())
            return true;
        // The probe's answer decides whether the next tag is read; false ends the walk.
        return probe.add(layer, getLayerVersionDetails(*versioned));
    });
}

void goxPageItemText::findInvalidTransformations(std::set<AttributeTransformation>& found) const
{
    if (!fTextHelper)
        return;
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    textLayerLocal::forEachTag(*this, iterator, [&](goxRef& reference) {
        const goxAttribID attribute = reference.getAttribID();
        // Validity is tested with the reference's context and workspace, but the stored pair holds
        // just the attribute and transformation IDs. Tags sharing a pair therefore give one entry,
        // and entries already in the set are kept.
        if (!goxAttributeGroupInterface::it()->isTransformValid(reference.getContextID(), reference.getWorkspaceID(),
                                                                attribute))
            found.insert(AttributeTransformation(attribute.getID(), attribute.getTransformationID().getID()));
    });
}

bool goxPageItemText::removeAttributeTransformations(const std::set<AttributeTransformation>& transformations)
{
    if (!fTextHelper)
        return true;
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    textLayerLocal::forEachTag(*this, iterator, [&](goxRef& reference) {
        const goxAttribID attribute = reference.getAttribID();
        // Matches on the same pair of IDs that findInvalidTransformations collects, so its set can
        // be passed in directly.
        if (!transformations.count(AttributeTransformation(attribute.getID(), attribute.getTransformationID().getID())))
            return;
        reference.eraseKey(goxAttribID::TRANSFORMATION_KEY);
        // The key is already erased from the reference at this point, so both branches write the
        // tag without it. For a marked tag the element's keys are updated between preChange and
        // postChange, at a location read beforehand; a textual tag goes through replaceReference.
        if (iterator->getState() == goxKOVATextIterator::kMarked) {
            const long location = iterator->getLocation();
            iterator->preChange();
            fTextHelper->updateTagging(reference, location);
            iterator->postChange(-1);
        } else {
            replaceReference(iterator, &reference, true);
        }
    });
    // The answer is true whether or not a tag matched, just as it is without a text helper.
    return true;
}
