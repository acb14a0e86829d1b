#pragma once
// The base of every reference tag: a tag inside a story that binds a range of text to server
// data. The element part is the tag: its name is the tag name, its attributes are the tag's keys
// and its two content offsets locate the tag's content, counted from the tag's position.
//
// A reference object is made for one operation on one tag (by the text page item's
// getRefHandler, from the tag element the iterator found) and deleted after it; what lasts is the
// tag in the story. A tag stands in a story either as a marked range (a structure element with
// one marker character at each end; iterator state 1) or as literal text (open tag, content,
// close tag; state 2).
//
// A reference that resolves to nothing may be hidden: the range, with the characters its "DB"
// and "DA" keys count around it, leaves the story and is kept in its "DELT" key; a later
// processing that finds a value puts it back.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxContextID.h"
#include "goxFrameUpdateData.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVATextIterator.h"
#include "goxPlaceData.h"
#include "goxWorkspaceID.h"
#include "goxXMLElement.h"

class goxFrameUpdateDataManipulator;
class goxPageItemText;
class goxPageItemTextHelper;
class goxQueryHolder;

class goxRef : public goxXMLElement {
public:
    // Keys every reference understands.
    static const wchar_t* const FAIL_KEY;          // "TF": the text shown instead of a missing value
    static const wchar_t* const DELETEBEFORE_KEY;  // "DB": characters before the tag removed with it
    static const wchar_t* const DELETEAFTER_KEY;   // "DA": characters after the tag removed with it
    static const wchar_t* const TEXTDELETED_KEY;   // "DELT": the text removed when the reference was hidden

    // An empty tag under the parent (not owned; null at story level).
    explicit goxRef(goxRef* parent);
    // A copy of the tag (name, keys, children, content offsets).
    goxRef(const goxXMLElement& tag, goxRef* parent);
    // An empty tag with the place data's fail text and delete counts, each left out when empty or 0.
    goxRef(const goxPlaceData& placeData, goxRef* parent);
    goxRef(const goxRef&) = default;
    goxRef& operator=(const goxRef&) = default;
    ~goxRef() override;

