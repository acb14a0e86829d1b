/*
 * Carries out the StoryUnderTest operations as host commands on one text frame, in a document that
 * the object opens and closes itself. set() parses markup into characters and element spans,
 * inserts the text and then wraps the elements around it; raw() and elements() read the result
 * back from the text model and its StoryStructure. Positions are offsets into the story with its
 * markers counted. The host session outlives the object, so the destructor takes back injected
 * failures and the error code as well as the document. edits() counts the processed commands from
 * fMark on.
 */
#pragma once
// The host story of StoryUnderTest: the story of a text frame on a new stand-in document, written
// and read through the host layer's text helper and tag iterator. Marked elements are the host's
// structure elements over the story (their markers put in by the host), refused operations are
// the host's commands failing, and edits are the commands processed.
#include <string>
#include <vector>

#include "HostTextFrame.h"
#include "StoryUnderTest.h"
#include "host/CmdUtils.h"
#include "host/HostIDs.h"
#include "host/HostText.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/LayoutUtils.h"
#include "host/TextCommands.h"
#include "host/TextModel.h"
#include "host/XMLReference.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemTextHelper.h"

namespace kovatest {

class HostStory : public StoryUnderTest {
public:
    HostStory() : fSession(host::Session::current())
    {
        fSession.SetGlobalErrorCode(host::kSuccess);
        const HostTextFrame frame = newHostTextFrame({100, 100, 400, 400});
        fDb = frame.db;
        fSpline = frame.spline;
        fStory = frame.story;
        // Taken after the frame is made, so that the commands that built it stay out of edits().
        fMark = fSession.commands().processedLog().size();
    }
    ~HostStory() override
    {
        fSession.commands().clearInjectedFailures();
        fSession.closeDocument(fDb);
        fSession.SetGlobalErrorCode(host::kSuccess);
    }

    StoryKind kind() const override { return StoryKind::Host; }
    void set(const std::wstring& markup) override
    {
        // A failure injected for the previous story could otherwise refuse the commands that set
        // up this one.
        fSession.commands().clearInjectedFailures();
        fSession.SetGlobalErrorCode(host::kSuccess);
        // The story's last character stays: it is the one raw() drops and append() inserts before.
        // A length of 1 therefore means there is nothing to delete.
        if (model().TotalLength() > 1)
            process(commands()->DeleteCmd(host::UIDRef(fDb, fStory), 0, model().TotalLength() - 1));
        // The markup's characters, then its elements from the outermost and first: each is made
        // over its range in the text as it stands, without the markers still to come.
        struct Span {
            goxXMLElement element;
            long start, end;  // of the markers in the finished story
        };
        std::wstring characters;
        std::vector<Span> spans;
        // Indexes into spans, the innermost open element last. Pointers would dangle when spans
        // grows.
        std::vector<size_t> open;
        long at = 0;
        // A character and a marker each advance the position by one, which gives places in the
        // finished story. The markup must be balanced and have a closing angle bracket after each
        // opening pair of square brackets; the loop relies on both.
        for (size_t i = 0; i < markup.size();) {
            if (markup.compare(i, 2, L"[[") == 0) {
                const size_t close = markup.find(L'>', i);
                Span span;
                // The length takes in the closing angle bracket: with i = 0 and close = 4 this is
                // substr(2, 3), characters 2 to 4.
                span.element.setString(markup.substr(i + 2, close - i - 1));
                span.start = at++;
                spans.push_back(span);
                open.push_back(spans.size() - 1);
                i = close + 1;
            } else if (markup.compare(i, 2, L"]]") == 0) {
                spans[open.back()].end = at++;
                open.pop_back();
                i += 2;
            } else {
                characters += markup[i++];
                ++at;
            }
        }
        insert(0, characters);
        // Say the markup opens an outer element, has x, opens an inner one, has y and closes both:
        // the outer markers belong at 0 and 5, the inner at 2 and 4. Three markers before 5 are
        // still missing, so the outer element is created over 0 to 2, the bare xy. Its start
        // marker then moves y to 2, and the inner element is created over 2 to 3, as only its own
        // start is missing before 4.
        for (size_t k = 0; k < spans.size(); ++k) {
            // Markers of this element and the ones after it are not in yet.
            const auto missingBefore = [&](long position) {
                long n = 0;
                // The comparisons are strict so that a marker does not count itself.
                for (size_t j = k; j < spans.size(); ++j)
                    n += (spans[j].start < position) + (spans[j].end < position);
                return n;
            };
            create(spans[k].element, spans[k].start - missingBefore(spans[k].start),
                   spans[k].end - missingBefore(spans[k].end));
        }
        // Setting up is not an edit, so counting starts again after the last element is in.
        fMark = fSession.commands().processedLog().size();
    }
    void append(const std::wstring& text) override { insert(model().TotalLength() - 1, text); }
    void mark(const goxXMLElement& element, long start, long end) override { create(element, start, end); }
    void setAttribute(size_t n, const std::wstring& key, const std::wstring& value) override
    {
        const host::StoryStructure* structure = fDb->query<host::StoryStructure>(fStory);
        // n is a place in the structure's ranges, in the order the structure holds them.
        ASSERT_TRUE(structure && n < structure->ranges.size());
        const host::XMLReference element(fDb, structure->ranges[n].element);
        const host::XMLAttributeCommands* commands = host::QueryUtils<host::XMLAttributeCommands>();
        ASSERT_EQ(fDb->query<host::XMLElement>(element.GetUID())->HasAttribute(narrow(key))
                      ? commands->SetAttributeValue(element, narrow(key), narrow(value))
                      : commands->CreateAttribute(element, narrow(key), narrow(value)),
                  host::kSuccess);
    }
    std::wstring raw() const override
    {
        // Markers are kept and the final character is dropped. The test for empty text keeps end()
        // - 1 from stepping in front of the beginning.
        const std::u32string text = model().text.str();
        return std::wstring(text.begin(), text.empty() ? text.end() : text.end() - 1);
    }
    std::vector<Marked> elements() const override
    {
        std::vector<Marked> out;
        const host::StoryStructure* structure = fDb->query<host::StoryStructure>(fStory);
        if (!structure)
            return out;
        for (const host::StoryStructure::Range& range : structure->ranges) {
            const host::XMLElement* hostElement = fDb->query<host::XMLElement>(range.element);
            // A range without its element is left out, so places in the result match the n of
            // setAttribute only while every range has one.
            if (!hostElement)
                continue;
            Marked m;
            m.element.setElement(wide(hostElement->GetTagString()));
            for (int32_t i = 0; i < hostElement->GetAttributeCount(); ++i)
                m.element.setAttrValue(wide(hostElement->GetAttributeNameAt(i)), wide(hostElement->GetAttributeValueAt(i)));
            m.start = range.start;
            m.end = range.end;
            out.push_back(m);
        }
        return out;
    }
    void fail(const std::string& operation) override
    {
        // Stays 0 for an operation not listed here; the assertion then fails with its name instead
        // of letting the test run on with nothing refused.
        host::ClassID command = 0;
        if (operation == "insertText")
            command = host::kInsertTextCmdBoss;
        else if (operation == "deleteText")
            command = host::kDeleteTextCmdBoss;
        else if (operation == "duplicateText")
            command = host::kPasteTextCmdBoss;
        else if (operation == "insertResolvedAttrib" || operation == "markRange")
            command = host::kCreateElementCmdBoss;  // the element refused, whatever went in before it
        ASSERT_NE(command, 0u) << operation;
        fSession.commands().injectFailure(command, host::kFailure, u"refused");
    }
    size_t edits() const override { return fSession.commands().processedLog().size() - fMark; }
    // A new helper at each call, bound to the frame's spline and not to the story. Nothing here
    // keeps or deletes it.
    goxPageItemTextHelper* textHelper(size_t) override
    {
        return new inKOVAPageItemTextHelper(host::UIDRef(fDb, fSpline));
    }
    goxPageFactory::Implementation* iterators() override { return &inKOVAPageFactory::instance(); }

