#pragma once
// The fixture of the reference tag tests: a story in one text frame, a text page item over it,
// and stand-ins for the reference classes that come later (a text reference whose value is
// its "V" key), made by a text page item that knows them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "goxCondRef.h"
#include "goxPageItemText.h"
#include "goxVersionedRef.h"
#include "support/PageItemDoubles.h"
#include "support/StoryDoubles.h"
#include "support/StoryUnderTest.h"

namespace kovatest {

// A text reference stand-in: it resolves to a value when its "V" key is set; its attribute is
// "A", its object "O"/"OT".
class ValueRef : public goxVersionedRef {
public:
    ValueRef(const goxXMLElement& tag, goxRef* parent) : goxVersionedRef(tag, parent) {}
    goxAttribID getAttribID() const override { return goxXMLElement::getAttribID(L"A"); }
    goxKOVAObjectRef getObjectRef() const override { return goxRef::getObjectRef(L"O", L"OT"); }
    bool setObjectInfo(const goxKOVAObjectRef& object) override
    {
        if (object == getObjectRef() && hasAttrKey(L"O") == !object.getObjectID().empty())
            return false;
        setAttrValue(L"O", L"OT", object);
        return true;
    }
    void process(goxKOVATextIteratorPtr&, goxPageItemText* item, bool) override
    {
        ++processed;
        order.push_back(getAttrValue(L"N"));
        actionStates.push_back(item ? item->getActionState() : 0);
        fHasValue = !getAttrValue(L"V").empty();
    }
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool flag) override
    {
        ++queried;
        goxVersionedRef::addDBQueryTo(query, iterator, item, flag);
    }
    bool willResolve(goxPageItemText*) override { return !getAttrValue(L"V").empty(); }
    static void reset()
    {
        processed = queried = 0;
        order.clear();
        actionStates.clear();
    }
    static inline int processed = 0;
    static inline int queried = 0;
    static inline std::vector<std::wstring> order;  // the "N" keys, in processing order
    static inline std::vector<uint32_t> actionStates;  // the item's action state while processing
};

// A condition that counts the collections it is asked for.
class CountingCondRef : public goxCondRef {
public:
    using goxCondRef::goxCondRef;
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool flag) override
    {
        ++dispatched;
        goxCondRef::addDBQueryTo(query, iterator, item, flag);
    }
    static inline int dispatched = 0;
};

// A text page item that also makes the stand-ins: "KOVAREF" as a ValueRef, the repeat, table
// and attribute-group names as ValueRefs too (so that the update filter has something to drop),
// and conditions that count.
class TestTextItem : public goxPageItemText {
public:
    using goxPageItemText::goxPageItemText;
    using goxPageItemText::fContextID;
    using goxPageItemText::fContinuingRef;
    using goxPageItemText::fForTemplateSection;
    using goxPageItemText::fObjectRef;
    using goxPageItemText::fVersionObjectID;
    using goxPageItemText::fWorkspaceID;
    bool standIns = true;

protected:
    std::unique_ptr<goxRef> createRef(RefKind kind, const goxXMLElement& tag, goxRef* parent) const override
    {
        if (kind == kCondRef)
            return std::make_unique<CountingCondRef>(tag, parent);
        if (standIns && kind != kRepeatObjectRef && kind != kAttributeGroupAttributeRef)
            return std::make_unique<ValueRef>(tag, parent);
        return goxPageItemText::createRef(kind, tag, parent);
    }
};

// One frame of a story in a frame store, with the factory that makes the story's iterators.
// The text items are written through the story double's text helper, or through the text helper
// of another story under test (whose characters the double then does not hold).
class StoryFixture {
public:
    explicit StoryFixture(std::unique_ptr<StoryUnderTest> other = nullptr)
        : frame(store.add(Frame::Text, L"Layer", 0, 0, 100, 100)),
          subject(other ? std::move(other) : std::make_unique<DoubleStory>(story))
    {
        story->store = &store;
        factory.otherIterators = subject->iterators();
    }

    // A text page item over the story's first frame (or another frame), with optional options.
    std::unique_ptr<TestTextItem> item(size_t frameIndex = 0, const goxUpdateOptions* options = nullptr)
    {
        return std::make_unique<TestTextItem>(new PageItemHelperDouble(store, frame.uid),
                                              subject->textHelper(frameIndex), options);
    }

    // The story's text without its markers.
    std::wstring plain() const { return story->read(0, story->length(), false); }
    // An attribute of every marked range of one element, in story order.
    std::vector<std::wstring> inStoryOrder(const std::wstring& elementName, const std::wstring& attribute) const
    {
        std::vector<std::pair<long, std::wstring>> found;
        for (const Story::Element& e : story->elements)
            if (e.element.getElementName() == elementName)
                found.emplace_back(e.start, e.element.getAttrValue(attribute));
        std::sort(found.begin(), found.end());
        std::vector<std::wstring> out;
        for (const auto& f : found)
            out.push_back(f.second);
        return out;
    }

    FrameStore store;
    StoryFactoryDouble factory{store};
    Frame& frame;
    std::shared_ptr<Story> story = std::make_shared<Story>();
    std::unique_ptr<StoryUnderTest> subject;  // the story the items write: the double unless told otherwise
};

// An element read from its textual start tag.
inline goxXMLElement element(const std::wstring& startTag)
{
    goxXMLElement e;
    e.setString(startTag);
    return e;
}

}  // namespace kovatest
