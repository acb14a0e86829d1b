/*
 * Answers questions about a document from plain fields and notes changes to it as short texts in a
 * list. A test fills in the State, hands a helper to the code it tests, and then reads the
 * recorded calls and stored arguments. Since the State is held by shared pointer, it can be read
 * after the helper is gone. Page lookups by index share one range check in getBasicPagePlaceData,
 * and changing operations go through record, which reports success. Operations without a model
 * here give a fixed or empty answer.
 */
#pragma once
// A host document for tests of the generic layer: document data, layers with their locks, page
// geometry and a record of the calls that change the document. Clones share one state, as two
// helpers on one host document do.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxDocumentHelper.h"
#include "goxPageItemIterator.h"

namespace kovatest {

class DocumentHelperDouble : public goxDocumentHelper {
public:
    // Copying a State separates its fields from the original's, except for openFiles: that pointer
    // is copied, so both still see one set of open files.
    struct State {
        goxKOVADocDataHolder docData;
        std::map<std::wstring, bool> layers;    // layer name to locked
        std::vector<goxPagePlaceData> pages;    // by page index
        std::vector<std::string> calls;         // the changing operations, in order
        std::wstring savedAs;
        // Where copies were written (saveDocumentCopy), and whether a copy succeeds; a failing
        // one gives the reason `copyFailure` (empty: cancelled).
        std::vector<std::wstring> copies;
        bool copySucceeds = true;
        std::wstring copyFailure = L"the copy failed";
        std::wstring name = L"Test.indd";
        int saves = 0;
        // Raised by the constructors and lowered by the destructor, so 0 means that helpers
        // sharing this state have all been released.
        int helpersAlive = 0;
        std::map<int, std::wstring> pageMarks;  // page number to the plan ID of the page's marking
        // The files the host has open as documents (shared by the states of one host) and the
        // file this document was opened from or adopted; open succeeds only when allowed.
        std::shared_ptr<std::set<std::wstring>> openFiles = std::make_shared<std::set<std::wstring>>();
        // Set by open and adoptOpenDocument; saving under another path leaves it alone.
        std::wstring path;
        bool openSucceeds = false;
        // The objects placed in the document (unplaceItem lists those it is asked for), and what
        // markPlacedItems was handed.
        std::vector<goxKOVAObjectRef> placedObjects;
        // Grows by one entry per markPlacedItems call, while the layers, offsets and frame count
        // below hold the last call's values.
        std::vector<goxPlaceData> markedPlaceData;
        goxDocumentNS::LayerDataMap markedLayers;
        std::pair<double, double> markedOffsets;
        size_t markedFrames = 0;
        // The pasteboard bounds of every spread (top, left, right, bottom); none when unset.
        std::optional<std::array<double, 4>> pasteboard;
    };

    DocumentHelperDouble() : fState(std::make_shared<State>()) { ++fState->helpersAlive; }
    // The state must not be null, as the count is raised through it at once.
    explicit DocumentHelperDouble(std::shared_ptr<State> state) : fState(std::move(state)) { ++fState->helpersAlive; }
    ~DocumentHelperDouble() override { --fState->helpersAlive; }

    // Gives write access even through a const helper, since constness does not pass through the
    // pointer.
    State& state() const { return *fState; }
    const std::shared_ptr<State>& sharedState() const { return fState; }

