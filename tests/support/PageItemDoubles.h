#pragma once
// Frames for tests of the generic page item model: a FrameStore holds the frames of one stand-in
// document (their "KOVAPAGEDATA" and "KOVAPLACE" as text, box, layer, page, spread and locks),
// with IDs over UIDs of one stand-in host database. A frame keeps its page item data read from the
// text until the text is written, as a host keeps it parsed. PageItemHelperDouble stands for one frame,
// FrameListIterator walks the frames honouring the filter flags, and PageFactoryDouble installs
// itself as the page factory for its lifetime.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DocumentHelperDouble.h"
#include "goxDocument.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "host/Session.h"
#include "host/UIDRef.h"

namespace kovatest {

class FrameStore;

struct Frame {
    enum Kind { Text, Asset, Group, Table };

    host::UID uid = 0;
    Kind kind = Asset;
    std::wstring placeData;  // the "KOVAPLACE" text
    double l = 0, t = 0, r = 0, b = 0;
    std::wstring layer;
    int page = 0;
    int spread = 0;
    bool frameLocked = false;
    bool layerLocked = false;
    bool exists = true;
    bool rectangular = true;
    bool master = false;              // on a master spread
    host::UID parent = 0;             // the group that holds it, 0 at top level
    std::optional<double> fitBottom;  // where the host's adjust puts the bottom
    int dataStores = 0;               // changing stores of the page item data
    std::wstring text;                // the content a test kind placed into it
    int moves = 0;
    mutable int locationReads = 0;  // getLocation calls
    int table = 0;  // a table part: the host table it belongs to (0: a table of its own)
    std::wstring fill;  // the colour it was filled with

    // The "KOVAPAGEDATA" text. Writing another text drops the data read from it.
    const std::wstring& pageData() const { return fPageData; }
    void setPageData(std::wstring text)
    {
        if (text == fPageData)
            return;
        fPageData = std::move(text);
        fParsed.reset();
    }
    // The page item data read from the text: read once per text and shared, never changed in
    // place, so that what a reader holds stays as it was read when the text is written.
    std::shared_ptr<const goxKOVAPageItemDataHolder> sharedData() const
    {
        if (!fParsed)
            fParsed = std::make_shared<const goxKOVAPageItemDataHolder>(
                fPageData.empty() ? goxKOVAPageItemDataHolder() : goxKOVAPageItemDataHolder(fPageData));
        return fParsed;
    }
    // The page item data, changed and written back. As the host keeps the data written, the
    // frame keeps it beside its text; writing data equal to what it has leaves both as they are.
    goxKOVAPageItemDataHolder data() const { return *sharedData(); }
    void setData(const goxKOVAPageItemDataHolder& holder)
    {
        if (fParsed && *fParsed == holder)
            return;
        setPageData(holder.toString());
        fParsed = std::make_shared<const goxKOVAPageItemDataHolder>(holder);
    }
    void box(double left, double top, double right, double bottom)
    {
        l = left;
        t = top;
        r = right;
        b = bottom;
    }

private:
    std::wstring fPageData;
    mutable std::shared_ptr<const goxKOVAPageItemDataHolder> fParsed;
};

class PageItemHelperDouble : public goxPageItemHelper {
public:
    PageItemHelperDouble(FrameStore& store, host::UID uid) : fStore(&store), fUID(uid) {}

    host::UID uid() const { return fUID; }
    FrameStore& store() const { return *fStore; }

