// The text reference "KOVAREF": its keys and values (price upgrade, digest, separators,
// write-back, keyletters) and what processing does to the story, with values put into the
// retrieval caches. What processing writes is checked over the story double and over a host story.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "goxTextRef.h"
#include "goxUpdateOptions.h"
#include "support/CachedLog.h"
#include "support/HostStory.h"

namespace goxTextRefTest {

using kovatest::Story;
using kovatest::StoryKind;
using kovatest::element;
using kovatest::TagValues;

namespace {

// Builds a reference from its keys alone, outside any story, for tests of what the keys by
// themselves decide.
goxTextRef textRef(const std::wstring& keys)
{
    return goxTextRef(element(L"<KOVAREF " + keys + L"/>"), nullptr);
}

// A tag of P100 (context 1) for an attribute, with further keys.
std::wstring tag(const std::wstring& attribute, const std::wstring& more = L"", const std::wstring& object = L"P100")
{
    // The further keys go between the context and the object, so a test can add delete counts and
    // the like without writing out the whole tag.
    return L"<KOVAREF A=\"" + attribute + L"\" C=\"1\" " + more + L" O=\"" + object + L"\" OT=\"Product\"/>";
}

// Over the story double (Base a plain test), or over the story of the test's parameter.
template <class Base>
class TextRefBase : public Base, public kovatest::TagFixture {
protected:
    TextRefBase() : TagFixture(storyUnderTest()) {}
    std::unique_ptr<kovatest::StoryUnderTest> storyUnderTest()
    {
        // The choice is made at compile time, because a plain test has no GetParam and the call
        // would not compile there. A null story makes the fixture use its story double.
        if constexpr (std::is_base_of_v<::testing::WithParamInterface<StoryKind>, Base>)
            return kovatest::storyOfKind(this->GetParam());
        else
            return nullptr;
    }
    goxKOVATextIteratorPtr atFirstTag()
    {
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        EXPECT_NE(it->next(), 0);
        return it;
    }
    // Processes the first tag only and hands back its reference, so that a test can look at the
    // placed value or the deleted text afterwards. Each call starts with a new iterator, so it can
    // be repeated after the story has changed.
    std::unique_ptr<goxRef> processFirst()
    {
        goxKOVATextIteratorPtr it = atFirstTag();
        bool skip = false;
        std::unique_ptr<goxRef> reference = text->getRefHandler(it, skip, nullptr);
        reference->process(it, text.get(), false);
        return reference;
    }
    // The count is shared and adds up over several calls. A test has to expect the sum or reset it
    // between its cases.
    int32_t textCount() const { return goxUpdateCounts::it()->textCount; }
};

// For tests that need the double itself, such as its list of exports or its template section.
class TextRef : public TextRefBase<::testing::Test> {};
// For tests of what ends up in the story, which must come out the same over the double and over a
// host story.
class TextRefStory : public TextRefBase<::testing::TestWithParam<StoryKind>> {};

// The old names are replaced while the reference is being built. "varlo.pseudoPriceValue" with PN
// 2, for example, becomes the attribute "Price" with TP 1 and keeps its price number 2.
TEST(TextRefKeys, LegacyPricePseudoAttributesBecomeThePriceWithATermProperty)
{
    const std::pair<const wchar_t*, int> cases[] = {
        {L"varlo.pseudoPriceCurrency", 4},
        {L"varlo.pseudoPriceValue", 1},
        {L"varlo.pseudoPriceMinQuantity", 2},
        {L"varlo.pseudoPriceMaxQuantity", 3},
    };
    for (const auto& [legacy, property] : cases) {
        const goxTextRef upgraded = textRef(L"A=\"" + std::wstring(legacy) + L"\" PN=\"2\"");
        EXPECT_EQ(upgraded.getAttrValue(L"A"), L"Price") << legacy;
        EXPECT_EQ(upgraded.getAttrValue(L"TP"), std::to_wstring(property)) << legacy;
        EXPECT_EQ(upgraded.getAttribID().getPriceNumber(), 2) << legacy;
    }
    // An ordinary price attribute isn't an old name, so it gets no TP key.
    EXPECT_EQ(textRef(L"A=\"attr.price\"").getAttrValue(L"TP"), L"");
}

TEST(TextRefKeys, DigestAndPlacedValue)
{
    // For these short texts the digest is 32 hex digits with the text itself behind them, so "abc"
    // gives 35 characters.
    EXPECT_EQ(getMD5Sum(L"abc"), L"900150983cd24fb0d6963f7d28e17f72abc");
    EXPECT_EQ(getMD5Sum(L"Größe"), getMD5Sum(L"Größe").substr(0, 32) + L"Größe");  // UTF-8 bytes, hex digits
    // For an ordinary attribute, empty content takes the PV key away, so the tag counts as having
    // nothing placed.
    goxTextRef plain = textRef(L"A=\"attr.name\" PV=\"old\"");
    plain.setContent(L"");
    EXPECT_FALSE(plain.hasAttrKey(L"PV"));
    // An export with empty content still gets a placed value, the bare 32 digits of the empty
    // text. An empty export that was placed can thus be told from one that never was.
    goxTextRef exported = textRef(L"A=\"varlo.pseudoExportData\"");
    exported.setContent(L"");
    EXPECT_EQ(exported.getPlacedValue(), L"d41d8cd98f00b204e9800998ecf8427e");
    exported.setContent(L"abc");
    EXPECT_EQ(exported.getPlacedValue(), L"900150983cd24fb0d6963f7d28e17f72abc");
}

TEST(TextRefKeys, SplittingAtTheSeparator)
{
    struct Case {
        const wchar_t* rs;
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    };
    // Logged out, the conversion table is empty: without "RS" there is no separator.
    const Case cases[] = {
        {L";", L"a;;c;", {L"a", L"", L"c"}},
        {L";", L";b", {L"", L"b"}},
        {L", ", L"a, b", {L"a", L"b"}},
        {L"", L"a;b", {L"a;b"}},
        {L";", L"", {}},
        {L"\\n", L"a\rb", {L"a", L"b"}},
    };
    // Empty pieces inside or at the front are kept, but a separator at the very end opens no
    // further piece: "a;;c;" gives "a", "" and "c". An empty text gives no pieces at all, not one
    // empty piece.
    for (const Case& c : cases) {
        goxTextRef r = textRef(std::wstring(L"A=\"x\" RS=\"") + c.rs + L"\"");
        EXPECT_EQ(r.getValueArrayFromString(c.text), c.pieces) << c.rs << "|" << c.text;
    }
    // The key holds a backslash and an "n" as two characters. They are converted to the carriage
    // return that ends a paragraph in the story.
    EXPECT_EQ(textRef(L"RS=\"\\n\"").getConvertedRepeatText(L"RS"), L"\r");
}

TEST(TextRefKeys, WritebackObjectAndValidity)
{
    // Only a plain attribute can be written back. A price number, a TN key, a pseudo attribute or
    // a saved deleted text (DELT) each rule it out.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"A=\"attr.name\"", true},
        {L"A=\"attr.price\" PN=\"1\"", false},
        {L"A=\"attr.image\" TN=\"tr.thumb\"", false},
        {L"A=\"varlo.pseudoKeyletter\"", false},
        {L"A=\"varlo.pseudoObjectID\"", false},
        {L"A=\"attr.name\" DELT=\"x\"", false},
    };
    for (const auto& [keys, writeback] : cases)
        EXPECT_EQ(textRef(keys).canWriteback(), writeback) << keys;

