/*
 * Creates one new page item, either a free rectangle or an inline anchored in a story, and hands
 * out helpers over it. For a free rectangle the setters collect bounds, document and layer in
 * fSite, and create() asks it for a parent and a rectangle. The inline methods take their target
 * from a text item instead and create nothing once fSite has a location. Their new rectangle or
 * copy belongs to nothing until it is bound to an inserted anchor character. fCreatedItem and
 * fCreated hold the result, so after a first success later calls make nothing new.
 */
#include "inKOVAPageItemAssetNewHelper.h"

#include <algorithm>

#include "goxDocument.h"
#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/Hierarchy.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/StyleInfo.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TextStrands.h"
#include "host/TextUtilities.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAStringUtils.h"

namespace {

// The anchor character of inline graphics.
const std::u16string& objectReplacementCharacter()
{
    // U+FFFC takes up one position in the story, and makeInline addresses the inline by that
    // position.
    static const std::u16string text(1, char16_t(0xFFFC));
    return text;
}

// The story of a text item: the story of its frame's text. Null reference without one.
host::UIDRef storyOfText(const goxPageItemText& text)
{
    // The cast fails for a helper of another type and leaves a null frame, which the lookups below
    // turn into a null story, so callers have one result to test.
    const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(text.getHelper());
    const host::UIDRef frame = helper ? helper->getFrameUIDRef() : host::UIDRef::gNull;
    const host::TextUtils* textUtils = host::QueryUtils<host::TextUtils>();
    const host::UIDRef textFrame = textUtils && frame != host::UIDRef::gNull ? textUtils->QueryTextFrame(frame) : host::UIDRef::gNull;
    const host::Database* db = textFrame.GetDataBase();
    const host::MultiColumnTextFrame* columns = db ? db->query<host::MultiColumnTextFrame>(textFrame.GetUID()) : nullptr;
    if (!columns || columns->GetTextModelUID() == host::kInvalidUID)
        return host::UIDRef::gNull;
    return host::UIDRef(textFrame.GetDataBase(), columns->GetTextModelUID());
}

// The inline data of the item or of the nearest item above it that has one.
const host::InlineData* queryInlineData(const host::UIDRef& item)
{
    const host::Database* db = item.GetDataBase();
    host::UID uid = item.GetUID();
    // Checks the item itself before its parents, so an item nested inside an inline group finds
    // the group's anchor. The step limit, the number of objects in the database, ends the walk
    // even if the parent chain runs in a circle.
    for (size_t steps = 0; db && uid != host::kInvalidUID && steps <= db->objectCount(); ++steps) {
        if (const host::InlineData* inlineData = db->query<host::InlineData>(uid))
            return inlineData;
        const host::Hierarchy* hier = db->query<host::Hierarchy>(uid);
        uid = hier ? hier->parent : host::kInvalidUID;
    }
    return nullptr;
}

} // namespace

// Answers true for whatever values come in; a location that yields no parent shows up as a failure
// of create().
bool inKOVAPageItemAssetNewHelper::setLocation(const goxLocation& topLeft, double right, double bottom)
{
    fSite.setBounds(topLeft, right, bottom, "inKOVAPageItemAssetNewHelper::setLocation");
    return true;
}

bool inKOVAPageItemAssetNewHelper::setLocation(goxPageItemText& text)
{
    const auto* helper = text.getPageItemTextHelper() ? dynamic_cast<const inKOVAPageItemHelper*>(text.getHelper()) : nullptr;
    fSite.takeFrom(text, helper ? helper->getFrameUIDRef() : host::UIDRef::gNull);
    return true;
}

bool inKOVAPageItemAssetNewHelper::setDocument(goxDocument& document)
{
    return fSite.setDocument(document);
}

bool inKOVAPageItemAssetNewHelper::setLayer(const std::wstring& layer, bool createLayer)
{
    fSite.setLayer(layer, createLayer);
    return true;
}

bool inKOVAPageItemAssetNewHelper::create()
{
    // A repeated call reports success without drawing a second rectangle.
    if (fCreated)
        return true;
    host::PMRect rect;
    host::UIDRef parent = host::UIDRef::gNull;
    if (!fSite.parentForNewFrame(parent, rect))
        return false;
    const host::PathUtils* pathUtils = host::QueryUtils<host::PathUtils>();
    if (!pathUtils) {
        goxAssert::method(GOX_SITE, "pathUtils");
        return false;
    }
    fCreatedItem = pathUtils->CreateRectangleSpline(parent, rect, 2, 1, inKOVACompatUtils::getInnerCoordinateSpace().kind);
    fCreated = fCreatedItem != host::UIDRef::gNull;
    return fCreated;
}

bool inKOVAPageItemAssetNewHelper::createInline(goxPageItemText& text, long index, double width, double height)
{
    // Returning fCreated gives true for an item made earlier; a site with a location or a text
    // without its text helper gives false if nothing exists yet.
    if (fSite.isLocated() || fCreated || !text.getPageItemTextHelper())
        return fCreated;
    const host::UIDRef story = storyOfText(text);
    if (story == host::UIDRef::gNull) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    fCreatedItem = createInline(story, index, width, height);
    fCreated = fCreatedItem != host::UIDRef::gNull;
    return fCreated;
}

