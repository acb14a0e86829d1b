// The text frame on the document's update road: its queries for the prefetch, its update from
// the prefetched data, its placed values for the comparison with the server, the placed objects,
// the place data of a selection and the frame's space usage. Every question is answered by the
// reference tags of the story and then passed to the frame's inline children.
#include <algorithm>

#include "goxConvInterface.h"
#include "goxDocument.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPageItemTable.h"
#include "goxPageItemTableHelper.h"
#include "goxPageItemText.h"
#include "goxQueryHolder.h"
#include "goxRef.h"
#include "goxTableRef.h"
#include "goxTextRef.h"
#include "goxVersionInterface.h"

void removeEmptyDBValueKovaTags(goxFrameUpdateData::UpdateData& update);

namespace {

// The conversions that turn server tags into nothing: their tags are taken out of a server
// value before it is compared with the page. Every pattern is searched from the start of the
// text, so that no occurrence before an earlier removal is missed.
bool removeAll(std::wstring& text, const std::wstring& pattern)
{
    bool removed = false;
    for (size_t at = text.find(pattern); at != std::wstring::npos; at = text.find(pattern, at)) {
        text.erase(at, pattern.size());
        removed = true;
    }
    return removed;
}

// The conversion writes the separator text of multiple values (", " in the sample table) as the
// server tag of the table entry "multisep". The tag goes back as the text the user sees (which a
// list attribute's write splits at the separator): left as a tag it would be stored literally,
// and a value that still reads as placed would count as changed.
void writeMultiValueSeparatorsAsText(std::wstring& text)
{
    if (text.find(L'<') == std::wstring::npos)
        return;
    for (const goxConvDetail& conversion : goxConvInterface::it()->getConvList()) {
        if (conversion.name != L"multisep" || !conversion.wrapInTags || conversion.convStart.empty())
            continue;
        const std::wstring tag = L"<" + conversion.name + L"/>";
        for (size_t at = text.find(tag); at != std::wstring::npos; at = text.find(tag, at + conversion.convStart.size()))
            text.replace(at, tag.size(), conversion.convStart);
        return;
    }
}

// Whether the server holds the attribute as a list: more than one value (or asset).
bool holdsSeveralValues(const goxAttributeValue& value)
{
    return value.values.size() > 1 || value.assets.size() > 1;
}

}  // namespace

void removeEmptyDBValueKovaTags(goxFrameUpdateData::UpdateData& update)
{
    const std::vector<goxConvDetail> conversions = goxConvInterface::it()->getConvList();
    std::wstring text = update.dbValue;
    bool removed = false;
    for (const goxConvDetail& conversion : conversions) {
        if (!conversion.convStart.empty() || !conversion.convStop.empty() || conversion.name.empty())
            continue;
        removed |= removeAll(text, L"<" + conversion.name + L">");
        removed |= removeAll(text, L"</" + conversion.name + L">");
        removed |= removeAll(text, L"<" + conversion.name + L"/>");
    }
    if (removed)
        update.dbValue = text;
}

// ---- queries ----

void goxPageItemText::getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool forTemplateSection)
{
    fUpdateOptions = &options;
    fForTemplateSection = forTemplateSection;
    if (options.rangeStart == -1 || options.rangeEnd == -1) {
        addDBQueryTo(query, options.object);
    } else if (fTextHelper) {
        goxKOVATextIteratorPtr iterator = getIteratorForRange(options.rangeStart, options.rangeEnd);
        bool skipped = false;
        if (std::unique_ptr<goxRef> reference = iterator ? getRefHandler(iterator, skipped, nullptr) : nullptr)
            reference->addDBQueryTo(query, iterator, this, false);
    }
    fUpdateOptions = nullptr;
    if (!options.allAsset && options.assets.empty())
        return;
    const goxPageItemFilter filter(false, true, false, false, false, false, true, false, false, false);
    forEachPageItem(goxPageFactory::createChildIterator(filter, this), [&](std::unique_ptr<goxPageItem>& child) {
        child->getUpdateQuery(query, options, forTemplateSection);
    });
}

void goxPageItemText::addDBQueryTo(goxQueryHolder& query)
{
    goxPageItem::addDBQueryTo(query);
    addDBQueryTo(query, goxKOVAObjectRef());
}

