// The stand-in host's Tagged Text import provider as the plug-ins make it (CreateObject), the
// read stream over a buffer in memory that feeds it, and the progress bar suppression switch.
#include <gtest/gtest.h>

#include <string>

#include "host/Graphics.h"
#include "host/LayoutCommands.h"
#include "host/ProgressBar.h"
#include "host/Session.h"
#include "host/TaggedText.h"
#include "host/TextCommands.h"
#include "host/TextModel.h"

namespace ImportProviderTest {

using namespace host;

class ImportProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session::current().SetGlobalErrorCode(kSuccess);
        db = Session::current().newDocument();
    }
    void TearDown() override
    {
        TaggedTextImportProvider::setImportFailure(kSuccess);
        Session::current().SetGlobalErrorCode(kSuccess);
        Session::current().closeDocument(db);
    }
    // The text as UTF-16 units, read two bytes per unit as the plug-in hands it over.
    static std::unique_ptr<PointerStreamRead> streamOver(const std::u16string& text)
    {
        return StreamUtil::CreatePointerStreamRead(text.data(), text.size() * sizeof(char16_t));
    }

    Database* db = nullptr;
};

TEST_F(ImportProviderTest, ThePluginsMakeItByClassAndItAnswersBeforeImporting)
{
    std::unique_ptr<TaggedTextImportProvider> provider =
        CreateObject<TaggedTextImportProvider>(kTaggedTextImportProviderBoss);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(kTaggedTextImportProviderBoss, 0x8a01u);
    EXPECT_EQ(TaggedTextImportProvider::kIID, 0x7301u);

    // Every tag readable: a full import; the answer leaves the stream at its start.
    const std::u16string readable = u"<UNICODE-WIN>\r\n<pstyle:Body>one <cstyle:Em>two<cstyle:>";
    auto stream = streamOver(readable);
    EXPECT_EQ(provider->CanImportThisStream(stream.get()), TaggedTextImportProvider::kFullImport);
    UIDRef imported = UIDRef::gNull;
    EXPECT_EQ(provider->ImportThis(*db, stream.get(), 0, imported), kSuccess);
    ASSERT_NE(imported, UIDRef::gNull);
    EXPECT_EQ(db->query<TextModel>(imported.GetUID())->text.str(), U"one two\r");

    // An unreadable tag: a partial import, which still brings the rest.
    const std::u16string partial = u"<UNICODE-WIN>\r\nA<Bad tag>B";
    stream = streamOver(partial);
    EXPECT_EQ(provider->CanImportThisStream(stream.get()), TaggedTextImportProvider::kPartialImport);
    EXPECT_EQ(provider->ImportThis(*db, stream.get(), 0, imported), kSuccess);
    EXPECT_EQ(db->query<TextModel>(imported.GetUID())->text.str(), U"AB\r");
    EXPECT_EQ(provider->CanImportThisStream(nullptr), TaggedTextImportProvider::kCannotImport);

    // An empty stream makes an empty story; a failing import names none and adds nothing.
    stream = streamOver(u"");
    EXPECT_EQ(provider->ImportThis(*db, stream.get(), 0, imported), kSuccess);
    EXPECT_EQ(db->query<TextModel>(imported.GetUID())->text.str(), U"\r");
    const size_t stories = db->query<StoryList>(db->GetRootUID())->stories.size();
    TaggedTextImportProvider::setImportFailure(kFailure);
    stream = streamOver(readable);
    EXPECT_EQ(provider->ImportThis(*db, stream.get(), 0, imported), kFailure);
    EXPECT_EQ(imported, UIDRef::gNull);
    EXPECT_EQ(db->query<StoryList>(db->GetRootUID())->stories.size(), stories);
}

TEST_F(ImportProviderTest, APointerStreamReadsItsBufferAndSeeksWithinIt)
{
    const char bytes[] = "abcdef";
    auto stream = StreamUtil::CreatePointerStreamRead(bytes, 6);
    ASSERT_NE(stream, nullptr);
    char got[8] = {};
    EXPECT_EQ(stream->Read(got, 4), 4u);
    EXPECT_EQ(std::string(got, 4), "abcd");
    EXPECT_EQ(stream->Read(got, 4), 2u);
    EXPECT_EQ(stream->GetStreamState(), IXferBytes::kStreamStateEOF);
    EXPECT_EQ(stream->Seek(-3, IXferBytes::kSeekFromEnd), 3u);
    EXPECT_EQ(stream->Read(got, 1), 1u);
    EXPECT_EQ(got[0], 'd');
    EXPECT_EQ(stream->Write(got, 1), 0u);
    EXPECT_EQ(StreamUtil::CreatePointerStreamRead(nullptr, 4), nullptr);
    EXPECT_NE(StreamUtil::CreatePointerStreamRead(nullptr, 0), nullptr);
}

TEST(ProgressSuppression, HidesBarsWhileItLivesAndPutsTheSwitchBack)
{
    RangeProgressBar::clearRecords();
    {
        SuppressProgressBarDisplay outer(true);
        {
            SuppressProgressBarDisplay inner(true);
            RangeProgressBar hidden(PMString(u"hidden"), 0, 10);
        }
        EXPECT_TRUE(RangeProgressBar::suppressed());
        RangeProgressBar stillHidden(PMString(u"hidden"), 0, 10);
    }
    EXPECT_FALSE(RangeProgressBar::suppressed());
    EXPECT_TRUE(RangeProgressBar::records().empty());
    RangeProgressBar shown(PMString(u"shown"), 0, 10);
    EXPECT_EQ(RangeProgressBar::records().size(), 1u);
    RangeProgressBar::clearRecords();
}

} // namespace ImportProviderTest
