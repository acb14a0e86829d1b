// Placing into a text frame: turning place data into tags in the story, wrapping a range in a
// tag, copying applied content from another frame, replacing a selected tag, and splitting the
// frame so that placing goes on in a new linked frame.
#include <algorithm>

#include "goxAttributeGroupRef.h"
#include "goxCondRef.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxRepeatRef.h"
#include "goxTableRef.h"
#include "goxTextRef.h"

namespace {

const char* const kTextPlaceCategory = "goxPageItemText";

long storyEnd(goxPageItemTextHelper& helper)
{
    long first = 0, last = 0, storyLast = 0;
    helper.getTextRange(first, last, storyLast, nullptr, nullptr);
    return storyLast;
}

}  // namespace

void goxPageItemText::setActionStates(const goxPlaceData& placeData)
{
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    fActionState = kActionSetContext | kActionSetWorkspace | kActionSetObject | kActionSetVersionObject;
    fContextID = data.getContextID();
    fObjectRef = placeData.getObjectRef();
    fVersionObjectID = data.masterVersionObjectID;
    fWorkspaceID = !placeData.workspace.empty() ? placeData.workspace : data.getWorkspaceID();
    if (placeData.forceUpdate)
        fActionState |= kActionForced;
    else if (placeData.dontUpdateValue)
        fActionState |= kActionDontUpdateValue;
}

std::unique_ptr<goxRef> goxPageItemText::createRefFromPlaceData(const goxPlaceData& placeData) const
{
    switch (static_cast<int>(placeData.getTextType())) {
    case goxPlaceData::AttributeText:
    case 6:
    case goxPlaceData::TemplateAttribute:
        return std::make_unique<goxTextRef>(placeData, nullptr);
    case goxPlaceData::Table:
        return std::make_unique<goxTableRef>(placeData, nullptr);
    case goxPlaceData::AttributeGroup:
        return std::make_unique<goxAttributeGroupRef>(placeData, nullptr);
    default:
        break;
    }
    switch (placeData.tagType) {
    case goxPlaceData::Repeat:
        return std::make_unique<goxRepeatRef>(placeData, nullptr);
    case goxPlaceData::Condition:
        return std::make_unique<goxCondRef>(placeData);
    default:
        return nullptr;
    }
}

int goxPageItemText::place(goxPlaceData& placeData)
{
    if (!fTextHelper)
        return 0;
    long position = fTextHelper->getInsertPos(placeData.destLocation.x, placeData.destLocation.y);
    // A point over a placed value names a position inside it. What is placed goes behind the
    // value instead: a value is rewritten whole when the server changes it, which would take a tag
    // inside it along, and a second place at the same point (the next variant) would split it.
    if (goxKOVATextIteratorPtr tag = getIteratorForRange(position, position)) {
        if (tag->getElementName() == goxTextRef::ELEMENTNAME && tag->getLocation() < position &&
            position < tag->getEndLocation())
            position = tag->getEndLocation();
    }
    return placeItemsAt(placeData, position, true) ? 1 : 0;
}

bool goxPageItemText::place(goxPlaceData& placeData, long position)
{
    if (!fTextHelper)
        return false;
    return placeItemsAt(placeData, position, false);
}

bool goxPageItemText::placeItemsAt(goxPlaceData& placeData, long position, bool bareTags)
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    if (!iterator)
        return false;
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    const bool versionsChanged = setAppliedVersionList(data, placeData);

    // Every item goes in at the same position, the last first, so that they read in list order.
    bool placed = false;
    for (size_t i = placeData.items.size(); i-- > 0;) {
        placeData.currentItem = static_cast<unsigned>(i);
        std::unique_ptr<goxRef> reference = createRefFromPlaceData(placeData);
        if (!reference || !reference->isValid())
            continue;
        if (placeData.getTextType() == goxPlaceData::TemplateAttribute)
            fActionState = kActionSuppressAttributeResolve;
        if (bareTags && placeData.getObjectRef().empty()) {
            // Nothing to fetch: the tag alone is written, to be bound later.
            iterator->preChange();
            fTextHelper->insertText(reference->getTag(), position, true);
            iterator->postChange(-1);
        } else {
            iterator->setLocation(position);
            reference->process(iterator, this, false);
        }
        fActionState = 0;
        placed = true;
    }
    if (versionsChanged)
        setKOVAPageItemData(data);
    return placed;
}

int goxPageItemText::createTag(long start, long end, goxPlaceData::TagType type, const goxPlaceData& placeData)
{
    if (!fTextHelper)
        return 0;
    std::wstring open;
    std::wstring close;
    if (type == goxPlaceData::Repeat) {
        goxRepeatRef reference(placeData, nullptr);
        open = reference.getTag();
        close = reference.getTagEnd();
    } else if (type == goxPlaceData::Condition) {
        goxCondRef reference(placeData);
        open = reference.getTag();
        close = reference.toString(goxXMLElement::END_TAG);
    } else {
        return 1;
    }
    // The close tag first, so that start stays where it is. A close tag without its open tag
    // would take in every tag after it: when the open tag cannot be written, the close tag goes.
    const long before = storyEnd(*fTextHelper);
    if (!fTextHelper->insertText(close, end, true))
        return 0;
    const long closeLength = storyEnd(*fTextHelper) - before;
    if (!fTextHelper->insertText(open, start, true)) {
        if (closeLength > 0)
            fTextHelper->deleteText(end, end + closeLength);
        return 0;
    }
    return 1;
}