void goxPageItemText::addDBQueryTo(goxQueryHolder& query, const goxKOVAObjectRef& object)
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    fActionState = 0;
    if (!data.getContextID().empty()) {
        fActionState = kActionSetContext | kActionOverrideVersion;
        fContextID = data.getContextID();
    }
    // A workspace is taken only together with a master version object.
    if (!data.masterVersionObjectID.empty()) {
        fActionState |= kActionSetVersionObject | kActionOverrideVersion;
        fVersionObjectID = data.masterVersionObjectID;
        if (!data.getWorkspaceID().empty()) {
            fActionState |= kActionSetWorkspace;
            fWorkspaceID = data.getWorkspaceID();
        }
    }
    while (iterator && iterator->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipped, nullptr);
        if (reference && (object.empty() || object == reference->getObjectRef()))
            reference->addDBQueryTo(query, iterator, this, false);
    }
    fActionState = 0;
}

void goxPageItemText::addDBQueryTo(goxQueryHolder& query, const goxVersionDetailList& versions,
                                   const goxKOVAObjectRef& object, long start, long end)
{
    const std::wstring layer = getLayerName();
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    if (!iterator) {
        goxLogMessage::error(GOX_SITE, "createKOVATextIterator failed\n");
        return;
    }
    if (start >= 0)
        iterator->startFrom(start);
    if (end >= 0)
        iterator->setEnd(end);
    while (iterator->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipped, nullptr);
        if (!reference)
            continue;
        for (const goxVersionDetail& version : versions) {
            const auto mapping = version.layerMappings.find(layer);
            if (mapping == version.layerMappings.end())
                continue;
            fActionState = kActionSetObject;
            fObjectRef = object;
            if (!mapping->second.ownerContextID.empty()) {
                fActionState |= kActionSetContext | kActionOverrideVersion;
                fContextID = mapping->second.ownerContextID;
            }
            if (!mapping->second.ownerVersionID.empty()) {
                const goxVersionDetail owner = goxVersionInterface::it()->getVersionDetail(mapping->second.ownerVersionID);
                fActionState |= kActionSetVersionObject | kActionOverrideVersion;
                fVersionObjectID = mapping->second.ownerVersionID;
                if (!owner.workspaceID.empty()) {
                    fActionState |= kActionSetWorkspace;
                    fWorkspaceID = owner.workspaceID;
                }
            }
            reference->addDBQueryTo(query, iterator, this, false);
        }
    }
    fActionState = 0;
}

// ---- update ----

bool goxPageItemText::update(const goxUpdateOptions& options)
{
    const bool result = goxPageItem::update(options);
    if (!fHelper || !fHelper->existsInDatabase())
        return result;
    fActionState = 0;
    fUpdateOptions = &options;
    fEditRefused = false;
    bool tableUpdated = true;
    setActionStateForUpdate();
    if (options.rangeStart == -1 || options.rangeEnd == -1) {
        processInReverse();
    } else if (fTextHelper) {
        goxKOVATextIteratorPtr iterator = getIteratorForRange(options.rangeStart, options.rangeEnd);
        bool skipped = false;
        std::unique_ptr<goxRef> reference = iterator ? getRefHandler(iterator, skipped, nullptr) : nullptr;
        // A table of this frame to be updated through its cells is handed to the table itself:
        // processing its tag here would place the whole table anew. The table reports under this
        // frame's ID, so when the updates are applied frame by frame (where that ID is recorded
        // as processed first) the walk over the children below does not reach it.
        std::unique_ptr<goxPageItemTable> table =
            options.tryTableContent && dynamic_cast<goxTableRef*>(reference.get())
                ? tableAnchoredIn(options.rangeStart, options.rangeEnd)
                : nullptr;
        if (table)
            tableUpdated = table->update(options);
        else if (reference)
            reference->process(iterator, this, false);
    }
    fUpdateOptions = nullptr;
    fActionState = 0;
    std::unique_ptr<goxPageItemIterator> children =
        goxPageFactory::createChildIterator(goxDocument::getUpdateFilter(options, true), this);
    const bool childrenUpdated = goxDocument::updateIteratorItems(children, options);
    return childrenUpdated && tableUpdated && !fEditRefused;
}

