// The document command facade on placed items and layers: replace, unplace, relink and tidy what
// is placed, replace a selected text range, apply a layer-to-version mapping, and the layer
// questions of the UI.
#include "inKOVALogicDocCmd.h"

#include "goxDocument.h"
#include "host/WaitCursor.h"
#include "inKOVACommandSequence.h"
#include "inKOVALogicUtils.h"

namespace {

// Names of the command sequences opened below. The first three belong to sequences opened with
// true, which get normalEnd() on success; the last three belong to sequences opened with false,
// where no such call follows.
const host::PMString kReplaceKey("0xa7a00kinKOVALogicStringKeyReplaceCmd");
const host::PMString kUnplaceKey("0xa7a00kinKOVALogicStringKeyUnplaceCmd");
const host::PMString kLayerActionKey("0xa7a00kinKOVALogicStringKeyLayerActionCommand");
const host::PMString kRelinkKey("0xa7a00kKOVALogicRelinkDocumentCmdKey");
const host::PMString kTidyKey("0xa7a00kKOVALogicTidyMountTagsCmdKey");
const host::PMString kReplaceSelectionKey("0xa7a00kKOVALogicReplaceSelectionCmdKey");

}  // namespace

// Returns nothing, so a caller cannot tell a refused change from a finished one; the only
// difference made here is whether normalEnd() is reached.
void inKOVALogicDocCmd::changePlacedItem(const std::vector<goxKOVAObjectRef>& objects, const std::wstring& mountSource,
                                         const goxVersionDetail& version, bool placeInGalley, bool useFreeSpace)
{
    host::AcquireWaitCursor cursor;
    std::unique_ptr<goxDocument> document = createDocument();
    // Declared after the document, so it is destroyed first: the sequence is over before the model
    // and the busy cursor go away.
    inKOVACommandSequence sequence(kReplaceKey, true);
    if (document && document->changePlacedItem(objects, mountSource, version, placeInGalley, useFreeSpace))
        sequence.normalEnd();
}

void inKOVALogicDocCmd::unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley)
{
    host::AcquireWaitCursor cursor;
    std::unique_ptr<goxDocument> document = createDocument();
    inKOVACommandSequence sequence(kUnplaceKey, true);
    if (document && document->unplaceItem(objects, placeInGalley))
        sequence.normalEnd();
}

// True only when the model applied the mapping.
bool inKOVALogicDocCmd::layerAction(const goxLayerMap& map, bool tryTableContent, goxPageItem::DataUpdateRule rule,
                                    bool lastFlag)
{
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(kLayerActionKey, true);
    std::unique_ptr<goxDocument> document = createDocument();
    // A missing document and a refused action leave by the same way, with the sequence open and
    // without normalEnd().
    if (!document || !document->layerAction(map, tryTableContent, rule, lastFlag))
        return false;
    sequence.normalEnd();
    return true;
}

bool inKOVALogicDocCmd::relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                                       const std::map<std::wstring, std::wstring>& plans)
{
    // Looked up before the cursor and the sequence are set up, so a call without a document opens
    // no sequence at all.
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(kRelinkKey, false);
    // Sections are never remapped from here; unmapped versions stay, every value is refreshed.
    return document->relinkDocument(versions, plans, std::map<std::wstring, std::wstring>(), false, true, false);
}

void inKOVALogicDocCmd::tidyTags()
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return;
    inKOVACommandSequence sequence(kTidyKey, false);
    document->tidyTags();
}

// Works on the frame's page item, not on the document model. A frame that gives no item, or one
// that may not be modified, is passed over without a word to the caller.
void inKOVALogicDocCmd::replaceSelection(const host::UIDRef& frame, long start, long end,
                                         const goxPlaceData& placeData)
{
    inKOVACommandSequence sequence(kReplaceSelectionKey, false);
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame);
    if (item && item->canModify()) {
        // The caller's data is const; the item gets a copy of its own to work with.
        goxPlaceData toPlace(placeData);
        item->replaceSelection(start, end, toPlace);
    }
}

// Only asks the item, hence no sequence. When the frame gives no item the result is a default
// goxPlaceData and tagStart is not written, so a caller that reads it should set it beforehand.
goxPlaceData inKOVALogicDocCmd::getPlaceDataForSelection(const host::UIDRef& frame, long start, long end,
                                                         long* tagStart)
{
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame);
    if (!item)
        return goxPlaceData();
    return item->getPlaceDataForSelection(start, end, tagStart);
}

// The answer is the model's canCreateOnLayer() for that layer; without a document it is false.
bool inKOVALogicDocCmd::canUpdateLayer(const std::wstring& layer)
{
    std::unique_ptr<goxDocument> document = createDocument();
    return document && document->canCreateOnLayer(layer, false);
}

// An empty map may mean no document as well as no mounted layers.
goxLayerMap inKOVALogicDocCmd::getMountedLayerVersionData()
{
    std::unique_ptr<goxDocument> document = createDocument();
    return document ? document->getMountedLayerVersionData() : goxLayerMap();
}

// Without a document, fetched stays as the caller set it, so its value must be initialised before
// the call.
std::map<std::wstring, std::set<std::wstring>> inKOVALogicDocCmd::getLayerVersionUsage(bool* fetched)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return std::map<std::wstring, std::set<std::wstring>>();
    return document->getLayerVersionUsage(-1, fetched);
}
