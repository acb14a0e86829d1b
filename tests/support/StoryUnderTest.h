#pragma once
// One story seen the same way whichever text helper writes it, so that a list of reference tag
// cases can run over the story double and over a host story alike: the story is set from the
// double's markup ("[[" + start tag ... "]]" for a marked element), read back as its characters,
// its marked elements and that markup, refused operations are injected by the double's names,
// and it makes the text helper the page items are built over. DoubleStory is the story double
// (tests/support/HostStory.h has the host's).
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "StoryDoubles.h"
#include "goxPageFactory.h"
#include "goxPageItemTextHelper.h"
#include "goxXMLElement.h"

namespace kovatest {

enum class StoryKind { Double, Host };

inline std::ostream& operator<<(std::ostream& out, StoryKind kind)
{
    return out << (kind == StoryKind::Double ? "Double" : "Host");
}

class StoryUnderTest {
public:
    // A marked element and the positions of its two markers.
    struct Marked {
        goxXMLElement element;
        long start = 0;
        long end = 0;
    };

    virtual ~StoryUnderTest() = default;
    virtual StoryKind kind() const = 0;
    // Replaces the whole content by the markup.
    virtual void set(const std::wstring& markup) = 0;
    // Appends plain characters.
    virtual void append(const std::wstring& text) = 0;
    // Marks [start, end) as the element: a marker goes in at each end.
    virtual void mark(const goxXMLElement& element, long start, long end) = 0;
    // Sets a key of the n-th marked element.
    virtual void setAttribute(size_t n, const std::wstring& key, const std::wstring& value) = 0;
    // The characters, markers included (without a host story's closing return).
    virtual std::wstring raw() const = 0;
    // The marked elements, in the order of their opening markers.
    virtual std::vector<Marked> elements() const = 0;
    // The operation ("insertText", "deleteText", "duplicateText", "insertResolvedAttrib", "markRange") fails from
    // now on; set() lifts it.
    virtual void fail(const std::string& operation) = 0;
    // How many edits reached the story since it was last set.
    virtual size_t edits() const = 0;
    // A new text helper over the story as the frame shows it.
    virtual goxPageItemTextHelper* textHelper(size_t frame) = 0;
    // The factory that makes iterators over text helpers the story double's factory does not know.
    virtual goxPageFactory::Implementation* iterators() { return nullptr; }

    bool isDouble() const { return kind() == StoryKind::Double; }
    long length() const { return static_cast<long>(raw().size()); }
    // The characters without markers.
    std::wstring plain() const
    {
        std::wstring out;
        for (wchar_t c : raw())
            if (c != kMarker)
                out += c;
        return out;
    }
    // The story in the markup set() reads.
    std::wstring shown() const
    {
        const std::wstring text = raw();
        const std::vector<Marked> marked = elements();
        std::set<long> ends;
        for (const Marked& m : marked)
            ends.insert(m.end);
        std::wstring out;
        size_t next = 0;
        for (long i = 0; i < static_cast<long>(text.size()); ++i) {
            if (next < marked.size() && marked[next].start == i)
                out += L"[[" + marked[next++].element.toString(goxXMLElement::START_TAG);
            else if (ends.count(i))
                out += L"]]";
            else
                out += text[static_cast<size_t>(i)];
        }
        return out;
    }
    // An attribute of the n-th marked element.
    std::wstring attribute(size_t n, const std::wstring& key) const
    {
        const std::vector<Marked> marked = elements();
        return n < marked.size() ? marked[n].element.getAttrValue(key) : std::wstring();
    }
};

// The story double.
class DoubleStory : public StoryUnderTest {
public:
    explicit DoubleStory(std::shared_ptr<Story> story) : fStory(std::move(story)) {}

    StoryKind kind() const override { return StoryKind::Double; }
    void set(const std::wstring& markup) override
    {
        Story fresh(markup);
        fresh.store = fStory->store;
        *fStory = std::move(fresh);
    }
    void append(const std::wstring& text) override { fStory->text += text; }
    void mark(const goxXMLElement& element, long start, long end) override { fStory->mark(element, start, end); }
    void setAttribute(size_t n, const std::wstring& key, const std::wstring& value) override
    {
        fStory->elements.at(n).element.setAttrValue(key, value);
    }
    std::wstring raw() const override { return fStory->text.str(); }
    std::vector<Marked> elements() const override
    {
        std::vector<Marked> out;
        for (const Story::Element& e : fStory->elements)
            out.push_back({e.element, e.start, e.end});
        return out;
    }
    void fail(const std::string& operation) override { fStory->failing.insert(operation); }
    size_t edits() const override { return fStory->calls.size(); }
    goxPageItemTextHelper* textHelper(size_t frame) override { return new StoryTextHelper(fStory, frame); }

    Story& story() { return *fStory; }

private:
    std::shared_ptr<Story> fStory;
};

}  // namespace kovatest