void goxPageItemText::addPlacedObjects(std::set<goxKOVAObjectRef>& objects)
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    if (!fTextHelper || !iterator)
        return;
    long first = 0, last = 0, storyLast = 0;
    fTextHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
    iterator->startFrom(0);
    while (iterator->next() != goxKOVATextIterator::kNone) {
        const long start = iterator->getLocation();
        const long end = iterator->getEndLocation();
        if (start < last && end > first) {
            bool skipped = false;
            if (std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipped, nullptr))
                reference->addPlacedObjects(objects, iterator, this);
        }
        if (end > last)
            break;
    }
    const goxPageItemFilter filter(false, true, false, true, false, false, false, false, false, false);
    forEachPageItem(goxPageFactory::createChildIterator(filter, this),
                    [&objects](std::unique_ptr<goxPageItem>& child) { child->addPlacedObjects(objects); });
    for (const goxReference& origin : getTableCellOrigins()) {
        const goxKOVAObjectRef& target = origin.attribute.getAttributeRef().getTargetObject();
        if (!target.empty())
            objects.insert(target);
    }
}

// ---- comparison ----

goxFrameUpdateData goxPageItemText::getUpdateData(goxQueryHolder& query, bool writeback)
{
    goxFrameUpdateDataManipulator collector(goxPageItem::getUpdateData(query, writeback));
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    getRefUpdateData(collector, query, writeback);
    const goxAttribID::SourceRefID& source = data.attribID.getSourceRef();
    if (!source.getID().empty() && lastPartInSection()) {
        std::set<goxKOVAObjectRef> objects;
        std::vector<goxPageItem*> parts = findAllSectionParts(false);
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            objects.insert((*part)->getKOVAPageItemData().objectRef);
        for (goxPageItem* part : parts)
            delete part;
        // A section shows the references of its parent object, so the parts are compared with
        // the parent's references (as an asset or group section's are). Each part's own object is
        // one of those references; its references are not the section's.
        goxKOVAPageItemDataHolder parent = data;
        if (!data.parentObjectRef.empty()) {
            parent.objectRef = data.parentObjectRef;
            parent.attribID.clearValue();
        }
        query.enter(parent, getPlaceDataHolder().planID);
        query.leave(parent);
        collector.add(parent.getContextID(), parent.getWorkspaceID(), parent.objectRef, objects, source, true, -1, -1);
    }
    return std::move(collector.frameData);
}

void goxPageItemText::getRefUpdateData(goxFrameUpdateDataManipulator& collector, goxQueryHolder& query, bool writeback)
{
    if (!fTextHelper)
        return;
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    while (iterator && iterator->next() != goxKOVATextIterator::kNone) {
        // A write-back reads only what is marked: a tag still in text has placed nothing.
        if (writeback && iterator->getState() != goxKOVATextIterator::kMarked)
            continue;
        bool skipped = false;
        if (std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipped, nullptr))
            reference->getUpdateData(collector, query, iterator, this, iterator->getLocation(), writeback);
    }
}

// A table entry is filed under the text frame that holds the table's anchor. The table itself
// compares it: the server's table against the placed one, cell by cell, which also tells whether
// the structures match (what an update by content needs) and which attributes changed. Only when
// no table of this frame is anchored in the entry's range is the entry judged by the server's
// table alone: one with rows and columns counts as changed, an empty one (or none) as unchanged.
bool goxPageItemText::compareTableWithDB(const goxFrameUpdateData& frameData, goxFrameUpdateData::UpdateData& update,
                                         const goxFrameUpdateData::ObjectData& object, bool writeback) const
{
    if (std::unique_ptr<goxPageItemTable> table = tableAnchoredIn(update.start, update.end))
        return table->compareFrameUpdateDataWithDB(frameData, update, object, writeback);
    goxTable serverTable;
    goxTableRef::getValue(serverTable, object.context, object.workspace, object.object, update.attribute,
                          const_cast<goxPageItemText*>(this), frameData.version);
    return serverTable.fColumns.empty() || serverTable.fRows.empty();
}