// Works on the story alone and leaves setting fCreated and fCreatedItem to the caller, as does the
// makeInline overload it ends in.
host::UIDRef inKOVAPageItemAssetNewHelper::createInline(const host::UIDRef& story, long index, double width, double height)
{
    if (story == host::UIDRef::gNull)
        return host::UIDRef::gNull;
    const host::PathUtils* pathUtils = host::QueryUtils<host::PathUtils>();
    if (!pathUtils) {
        goxAssert::method(GOX_SITE, "pathUtils");
        return host::UIDRef::gNull;
    }
    // The invalid parent id makes a rectangle that hangs in no hierarchy; makeInline gives it its
    // place in the text.
    const host::UIDRef frame =
        pathUtils->CreateRectangleSpline(host::UIDRef(story.GetDataBase(), host::kInvalidUID), host::PMRect{0, 0, width, height},
                                         2, 1, inKOVACompatUtils::getInnerCoordinateSpace().kind);
    if (frame == host::UIDRef::gNull)
        return host::UIDRef::gNull;
    return makeInline(story, index, frame);
}

// Anchors an existing item in two commands: the first inserts the anchor character at index, the
// second binds the item to it. The order matters because the second addresses a character that has
// to be in the story already. Returns the item passed in, or a null reference if a step fails.
host::UIDRef inKOVAPageItemAssetNewHelper::makeInline(const host::UIDRef& story, long index, const host::UIDRef& item)
{
    if (item == host::UIDRef::gNull)
        return host::UIDRef::gNull;
    const host::Database* db = story.GetDataBase();
    const host::TextModelCmds* textModelCmds = db ? db->query<host::TextModelCmds>(story.GetUID()) : nullptr;
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return host::UIDRef::gNull;
    }
    std::unique_ptr<host::Command> insertTextCmd =
        textModelCmds->InsertCmd(story, static_cast<int32_t>(index), objectReplacementCharacter());
    if (!insertTextCmd) {
        goxAssert::method(GOX_SITE, "insertTextCmd");
        return host::UIDRef::gNull;
    }
    if (!inKOVALogicUtils::processCommand(insertTextCmd.get()))
        return host::UIDRef::gNull;
    std::unique_ptr<host::Command> changeILGCmd = host::CmdUtils::CreateCommand(host::kChangeInlineCmdBoss);
    if (!changeILGCmd) {
        goxAssert::method(GOX_SITE, "changeILGCmd");
        return host::UIDRef::gNull;
    }
    host::RangeData* rangeData = changeILGCmd->query<host::RangeData>();
    if (!rangeData) {
        goxAssert::method(GOX_SITE, "rangeData");
        return host::UIDRef::gNull;
    }
    host::UIDData* ilgUIDData = changeILGCmd->query<host::UIDData>();
    if (!ilgUIDData) {
        goxAssert::method(GOX_SITE, "ilgUIDData");
        return host::UIDRef::gNull;
    }
    // Start and end are both index, where the character was just inserted. The story is the
    // command's target, and the item travels in ilgUIDData.
    rangeData->Set(static_cast<int32_t>(index), static_cast<int32_t>(index));
    ilgUIDData->Set(item);
    changeILGCmd->SetItemList(host::UIDList(story));
    if (!inKOVALogicUtils::processCommand(changeILGCmd.get()))
        return host::UIDRef::gNull;
    return item;
}

bool inKOVAPageItemAssetNewHelper::makeInline(goxPageItemText& text, long index, const goxPageItemIDData& source)
{
    const host::UIDRef sourceItem = inKOVALogicUtils::getUIDRef(source);
    // A source that does not resolve ends here as well, before the story is changed.
    if (fSite.isLocated() || fCreated || !text.getPageItemTextHelper() || sourceItem == host::UIDRef::gNull)
        return fCreated;
    const host::UIDRef story = storyOfText(text);
    if (story == host::UIDRef::gNull) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    // Styles the target paragraph before the anchor goes in, while index still refers to the text
    // as the caller knew it. The style travels by name because source and story may be in
    // different documents, where ids differ. A failure here does not stop the copy.
    applyStyleToDest(story, getSrcParaStyle(source), index);
    std::unique_ptr<host::Command> copyCmd = host::CmdUtils::CreateCommand(host::kCopyCmdBoss);
    if (!copyCmd) {
        goxAssert::method(GOX_SITE, "copyCmd");
        return false;
    }
    host::CopyCmdData* copyCmdData = copyCmd->query<host::CopyCmdData>();
    if (!copyCmdData) {
        goxAssert::method(GOX_SITE, "copyCmdData");
        return false;
    }
    std::unique_ptr<host::DataExchangeHandler> dataExchangeHandler =
        host::CreateObject<host::DataExchangeHandler>(host::kDataExchangeHandlerBoss);
    if (!dataExchangeHandler) {
        goxAssert::method(GOX_SITE, "dataExchangeHandler");
        return false;
    }
    // The copy goes into the story's document; it belongs to nothing until it is anchored.
    const host::UIDRef target = inKOVALogicUtils::getDocumentUIDRef(story);
    copyCmdData->Set(copyCmd.get(), new host::UIDList(sourceItem), target, dataExchangeHandler.get());
    // The command's item list is read after processing, when it names the copies; the first one is
    // anchored.
    if (inKOVALogicUtils::processCommand(copyCmd.get()) && !copyCmd->GetItemList().empty())
        fCreatedItem = makeInline(story, index, copyCmd->GetItemList().GetRef(0));
    fCreated = fCreatedItem != host::UIDRef::gNull;
    return fCreated;
}

