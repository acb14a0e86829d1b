// Table tags with the sample server's tables: fetched, transformed and sized for a frame, and a
// failed server told apart from an object without the table.
#include <gtest/gtest.h>

#include "goxObjectRetrievalInterface.h"
#include "goxFrameUpdateData.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "support/SampleLogin.h"
#include "support/TableHelperDouble.h"

namespace goxTableRefServerTest {

using namespace kovatest;

class TablesOnServer : public SampleLoginTest {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        startAndLogin();
        story->frameWidth = 300;
    }
    void TearDown() override { goxObjectRetrievalInterface::it()->clearPrefetchCache(false); }

    // The tag's table as the document gets it; `fetched` tells whether the server answered.
    goxTable fetch(const std::wstring& object, const std::wstring& type, bool& fetched)
    {
        goxXMLElement element;
        element.setString(L"<KOVATABLE C=\"1\" O=\"" + object + L"\" OT=\"Product\" TT=\"" + type + L"\"/>");
        goxTableRef tag(element, nullptr);
        goxTable table;
        auto text = tables.text(frame);
        fetched = tag.getValue(table, text.get());
        return table;
    }

    FrameStore store;
    StoryFactoryDouble factory{store};
    Tables tables{store};
    std::shared_ptr<Story> story = std::make_shared<Story>();
    Frame& frame = tables.addText(story, 0, 0, 0, 300, 400);
};

TEST_F(TablesOnServer, TechSpecsArriveWithHeaderSpansAndSizedImage)
{
    bool fetched = false;
    goxTable table = fetch(L"P100", L"TechSpecs", fetched);
    EXPECT_TRUE(fetched);
    ASSERT_EQ(table.fRows.size(), 5u);
    EXPECT_EQ(table.fRows[0].fType, goxTable::kHeaderRow);
    EXPECT_EQ(table.fRows[4].fType, goxTable::kFooterRow);
    EXPECT_EQ(table.fRows[2].fCells[0].fRowSpan, 2);
    // The image had a size: nothing was measured.
    EXPECT_EQ(table.fRows[3].fCells[0].fReferences[0].assets[0].width, 64);
    EXPECT_TRUE(factory.images.made.empty());
    // The header stays with the rows below it, the price spans two rows, the image row covers
    // one column and the footer ends no group: the table is one group.
    unsigned long end = 0;
    getMountRange(table, 0, end, 0);
    EXPECT_EQ(end, 5u);
}

TEST_F(TablesOnServer, WorkedOutColumnsAndAnImageWithoutSize)
{
    store.document->pasteboard = std::array<double, 4>{-200, -400, 900, 700};
    factory.assets.graphicSizes[L"AS200"] = {16, 16};
    factory.textFrames.usedWidthPerCharacter = 5;
    bool fetched = false;
    goxTable table = fetch(L"P100", L"Accessories", fetched);
    ASSERT_TRUE(fetched);
    ASSERT_EQ(table.fColumns.size(), 3u);
    const goxAssetDetail& image = table.fRows[1].fCells[0].fReferences[0].assets[0];
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 16);
    ASSERT_EQ(factory.images.made.size(), 1u);
    EXPECT_EQ(store.find(factory.images.made[0]), nullptr);  // the measuring frame is gone

    auto text = tables.text(frame);
    goxTableRef::setVariableSizes(table, text.get());
    // The picture column is as wide as its widest cell: the header "Picture" (7 characters of 5
    // points and the insets), wider than the image (a row without height keeps its 16 points).
    const double picture = table.fColumns[0].fWidth.fSize;
    EXPECT_DOUBLE_EQ(picture, 7 * 5 + 8);
    // The weights 3 and 1 share what the picture column leaves of the frame's 300 points.
    EXPECT_NEAR(table.fColumns[1].fWidth.fSize, (300 - picture) * 3 / 4, 1e-9);
    EXPECT_NEAR(table.fColumns[2].fWidth.fSize, (300 - picture) / 4, 1e-9);
    for (const goxTable::Column& column : table.fColumns) {
        EXPECT_EQ(column.fWidth.fUnit, 3);
        EXPECT_TRUE(column.fCalculated);
    }
}

TEST_F(TablesOnServer, AFailedServerIsNotATableThatIsMissing)
{
    bool fetched = false;
    EXPECT_TRUE(fetch(L"P100", L"NoSuchTable", fetched).fRows.empty());
    EXPECT_TRUE(fetched);
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=down&times=1"));
    EXPECT_TRUE(fetch(L"P101", L"SizeChart", fetched).fRows.empty());
    EXPECT_FALSE(fetched);
    // A tag without object asks nothing and fails nothing.
    goxTableRef tag(goxXMLElement(), nullptr);
    goxTable kept = goxTable();
    kept.fRows.resize(2);
    EXPECT_TRUE(tag.getValue(kept, nullptr));
    EXPECT_EQ(kept.fRows.size(), 2u);
}

// A text frame compares a placed table by the server's table alone: one with rows and columns
// counts as changed, an object without that table as unchanged.
TEST_F(TablesOnServer, TextFramesCompareTheirTablesByTheServersTable)
{
    goxFrameUpdateData frameData;
    auto text = tables.text(frame);
    const struct {
        const wchar_t* object;
        const wchar_t* type;
        bool same;
    } cases[] = {{L"P100", L"TechSpecs", false}, {L"P100", L"NoSuchTable", true}, {L"P104", L"TechSpecs", true}};
    for (const auto& c : cases) {
        goxFrameUpdateData::UpdateData entry(goxAttribID(c.type, 0, {}), 0, 1, L"t");
        entry.type = 3;
        const goxFrameUpdateData::ObjectData object(goxContextID(L"1"), goxWorkspaceID(),
                                                    goxKOVAObjectRef(c.object, L"Product"), L"");
        EXPECT_EQ(text->compareFrameUpdateDataWithDB(frameData, entry, object, false), c.same)
            << std::string(c.object, c.object + wcslen(c.object));
    }
}

}  // namespace goxTableRefServerTest
