// The object write value: deep copies, the conversion of replies (nil entries, absent elements,
// write results) and the receiver of upload replies.
#include <gtest/gtest.h>

#include <sstream>

#include "goxObjectWriteAdaptor.h"
#include "goxObjectWriteInterface.h"

namespace goxObjectWriteDetailTest {

namespace {

using Detail = goxObjectWriteDetail;

// Puts each value in quotes, so an attribute with one empty value ('') reads differently from an
// attribute with no values. The result is printed as its number.
std::wstring describe(const std::vector<Detail::Attrib>& attributes) {
    std::wostringstream out;
    for (const Detail::Attrib& a : attributes) {
        out << L"[" << a.attribID.toString() << L" ref=" << a.attribID.getAttributeRef().getID() << L" r=" << a.result;
        for (const std::wstring& v : a.values)
            out << L" '" << v << L"'";
        out << L"]";
    }
    return out.str();
}

// Flattens a whole value into text, so that two of them can be compared with one string
// comparison. Document data and page content enter by size only; a changed byte of the same length
// would not show up.
std::wstring describe(const Detail& d) {
    std::wostringstream out;
    out << d.status << L"|" << d.workspaceID.getID() << L"|" << d.contextID.getID() << L"|" << d.objectRef.toString()
        << L"|" << d.name << L"|" << describe(d.attributes) << L"|" << d.parentRef.toString() << L"|"
        << d.documentData.size() << L"|" << d.renameExisting << d.canWriteInheritedAttribute << L"|"
        << d.beforePageInternalID << L"|" << d.currentRevision;
    // Each page opens a line of its own even when it is empty, so a lost blank page changes the
    // text.
    for (const Detail::PageDetail& p : d.pages) {
        out << L"\npage " << describe(p.attributes) << L" content=" << p.content.size() << L" v=" << p.versionObjectID
            << L" pp=" << p.plannedPageObjectID;
        for (const Detail::PlacedObjectDetail& placed : p.placedObjects) {
            out << L" placed(" << placed.objectRef.toString();
            for (const Detail::AutopageSection& s : placed.autopageSections)
                out << L" " << s.sectionID << L"#" << s.nthInSection;
            out << L")";
        }
        for (const Detail::NoteSetting& n : p.noteSettings)
            out << L" note(" << n.left << L"," << n.top << L"," << n.bottom << L"," << n.right << L"," << n.noteID
                << L"," << n.status << L"," << n.newText << L")";
    }
    for (const Detail::AdditionalWrites& w : d.additionalWrites)
        out << L"\nadditional " << w.objectRef.toString() << L" " << describe(w.attributes);
    return out.str();
}

// Gives a value to each field that describe() prints, so a copy that loses one of them yields a
// different text. A field added to the write value should be set here and printed there.
Detail fullDetail() {
    Detail d(L"OK");
    d.workspaceID = goxWorkspaceID(L"Main");
    d.contextID = goxContextID(L"1");
    d.objectRef = goxKOVAObjectRef(L"DOC1", L"GOXDocument");
    d.name = L"Catalogue 2026.indd";
    goxAttribID referenced(L"attr.name", 0, goxTransformation::ID());
    referenced.setAttributeRef(goxAttribID::AttributeRefID(L"ref.supplier"));
    // An empty and a repeated value, to show that a copy keeps both, and in order.
    d.attributes = {Detail::Attrib(referenced, {L"a", L"", L"a"})};
    Detail::PageDetail page;
    page.attributes = {Detail::Attrib(goxAttribID(L"page.number", 0, goxTransformation::ID()), {L"4"})};
    page.content = {'P', 'N', 'G', 0};
    page.placedObjects = {{goxKOVAObjectRef(L"P100", L"Product"), {{L"SEC1", 2}, {L"SEC2", 0}}}};
    page.versionObjectID = L"V-100";
    page.plannedPageObjectID = L"PP1";
    // The numbers fill left, top, bottom and right in that order, so 30 is the bottom and 40 the
    // right edge.
    page.noteSettings = {{1.5, 2.5, 30, 40, L"n1", true, L"Check"}};
    d.pages = {page, Detail::PageDetail()};
    d.additionalWrites = {{{Detail::Attrib(goxAttribID(L"attr.stock", 0, goxTransformation::ID()), {L"7"})},
                           goxKOVAObjectRef(L"P101", L"Product")}};
    d.parentRef = goxKOVAObjectRef(L"SEC1", L"PublicationSection");
    d.documentData = {1, 2, 3};
    d.renameExisting = true;
    d.beforePageInternalID = L"page-3";
    d.currentRevision = L"7";
    d.canWriteInheritedAttribute = true;
    return d;
}

}  // namespace

TEST(goxObjectWriteDetail, ADeepCopyIsEqualAndIndependent) {
    Detail original = fullDetail();
    Detail copy(original);
    EXPECT_EQ(describe(copy), describe(original));
    // Constructed first and assigned on the next line, so that the assignment operator runs; an
    // initialisation with = would use the copy constructor again.
    Detail assigned;
    assigned = original;
    EXPECT_EQ(describe(assigned), describe(original));

    // Taken before the copy is touched. The changes below reach into nested vectors at several
    // depths, and if any level were shared between the two, the original's text would change with
    // it.
    const std::wstring before = describe(original);
    copy.pages[0].placedObjects[0].autopageSections[0].nthInSection = 9;
    copy.pages[0].noteSettings[0].newText = L"changed";
    copy.attributes[0].values.push_back(L"more");
    copy.additionalWrites[0].attributes[0].result = Detail::Attrib::SystemError;
    copy.documentData.clear();
    EXPECT_EQ(describe(original), before);

    // A new value: empty status and everything empty; a new Attrib's result is WriteOK.
    EXPECT_EQ(describe(Detail()), L"|||, |||, |0|00||");
    EXPECT_EQ(Detail::Attrib().result, Detail::Attrib::WriteOK);
}

TEST(goxObjectWriteAdaptor, ConvertsRepliesWithAbsentAndNilEntries) {
    // The cast gives the null pointer its type, which a bare nullptr would not carry. A null reply
    // converts to the same text as a newly made value.
    EXPECT_EQ(describe(goxObjectWriteAdaptor::convert(static_cast<const objw__ObjectWriteDetail*>(nullptr))),
              L"|||, |||, |0|00||");

    // Reply results are pointers to int, so the numbers need storage that lives until the
    // conversion is done. The last one, 99, has to arrive as SystemError.
    int results[] = {0, 1, 2, 4, 99};
    objw__AttributeWriteValue values[6];
    std::vector<objw__AttributeWriteValue*> replyValues;
    for (int i = 0; i < 5; ++i) {
        values[i].attribID = "a" + std::to_string(i);
        values[i].result = &results[i];
        replyValues.push_back(&values[i]);
    }
    // Sets no result, unlike the five before it, and is expected to come out as r=0, which is
    // WriteOK.
    values[5].attribID = "multi";
    values[5].referenceID = "ref.x";
    // The final e is written as \x65 because a hex escape takes in all hex digits that follow, and
    // a plain e would become part of \xa9.
    values[5].attribValue = {"one", "", "thr\xc3\xa9\x65"};
    // A nil entry ahead of a real one: it is skipped without leaving a gap, so "multi" lands at
    // index 5 and not 6.
    replyValues.push_back(nullptr);
    replyValues.push_back(&values[5]);

    objw__AutopageSection section;
    section.sectionID = "SEC1";
    section.nthInSection = 3;
    objw__ObjectRef itemRef;
    itemRef.objectID = "P100";
    itemRef.objectTypeID = "Product";
    // The second item stays without a reference. Unlike a nil entry it is kept, and gets a default
    // object reference.
    objw__PlacedItem withItem, withoutItem;
    withItem.item = &itemRef;
    withItem.autopageSections = {&section, nullptr};
    // Base64 for the three bytes abc, which the conversion has to decode.
    std::string content = "YWJj";
    std::string version = "V-100";
    objw__PageDetail page;
    page.content = &content;
    page.versionObjectID = &version;  // not read back
    page.placedItems = {&withItem, nullptr, &withoutItem};

    objw__ObjectWriteDetail reply;
    reply.attributes = replyValues;
    reply.pages = {&page, nullptr};
    reply.contextID = "2";
    reply.objectType = "Product";
    reply.name = "X100";
    reply.workspaceID = "Main";
    reply.renameExisting = true;
    reply.currentRevision = "5";  // not read back

    Detail converted = goxObjectWriteAdaptor::convert(&reply);
    EXPECT_EQ(converted.status, L"");  // no "status": not OK
    // The reply names a type but no object ID, so the reference comes back half filled instead of
    // being dropped.
    EXPECT_EQ(converted.objectRef.getObjectID(), L"");
    EXPECT_EQ(converted.objectRef.getObjectTypeID(), L"Product");
    EXPECT_TRUE(converted.parentRef.getObjectID().empty() && converted.parentRef.getObjectTypeID().empty());
    EXPECT_EQ(converted.currentRevision, L"");
    // Seven entries went in and one was nil, which leaves six.
    ASSERT_EQ(converted.attributes.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(converted.attributes[i].result, results[i]);
    EXPECT_EQ(converted.attributes[4].result, Detail::Attrib::SystemError);
    // The reference ID appears twice because it is part of the attribute ID's own text and is also
    // printed by describe(). The empty middle value survives.
    EXPECT_EQ(describe({converted.attributes[5]}),
              L"[(1)multi, (2)0, (3), (4)ref.x, (5), (6)0, (7)0 ref=ref.x r=0 'one' '' 'thr\u00e9e']");
    EXPECT_TRUE(converted.attributes[0].attribID.getAttributeRef().getID().empty());
    ASSERT_EQ(converted.pages.size(), 1u);
    EXPECT_EQ(converted.pages[0].content, (std::vector<unsigned char>{'a', 'b', 'c'}));
    EXPECT_EQ(converted.pages[0].versionObjectID, L"");
    // Three entries went in: the nil one is dropped and the one without an item stays.
    ASSERT_EQ(converted.pages[0].placedObjects.size(), 2u);
    EXPECT_EQ(converted.pages[0].placedObjects[0].objectRef, goxKOVAObjectRef(L"P100", L"Product"));
    ASSERT_EQ(converted.pages[0].placedObjects[0].autopageSections.size(), 1u);
    EXPECT_EQ(converted.pages[0].placedObjects[0].autopageSections[0].nthInSection, 3);
    EXPECT_EQ(converted.pages[0].placedObjects[1].objectRef.toString(), goxKOVAObjectRef().toString());

    // Appending keeps what the vector held.
    std::vector<Detail::Attrib> into = {Detail::Attrib(goxAttribID(L"kept", 0, goxTransformation::ID()), {})};
    goxObjectWriteAdaptor::vectorConvert(reply.attributes, into);
    // One attribute was there already and six are appended behind it, so 1 + 6 = 7.
    ASSERT_EQ(into.size(), 7u);
    EXPECT_EQ(into[0].attribID.getID(), L"kept");
}

// The returned count is that of the bytes handed in, not of those kept, so dropped characters do
// not look like a short write.
TEST(goxObjectWriteInterface, SendWriteFunctionKeepsAllButControlCharacters) {
    // Tab, carriage return, line feed and 0x7f have to go, while the two UTF-8 bytes of é must
    // stay. Where char is signed those two are negative, so a plain "less than space" comparison
    // would drop them as well.
    char bytes[] = "/docs/\t1\r\n\x7f\xc3\xa9.indd";
    // Leaves out the terminating zero of the literal.
    const size_t n = sizeof bytes - 1;
    // With no string to fill, the bytes are still reported as taken.
    EXPECT_EQ(SendWriteFunction(bytes, 1, n, nullptr), n);
    std::string text = "x";
    EXPECT_EQ(SendWriteFunction(bytes, 1, n, &text), n);
    // The text is appended after the x that was there, so a reply arriving in several pieces adds
    // up. Of the 18 bytes, 14 are kept.
    EXPECT_EQ(text, "x/docs/1\xc3\xa9.indd");
    EXPECT_EQ(SendWriteFunction(bytes, 1, 0, &text), 0u);
    EXPECT_EQ(text, "x/docs/1\xc3\xa9.indd");
}

} // namespace goxObjectWriteDetailTest