// Goes from the item to its inline data, from there to the story and the anchor position, and
// reads the style of the paragraph at that point. A step that fails asserts and gives an empty
// name.
host::PMString inKOVAPageItemAssetNewHelper::getSrcParaStyle(const goxPageItemIDData& source)
{
    const host::UIDRef item = inKOVALogicUtils::getUIDRef(source);
    const host::Database* db = item.GetDataBase();
    if (!db || !db->query<host::Hierarchy>(item.GetUID())) {
        goxAssert::method(GOX_SITE, "itemHier");
        return host::PMString();
    }
    const host::InlineData* inlineData = queryInlineData(item);
    if (!inlineData) {
        goxAssert::method(GOX_SITE, "inlineData");
        return host::PMString();
    }
    std::unique_ptr<host::TextTarget> mtTarget = host::CreateObject<host::TextTarget>(host::kTextTargetBoss);
    if (!mtTarget) {
        goxAssert::method(GOX_SITE, "mtTarget");
        return host::PMString();
    }
    const host::DocumentData* doc = inKOVALogicUtils::queryDocument(item);
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return host::PMString();
    }
    const host::UIDRef itemModel(item.GetDataBase(), inlineData->GetTextModelUID());
    if (!db->query<host::TextModel>(itemModel.GetUID())) {
        goxAssert::method(GOX_SITE, "itemModel");
        return host::PMString();
    }
    // A negative anchor index is raised to 0 so that the range does not start before the story.
    const int32_t anchor = std::max<int32_t>(0, inlineData->GetAnchorIndex());
    mtTarget->SetRange(itemModel, anchor, anchor);
    const host::ParaStyleSuite* paraStyleSuite = mtTarget->QueryParaStyleSuite();
    if (!paraStyleSuite) {
        goxAssert::method(GOX_SITE, "paraStyleSuite");
        return host::PMString();
    }
    const host::StyleInfo* paraStyleInfo = db->query<host::StyleInfo>(paraStyleSuite->GetParagraphStyleUID());
    if (!paraStyleInfo) {
        goxAssert::method(GOX_SITE, "paraStyleInfo");
        return host::PMString();
    }
    // The name and not the id leaves this method, because the id has meaning just within the
    // source's database.
    return host::PMString(paraStyleInfo->name);
}

void inKOVAPageItemAssetNewHelper::applyStyleToDest(const host::UIDRef& story, const host::PMString& name, long index)
{
    const host::DocumentData* destDoc = inKOVALogicUtils::queryDocument(story);
    if (!destDoc) {
        goxAssert::method(GOX_SITE, "destDoc");
        return;
    }
    const host::UIDRef iWorkspace = destDoc->GetDocWorkSpace();
    if (iWorkspace.GetUID() == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "iWorkspace");
        return;
    }
    // Looks the name up among the target document's own styles. A name it does not have is an
    // ordinary case: the paragraph keeps its style and nothing is asserted.
    const host::UID styleUID = inKOVACompatUtils::getParaStyleUID(iWorkspace, name);
    if (styleUID == host::kInvalidUID)
        return;
    const host::TextModelCmds* textModelCmds = story.GetDataBase()->query<host::TextModelCmds>(story.GetUID());
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return;
    }
    // Covers one character at index; on the paragraph strand the style takes effect for the
    // paragraph that holds it.
    std::unique_ptr<host::Command> applyCmd =
        textModelCmds->ApplyStyleCmd(story, static_cast<int32_t>(index), 1, styleUID, host::kParaStrandBoss, false);
    if (applyCmd)
        inKOVALogicUtils::processCommand(applyCmd.get());
}

// Null until something was created. Later calls build a new helper over the same item, owned by
// the caller.
std::unique_ptr<goxPageItemHelper> inKOVAPageItemAssetNewHelper::getPageItemHelper()
{
    if (!fCreated)
        return nullptr;
    return std::make_unique<inKOVAPageItemHelper>(fCreatedItem);
}

// Follows the same rule; after makeInline the item is the anchored copy, so the asset helper
// treats that copy as its frame.
std::unique_ptr<goxPageItemAssetHelper> inKOVAPageItemAssetNewHelper::getPageItemAssetHelper()
{
    if (!fCreated)
        return nullptr;
    return std::make_unique<inKOVAPageItemAssetHelper>(fCreatedItem);
}