// The table of this frame whose anchor lies in the range: the one whose tag iterator starts at
// the range's start (where its update data begins), else the first that starts inside it.
std::unique_ptr<goxPageItemTable> goxPageItemText::tableAnchoredIn(long start, long end) const
{
    const goxPageItemFilter tables(false, false, false, true, false, false, true, false, false, false);
    std::unique_ptr<goxPageItemTable> inside;
    std::unique_ptr<goxPageItemIterator> children =
        goxPageFactory::createChildIterator(tables, const_cast<goxPageItemText*>(this));
    while (children && children->hasNext()) {
        std::unique_ptr<goxPageItem> item = children->get();
        auto* table = dynamic_cast<goxPageItemTable*>(item.get());
        goxPageItemTableHelper* helper = table ? table->getTableHelper() : nullptr;
        std::unique_ptr<goxKOVATextIterator> iterator = helper ? helper->createKOVATextIterator() : nullptr;
        if (!iterator)
            continue;
        const long location = iterator->getLocation();
        if (location == start) {
            item.release();
            return std::unique_ptr<goxPageItemTable>(table);
        }
        if (!inside && start < location && location < end) {
            item.release();
            inside.reset(table);
        }
    }
    return inside;
}

bool goxPageItemText::compareFrameUpdateDataWithDB(const goxFrameUpdateData& frameData,
                                                   goxFrameUpdateData::UpdateData& update,
                                                   const goxFrameUpdateData::ObjectData& object, bool writeback) const
{
    goxPageItemTextHelper* helper = getPageItemTextHelper();
    if (!helper)
        return true;
    if (update.type == 7) {
        if (writeback)
            return true;
        goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(helper);
        if (!iterator)
            return true;
        iterator->startFrom(update.start);
        iterator->setEnd(update.end);
        bool skipped = false;
        std::unique_ptr<goxRef> reference = iterator->next() != goxKOVATextIterator::kNone
                                                ? getRefHandler(iterator, skipped, nullptr)
                                                : nullptr;
        if (!reference) {
            goxLogMessage::error(GOX_SITE, "goxPageItemText - COND_REF not found.\n");
            return true;
        }
        return reference->compareUpdateDataWithDB(iterator, this, update);
    }
    if (update.type == 3)
        return compareTableWithDB(frameData, update, object, writeback);
    if (update.dbValue.empty())
        update.dbValue = goxTextRef::getValue(object.context, object.workspace, object.object, update.attribute,
                                              frameData.version, update.textSep, update.failText,
                                              getPlaceDataHolder().planID);
    if (writeback) {
        removeEmptyDBValueKovaTags(update);
        update.dataValue = helper->stringToKOVA(update.dataValue, update.dbValue);
        writeMultiValueSeparatorsAsText(update.dataValue);
        // The written text is split at the separator only where the server holds several values:
        // a single value that contains the separator text ("Black, Silver finish") goes back whole.
        if (!update.textSep.empty() &&
            !holdsSeveralValues(goxTextRef::getAttributeValue(object.context, object.workspace, object.object,
                                                               update.attribute, frameData.version,
                                                               getPlaceDataHolder().planID)))
            update.textSep.clear();
    }
    return update.dataValue == update.dbValue;
}

// ---- selection and space usage ----

goxPlaceData goxPageItemText::getPlaceDataForSelection(long start, long end, long* position)
{
    if (!mutateToTextRange(start, end))
        return goxPlaceData();
    goxKOVATextIteratorPtr iterator = getIteratorForRange(start, end);
    if (!iterator || iterator->getLocation() >= end || iterator->getEndLocation() <= start)
        return goxPlaceData();
    bool skipped = false;
    std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipped, nullptr);
    if (!reference)
        return goxPlaceData();
    if (position)
        *position = iterator->getLocation();
    goxPlaceData placeData = reference->getAsGoxPlaceData();
    // A version that could not be looked up gives no place data rather than one without version.
    if (const auto* versioned = dynamic_cast<const goxVersionedRef*>(reference.get()); versioned && !versioned->versionFetched())
        return goxPlaceData();
    if (placeData.hasData()) {
        const goxKOVADocDataHolder::DataChoice level = goxKOVAUtils::getKOVADocDataHolder(this).dataLevel;
        if (level == goxKOVADocDataHolder::PRODUCT_TEMPLATE || level == goxKOVADocDataHolder::PAGE_TEMPLATE ||
            level == goxKOVADocDataHolder::PUBLICATION_TEMPLATE || level == goxKOVADocDataHolder::PRICE_TEMPLATE)
            placeData.attribIsTemplate();
    }
    return placeData;
}