    host::Database* database() const { return fDb; }
    host::UID story() const { return fStory; }

private:
    const host::TextModel& model() const { return *fDb->query<host::TextModel>(fStory); }
    const host::TextModelCmds* commands() const { return fDb->query<host::TextModelCmds>(fStory); }
    static std::wstring wide(const std::u16string& text)
    {
        std::wstring out;
        // decodeUTF16 moves i forward itself, by two units for a surrogate pair, which becomes one
        // wchar_t.
        for (size_t i = 0; i < text.size();)
            out += static_cast<wchar_t>(host::HostText::decodeUTF16(text, i));
        return out;
    }
    static std::u16string narrow(const std::wstring& text)
    {
        std::u16string out;
        for (wchar_t c : text)
            host::HostText::appendUTF16(out, static_cast<char32_t>(c));
        return out;
    }
    void process(std::unique_ptr<host::Command> command)
    {
        // A fatal assertion returns from this function only: after a refused command set() goes on
        // to its next step, with the test already marked as failed.
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess)
            << host::HostText::toUTF8(fSession.GetGlobalErrorString());
    }
    void insert(long at, const std::wstring& text)
    {
        // Empty text sends no command and so adds nothing to edits().
        if (!text.empty())
            process(commands()->InsertCmd(host::UIDRef(fDb, fStory), static_cast<int32_t>(at), narrow(text)));
    }
    void create(const goxXMLElement& element, long start, long end)
    {
        host::XMLReference made;
        // The attribute commands below need the reference put into made; when the element is
        // refused, the assertion returns before they run.
        ASSERT_EQ(host::QueryUtils<host::XMLElementCommands>()->CreateElement(
                      narrow(element.getElementName()), host::kInvalidUID, host::UIDRef(fDb, fStory),
                      static_cast<int32_t>(start), static_cast<int32_t>(end), host::kInvalidXMLReference, true, 0, &made),
                  host::kSuccess);
        for (const auto& [key, value] : element.getAttributes())
            ASSERT_EQ(host::QueryUtils<host::XMLAttributeCommands>()->CreateAttribute(made, narrow(key), narrow(value)),
                      host::kSuccess);
    }

    host::Session& fSession;
    host::Database* fDb = nullptr;
    host::UID fSpline = host::kInvalidUID;
    host::UID fStory = host::kInvalidUID;
    size_t fMark = 0;
};

// The story of the kind for a fixture: null for the double, which the fixture makes itself.
inline std::unique_ptr<StoryUnderTest> storyOfKind(StoryKind kind)
{
    return kind == StoryKind::Host ? std::make_unique<HostStory>() : nullptr;
}

}  // namespace kovatest
