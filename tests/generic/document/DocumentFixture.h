/*
 * Builds a document whose frames live in a FrameStore, for tests that run the real document and
 * page item code. The store's maker turns each frame into an asset item or a OneAttributeItem, and
 * the paged helper hands the frames of a page to the document. OneAttributeItem adds its attribute
 * to the query, reads the value through the retrieval interface and puts it into the frame's text,
 * while KindLog records what was called. Items, helper and document refer to the same store, so it
 * has to outlive them.
 */
#pragma once
// A document of frames over the doubles: asset frames (goxPageItemAsset over the asset helper
// double) and frames of a test kind that reads one attribute of its object from the caches into
// the frame's text. Stories, resyncs, updates and layer actions are recorded.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "goxDocument.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItemAsset.h"
#include "goxQueryHolder.h"
#include "goxUpdateCounts.h"
#include "support/AssetHelperDouble.h"
#include "support/DocumentHelperDouble.h"
#include "support/PageItemDoubles.h"
#include "support/SampleLogin.h"
#include "goxDBInterface.h"

namespace kovatest {

// What the test kind's frames did, in order.
struct KindLog {
    // A frame without an entry here falls back to the base class's list. Tests fill this map
    // themselves, since the frames do not link to each other.
    std::map<host::UID, std::vector<host::UID>> stories;  // frame to the story's frames in order
    std::vector<host::UID> updated;
    std::vector<host::UID> resynced;
    std::vector<std::string> layerActions;  // "uid:flag1,flag2,rule,flag4"
    std::vector<std::pair<long, long>> ranges;  // mutateToTextRange calls
    // When set, update() still records the frame but returns false before it touches the text, so
    // a test can see both that it was tried and that it changed nothing.
    bool updateFails = false;
};

// Reads the attribute "A" of the object "O" from the caches into the frame's text.
class OneAttributeItem : public goxPageItem {
public:
    // The store and the log are kept by reference and must live longer than the item. The text
    // belongs to the store, so it remains when the item is gone.
    OneAttributeItem(FrameStore& store, KindLog& log, host::UID uid)
        : goxPageItem(new PageItemHelperDouble(store, uid)), fStore(store), fLog(log), fUID(uid)
    {
    }

    void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool) override
    {
        // Takes the data with version updates applied, whereas update() reads the data as it is
        // held.
        const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
        if (options.isAttrIncluded(data.attribID))
            query.addAttrib(data.attribID, data.getContextID(), data.getWorkspaceID(), data.objectRef,
                            data.getMasterVersionObjectID(), L"");
    }
    bool update(const goxUpdateOptions& options) override
    {
        // Recorded before the failure check, so that failed updates show up in the log as well.
        fLog.updated.push_back(fUID);
        const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
        if (fLog.updateFails)
            return false;
        // An attribute left out by the options keeps its old text, and the update still counts as
        // successful.
        if (options.isAttrIncluded(data.attribID))
            fStore.find(fUID)->text = serverValue(data);
        return true;
    }
    bool layerAction(const goxLayerMap& map, bool f1, bool f2, DataUpdateRule rule, bool f4) override
    {
        // The flags print as 0 or 1 and the rule as its number, so frame 512 with true, false,
        // rule 2 and false is recorded as 512:1,0,2,0.
        fLog.layerActions.push_back(std::to_string(fUID) + ":" + std::to_string(f1) + "," + std::to_string(f2) + "," +
                                    std::to_string(rule) + "," + std::to_string(f4));
        return goxPageItem::layerAction(map, f1, f2, rule, f4);
    }
    std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem*) override
    {
        // Records the call and returns null, so no replacement item comes from this kind.
        fLog.resynced.push_back(fUID);
        return nullptr;
    }
    std::vector<goxPageItemIDData> getPageItemDataList() const override
    {
        // The order of the story's entry is kept, because callers get the frames in text order.
        const auto story = fLog.stories.find(fUID);
        if (story == fLog.stories.end())
            return goxPageItem::getPageItemDataList();
        std::vector<goxPageItemIDData> ids;
        for (host::UID uid : story->second)
            ids.push_back(fStore.idOf(uid));
        return ids;
    }
    goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool flag) override
    {
        // Starts from the base class's data and adds one piece that spans the whole text: for the
        // text X100 it runs from 0 to 4. The attribute also goes into the query, so that the
        // database value can be fetched for the later comparison.
        goxFrameUpdateDataManipulator manipulator(goxPageItem::getUpdateData(query, flag));
        const goxKOVAPageItemDataHolder data = getKOVAPageItemData();
        query.addAttrib(data.attribID, data.getContextID(), data.getWorkspaceID(), data.objectRef, L"", L"");
        manipulator.add(data.getContextID(), data.getWorkspaceID(), data.objectRef, data.attribID, 0,
                        static_cast<int32_t>(fStore.find(fUID)->text.size()), fStore.find(fUID)->text, L"", L"", L"");
        // The data is a member of a local object, which a plain return would copy, so the move is
        // spelled out.
        return std::move(manipulator.frameData);
    }
    bool compareFrameUpdateDataWithDB(const goxFrameUpdateData&, goxFrameUpdateData::UpdateData& update,
                                      const goxFrameUpdateData::ObjectData&, bool) const override
    {
        // The database value is stored whether or not it matches, so the caller has it for the
        // report. A frame just filled by update() compares equal as long as the server's value
        // stays the same, since both sides come from serverValue().
        update.dbValue = serverValue(getKOVAPageItemData());
        return update.dbValue == update.dataValue;
    }
    bool mutateToTextRange(long start, long end) override
    {
        fLog.ranges.emplace_back(start, end);
        return true;
    }
    std::string getPageItemType() const override { return "TEXT"; }