void goxPageItemText::getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const
{
    goxPageItem::getSpaceUsage(info);
    if (!fTextHelper)
        return;
    const goxPageItemIDData next = getNextLinkedFrame();
    long first = 0, last = 0, storyLast = 0, threadStart = 0, ownEnd = 0;
    fTextHelper->getTextRange(first, last, storyLast, &threadStart, &ownEnd);
    for (const auto& range : fTextHelper->getExportableRanges(first, ownEnd))
        getSpaceUsage(info, range.first, threadStart, range.second, false, false);
    const goxPageItemFilter filter(false, true, false, true, false, false, false, false, true, false);
    forEachPageItem(goxPageFactory::createChildIterator(filter, const_cast<goxPageItemText*>(this)),
                    [&info](std::unique_ptr<goxPageItem>& child) { child->getSpaceUsage(info); });
    // The text that does not fit shows as overset on the story's last frame only.
    if (ownEnd < storyLast && next == goxPageItemIDData())
        getSpaceUsage(info, ownEnd, threadStart, storyLast, true, false);
}

void goxPageItemText::getSpaceUsage(goxSpaceUsageModel::FrameInfo& info, long from, long iteratorStart, long to,
                                    bool overset, bool attributesOnly) const
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    if (!iterator) {
        goxLogMessage::error(GOX_SITE, "goxPageItemText::getSpaceUsage can't get iter\n");
        return;
    }
    if (iterator->getLocation() != iteratorStart)
        iterator->startFrom(iteratorStart);
    long position = from;
    while (const int state = iterator->next()) {
        const long tagStart = iterator->getLocation();
        const long tagEnd = iterator->getEndLocation();
        if (tagEnd <= from || tagStart >= to)
            continue;
        if (position < tagStart && !attributesOnly)
            addUsageText(info, position, tagStart, overset);
        bool skipped = false;
        std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipped, nullptr);
        if (state == goxKOVATextIterator::kMarked) {
            if (reference) {
                const long end = std::min(to, tagEnd);
                addUsageAttrib(info, std::max(from, tagStart), end, overset, *reference);
                position = end;
            }
            continue;
        }
        position = std::min(to, tagEnd);
        if (reference)
            addUsageAttrib(info, tagStart, tagStart, overset, *reference);
        else if (!attributesOnly)
            addUsageText(info, tagStart, position, overset);
    }
    if (position < to && !attributesOnly)
        addUsageText(info, position, to, overset);
}

void goxPageItemText::addUsageText(goxSpaceUsageModel::FrameInfo& info, long from, long to, bool overset) const
{
    std::wstring text = fTextHelper->getText(from, to, false);
    fTextHelper->removeControlChars(text);
    if (overset) {
        if (!text.empty()) {
            goxSpaceUsageModel::OversetInfo entry;
            entry.fType = 0;
            entry.fText = text;
            info.fOversets.push_back(entry);
        }
        return;
    }
    goxSpaceUsageModel::UsageInfo entry;
    entry.fType = 0;
    entry.fRects = fTextHelper->getSpaceUsage(from, to);
    entry.fText = text;
    info.fUsages.push_back(entry);
}

void goxPageItemText::addUsageAttrib(goxSpaceUsageModel::FrameInfo& info, long from, long to, bool overset,
                                     const goxRef& reference) const
{
    std::wstring text = fTextHelper->getText(from, to, false);
    fTextHelper->removeControlChars(text);
    if (overset) {
        goxSpaceUsageModel::OversetInfo entry;
        entry.fType = 1;
        entry.fObject = reference.getObjectRef();
        entry.fAttribute = reference.getAttribID();
        entry.fText = text;
        info.fOversets.push_back(entry);
        return;
    }
    goxSpaceUsageModel::UsageInfo entry;
    entry.fType = 1;
    entry.fObject = reference.getObjectRef();
    entry.fAttribute = reference.getAttribID();
    entry.fRects = fTextHelper->getSpaceUsage(from, to);
    entry.fText = text;
    info.fUsages.push_back(entry);
}
