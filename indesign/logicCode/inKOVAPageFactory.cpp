/*
 * Creates the host-backed objects behind the generic page model: iterators, page items, documents,
 * progress bars and command sequences. Incoming generic objects are traced back to the host
 * through a dynamic_cast of their helper, and the helper's reference leads to the database;
 * results go out as generic types in a unique_ptr, or null on failure. Existing items are built by
 * inKOVALogicUtils::createPageItem(), so their kind is decided in one place. The factory itself
 * keeps no data between calls.
 */
#include "inKOVAPageFactory.h"

#include <algorithm>
#include <cwctype>

#include "goxDocument.h"
#include "goxLocation.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemTextNew.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/DocumentData.h"
#include "host/FileUtils.h"
#include "host/HostIDs.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"
#include "inKOVAPageItemGroupIterator.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemIterator.h"
#include "inKOVAPageItemTableIterator.h"
#include "inKOVAPageItemTextNewHelper.h"
#include "goxPageItemAssetNew.h"
#include "goxKOVAStringUtils.h"
#include "inKOVACommandSequence.h"
#include "inKOVAPageItemAssetNewHelper.h"
#include "inKOVAProgressBar.h"
#include "inKOVAStringUtils.h"
#include "inKOVATextIterator.h"

namespace {

// The frame reference of an item's host helper; none (asserted "pPageItem") without one.
const inKOVAPageItemHelper* hostHelper(const goxPageItem* item)
{
    const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
    if (!helper)
        goxAssert::method(GOX_SITE, "pPageItem");
    return helper;
}

// Silent, unlike hostHelper(): a null document and a document with a foreign helper both give
// null, and the callers answer with null.
const inKOVADocumentHelper* hostDocumentHelper(const goxDocument* document)
{
    return document ? dynamic_cast<const inKOVADocumentHelper*>(document->getHelper()) : nullptr;
}

} // namespace

inKOVAPageFactory& inKOVAPageFactory::instance()
{
    static inKOVAPageFactory factory;
    return factory;
}

std::unique_ptr<goxKOVAProgressBar> inKOVAPageFactory::createProgressBar(const std::wstring& title)
{
    return std::make_unique<inKOVAProgressBar>(title);
}

std::unique_ptr<goxPageItemIterator> inKOVAPageFactory::createPageItemIterator(const goxPageItemFilter& filter,
                                                                               goxDocument* document)
{
    // A null document is passed on as null document data, leaving the choice to the iterator. The
    // cast picks the constructor: a bare nullptr would fit both the document data and the document
    // helper overload and not compile.
    if (!document)
        return std::make_unique<inKOVAPageItemIterator>(filter, static_cast<const host::DocumentData*>(nullptr));
    const inKOVADocumentHelper* helper = hostDocumentHelper(document);
    if (!helper)
        return nullptr;
    return std::make_unique<inKOVAPageItemIterator>(filter, helper);
}

std::unique_ptr<goxPageItemIterator> inKOVAPageFactory::createPageItemIterator(const goxPageItemFilter& filter,
                                                                               goxPageItem* item)
{
    const inKOVAPageItemHelper* helper = hostHelper(item);
    if (!helper)
        return nullptr;
    // The item serves only to find its document; the iterator runs over that document, not over
    // the item's children, which createChildIterator() covers.
    const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(helper->getFrameUIDRef());
    const host::DocumentData* theDoc =
        document.GetDataBase() ? document.GetDataBase()->query<host::DocumentData>(document.GetUID()) : nullptr;
    return std::make_unique<inKOVAPageItemIterator>(filter, theDoc);
}

std::unique_ptr<goxPageItemIterator> inKOVAPageFactory::createChildIterator(const goxPageItemFilter& filter,
                                                                            goxPageItem* item)
{
    if (!item)
        return nullptr;
    const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper());
    // Tested before text, so a group is walked by its members even if it also has a text helper.
    // The helper may be null here, which is why hostHelper() with its assertion is not used: an
    // item with only a text helper still gets its iterator below.
    if (helper && helper->isGroupItem(0)) {
        auto members = std::make_unique<inKOVAPageItemGroupIterator>(filter);
        members->setParentGroup(helper->getFrameUIDRef());
        return members;
    }
    if (item->getPageItemTextHelper() || (helper && helper->isTextItem())) {
        auto children = std::make_unique<inKOVAPageItemTableIterator>(filter);
        children->setParentTextItem(dynamic_cast<const inKOVAPageItemBaseTextHelper*>(item->getPageItemTextHelper()));
        return children;
    }
    return nullptr;
}

goxPageItemIDData inKOVAPageFactory::getPageItemIDData(const goxPageItem& item)
{
    const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item.getHelper());
    // An item whose frame has not been made yet gets an unset ID, not one holding a null
    // reference.
    if (!helper || helper->getFrameUIDRef() == host::UIDRef::gNull)
        return goxPageItemIDData();
    return goxPageItemIDData(helper->getFrameUIDRef());
}

std::unique_ptr<goxPageItem> inKOVAPageFactory::getPageItem(const goxPageItemIDData& id, int)
{
    return inKOVALogicUtils::createPageItem(inKOVALogicUtils::getUIDRef(id));
}

