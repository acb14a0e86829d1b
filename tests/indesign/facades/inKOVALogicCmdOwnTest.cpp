// The application-level commands with logic of their own: tagging a range (kept or undone),
// whether a range may be tagged, the write-back data of a frame, documents from plans and the
// opening of server documents.
#include <gtest/gtest.h>

#include <filesystem>

#include "DocCmdFixture.h"
#include "IinKOVALogicCmd.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "host/TextModel.h"
#include "support/CachedLog.h"
#include "support/HostTextFrame.h"

namespace inKOVALogicCmdOwnTest {

using facadetest::DocCmdTest;
using facadetest::Placed;

IinKOVALogicCmd& commands()
{
    IinKOVALogicCmd* found = IinKOVALogicCmd::query();
    EXPECT_NE(found, nullptr);
    return *found;
}

std::u32string storyText(const kovatest::HostTextFrame& frame)
{
    const auto* model = frame.db->query<host::TextModel>(frame.story);
    return model ? model->text.str() : std::u32string();
}

class OwnCmd : public DocCmdTest {
protected:
    void TearDown() override
    {
        if (frame.db)
            host::Session::current().closeDocument(frame.db);
        DocCmdTest::TearDown();
    }
    // A new document whose one text frame holds the text.
    void frameWithText(const std::u16string& text)
    {
        frame = kovatest::newHostTextFrame(host::PMRect(36, 36, 400, 400));
        ASSERT_EQ(kovatest::insertHostText(frame, 0, text), host::kSuccess);
    }
    host::UIDRef spline() const { return host::UIDRef(frame.db, frame.spline); }

    kovatest::HostTextFrame frame;
};

// A repeat tag around a range stays; a tag that cannot be written leaves the story as it was, as
// do frames that are no text frames.
TEST_F(OwnCmd, ATagIsKeptOnlyWhenItWasCreated)
{
    frameWithText(u"Lenses and filters");
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P110", L"Product"));
    const size_t sequencesBefore = sequences("0xa7a00kinKOVALogicStringKeyCreateTagCmd");
    ASSERT_TRUE(commands().createTag(spline(), 0, 6, goxPlaceData::Repeat, placeData));
    const std::u32string tagged = storyText(frame);
    EXPECT_EQ(tagged.find(U"<KOVA"), 0u);
    EXPECT_NE(tagged.find(U"Lenses"), std::u32string::npos);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);

    // The close tag goes in at the end index, the open tag cannot (its index lies behind the
    // story): both are gone again and the sequence is aborted.
    EXPECT_FALSE(commands().createTag(spline(), 5000, 3, goxPlaceData::Condition, placeData));
    EXPECT_EQ(storyText(frame), tagged);
    EXPECT_FALSE(commands().createTag(host::UIDRef::gNull, 0, 3, goxPlaceData::Repeat, placeData));
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    EXPECT_EQ(sequences("0xa7a00kinKOVALogicStringKeyCreateTagCmd"), sequencesBefore + 3);
}