int goxPageItemText::appendAppliedContentFrom(const goxPageItem* source, const goxPlaceData& placeData, long start,
                                              long end)
{
    const auto* sourceText = dynamic_cast<const goxPageItemText*>(source);
    if (!fTextHelper || !fHelper || !sourceText || !sourceText->fTextHelper)
        return 0;
    long first = 0, frameLast = 0, last = 0;
    sourceText->fTextHelper->getTextRange(first, frameLast, last, nullptr, nullptr);
    const goxKOVAPageItemDataHolder dataBefore = getKOVAPageItemData();
    storePlaceInfo(placeData);
    if (start >= 0 && end >= 0) {
        if (start >= first && start < last)
            first = start;
        if (end > first && end < last)
            last = end;
    }
    if (last <= first)
        return 1;

    const long appendPosition = storyEnd(*fTextHelper);
    if (!sourceText->fTextHelper->copyRangeInto(fTextHelper.get(), first, last, appendPosition)) {
        // The story took no text (a locked story refuses it): the frame keeps the data it had and
        // the caller learns that nothing was appended.
        setKOVAPageItemData(dataBefore);
        return 0;
    }
    setActionStates(placeData);
    if (goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get())) {
        iterator->startFrom(appendPosition);
        iterator->setEnd(appendPosition + frameLast - first);
        while (iterator->next() != goxKOVATextIterator::kNone) {
            bool skipped = false;
            if (std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipped, nullptr))
                reference->process(iterator, this, false);
        }
    }
    fActionState = 0;
    return 1;
}

void goxPageItemText::replaceSelection(long start, long end, goxPlaceData& placeData)
{
    if (placeData.tagType == goxPlaceData::None && placeData.items.size() != 1)
        return;
    std::unique_ptr<goxRef> reference = createRefFromPlaceData(placeData);
    if (!reference || !fTextHelper)
        return;
    if (reference->isValid() && mutateToTextRange(start, end)) {
        if (goxKOVATextIteratorPtr iterator = getIteratorForRange(start, end))
            replaceReference(iterator, reference.get(), placeData.getTextType() == goxPlaceData::TemplateAttribute);
    }
}

bool goxPageItemText::mutateToTextRange(long start, long end)
{
    if (!fTextHelper)
        return false;
    long first = 0, last = 0, storyLast = 0;
    fTextHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
    if ((start < storyLast && end > first) || (start < 0 && end < 0))
        return true;
    const goxPageItemFilter filter(true, true, true, true, true, true, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> children = goxPageFactory::createChildIterator(filter, this);
    if (!children)
        return false;
    while (children->hasNext()) {
        std::unique_ptr<goxPageItem> child = children->get();
        if (child && child->mutateToTextRangeInline(start, end, fHelper, fTextHelper))
            return true;
    }
    return false;
}

void goxPageItemText::handOverContinuingTable(goxPageItemText* next)
{
    auto* table = dynamic_cast<goxTableRef*>(fContinuingRef.get());
    if (!table || !next || !fHelper || !next->getHelper())
        return;
    // The plug-in sees this frame and the new part as the story's frames, this one first.
    std::vector<std::unique_ptr<goxPageItemText>> frames;
    frames.push_back(std::make_unique<goxPageItemText>(fHelper->clone().release(), createTextHelper(), nullptr));
    frames.push_back(
        std::make_unique<goxPageItemText>(next->getHelper()->clone().release(), next->createTextHelper(), nullptr));
    table->callMountPlugin(frames, 0, this, goxTableRef::kSplitting);
}

std::unique_ptr<goxPageItem> goxPageItemText::split(double y)
{
    if (!getKOVAPageItemData().attribID.getSourceRef().getID().empty())
        return goxPageItem::split(y);
    goxTraceFlow::method(GOX_SITE, kTextPlaceCategory, "splitting the text frame fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));
    if (!fHelper)
        return nullptr;
    const double oldBottom = fHelper->setBottom(y);
    std::unique_ptr<goxPageItem> part = fTextHelper ? fTextHelper->createSplitPart(y, oldBottom, false, nullptr) : nullptr;
    if (!part) {
        fHelper->setBottom(oldBottom);
        return nullptr;
    }
    if (goxPageItemHelper* helper = part->getHelper())
        helper->setKOVAPageItemData(getKOVAPageItemData());
    if (auto* next = dynamic_cast<goxPageItemText*>(part.get())) {
        if (fContinuingRef) {
            handOverContinuingTable(next);
            next->fContinuingRef = std::move(fContinuingRef);
        }
        next->fProcessToIndex = fProcessToIndex;
        next->fActionState = fActionState;
        next->fContextID = fContextID;
        next->fWorkspaceID = fWorkspaceID;
        next->fObjectRef = fObjectRef;
        next->fVersionObjectID = fVersionObjectID;
        next->fUpdateOptions = fUpdateOptions;
        next->fForTemplateSection = fForTemplateSection;
        next->fContinuingPlace = fContinuingPlace;
    }
    return part;
}

std::vector<goxReference> goxPageItemText::getTableCellOrigins() const
{
    return fTextHelper ? fTextHelper->getTableCellOrigins() : std::vector<goxReference>();
}