    bool equals(const goxPageItemHelper* other) const override
    {
        const auto* double_ = dynamic_cast<const PageItemHelperDouble*>(other);
        return double_ && double_->fStore == fStore && double_->fUID == fUID;
    }
    bool isInItemBox(double x, double y) const override
    {
        const Frame* f = frame();
        return f && x >= f->l && x <= f->r && y >= f->t && y <= f->b;
    }
    inline void setPageItemIDData(const goxPageItemIDData& id) override;
    std::wstring getLayerName() const override { return frame() ? frame()->layer : std::wstring(); }
    bool getLocation(double& left, double& top, double& right, double& bottom) const override
    {
        const Frame* f = frame();
        if (!f)
            return false;
        ++f->locationReads;
        left = f->l;
        top = f->t;
        right = f->r;
        bottom = f->b;
        return true;
    }
    const goxKOVAPageItemDataHolder& getKOVAPageItemData() const override
    {
        // The frame's shared data, kept until the next read: a later write of the frame does not
        // change what this read answered.
        static const goxKOVAPageItemDataHolder none;
        const Frame* f = frame();
        fData = f ? f->sharedData() : nullptr;
        return fData ? *fData : none;
    }
    void setKOVAPageItemData(const goxKOVAPageItemDataHolder& data) override
    {
        Frame* f = frame();
        if (!f)
            return;
        std::wstring text = data.toString();
        if (text != f->pageData()) {
            f->setPageData(std::move(text));
            ++f->dataStores;
        }
    }
    bool move(double dx, double dy) override
    {
        Frame* f = frame();
        if (!f)
            return false;
        f->box(f->l + dx, f->t + dy, f->r + dx, f->b + dy);
        ++f->moves;
        return true;
    }
    void destroy() override
    {
        if (Frame* f = frame())
            f->exists = false;
    }
    bool existsInDatabase() override { return frame() != nullptr; }
    double setBottom(double bottom) override
    {
        Frame* f = frame();
        if (!f)
            return 0.0;
        const double before = f->b;
        f->b = bottom;
        return before;
    }
    double setTop(double top) override
    {
        Frame* f = frame();
        if (!f)
            return 0.0;
        const double before = f->t;
        f->t = top;
        return before;
    }
    void setWidth(double) override {}
    std::unique_ptr<goxPageItemHelper> clone() const override
    {
        return std::make_unique<PageItemHelperDouble>(*fStore, fUID);
    }
    bool isGroupItem(int) const override { return frame() && frame()->kind == Frame::Group; }
    void adjust() override
    {
        Frame* f = frame();
        if (f && f->fitBottom && canMove())
            f->b = *f->fitBottom;
    }
    bool canModify() const override { return frame() && !frame()->layerLocked; }
    bool canMove() const override { return frame() && !frame()->layerLocked && !frame()->frameLocked; }
    int getPageIndex() const override { return frame() ? frame()->page : -1; }
    int getSpreadNumber() const override { return frame() ? frame()->spread : -1; }
    inline std::unique_ptr<goxPageItem> duplicate() const override;
    bool isRectangularBox() const override { return frame() && frame()->rectangular; }
    goxKOVAPlaceDataHolder getPlaceDataHolder() const override
    {
        return frame() && !frame()->placeData.empty() ? goxKOVAPlaceDataHolder(frame()->placeData)
                                                      : goxKOVAPlaceDataHolder();
    }
    bool setPlaceDataHolder(const goxKOVAPlaceDataHolder& data) override
    {
        Frame* f = frame();
        if (!f)
            return false;
        f->placeData = data.toString();
        return true;
    }
    void setFillColour(const std::wstring& colour, double) override
    {
        if (Frame* f = frame())
            f->fill = colour;
    }

private:
    inline Frame* frame() const;

    FrameStore* fStore;
    host::UID fUID;
    mutable std::shared_ptr<const goxKOVAPageItemDataHolder> fData;
};

class FrameStore {
public:
    FrameStore() : fDatabase(host::Session::current().newDocument()) {}
    ~FrameStore() { host::Session::current().closeDocument(fDatabase); }
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    // A new frame, after every frame so far in walk order.
    Frame& add(Frame::Kind kind, const std::wstring& layer, double l, double t, double r, double b, int page = 0)
    {
        auto frame = std::make_unique<Frame>();
        frame->uid = fNextUID++;
        frame->kind = kind;
        frame->layer = layer;
        frame->box(l, t, r, b);
        frame->page = page;
        fFrames.push_back(std::move(frame));
        return *fFrames.back();
    }
    // The frame while it exists. Frames are never taken out of the list and UIDs are handed out
    // in list order, so the UID gives the frame's place at once.
    Frame* find(host::UID uid)
    {
        if (uid < kFirstUID || uid - kFirstUID >= fFrames.size())
            return nullptr;
        Frame* frame = fFrames[uid - kFirstUID].get();
        return frame->exists ? frame : nullptr;
    }
    Frame* find(const goxPageItemIDData& id)
    {
        const host::UIDRef* ref = id.getReference();
        return ref && ref->GetDataBase() == fDatabase ? find(ref->GetUID()) : nullptr;
    }
    goxPageItemIDData idOf(host::UID uid) const { return goxPageItemIDData(host::UIDRef(fDatabase, uid)); }
    // A page item of the frame: made by the maker when one is set, else a plain goxPageItem.
    std::unique_ptr<goxPageItem> item(host::UID uid)
    {
        if (maker)
            if (std::unique_ptr<goxPageItem> made = maker(uid))
                return made;
        return std::make_unique<goxPageItem>(new PageItemHelperDouble(*this, uid));
    }
    std::unique_ptr<goxPageItem> item(const Frame& frame) { return item(frame.uid); }
    // A copy of the frame, after every frame so far.
    Frame* copy(host::UID uid)
    {
        Frame* original = find(uid);
        if (!original || !copiesAllowed)
            return nullptr;
        auto frame = std::make_unique<Frame>(*original);
        frame->uid = fNextUID++;
        frame->dataStores = frame->moves = 0;
        fFrames.push_back(std::move(frame));
        return fFrames.back().get();
    }
    const std::vector<std::unique_ptr<Frame>>& frames() const { return fFrames; }
    // The objects the existing frames show, in store order.
    std::vector<std::wstring> shownObjects() const
    {
        std::vector<std::wstring> out;
        for (const auto& f : fFrames)
            if (f->exists)
                out.push_back(f->data().objectRef.getObjectID());
        return out;
    }
    std::vector<host::UID> uids() const
    {
        std::vector<host::UID> out;
        for (const auto& frame : fFrames)
            out.push_back(frame->uid);
        return out;
    }

