// Relinking server images of stand-in documents through the host layer, against the sample
// server: the sample template whose image was placed from an older file of the asset is
// re-imported from the server's current file (left alone when opening a document whose file is
// there, repaired when it is missing); and images inline in text and in a table cell are reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PickupDocs.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxRelinkAssetHandler.h"
#include "host/Graphics.h"
#include "host/Table.h"
#include "inKOVAPageItemAssetHelper.h"
#include "support/PngFile.h"

namespace goxRelinkAssetHandlerHostTest {

using namespace host;

class RelinkOnHost : public pickupdocs::PickupTest {
protected:
    // The server's shared asset folder is not mounted here: its files are downloaded.
    void SetUp() override
    {
        PickupTest::SetUp();
        fPreferences = goxKOVAUtils::getKOVAAppDataHolder(false);
        goxKOVAAppDataHolder downloading = fPreferences;
        downloading.useDefaultAssetPath = false;
        downloading.assetLocation.clear();
        goxKOVAUtils::setKOVAAppDataHolder(downloading);
    }
    void TearDown() override
    {
        goxKOVAUtils::setKOVAAppDataHolder(fPreferences);
        PickupTest::TearDown();
    }
    std::string relink(bool opening)
    {
        return goxKOVAStringUtils::toUTF8(goxRelinkAssetHandler::it().perform(*source, opening));
    }
    // Opens the file as a copy and relinks that document from now on.
    void openSource(const std::string& path)
    {
        std::string error;
        db = session.openDocument(path, error, true);
        ASSERT_NE(db, nullptr) << error;
        source = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
    }
    std::vector<UID> images() const
    {
        std::vector<UID> found;
        for (UID uid : db->liveUIDs())
            if (db->GetClass(uid) == kImageItemBoss)
                found.push_back(uid);
        return found;
    }
    std::string linkPath(UID image) const
    {
        return db->query<LinkManager>(db->GetRootUID())->QueryLinkByUID(db->query<LinkObject>(image)->link)->GetFullPath();
    }
    std::wstring rootVersion(UID image) const { return dataOf(db, image).rootVersion; }

    goxKOVAAppDataHolder fPreferences;
};

TEST_F(RelinkOnHost, TheSampleTemplatesOutdatedImageIsReimportedFromTheServersFile)
{
    // samples/templates/outdated-image.json shows AS100 at version 2 from links/x100-front.png
    // (32 x 24); the server's file of version 3 is 64 x 48.
    const std::string templates = KOVA_SOURCE_DIR "/samples/templates/";
    openSource(templates + "outdated-image.json");
    const std::vector<UID> shown = images();
    ASSERT_EQ(shown.size(), 1u);
    const UID image = shown[0];
    EXPECT_EQ(linkPath(image), templates + "links/x100-front.png");

    // Opening: the file is there, nothing is asked or changed.
    EXPECT_EQ(relink(true), "<relinkAssets />");
    EXPECT_EQ(calls("getObjectList"), 0);
    EXPECT_EQ(rootVersion(image), L"2");

    EXPECT_EQ(relink(false), "<relinkAssets DoneCount=\"1\" />");
    EXPECT_EQ(calls("getObjectList"), 1);
    ASSERT_EQ(images(), shown);
    EXPECT_NE(linkPath(image).find("x100-front[AS100].png"), std::string::npos) << linkPath(image);
    EXPECT_EQ(db->query<ImageData>(image)->width, 64);
    EXPECT_EQ(db->query<ImageData>(image)->height, 48);
    const PMRect bounds = boundsIn(db, image);
    EXPECT_DOUBLE_EQ(bounds.Width(), 64);
    EXPECT_DOUBLE_EQ(bounds.Height(), 48);
    EXPECT_EQ(rootVersion(image), L"3");

    // A copy of the template without its links folder: opening repairs the missing file.
    std::filesystem::copy_file(templates + "outdated-image.json", sHome->path() + "/outdated-image.json",
                               std::filesystem::copy_options::overwrite_existing);
    openSource(sHome->path() + "/outdated-image.json");
    EXPECT_EQ(relink(true), "<relinkAssets DoneCount=\"1\" />");
    EXPECT_EQ(rootVersion(images()[0]), L"3");
}

TEST_F(RelinkOnHost, ImagesInlineInTextAndInATableCellAreReached)
{
    // A story "ab" U+FFFC "cd" with an inline graphic frame at 2 and a one-cell table at 5 whose
    // cell holds another inline graphic frame; each frame shows an older file of a P100 image.
    const UID spline = textFrame({36, 36, 400, 400});
    const UID story = storyOf(spline);
    insert(story, 0, u"ab\xfffc" u"cd");
    const UID inText = inlineFrame(story, 2, 40, 30, false);
    table(story, 5, 1, 1);
    insert(story, 6, u"\xfffc");
    const UID inCell = inlineFrame(story, 6, 40, 30, false);

    const auto mountOld = [&](UID frame, const wchar_t* id, const wchar_t* name) {
        goxKOVAPageItemDataHolder data = productData(L"P100");
        data.attribID = goxAttribID(L"ref.mainImage", 0, goxTransformation::ID());
        data.setTemplateContextID(goxContextID(L"1"));
        data.setWorkspaceID(goxDBInterface::getMainWorkspaceID());
        setData(frame, data);
        goxAssetDetail old;
        old.name = name;
        old.object = goxKOVAObjectRef(id, L"Asset");
        old.version = L"0";
        const std::string bytes = kovatest::pngBytes(10, 10);
        old.content.assign(bytes.begin(), bytes.end());
        ASSERT_TRUE(inKOVAPageItemAssetHelper(UIDRef(db, frame)).mountAssets({old}, data, nullptr, false, false));
    };
    mountOld(inText, L"AS100", L"old-front.png");
    mountOld(inCell, L"AS101", L"old-back.png");
    ASSERT_EQ(images().size(), 2u);

    EXPECT_EQ(relink(false), "<relinkAssets DoneCount=\"2\" />");
    EXPECT_EQ(calls("getObjectList"), 2);
    for (UID image : images()) {
        EXPECT_EQ(linkPath(image).find("old-"), std::string::npos) << linkPath(image);
        EXPECT_NE(rootVersion(image), L"0");
    }
}

}  // namespace goxRelinkAssetHandlerHostTest