    // --- The virtual operations, in the order of the virtual table. ---
    // Processes a nested reference (when there is one) and folds its value into this one's;
    // without one, a skipped tag counts as a value.
    virtual void handleEmbeddedRef(std::unique_ptr<goxRef>& embedded, goxKOVATextIteratorPtr& iterator,
                                   goxPageItemText* item, bool skipped);
    // Backslash escapes of a separator text turned into characters.
    virtual std::wstring getConvertedRepeatText(const std::wstring& text) const;
    // What stands before and after the content in the text saved when the reference is hidden.
    virtual std::wstring getOpenTagText() = 0;
    virtual std::wstring getCloseTagText() = 0;
    // Hands a nested reference to the collector of the running walk; the outermost reference
    // (or an ancestor that overrides this) does the dispatching.
    virtual void moveThruChild(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, goxRef* child,
                               long start, long end);
    virtual goxPlaceData getAsGoxPlaceData();
    // The empty-element form of the tag.
    virtual std::wstring getTag();
    virtual goxAttribID getAttribID() const;
    virtual goxContextID getContextID() const;
    virtual goxContextID getVersionContextID() const;
    virtual bool setTemplateContextID(const goxContextID& context);
    virtual bool setVersionContextID(const goxContextID& context);
    virtual goxWorkspaceID getWorkspaceID() const;
    virtual bool setWorkspaceID(const goxWorkspaceID& workspace);
    virtual bool setObjectInfo(const goxKOVAObjectRef& object);
    virtual goxKOVAObjectRef getObjectRef() const;
    virtual std::wstring getVersionObjectID() const;
    virtual bool setVersionObjectID(const std::wstring& id);
    virtual void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool check);
    // Only the outermost reference of a nesting reaches the text page item's performAction.
    virtual bool performAction(goxPageItemText* item, goxRef* reference, bool keepObject);
    // Walks the references directly inside the content, depth first, handing each to moveThruChild.
    virtual void moveToEnd(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item);
    virtual void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                              bool flag);
    virtual void addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr& iterator,
                                  goxPageItemText* item);
    virtual void getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                               const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                               bool flag);
    virtual bool canWriteback() const;
    virtual std::vector<std::wstring> getValueArrayFromString(const std::wstring& text);
    virtual bool willResolve(goxPageItemText* item);
    virtual bool isFullyPlaced() const;
    virtual bool continuePlace(goxPageItemText* item);
    virtual bool isValid() const = 0;
    virtual std::wstring getPlacedValue() const;
    // Whether the page agrees with the server for the tag's range.
    virtual bool compareUpdateDataWithDB(const goxKOVATextIteratorPtr& iterator, const goxPageItemText* item,
                                         goxFrameUpdateData::UpdateData& update);

    // --- Non-virtual members. ---
    using goxXMLElement::getContextID;
    using goxXMLElement::getWorkspaceID;
    // The object reference under an ID key and a type key.
    goxKOVAObjectRef getObjectRef(const std::wstring& idKey, const std::wstring& typeKey) const;
    std::wstring getFailText() const;
    std::wstring getTextDeleted() const;
    // Writes "DELT" (empty text removes it) and traces it.
    void setTextDeleted(const std::wstring& text);
    // The range the reference removes with itself: "DB" characters before the tag and "DA" after
    // it, each no more than the iterator allows. False when both are 0 or the range is empty;
    // the outputs are written only when the counts are not both 0.
    bool getDeleteRange(const goxKOVATextIteratorPtr& iterator, long& start, long& end);
    // Hides a reference that resolved to nothing together with its delete range; true when it is
    // hidden (also when it already was).
    bool handleDeleteAction(long position, const goxKOVATextIteratorPtr& iterator, goxPageItemTextHelper* helper);
    // Puts hidden text back at the position and, when asked, processes the references in it;
    // false when nothing was hidden.
    bool replaceDeletedContent(long position, goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                               bool processRestored);
    // Processes every reference of the story range as nested in this one.
    bool processRange(long start, long end, goxPageItemText* item);
    void processEmbedded(goxKOVATextIteratorPtr& iterator, goxPageItemText* item);
    // A backslash before every "<" and ">".
    static std::wstring getTextForGOX(const std::wstring& text);

    bool hasValue() const { return fHasValue; }
    void setHasValue(bool value) { fHasValue = value; }
    goxRef* getParent() const { return fParent; }

protected:
    // Replaces the story range by a resolved attribute showing `shown` and carrying this element,
    // "DELT" included. When the host cannot delete the range the story stays as it was; when it
    // deleted the range but cannot insert the attribute, the saved text goes back in its place.
    // Either way "DELT" is removed and the answer is false.
    bool hideRange(goxPageItemTextHelper* helper, long start, long end, const std::wstring& shown);
    // Whether the server answered nothing for the tag's object in its version (an object or a
    // version it does not know, or an object without data in the version; see
    // goxObjectRetrievalInterface::answeredNothing). The first time for an object since the caches
    // were emptied, an error names it and why, whichever tag asks.
    bool answeredNothing() const;
    // The range a reference without value removes: its delete range or, when the server answered
    // nothing for its object, at least the tag itself, so that its markup never shows as text.
    // False when nothing is removed.
    bool getRemovedRange(const goxKOVATextIteratorPtr& iterator, bool nothingAnswered, long& start, long& end);
    // Hides the range of a tag standing as text (the tag and what its delete range takes around
    // it), its text kept in "DELT" so that a processing that finds values puts it back; true when
    // it is hidden.
    bool hideTextualRange(goxKOVATextIteratorPtr& iterator, goxPageItemTextHelper* helper, long start, long end);

    bool fHasValue = false;  // this reference, or one nested in it, resolved to a value
    goxRef* fParent = nullptr;
    std::set<goxKOVAObjectRef>* fPlacedObjects = nullptr;                // while addPlacedObjects runs
    goxQueryHolder* fQueryHolder = nullptr;                             // while addDBQueryTo or getUpdateData runs
    goxFrameUpdateDataManipulator* fUpdateDataManipulator = nullptr;    // while getUpdateData runs
    bool fUpdateFlag = false;  // the flag last passed to getUpdateData

private:
    // A count key read as a number; absent, unreadable or negative values give 0.
    long getCount(const wchar_t* key) const;
};