    // The document that holds the frames (pages, layers, document data).
    std::shared_ptr<DocumentHelperDouble::State> document = std::make_shared<DocumentHelperDouble::State>();
    bool documentAvailable = true;  // whether the page factory gives the frames' document
    bool copiesAllowed = true;
    // Makes the page items of the frames (the kinds under test); empty for plain page items.
    std::function<std::unique_ptr<goxPageItem>(host::UID)> maker;

private:
    static constexpr host::UID kFirstUID = 100;
    host::Database* fDatabase;
    host::UID fNextUID = kFirstUID;
    std::vector<std::unique_ptr<Frame>> fFrames;
};

inline Frame* PageItemHelperDouble::frame() const
{
    return fStore->find(fUID);
}

inline void PageItemHelperDouble::setPageItemIDData(const goxPageItemIDData& id)
{
    const host::UIDRef* ref = id.getReference();
    fUID = ref ? ref->GetUID() : 0;
}

inline std::unique_ptr<goxPageItem> PageItemHelperDouble::duplicate() const
{
    Frame* copy = fStore->copy(fUID);
    return copy ? fStore->item(copy->uid) : nullptr;
}

// Walks a list of frames of the store, yielding those that pass the filter. Frames that a member
// of the root holds (a nested group's members) pass only when the filter enters groups; the root
// is 0 for a walk of the document.
class FrameListIterator : public goxPageItemIterator {
public:
    FrameListIterator(FrameStore& store, const goxPageItemFilter& filter, std::vector<host::UID> uids,
                      host::UID root = 0)
        : fStore(store), fFilter(filter), fUIDs(std::move(uids)), fRoot(root)
    {
    }
    bool hasNext() override
    {
        while (++fIndex < fUIDs.size()) {
            const Frame* frame = fStore.find(fUIDs[fIndex]);
            if (!frame || !passes(*frame))
                continue;
            // Whole tables: one item per table, its first part.
            if (frame->kind == Frame::Table && frame->table != 0 && fFilter.wholeTables &&
                !fTables.insert(frame->table).second)
                continue;
            return true;
        }
        return false;
    }
    int getSpreadNumber() const override { return current() ? current()->spread : -1; }
    int getPageIndex() const override { return current() ? current()->page : -1; }
    std::unique_ptr<goxPageItem> get() override { return current() ? fStore.item(current()->uid) : nullptr; }

private:
    const Frame* current() const { return fIndex < fUIDs.size() ? fStore.find(fUIDs[fIndex]) : nullptr; }
    bool passes(const Frame& frame) const
    {
        if (frame.master && !fFilter.masterSpreads)
            return false;
        if (frame.parent != fRoot && !fFilter.enterGroups)
            return false;
        switch (frame.kind) {
        case Frame::Text:
            return fFilter.textItems;
        case Frame::Asset:
            return fFilter.assetItems;
        case Frame::Group:
            return fFilter.groupItems;
        case Frame::Table:
            return fFilter.tableItems;
        }
        return false;
    }