std::unique_ptr<goxDocument> inKOVAPageFactory::getDocument(goxPageItem* item)
{
    const inKOVAPageItemHelper* helper = hostHelper(item);
    if (!helper)
        return nullptr;
    return std::make_unique<goxDocument>(
        new inKOVADocumentHelper(inKOVALogicUtils::getDocumentUIDRef(helper->getFrameUIDRef())));
}

std::unique_ptr<goxKOVATextIterator> inKOVAPageFactory::createKOVATextIterator(goxPageItemTextHelper* helper)
{
    return std::make_unique<inKOVATextIterator>(helper);
}

std::unique_ptr<goxPageItemTextNew> inKOVAPageFactory::createTextPageItem()
{
    return std::make_unique<goxPageItemTextNew>(new inKOVAPageItemTextNewHelper());
}

std::unique_ptr<goxPageItem> inKOVAPageFactory::findPageItemAt(goxDocument* document, const goxLocation& location,
                                                               const goxPageItemFilter& filter, const std::wstring& layer)
{
    const inKOVADocumentHelper* helper = hostDocumentHelper(document);
    if (!helper)
        return nullptr;
    inKOVAPageItemIterator items(filter, helper);
    while (items.hasNext()) {
        std::unique_ptr<goxPageItem> item = items.get();
        // Returns the first match in the iterator's order; items that do not match are freed at
        // the end of each turn. An empty layer name accepts an item on any layer, and the name is
        // compared only for items whose box holds the point.
        if (item && item->isInItemBox(location.x, location.y) && (layer.empty() || item->getLayerName() == layer))
            return item;
    }
    return nullptr;
}

bool inKOVAPageFactory::exists(const goxPageItemIDData& id)
{
    const host::UIDRef reference = inKOVALogicUtils::getUIDRef(id);
    // Database and UID are checked first, since an unset ID comes back as the null reference.
    // After that the class lookup is enough to tell, without building a page item.
    const host::Database* db = reference.GetDataBase();
    if (!db || reference.GetUID() == host::kInvalidUID)
        return false;
    return db->GetClass(reference.GetUID()) != host::kInvalidClass;
}

std::unique_ptr<goxDocument> inKOVAPageFactory::openDocument(const std::wstring& path, bool noWindow)
{
    const host::IDFile file = host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(path));
    std::unique_ptr<host::Command> openDocCmd = host::CmdUtils::CreateCommand(host::kOpenDocCmdBoss);
    if (!openDocCmd) {
        goxAssert::method(GOX_SITE, "openDocCmd");
        return nullptr;
    }
    host::OpenFileCmdData* openFileCmdData = openDocCmd->query<host::OpenFileCmdData>();
    if (!openFileCmdData) {
        goxAssert::method(GOX_SITE, "openFileCmdData");
        return nullptr;
    }
    openFileCmdData->Set(file, noWindow ? 0 : 2, 0, 0, 0);
    if (!inKOVALogicUtils::processCommand(openDocCmd.get()))
        return nullptr;
    // The command names the opened document in its item list. Any count other than one leaves no
    // clear document to return, so the caller gets null and no window is opened.
    if (openDocCmd->GetItemList().size() != 1)
        return nullptr;
    const host::UIDRef document = openDocCmd->GetItemList().GetRef(0);
    if (!noWindow)
        host::SDKLayoutHelper::OpenLayoutWindow(document);
    return std::make_unique<goxDocument>(new inKOVADocumentHelper(document));
}

std::unique_ptr<goxPageItem> inKOVAPageFactory::getPageItem(goxDocument& document, const std::wstring& uidText)
{
    const inKOVADocumentHelper* helper = hostDocumentHelper(&document);
    if (!helper)
        return nullptr;
    // Blanks, then decimal digits up to the first other character; no digits read as UID 0.
    size_t at = 0;
    while (at < uidText.size() && std::iswspace(static_cast<wint_t>(uidText[at])))
        ++at;
    unsigned long long uid = 0;
    // The cap is applied at every digit, so the value stays within 32 bits and the multiplication
    // cannot overflow however long the text is. " 42abc" gives 42; "42949672960" reaches
    // 4294967295 at its tenth digit and stays there instead of wrapping round to a small UID that
    // could belong to another item.
    for (; at < uidText.size() && uidText[at] >= L'0' && uidText[at] <= L'9'; ++at)
        uid = std::min<unsigned long long>(uid * 10 + static_cast<unsigned long long>(uidText[at] - L'0'), 0xffffffffull);
    return inKOVALogicUtils::createPageItem(
        host::UIDRef(helper->getDocumentRef().GetDataBase(), static_cast<host::UID>(uid)));
}

std::unique_ptr<goxPageItemAssetNew> inKOVAPageFactory::createAssetPageItem()
{
    return std::make_unique<goxPageItemAssetNew>(new inKOVAPageItemAssetNewHelper());
}

std::unique_ptr<goxKOVACommandSequence> inKOVAPageFactory::createCommandSequence(const std::wstring& key,
                                                                                bool abortable)
{
    // The key is converted to UTF-8 and passed as a C string, so it would end at an embedded zero
    // character. The temporary string lives until the end of this statement, long enough for the
    // PMString to be built from it.
    return std::make_unique<inKOVACommandSequence>(host::PMString(goxKOVAStringUtils::toUTF8(key).c_str()), abortable);
}