private:
    // Used for updating and for comparing, so both join several values with the same comma and
    // cannot differ by format alone.
    static std::wstring serverValue(const goxKOVAPageItemDataHolder& data)
    {
        return goxObjectRetrievalInterface::it()
            ->getAttributeValue(data.getContextID(), data.getWorkspaceID(), data.objectRef, data.attribID,
                                data.getMasterVersionObjectID(), L"")
            .getValueString(L",");
    }

    FrameStore& fStore;
    KindLog& fLog;
    host::UID fUID;
};

// A host document whose pages walk the frames of the store that lie on them.
class PagedDocumentHelper : public DocumentHelperDouble {
public:
    PagedDocumentHelper(FrameStore& store) : DocumentHelperDouble(store.document), fStore(store) {}
    std::unique_ptr<goxPageItemIterator> createPageItemIteratorForNthPage(const goxPageItemFilter& filter,
                                                                          int page) const override
    {
        // Collects the frames in store order. A page without frames gives an iterator over an
        // empty list, not null.
        std::vector<host::UID> onPage;
        for (const auto& frame : fStore.frames())
            if (frame->page == page)
                onPage.push_back(frame->uid);
        return std::make_unique<FrameListIterator>(fStore, filter, onPage);
    }

private:
    FrameStore& fStore;
};

// The document: its frames, their kinds and the page factory over them.
class DocumentOfFrames {
public:
    DocumentOfFrames()
    {
        // The maker captures this object's address, so the fixture must stay where it is while the
        // store can still create items. Frames that are missing or of another kind give null.
        store.maker = [this](host::UID uid) -> std::unique_ptr<goxPageItem> {
            const Frame* frame = store.find(uid);
            if (frame && frame->kind == Frame::Asset)
                return makeAssetItem(store, assets, uid);
            if (frame && frame->kind == Frame::Text)
                return std::make_unique<OneAttributeItem>(store, log, uid);
            return nullptr;
        };
    }

    // Frame data reading `attribute` of `object` in context 1, workspace Main.
    static goxKOVAPageItemDataHolder dataFor(const std::wstring& object, const std::wstring& type,
                                             const std::wstring& attribute)
    {
        goxKOVAPageItemDataHolder data;
        data.objectRef = goxKOVAObjectRef(object, type);
        data.attribID = goxAttribID(attribute, 0, goxTransformation::ID());
        data.templateContextID = goxContextID(L"1");
        data.workspaceID = goxWorkspaceID(L"Main");
        return data;
    }
    Frame& text(const std::wstring& object, const std::wstring& attribute = L"attr.name",
                const std::wstring& layer = L"Layer 1")
    {
        // The returned reference is to the frame inside the store, so a test can change it
        // afterwards and the items will see the change.
        Frame& frame = store.add(Frame::Text, layer, 0, 0, 10, 10);
        frame.setData(dataFor(object, L"Product", attribute));
        return frame;
    }
    Frame& asset(const std::wstring& object, const std::wstring& attribute, const std::wstring& type = L"Product",
                 const std::wstring& layer = L"Layer 1")
    {
        Frame& frame = store.add(Frame::Asset, layer, 0, 0, 10, 10);
        frame.setData(dataFor(object, type, attribute));
        return frame;
    }
    std::unique_ptr<goxPageItemAsset> assetItem(const Frame& frame)
    {
        // The cast is unchecked, so the frame must be one made by asset(). Ownership passes from
        // the general pointer to the typed one without a gap.
        return std::unique_ptr<goxPageItemAsset>(static_cast<goxPageItemAsset*>(store.item(frame).release()));
    }

    // The order of these members matters: the factory and the document are built from the store,
    // so it has to be declared before them. Destruction runs in reverse, which takes the document
    // down while store, assets and log still exist.
    FrameStore store;
    AssetHost assets;
    KindLog log;
    PageFactoryDouble factory{store};
    goxDocument document{new PagedDocumentHelper(store)};
};

// A document of frames with a user logged in to the sample server and empty prefetch caches.
class LoggedInDocumentTest : public SampleLoginTest, public DocumentOfFrames {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        startAndLogin();
        // The retrieval interface is shared by all tests, so values prefetched by an earlier one
        // could otherwise answer in place of the server.
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    void TearDown() override
    {
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        goxDBInterface::it()->clearUserDetailForTesting();
    }
};

}  // namespace kovatest