    FrameStore& fStore;
    const goxPageItemFilter fFilter; // a copy, as the host iterators keep it
    std::vector<host::UID> fUIDs;
    host::UID fRoot;
    size_t fIndex = static_cast<size_t>(-1);
    std::set<int> fTables;  // the tables yielded so far
};

// The command sequences a page factory double made, as lines: "begin KEY" (with " abortable"),
// "mark N", "rollback N", "end", and "close" when one is deleted ("undone" for an abortable
// sequence deleted without end). A test that keeps state of its own can undo it on rollback.
struct SequenceRecord {
    std::vector<std::string> calls;
    std::function<void(unsigned long mark)> onMark;
    std::function<void(unsigned long mark)> onRollback;
};

class RecordingCommandSequence : public goxKOVACommandSequence {
public:
    RecordingCommandSequence(SequenceRecord& record, const std::wstring& key, bool abortable)
        : fRecord(record), fAbortable(abortable)
    {
        fRecord.calls.push_back("begin " + std::string(key.begin(), key.end()) + (abortable ? " abortable" : ""));
    }
    ~RecordingCommandSequence() override { fRecord.calls.push_back(fAbortable && !fEnded ? "undone" : "close"); }
    void normalEnd() override
    {
        fEnded = true;
        fRecord.calls.push_back("end");
    }
    int markRollbackState() override
    {
        const int mark = fMarks++;
        fRecord.calls.push_back("mark " + std::to_string(mark));
        if (fRecord.onMark)
            fRecord.onMark(static_cast<unsigned long>(mark));
        return mark;
    }
    void rollback(unsigned long mark) override
    {
        fRecord.calls.push_back("rollback " + std::to_string(mark));
        if (fRecord.onRollback)
            fRecord.onRollback(mark);
    }

private:
    SequenceRecord& fRecord;
    bool fAbortable;
    bool fEnded = false;
    int fMarks = 0;
};

// The page factory over one frame store, installed for the double's lifetime.
class PageFactoryDouble : public goxPageFactory::Implementation {
public:
    explicit PageFactoryDouble(FrameStore& store) : fStore(store), fBefore(goxPageFactory::install(this)) {}
    ~PageFactoryDouble() override { goxPageFactory::install(fBefore); }

    std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring&) override { return nullptr; }
    std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                goxDocument* document) override
    {
        if (!document || !document->getHelper())
            return nullptr;
        return std::make_unique<FrameListIterator>(fStore, filter, fStore.uids());
    }
    std::unique_ptr<goxPageItemIterator> createPageItemIterator(const goxPageItemFilter& filter,
                                                                goxPageItem*) override
    {
        return std::make_unique<FrameListIterator>(fStore, filter, fStore.uids());
    }
    // The members of a group or the inline frames of a text frame, in store order; a nested
    // group's members follow the nested group.
    std::unique_ptr<goxPageItemIterator> createChildIterator(const goxPageItemFilter& filter,
                                                             goxPageItem* item) override
    {
        const auto* helper = item ? dynamic_cast<const PageItemHelperDouble*>(item->getHelper()) : nullptr;
        if (!helper)
            return nullptr;
        std::vector<host::UID> children;
        descendants(helper->uid(), children);
        return std::make_unique<FrameListIterator>(fStore, filter, children, helper->uid());
    }
    goxPageItemIDData getPageItemIDData(const goxPageItem& item) override
    {
        const auto* helper = dynamic_cast<const PageItemHelperDouble*>(item.getHelper());
        return helper && helper->uid() ? fStore.idOf(helper->uid()) : goxPageItemIDData();
    }
    // Whether the ID names a frame of the store that was not destroyed.
    bool exists(const goxPageItemIDData& id) override { return fStore.find(id) != nullptr; }
    std::unique_ptr<goxPageItem> getPageItem(const goxPageItemIDData& id, int) override
    {
        const Frame* frame = fStore.find(id);
        return frame ? fStore.item(frame->uid) : nullptr;
    }
    std::unique_ptr<goxKOVACommandSequence> createCommandSequence(const std::wstring& key, bool abortable) override
    {
        return std::make_unique<RecordingCommandSequence>(sequences, key, abortable);
    }
    std::unique_ptr<goxDocument> getDocument(goxPageItem*) override
    {
        if (!fStore.documentAvailable)
            return nullptr;
        return std::make_unique<goxDocument>(new DocumentHelperDouble(fStore.document));
    }
    // The first frame in store order that passes the filter, holds the location in its box and,
    // for a non-empty layer name, lies on that layer.
    std::unique_ptr<goxPageItem> findPageItemAt(goxDocument* document, const goxLocation& location,
                                                const goxPageItemFilter& filter, const std::wstring& layer) override
    {
        if (!document || !document->getHelper())
            return nullptr;
        FrameListIterator frames(fStore, filter, fStore.uids());
        while (frames.hasNext()) {
            std::unique_ptr<goxPageItem> item = frames.get();
            const Frame* frame = item ? fStore.find(goxPageFactory::getPageItemIDData(*item)) : nullptr;
            if (frame && location.x >= frame->l && location.x <= frame->r && location.y >= frame->t &&
                location.y <= frame->b && (layer.empty() || frame->layer == layer))
                return item;
        }
        return nullptr;
    }

    SequenceRecord sequences;

private:
    void descendants(host::UID parent, std::vector<host::UID>& out) const
    {
        for (const auto& frame : fStore.frames())
            if (frame->parent == parent) {
                out.push_back(frame->uid);
                descendants(frame->uid, out);
            }
    }

    FrameStore& fStore;
    goxPageFactory::Implementation* fBefore;
};

}  // namespace kovatest
