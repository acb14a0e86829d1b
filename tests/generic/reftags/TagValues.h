#pragma once
// Values for the reference tag tests, put straight into the object retrieval caches (the test
// process is not logged in, so a value not put there is empty), and a text page item over a story
// double that builds the system's own tag classes.
#include <string>
#include <vector>

#include "RefTestSupport.h"
#include "goxAttributeGroupValue.h"
#include "goxAttributeValue.h"
#include "goxObjectRetrievalInterface.h"
#include "goxUpdateCounts.h"

namespace kovatest {

class TagValues {
public:
    TagValues() { clear(); }
    ~TagValues() { clear(); }

    static void clear() { goxObjectRetrievalInterface::it()->clearPrefetchCache(false); }

    static goxAttribID attribute(const std::wstring& id) { return goxAttribID(id, 0, goxTransformation::ID()); }
    // The values of an object's attribute in a context (no workspace, version or plan).
    static void set(const std::wstring& object, const std::wstring& id, const std::vector<std::wstring>& values,
                    const std::wstring& context = L"1", const std::wstring& style = L"")
    {
        goxAttributeValue value;
        value.attribute = attribute(id);
        value.values = values;
        value.paraStyleName = style;
        put(object, value, context);
    }
    static void put(const std::wstring& object, const goxAttributeValue& value, const std::wstring& context = L"1")
    {
        goxObjectRetrievalInterface::it()->addToAttrCache(
            goxObjectRetrievalInterface::AttrAssetKey(goxContextID(context), goxWorkspaceID(),
                                                      goxKOVAObjectRef(object, L"Product"), value.attribute, L"", L""),
            value);
    }
    // The attributes of an object's group, each with the value "<id>-value" (also as the
    // attribute's own value unless told not to).
    static void group(const std::wstring& object, const std::wstring& group, const std::vector<std::wstring>& ids,
                      const std::wstring& context = L"1", bool attributeValues = true)
    {
        goxAttributeGroupValue value;
        value.group = attribute(group);
        for (const std::wstring& id : ids) {
            goxAttributeValue v;
            v.attribute = attribute(id);
            v.values = {id + L"-value"};
            value.values.push_back(v);
            if (attributeValues)
                set(object, id, v.values, context);
        }
        goxObjectRetrievalInterface::it()->addToAttrGroupCache(
            goxObjectRetrievalInterface::AttrAssetKey(goxContextID(context), goxWorkspaceID(),
                                                      goxKOVAObjectRef(object, L"Product"), value.group, L"", L""),
            value);
    }
};

// A story fixture whose text item makes the system's classes, with empty caches and counts.
class TagFixture : public StoryFixture {
public:
    explicit TagFixture(std::unique_ptr<StoryUnderTest> other = nullptr) : StoryFixture(std::move(other))
    {
        text->standIns = false;
        goxUpdateCounts::it()->reset();
    }
    // Processes the whole story from its start (a walk remembers where it stopped).
    int32_t processAll(goxPageItemText* other = nullptr)
    {
        goxPageItemText* on = other ? other : text.get();
        on->setProcessToIndex(0);
        return on->processText(goxPageItemText::kProcessAll);
    }
    // The edits the story received since the last call.
    std::vector<std::string> takeCalls()
    {
        std::vector<std::string> calls = story->calls;
        story->calls.clear();
        return calls;
    }

    TagValues values;
    std::unique_ptr<TestTextItem> text = item();
};

}  // namespace kovatest