    goxTextRef r = textRef(L"A=\"attr.name\" O=\"P1\" OT=\"Product\"");
    // The result tells whether the reference changed. The same ID and type give false, while the
    // same ID with another type counts as a new object.
    EXPECT_FALSE(r.setObjectInfo(goxKOVAObjectRef(L"P1", L"Product")));
    EXPECT_TRUE(r.setObjectInfo(goxKOVAObjectRef(L"P1", L"Variant")));
    EXPECT_EQ(r.getAttrValue(L"OT"), L"Variant");
    // A tag without an attribute is invalid whatever other keys it has, and the attribute alone is
    // enough to make it valid.
    EXPECT_FALSE(textRef(L"C=\"1\" VO=\"V-1\" W=\"Main\"").isValid());
    EXPECT_TRUE(textRef(L"A=\"attr.name\"").isValid());
}

TEST(TextRefKeys, AValueWithAssetsJoinsTheAssetsOnly)
{
    // The two texts stay in the value when the assets are added, and the joined result then leaves
    // them out. The third argument is used only when there are neither texts nor assets.
    goxAttributeValue value;
    value.values = {L"a", L"b"};
    EXPECT_EQ(goxTextRef::getValue(value, L"|", L"-"), L"a|b");
    goxAssetDetail asset;
    asset.name = L"one.png";
    value.assets = {asset, asset};
    EXPECT_EQ(goxTextRef::getValue(value, L"|", L"-"), asset.toString() + L"|" + asset.toString());
    EXPECT_EQ(goxTextRef::getValue(goxAttributeValue(), L"|", L"-"), L"-");
}

TEST_F(TextRef, KeylettersByVersionAndByContext)
{
    // Keyletter frames of P100 on pages 1 and 0 (the tag's own page is 0), each with its story.
    struct Keyletter {
        int page;
        std::wstring context, version, letter;
    };
    // Two frames share context 1, so that the choice between them has to be made by page. The near
    // one lists no version and can't be found by one.
    const Keyletter frames[] = {{1, L"1", L"V-1", L"far"}, {0, L"1", L"", L"near"}, {2, L"2", L"V-2", L"other"}};
    std::map<host::UID, std::shared_ptr<Story>> stories;
    for (const Keyletter& k : frames) {
        kovatest::Frame& f = store.add(kovatest::Frame::Text, L"Layer", 0, 0, 10, 10, k.page);
        goxKOVAPageItemDataHolder data;
        data.frameType = goxKOVAPageItemDataHolder::KEY_LETTER;
        data.objectRef = goxKOVAObjectRef(L"P100", L"Product");
        data.templateContextID = goxContextID(k.context);
        // An empty version is left out of the set, since an entry of "" would make the frame look
        // as if it listed a version.
        if (!k.version.empty())
            data.appliedVersions.insert(k.version);
        f.setData(data);
        stories[f.uid] = std::make_shared<Story>(k.letter);
    }
    // Lookups of other frames go through this function. It builds a text item over the story of
    // the given frame and returns null for a frame that has none. It refers to the local map, so
    // it may be called only while this test body runs.
    store.maker = [&](host::UID uid) -> std::unique_ptr<goxPageItem> {
        auto found = stories.find(uid);
        if (found == stories.end())
            return nullptr;
        return std::make_unique<goxPageItemText>(new kovatest::PageItemHelperDouble(store, uid),
                                                 new kovatest::StoryTextHelper(found->second), nullptr);
    };
    struct Case {
        const wchar_t* keys;
        const wchar_t* letter;
    };
    const Case cases[] = {
        {L"C=\"1\"", L"near"},              // by context: the frame on the own page wins
        {L"C=\"1\" VO=\"V-1\"", L"far"},    // by version: only the frame listing it
        {L"C=\"2\" VO=\"V-2\"", L"other"},
        {L"C=\"3\"", L""},                  // no frame of that context
        {L"C=\"1\" VO=\"V-9\"", L""},
    };
    // Once a tag names a version, the context no longer helps. Version V-9 in context 1 finds
    // nothing, although two frames have that context.
    for (const Case& c : cases) {
        goxTextRef r = textRef(L"A=\"varlo.pseudoKeyletter\" O=\"P100\" OT=\"Product\" " + std::wstring(c.keys));
        const goxAttributeValue value = r.getAttributeValue(text.get());
        EXPECT_EQ(goxTextRef::getValue(value, L"", L""), c.letter) << c.keys;
    }
}

TEST_P(TextRefStory, AnInlineTagResolvesBehindItselfUnlessTheValueOpensAParagraph)
{
    const std::wstring inline_ = tag(L"attr.name");
    // The tag starts at 2, behind "ab", so it ends at 2 plus its own length. The double names
    // these positions in its edits.
    const std::string start = "2", end = std::to_string(2 + inline_.size());
    struct Case {
        const wchar_t* value;
        std::vector<std::string> edits;  // of the double
        const wchar_t* hostShows;        // the characters of the value the host imports
    };
    // A plain value goes in behind the tag, at its end, and the tag's text is deleted afterwards.
    // A value that opens a paragraph goes the other way round: the tag is deleted first and the
    // value then goes in at 2, where the tag stood.
    const Case cases[] = {
        {L"X100 Camera", {"beginInsertResolvedAttrib " + end, "insertResolvedAttrib " + end, "deleteText 2 " + end},
         L"X100 Camera"},
        {L"<pstyle:Body>X100", {"beginInsertResolvedAttrib " + end, "deleteText 2 " + end, "insertResolvedAttrib 2"},
         L"X100"},
    };
    for (const Case& c : cases) {
        TagValues::clear();
        TagValues::set(L"P100", L"attr.name", {c.value}, L"1", L"ProductName");
        subject->set(L"ab" + inline_ + L"cd");
        std::unique_ptr<goxRef> r = processFirst();
        if (subject->isDouble()) {
            std::vector<std::string> edits;
            // Style calls are left out of the comparison, since only the order of inserting and
            // deleting matters here.
            for (const std::string& call : takeCalls())
                if (call.rfind("applyStyle", 0) != 0)
                    edits.push_back(call);
            EXPECT_EQ(edits, c.edits) << c.value;
        }
        // PV holds the value with its markup, written as entities. The double shows that markup as
        // characters, while the host reads it as a style and shows only "X100".
        EXPECT_EQ(subject->shown(), L"ab[[<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"" +
                                        goxXMLElement::toEntity(c.value) + L"\" >" +
                                        (subject->isDouble() ? c.value : c.hostShows) + L"]]cd");
        EXPECT_TRUE(r->hasValue());
    }
    // The count isn't reset between the two cases, and each resolved tag adds one.
    EXPECT_EQ(textCount(), 2);
}

TEST_P(TextRefStory, AMarkedTagIsRewrittenOnlyWhenItMust)
{
    // Both flags are needed to give a placed tag a new version context, which it then carries in
    // its VC key.
    const uint32_t kNewContext = goxPageItemText::kActionSetContext | goxPageItemText::kActionOverrideVersion;
    struct Case {
        const wchar_t* placed;  // "PV" of the marked tag
        uint32_t action;        // pending action: a new version context
        bool keepMatching;
        const char* edit;       // the one edit expected (of the double), or none
        const wchar_t* shown;   // the characters afterwards
    };
    // The decision rests on PV and not on the characters in the range. The range holds "xy" in
    // each case, so any rewriting shows. With an equal PV and no action, "xy" stays even though
    // the value is "X100 Camera".
    const Case cases[] = {
        {L"X100 Camera", 0, false, nullptr, L"abxycd"},                         // unchanged, untouched, uncounted
        {L"old", 0, true, "modifyResolvedAttrib 2 6", L"abX100 Cameracd"},      // a changed value beats keep-matching
        {L"X100 Camera", kNewContext, true, "updateTagging 2", L"abxycd"},
        {L"X100 Camera", kNewContext, false, "modifyResolvedAttrib 2 6", L"abX100 Cameracd"},
    };
    TagValues::set(L"P100", L"attr.name", {L"X100 Camera"});
    for (const Case& c : cases) {
        goxUpdateCounts::it()->reset();
        // The range runs from 2 to 6: an opening marker, "x", "y" and a closing marker. These are
        // the numbers in the expected edits.
        subject->set(L"ab[[<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"" + std::wstring(c.placed) +
                     L"\">xy]]cd");
        text->setActionState(c.action | (c.keepMatching ? uint32_t(goxPageItemText::kActionKeepMatchingValue) : 0u));
        // The new context is set in all four cases but takes effect only with the action flags, so
        // VC stays empty in the first two.
        text->fContextID = goxContextID(L"2");
        processFirst();
        if (subject->isDouble()) {
            EXPECT_EQ(takeCalls(), c.edit ? std::vector<std::string>{c.edit} : std::vector<std::string>{}) << c.placed;
        } else {
            // The host story can't name its edits as the double does, so here only whether there
            // were any is compared.
            EXPECT_EQ(subject->edits() > 0, c.edit != nullptr) << c.placed;
        }
        EXPECT_EQ(subject->plain(), c.shown) << c.placed;
        EXPECT_EQ(subject->attribute(0, L"VC"), c.action ? L"2" : L"") << c.placed;
        EXPECT_EQ(textCount(), c.edit ? 1 : 0) << c.placed;
    }
}

TEST_P(TextRefStory, AssetsGoInAsInlineFramesBehindTheStart)
{
    // The value is put together by hand, because it has to carry two assets in a fixed order,
    // AS100 before AS101.
    goxAttributeValue value;
    value.attribute = TagValues::attribute(L"attr.image");
    for (const wchar_t* id : {L"AS100", L"AS101"}) {
        goxAssetDetail asset;
        asset.object = goxKOVAObjectRef(id, L"Asset");
        asset.name = std::wstring(id) + L".png";
        value.assets.push_back(asset);
    }
    TagValues::put(L"P100", value);
    subject->set(L"ab" + tag(L"attr.image") + L"cd");
    processFirst();
    // An empty marked range at 2 and 3; the frames go to 3 and 4, inside it.
    EXPECT_EQ(factory.images.calls, (std::vector<std::string>{"createInline 3 50x50", "createInline 4 50x50"}));
    ASSERT_EQ(factory.images.made.size(), 2u);
    // Each frame must also record how its asset is sized, here fitted to the frame at a scale of
    // 100.
    for (host::UID uid : factory.images.made) {
        const goxKOVAPageItemDataHolder data = store.find(uid)->data();
        EXPECT_EQ(data.getAssetSizeOption(), goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME);
        EXPECT_DOUBLE_EQ(data.getAssetScale(), 100.0);
    }
    EXPECT_EQ(subject->raw().substr(2, 2), std::wstring(2, kovatest::kMarker));
}

TEST_P(TextRefStory, ATagWithoutValueLeavesWithItsSurroundingsAndComesBack)
{
    // There is no weight for P104, and both delete counts are 1. In "ab<tag>cd" the "b" and the
    // "c" therefore leave with the tag.
    subject->set(L"ab" + tag(L"attr.weight", L"DA=\"1\" DB=\"1\"", L"P104") + L"cd");
    processFirst();
    ASSERT_EQ(subject->elements().size(), 1u);
    // DELT keeps what was taken out, including the tag itself, so that it can be put back later.
    // The tag's angle brackets are escaped in it, so that they aren't read as markup of the tagged
    // text.
    const std::wstring saved = subject->attribute(0, L"DELT");
    // The host's tagged text of the characters before the tag names their paragraph's style first.
    const std::wstring paragraph = subject->isDouble() ? L"" : L"<pstyle:[Basic Paragraph]>";
    EXPECT_EQ(saved, paragraph + L"b\\<KOVAREF A=\"attr.weight\" C=\"1\" DA=\"1\" DB=\"1\" O=\"P104\" OT=\"Product\" /\\>c");
    // An empty marked range stays between "a" and "d". It carries the DELT key and marks the place
    // where the text comes back.
    EXPECT_EQ(subject->raw(), std::wstring(L"a") + kovatest::kMarker + kovatest::kMarker + L"d");
    // Taking the text out counts as one update, although no value was written.
    EXPECT_EQ(textCount(), 1);

    // Still no value, and the action gives the tag another context: the saved tag follows.
    text->setActionState(goxPageItemText::kActionSetContext | goxPageItemText::kActionOverrideVersion);
    text->fContextID = goxContextID(L"2");
    processFirst();
    // The new context must also reach the tag inside the saved text. Otherwise the tag would come
    // back with its old context.
    EXPECT_NE(subject->attribute(0, L"DELT").find(L"VC=\"2\""), std::wstring::npos);
    EXPECT_EQ(subject->raw(), std::wstring(L"a") + kovatest::kMarker + kovatest::kMarker + L"d");

    // The value returns: the text comes back and the tag resolves in it.
    text->setActionState(0);
    // With a value there again, one run does both steps: it restores "b<tag>c" and resolves the
    // tag in it.
    TagValues::set(L"P104", L"attr.weight", {L"2 kg"});
    processFirst();
    EXPECT_EQ(subject->plain(), L"ab2 kgcd");
    ASSERT_EQ(subject->elements().size(), 1u);
    EXPECT_EQ(subject->attribute(0, L"PV"), L"2 kg");
    // The saved text must be gone once it has been restored, since the tag is now an ordinary
    // resolved one with its value in PV.
    EXPECT_FALSE(subject->elements()[0].element.hasAttrKey(L"DELT"));
}

TEST_P(TextRefStory, AHostThatRefusesTheDeletionKeepsTheStoryWhole)
{
    const std::wstring before = L"ab" + tag(L"attr.weight", L"DA=\"1\" DB=\"1\"", L"P104") + L"cd";
    subject->set(before);
    // Makes the story turn down the deletion, the step on which taking out the tag and its
    // surroundings depends.
    subject->fail("deleteText");
    std::unique_ptr<goxRef> r = processFirst();
    // It is all or nothing: the characters are as before, the reference reports no deleted text
    // and nothing is counted. What remains is the note on the text that an edit was refused.
    EXPECT_EQ(subject->raw(), before);
    EXPECT_TRUE(r->getTextDeleted().empty());
    EXPECT_EQ(textCount(), 0);
    EXPECT_TRUE(text->hadRefusedEdit());
}

// A value the host refuses to write fails the update and leaves the tag's placed value as it was,
// so that the next update tries again; once the host takes edits again it is written.
TEST_P(TextRefStory, ARefusedValueFailsTheUpdateAndKeepsThePlacedValue)
{
    TagValues::set(L"P100", L"attr.name", {L"X100 Camera"});
    // PV says "old" while the value is "X100 Camera", so the update has to try a rewrite.
    const std::wstring marked = L"ab[[<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"old\">xy]]cd";
    struct Case {
        std::wstring markup;
        std::string refused;
    };
    // The host rewrites a marked range's content by inserting the new text before the old.
    const Case cases[] = {
        {marked, subject->isDouble() ? "modifyResolvedAttrib" : "insertText"},
        {L"ab" + tag(L"attr.name") + L"cd", "insertResolvedAttrib"},
    };
    // The first case refuses to rewrite a marked range, the second to resolve a tag that is still
    // plain text. The second has no marked elements, and the refused update must not leave one
    // behind.
    for (const Case& c : cases) {
        subject->set(c.markup);
        const std::wstring before = subject->raw();
        const std::vector<kovatest::StoryUnderTest::Marked> elements = subject->elements();
        subject->fail(c.refused);
        EXPECT_FALSE(text->update(goxUpdateOptions::everything(false))) << c.refused;
        EXPECT_EQ(subject->raw(), before) << c.refused;
        ASSERT_EQ(subject->elements().size(), elements.size()) << c.refused;
        if (!elements.empty()) {
            // If PV already held the new value here, the next update would find nothing changed
            // and the old characters would stay for good.
            EXPECT_EQ(subject->attribute(0, L"PV"), L"old") << c.refused;
        }

        // The markup is set anew for the second attempt, which now meets no refusal and must write
        // both the characters and PV.
        subject->set(c.markup);
        EXPECT_TRUE(text->update(goxUpdateOptions::everything(false))) << c.refused;
        EXPECT_EQ(subject->plain(), L"abX100 Cameracd") << c.refused;
        EXPECT_EQ(subject->attribute(0, L"PV"), L"X100 Camera") << c.refused;
    }
}

TEST_F(TextRef, ExportDataIsKeptAsItsDigestAndRewrittenOnlyWhenItChanges)
{
    // The export result is put in directly, so no export is requested. The tag's PV already holds
    // the digest of just this text.
    goxObjectRetrievalInterface::it()->setExportResult(goxKOVAObjectRef(L"P100", L"Product"), L"export text");
    story->append(L"[[<KOVAREF A=\"varlo.pseudoExportData\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"" +
                  getMD5Sum(L"export text") + L"\">x]]");
    processFirst();
    // Equal digests mean no edit at all, even though the range shows "x" and not the export.
    EXPECT_TRUE(takeCalls().empty());
    goxObjectRetrievalInterface::it()->setExportResult(goxKOVAObjectRef(L"P100", L"Product"), L"new export");
    std::unique_ptr<goxRef> r = processFirst();
    // The changed export replaces the range from 0 to 3, which is the two markers and the "x"
    // between them.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"insertIndexExport 0 3"});
    EXPECT_EQ(story->exports, std::vector<std::wstring>{L"new export"});
    EXPECT_EQ(r->getPlacedValue(), getMD5Sum(L"new export"));
}

TEST_P(TextRefStory, ValuesThatVanishAndDefaultTexts)
{
    // Placed before, no value now, no delete counts: the tag's own text takes the range.
    subject->set(L"[[<KOVAREF A=\"attr.weight\" C=\"1\" O=\"P104\" OT=\"Product\" PV=\"1 kg\">1 kg]]");
    processFirst();
    // The marked range and the PV key are both gone. The tag stands in the story as plain text
    // again, ready to resolve when there is a value.
    EXPECT_EQ(subject->raw(), L"<KOVAREF A=\"attr.weight\" C=\"1\" O=\"P104\" OT=\"Product\" />");
    // Nothing placed, nothing there: nothing changes.
    const size_t edits = subject->edits();
    // The second run meets a tag that was never placed and has no value. Comparing the number of
    // edits shows that it doesn't write the same text again.
    processFirst();
    EXPECT_EQ(subject->edits(), edits);
    // A default text resolves even without a value.
    goxTextRef withDefault = textRef(L"A=\"attr.weight\" C=\"1\" O=\"P104\" OT=\"Product\" TF=\"n/a\"");
    // The TF key gives the tag something to show, so it counts as resolvable. The same tag without
    // it doesn't.
    EXPECT_TRUE(withDefault.willResolve(text.get()));
    EXPECT_FALSE(textRef(L"A=\"attr.weight\" C=\"1\" O=\"P104\" OT=\"Product\"").willResolve(text.get()));
}

TEST_F(TextRef, TemplateSectionsRepointTheTagThroughTheirReference)
{
    // The section stands for S1, which is reached from its parent P100 through the reference
    // "ref.supplier".
    goxKOVAPageItemDataHolder section;
    section.objectRef = goxKOVAObjectRef(L"S1", L"Product");
    section.parentObjectRef = goxKOVAObjectRef(L"P100", L"Product");
    section.attribID.setSourceRef(goxAttribID::SourceRefID(L"ref.supplier"), L"");
    story->templateSection = section;
    goxTextRef r = textRef(L"A=\"attr.name\" O=\"X\" OT=\"Product\"");
    // The tag is pointed at the parent and gets the reference in AR, so that it reaches the
    // section's object by the same way. Its own object "X" gives way to P100, and TO names S1.
    EXPECT_TRUE(r.adaptToTemplateSection(text.get()));
    EXPECT_EQ(r.getAttrValue(L"AR"), L"ref.supplier");
    EXPECT_EQ(r.getObjectRef(), goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(r.getAttrValue(L"TO"), L"S1");

    // A section over children has no reference to follow. The call still returns true, but the tag
    // keeps its object "X" and gets no AR key.
    story->templateSection->attribID = goxAttribID::Factory::createChildrenSource(L"");
    goxTextRef children = textRef(L"A=\"attr.name\" O=\"X\" OT=\"Product\"");
    EXPECT_TRUE(children.adaptToTemplateSection(text.get()));
    EXPECT_EQ(children.getAttrValue(L"O"), L"X");
    EXPECT_FALSE(children.hasAttrKey(L"AR"));

    // Without a section there is nothing to adapt to, and the result says so.
    story->templateSection.reset();
    EXPECT_FALSE(textRef(L"A=\"attr.name\"").adaptToTemplateSection(text.get()));
}

TEST_F(TextRef, QueriesCarryThePlanAndLeaveTheObjectToATemplateSection)
{
    goxKOVAPlaceDataHolder place;
    place.planID = L"PP1";
    frame.placeData = place.toString();
    struct Case {
        const wchar_t* type;
        bool section;
        const wchar_t* object;  // the object the query names
    };
    const Case cases[] = {
        {L"Product", false, L"P100"},
        {L"Product", true, L""},
        {L"Attribute", true, L"P100"},
    };
    for (const Case& c : cases) {
        // This flag tells the reference that its text belongs to a template section. A product tag
        // then leaves the object to the section, while a tag of type Attribute still names its
        // own.
        text->fForTemplateSection = c.section;
        goxQueryHolder query;
        // The section's level has to be in the query before the tag is added, since that is where
        // the tag puts its attribute.
        if (c.section)  // the section's level of the query names the object
            query.setRootQuery(goxContextID(L"1"), goxWorkspaceID(), goxKOVAObjectRef(L"S", L"Product"), L"", L"PP1");
        goxTextRef r = textRef(L"A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"" + std::wstring(c.type) + L"\"");
        r.addDBQueryTo(query, nullptr, text.get(), false);
        // The request that carries the attribute names the object asked for (the section's own
        // object when the tag leaves it to the section).
        const std::wstring asked = *c.object ? c.object : L"S";
        size_t carrying = 0;
        // The query may hold requests that don't ask for the attribute. All of them must carry the
        // plan, but only those with the attribute are checked for their object.
        for (const goxObjectDetailRequest& request : query.getQueryRequests()) {
            EXPECT_EQ(request.plan, L"PP1");
            const goxObjectDetailSelector* selector = request.setGetObjectDetails();
            if (selector && selector->attributes.count(TagValues::attribute(L"attr.name"))) {
                ++carrying;
                EXPECT_EQ(request.object.getObjectID(), asked) << c.type << c.section;
            }
        }
        // Exactly one request may ask for the attribute. With none, the check of the object above
        // would never have run.
        EXPECT_EQ(carrying, 1u) << c.type << c.section;
    }
}

TEST_P(TextRefStory, UpdateDataReportsASecondVersionOncePerLaterTag)
{
    // Three tags name the same object in three versions. The first one fixes the version of the
    // frame, and each of the other two differs from it.
    subject->set(L"[[<KOVAREF A=\"a\" C=\"1\" O=\"P1\" OT=\"Product\" VO=\"V-1\">x]] "
                  L"[[<KOVAREF A=\"b\" C=\"1\" O=\"P1\" OT=\"Product\" VO=\"V-2\">y]] "
                  L"[[<KOVAREF A=\"c\" C=\"1\" O=\"P1\" OT=\"Product\" VO=\"V-3\">z]]");
    goxFrameUpdateDataManipulator manipulator(goxContextID(L"1"), L"");
    goxQueryHolder query;
    kovatest::CachedLog log;
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    // All tags report to the same manipulator, which is how a later tag can be compared with the
    // version already noted.
    while (it->next()) {
        bool skip = false;
        text->getRefHandler(it, skip, nullptr)->getUpdateData(manipulator, query, it, text.get(), it->getLocation(),
                                                               false);
    }
    // Two messages for three tags: V-2 and V-3 are each reported once, and neither replaces V-1 in
    // the frame data.
    EXPECT_EQ(log.count("frame has > 1 version."), 2u);
    EXPECT_EQ(manipulator.frameData.version, L"V-1");
}

// Each test of this suite runs twice, once per kind of story, with the printed kind as part of its
// name.
INSTANTIATE_TEST_SUITE_P(Stories, TextRefStory, ::testing::Values(StoryKind::Double, StoryKind::Host),
                         ::testing::PrintToStringParamName());

}  // namespace

} // namespace goxTextRefTest