    std::unique_ptr<goxDocumentHelper> clone() const override { return std::make_unique<DocumentHelperDouble>(fState); }
    // Only the call is noted: the path and the set of open files stay as they were.
    void closeDocument(bool deleteFile) override { record(deleteFile ? "close+delete" : "close"); }
    bool getBasicPagePlaceData(goxPagePlaceData& data, int page) const override
    {
        // The index counts from 0, so two pages allow 0 and 1. The negative test comes first
        // because the cast to an unsigned type below would turn -1 into a huge index. On false the
        // caller's data is untouched.
        if (page < 0 || page >= static_cast<int>(fState->pages.size()))
            return false;
        data = fState->pages[static_cast<size_t>(page)];
        return true;
    }
    // A page counts as a single column, so the column's data is the whole page's.
    bool getColumnData(goxPagePlaceData& data, int page, bool, const std::vector<goxPageItem*>&) const override
    {
        return getBasicPagePlaceData(data, page);
    }
    bool getColumnData(goxPagePlaceData& data, const goxLocation&, bool) const override
    {
        // The location is not looked at: the first page answers, and a document without pages
        // gives false.
        return getBasicPagePlaceData(data, 0);
    }
    bool getNextColumnData(goxPagePlaceData& data, bool, const std::vector<goxPageItem*>&, bool& pageAdded) const override
    {
        pageAdded = false;
        // The next column is the next page: from fPageIndex 0 it fetches page 1, and after the
        // last page it returns false. The stored page overwrites data with its own fPageIndex, so
        // a test must set that to the page's position. If page 1 carried 0, the next call would
        // fetch page 1 again.
        return getBasicPagePlaceData(data, data.fPageIndex + 1);
    }
    bool setColumns(long, const goxPagePlaceData&) override { return record("setColumns"); }
    bool getPageDimensions(double& top, double& left, double& right, double& bottom, int page) const override
    {
        // Reading into a local first leaves the four results untouched when there is no such page.
        goxPagePlaceData data;
        if (!getBasicPagePlaceData(data, page))
            return false;
        top = data.fTop;
        left = data.fLeft;
        right = data.fRight;
        bottom = data.fBottom;
        return true;
    }
    bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom, int) const override
    {
        if (!fState->pasteboard)
            return false;
        top = (*fState->pasteboard)[0];
        left = (*fState->pasteboard)[1];
        right = (*fState->pasteboard)[2];
        bottom = (*fState->pasteboard)[3];
        return true;
    }
    // Matches are appended to what the caller's data already holds. They stay in placedObjects, so
    // asking again lists them again, and the answer is true even when nothing matched.
    bool unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool, goxPlaceData& out) override
    {
        for (const goxKOVAObjectRef& object : objects)
            if (std::find(fState->placedObjects.begin(), fState->placedObjects.end(), object) !=
                fState->placedObjects.end())
                out.appendItem(object);
        return record("unplace");
    }
    bool unplaceItem(const goxPlanMountRef&) override { return record("unplace"); }
    bool unplaceItem(goxPlaceData&) override { return record("unplace"); }
    void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& frames,
                         const goxDocumentNS::LayerDataMap& layers) override
    {
        // Passes on zero offsets, so either overload leaves exactly one entry in the calls.
        markPlacedItems(placeData, frames, layers, 0.0, 0.0);
    }
    void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& frames,
                         const goxDocumentNS::LayerDataMap& layers, double deltaX, double deltaY) override
    {
        fState->markedPlaceData.push_back(placeData);
        fState->markedLayers = layers;
        fState->markedOffsets = {deltaX, deltaY};
        // Only the number is kept, so the state holds no frame pointers that could outlive their
        // frames.
        fState->markedFrames = frames.size();
        record("markPlacedItems");
    }
    // The reference points into the shared state, so a later setKOVADocData changes what its
    // holder sees.
    const goxKOVADocDataHolder& getKOVADocData() const override { return fState->docData; }
    void setKOVADocData(const goxKOVADocDataHolder& data) override
    {
        fState->docData = data;
        record("setKOVADocData");
    }
    std::wstring getDocumentName() const override { return fState->name; }
    void saveDocument() const override { ++fState->saves; }
    bool saveDocumentAs(const std::wstring& path, bool) const override
    {
        // No file is written, and the document's name and path stay the same.
        fState->savedAs = path;
        return true;
    }
    // A copy is a file holding the document's name.
    bool saveDocumentCopy(const std::wstring& path, std::wstring& failure) const override
    {
        // Noted before the success check, so failed attempts are listed too.
        fState->copies.push_back(path);
        // Cleared first so that text from an earlier failure is not taken for this copy's.
        failure.clear();
        if (!fState->copySucceeds) {
            failure = fState->copyFailure;
            return false;
        }
        // Characters are narrowed one by one, so a name has to be plain ASCII to appear in the
        // file as it is.
        std::ofstream(std::filesystem::path(path), std::ios::binary) << std::string(fState->name.begin(), fState->name.end());
        return true;
    }
    std::vector<unsigned char> getDocumentData() const override { return {}; }
    int getNumPages() const override { return static_cast<int>(fState->pages.size()); }
    // Every page is a spread of its own.
    int getNumSpreads() const override { return static_cast<int>(fState->pages.size()); }
    // Page numbers start at 1 and indexes at 0, so number 3 is index 2; getPageNumber is the
    // inverse.
    int getPageIndex(int pageNumber) const override { return pageNumber - 1; }
    std::wstring getPageNumberPrefix(int) const override { return L""; }
    int getPageNumber(int page) const override { return page + 1; }
    std::wstring getPageNumberStr(int page) const override { return std::to_wstring(page + 1); }
    void recomposeDocument() const override {}
    std::vector<unsigned char> getPagePreview(int, bool, int) const override { return {}; }
    bool moveItems(long, double, double, const std::set<goxPageItem*>&) override { return record("moveItems"); }
    double resizeToAllowPageBelowMargin(const goxLocation&) override { return 0.0; }
    void setPageHeight(const goxLocation&, double) override { record("setPageHeight"); }
    void setVisibleLayers(const std::set<std::wstring>&) override { record("setVisibleLayers"); }
    bool getPageInfo(goxSpaceUsageModel::PageInfo&, int) const override { return false; }
    // An inch is 72 points or 25.4 millimetres, so 50.8 millimetres give 144 points. The method
    // below goes the other way and changes its argument in place.
    double convertMillimetresToPoints(double millimetres) const override { return millimetres * 72.0 / 25.4; }
    void convertGOXToMillimetres(double& length) const override { length = length * 25.4 / 72.0; }
    // The page's top-left corner; false for a page number outside the document.
    bool getPageNCoordinates(int pageNumber, goxLocation& location) override
    {
        goxPagePlaceData data;
        // Number 0 becomes index -1, which the range check turns down.
        if (!getBasicPagePlaceData(data, getPageIndex(pageNumber)))
            return false;
        location = goxLocation(data.fLeft, data.fTop);
        return true;
    }
    // The number of the first page whose bounds hold the point.
    int getPageNumberAtLocation(const goxLocation& location) override
    {
        for (size_t index = 0; index < fState->pages.size(); ++index) {
            const goxPagePlaceData& page = fState->pages[index];
            // Edges belong to the page. Where two pages touch at x = 100, a point on that line is
            // on the page with the lower index.
            if (location.x >= page.fLeft && location.x <= page.fRight && location.y >= page.fTop &&
                location.y <= page.fBottom)
                return getPageNumber(static_cast<int>(index));
        }
        // No page number can be -1 here, as numbers start at 1, so it marks a point outside the
        // pages.
        return -1;
    }
    void openWindow() const override { record("openWindow"); }
    std::vector<goxPlanMountRef> getItemsMountedFromPlan(const std::wstring&) const override { return {}; }
    void tidyTags() override { record("tidyTags"); }
    bool applyMasterPage(const std::wstring&, int) override { return record("applyMasterPage"); }
    std::wstring getMasterPageName(int) const override { return L""; }
    std::unique_ptr<goxPageItemIterator> createPageItemIteratorForNthPage(const goxPageItemFilter&, int) const override
    {
        // Callers get no iterator at all, not an empty one.
        return nullptr;
    }
    int getPageIndex(int, bool, bool) const override { return 0; }
    bool copyToDestination(long, double, double, const std::set<goxPageItem*>&, goxDocumentHelper*, const LayerMapping&,
                           std::vector<goxPageItem*>&) const override
    {
        return false;
    }
    bool deletePages(int, int, goxLocation*, int) override { return record("deletePages"); }
    void getMountedItems(std::set<goxPageItem*>&, const goxKOVAObjectRef&) const override {}
    void getMountedItems(std::set<goxPageItem*>&, const goxPlaceData&) const override {}
    std::map<goxCell, goxMountedItemsModel::MountedItems> getMountedCells() override { return {}; }
    void relinkDocument(const std::map<std::wstring, std::wstring>&, const std::map<std::wstring, std::wstring>&) override
    {
        record("relinkDocument");
    }
    bool open(const std::wstring& path, bool noWindow) override
    {
        // A refused open records nothing and leaves the path alone, so the calls list only
        // openings that succeeded.
        if (!fState->openSucceeds)
            return false;
        record(noWindow ? "open" : "open+window");
        fState->path = path;
        // States that share this set can now adopt the path.
        fState->openFiles->insert(path);
        return true;
    }
    void setSectionStart(int) override { record("setSectionStart"); }
    std::unique_ptr<goxDocumentHelper> openCopy() const override { return nullptr; }
    std::vector<goxKOVAObjectRef> getPlacedItems(int) const override { return {}; }
    bool canCreateOnLayer(const std::wstring& layer, bool answerIfNoSuchLayer) const override
    {
        const auto found = fState->layers.find(layer);
        // With only a locked layer "Text", asking for "Text" gives false, and asking for "Images"
        // gives the caller's own answer for a missing layer.
        return found == fState->layers.end() ? answerIfNoSuchLayer : !found->second;
    }
    std::vector<goxObjectWriteDetail::NoteSetting> getNoteChanges(int) override { return {}; }
    void clearNotesFromPageLayer(int, const std::wstring&) override { record("clearNotes"); }
    std::set<std::wstring> getLayers(bool) const override
    {
        std::set<std::wstring> names;
        for (const auto& layer : fState->layers)
            names.insert(layer.first);
        return names;
    }
    bool isValid() const override { return true; }
    bool adoptOpenDocument(const std::wstring& path) override
    {
        // Unlike open, this needs the path to be in the shared set already and does not look at
        // openSucceeds.
        if (!fState->openFiles->count(path))
            return false;
        record("adopt");
        fState->path = path;
        return true;
    }
    void makeSinglePage(int, bool, const LayerMapping&, bool) override { record("makeSinglePage"); }
    bool insertPages(unsigned long, long) override { return record("insertPages"); }
    bool displayErrorsOnDocument() override
    {
        record("displayErrors");
        return true;
    }
    void markPage(int, const goxPlaceData&) override { record("markPage"); }
    // Adds one per marked page to what the map holds, so the marks of several documents can be
    // summed in one map. A page with an empty plan ID adds no entry.
    void addPageMarkings(goxDocumentNS::DocumentToPlanMap& marks) const override
    {
        for (const auto& [page, plan] : fState->pageMarks)
            if (!plan.empty())
                ++marks[page][plan];
    }
    // Leaves pageMarks alone, so the two queries around it still answer with what the test stored.
    void updatePlanMarking(int, const std::wstring&) override { record("updatePlanMarking"); }
    std::vector<std::wstring> getPlanMarkings() const override
    {
        // One entry per page in index order, empty where there is no mark. Marks are keyed by page
        // number, so entry 0 comes from key 1. A mark beyond the last page is left out here,
        // though addPageMarkings still counts it.
        std::vector<std::wstring> plans(fState->pages.size());
        for (size_t page = 0; page < plans.size(); ++page) {
            const auto found = fState->pageMarks.find(getPageNumber(static_cast<int>(page)));
            if (found != fState->pageMarks.end())
                plans[page] = found->second;
        }
        return plans;
    }

private:
    // Always returns true, so an operation can record itself and report success in one expression.
    // It is const because const operations such as openWindow record too.
    bool record(const std::string& call) const
    {
        fState->calls.push_back(call);
        return true;
    }

    std::shared_ptr<State> fState;
};

}  // namespace kovatest