// Ranges against nested tags: outer O around "cd", an inner tag I inside O's content around
// "ef", and a tag T after O. Indexes are counted from the tags' places in the story.
TEST_F(OwnCmd, ATagRangeMayEncloseOrLieInsideTagsButNotCutThem)
{
    const std::u16string text =
        u"ab<KOVARepeat a=\"1\">cd<KOVACond b=\"2\">ef</KOVACond>gh</KOVARepeat>ij<KOVAT c=\"3\">kl</KOVAT>mn";
    frameWithText(text);
    auto at = [&](const char16_t* piece) { return static_cast<long>(text.find(piece)); };
    const long oL = at(u"<KOVARepeat"), oC1 = at(u"cd"), oC2 = at(u"</KOVARepeat");
    const long oE = oC2 + static_cast<long>(std::u16string(u"</KOVARepeat>").size());
    const long iL = at(u"<KOVACond"), iC1 = at(u"ef"), iC2 = at(u"</KOVACond");
    const long iE = iC2 + static_cast<long>(std::u16string(u"</KOVACond>").size());
    const long tL = at(u"<KOVAT "), tE = at(u"mn");

    struct Case {
        const char* what;
        long start, end;
        bool valid;
    };
    const Case cases[] = {
        {"before every tag", 0, 2, true},
        {"exactly one tag, markers included", oL, oE, true},
        {"around both outer tags", 0, tE, true},
        {"inside the outer content, around the inner tag", oC1, oC2, true},
        {"inside the inner content", iC1, iC1 + 1, true},
        {"exactly the inner tag", iL, iE, true},
        {"inside the outer content, cutting the inner tag", oC1, iC1 + 1, false},
        {"starting in the outer open marker", oL + 1, oE, false},
        {"ending in the outer content", 0, oC1 + 1, false},
        {"ending in the last tag", oE, tL + 3, false},
        {"reversed, both ends outside", oE, oL, true},
        {"reversed, one end in a marker", oL + 1, 0, false},
        // Reversed ends are taken as given: this one counts as lying inside the outer content.
        {"reversed, across the outer content", tL + 1, oC1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commands().isValidTagRange(spline(), c.start, c.end), c.valid) << c.what;

    // A story without tags takes any range; what is no text frame takes none.
    host::Session::current().closeDocument(frame.db);
    frameWithText(u"plain text");
    EXPECT_TRUE(commands().isValidTagRange(spline(), 2, 5));
    EXPECT_FALSE(commands().isValidTagRange(host::UIDRef::gNull, 0, 1));
    EXPECT_FALSE(commands().isValidTagRange(host::UIDRef(frame.db, frame.db->GetRootUID()), 0, 1));
}

class OwnPlaced : public Placed {
protected:
    // Whether the prefetch caches still know the product's user type.
    static bool userTypeCached() { return goxObjectRetrievalInterface::it()->isPrefetchedObjectUserType(p110()); }
    static goxKOVAObjectRef p110() { return goxKOVAObjectRef(L"P110", L"Product"); }
    static void prefetchP110()
    {
        goxVersionDetail version;
        version.versionID = L"V-100";
        version.contextID = goxContextID(L"1");
        version.workspaceID = goxWorkspaceID(L"Main");
        goxObjectDetailRequest request(version, p110());
        request.setGetObjectDetails();
        ASSERT_TRUE(goxObjectRetrievalInterface::it()->prefetchData({request}, false));
        ASSERT_TRUE(userTypeCached());
    }
};

// Values equal to the server's give an empty map after one prefetch, and the caches are emptied;
// a changed server value gives the frame's entry; a stopped server gives an error line and an
// empty map.
TEST_F(OwnPlaced, WritebackDataHoldsOnlyWhatDiffersFromTheServer)
{
    const host::UIDRef frame = nameFrames("M200 Camera").front();
    prefetchP110();
    server->reset();
    EXPECT_TRUE(commands().getWritebackData(frame, -1, -1).empty());
    EXPECT_EQ(calls("getObjectList"), 1);
    EXPECT_FALSE(userTypeCached());

    // Without a page item nothing is fetched, and the caches are emptied all the same.
    prefetchP110();
    EXPECT_TRUE(commands().getWritebackData(host::UIDRef::gNull, -1, -1).empty());
    EXPECT_FALSE(userTypeCached());

    ASSERT_TRUE(kovatest::writeProductName(L"P110", L"M200 Mark II"));
    const IinKOVALogicCmd::UpdateDataMap changed = commands().getWritebackData(frame, -1, -1);
    ASSERT_EQ(changed.size(), 1u);
    ASSERT_NE(changed.begin()->first.getReference(), nullptr);
    EXPECT_EQ(*changed.begin()->first.getReference(), frame);

    server->stop();
    kovatest::CachedLog log;
    EXPECT_TRUE(commands().getWritebackData(frame, -1, -1).empty());
    EXPECT_EQ(log.count("the server's values could not be compared"), 1u);
}

// A document from a served planned page is made and kept; a plan the server knows nothing of
// gives the null reference and leaves no document and no open sequence.
TEST_F(OwnPlaced, ADocumentIsMadeFromAPlanOrNothingIsLeft)
{
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    const goxContextID context(L"1");
    const goxWorkspaceID workspace(L"Main");
    const goxObjectDetailRequest request(workspace, context, goxKOVAObjectRef(L"PP12", L"Planned Page"), context,
                                         L"", L"");
    const goxObjectDetail plan = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    host::Session& session = host::Session::current();
    const size_t open = session.documents().size();
    const host::UIDRef made = commands().createDocFromPlan(plan, context, workspace);
    ASSERT_NE(made, host::UIDRef::gNull);
    EXPECT_TRUE(session.isOpen(made.GetDataBase()));
    EXPECT_EQ(session.documents().size(), open + 1);
    session.closeDocument(made.GetDataBase());

    goxObjectDetail unknown;
    unknown.object = goxKOVAObjectRef(L"PP404", L"Planned Page");
    unknown.name = L"3";
    EXPECT_EQ(commands().createDocFromPlan(unknown, context, workspace), host::UIDRef::gNull);
    EXPECT_EQ(commands().createDocForVariant(unknown, L"V-400"), host::UIDRef::gNull);
    EXPECT_EQ(session.documents().size(), open);
    EXPECT_EQ(session.commands().openSequenceCount(), 0u);

    // Opening what is no server document opens nothing.
    EXPECT_EQ(commands().openDBDocument(goxKOVAObjectRef(L"D404", L"GOXDocument"), context), host::UIDRef::gNull);
    EXPECT_EQ(session.documents().size(), open);
}

// The connection questions reach the server connection.
TEST_F(OwnPlaced, LoginQuestionsAreTheConnections)
{
    EXPECT_TRUE(commands().isConnected());
    EXPECT_FALSE(commands().authenticate(L"http://127.0.0.1:1", L"demo", "ZGVtbw==", L"", 0, L"", ""));
    EXPECT_EQ(commands().isConnected(), goxDBInterface::it()->isConnected());
}

}  // namespace inKOVALogicCmdOwnTest
