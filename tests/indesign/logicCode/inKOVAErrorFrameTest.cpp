/*
 * Checks how errors collected by the log are drawn into a document as a text frame. The fixture
 * installs the page factory and starts log monitoring, each test writes log entries and calls
 * displayErrorsOnDocument(), and frames() then reads the stories back from the first spread.
 * Monitoring has to start before the entries are logged. The factory and the log are shared beyond
 * a single test, so tear-down stops monitoring and puts the earlier factory back.
 */
#include <gtest/gtest.h>

#include <string>

#include "LayoutDocuments.h"
#include "goxLog.h"
#include "goxPageFactory.h"
#include "host/Hierarchy.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVAPageFactory.h"
#include "support/TempHome.h"

namespace inKOVAErrorFrameTest {

using namespace host;

class ErrorFrameTest : public layout_docs::LayoutDocumentTest {
protected:
    void SetUp() override
    {
        LayoutDocumentTest::SetUp();
        // install() hands back the factory that was in place, which is kept for TearDown.
        before = goxPageFactory::install(&inKOVAPageFactory::instance());
        goxLog::it()->initialise();
        goxLog::it()->startLogMonitoring();
    }
    void TearDown() override
    {
        goxLog::it()->stopLogMonitoring(true);
        goxPageFactory::install(before);
        LayoutDocumentTest::TearDown();
    }
    static void logged(goxLog::LogLevel level, const std::string& text)
    {
        goxLog::it()->log(level, "errorFrameTest", "", text, true);
    }
    // The items of the document's user layers: (layer name, text of the item's story).
    static std::vector<std::pair<std::string, std::string>> frames(Database* db)
    {
        std::vector<std::pair<std::string, std::string>> out;
        const Spread* spread = spreads(db).QueryNthSpread(0);
        // Index 0 is left out: a new document has two layers, and its one drawing layer is at
        // index 1.
        for (int32_t i = 1; i < layers(db).GetCount(); ++i) {
            const SpreadLayer* layer = spread->QueryLayer(layers(db).GetNthLayerUID(i));
            for (UID item : db->query<Hierarchy>(layer->GetUIDRef().GetUID())->children) {
                const MultiColumnTextFrame* frame = db->query<MultiColumnTextFrame>(TextFrames::textFrameOf(*db, item));
                // An item without a text story still gets an entry, with empty text, so unexpected
                // items show up in the size checks.
                const TextModel* model = frame ? db->query<TextModel>(frame->story) : nullptr;
                std::u32string text = model ? model->text.str() : std::u32string();
                if (!text.empty())
                    text.pop_back();  // the final paragraph end
                out.emplace_back(layout_docs::narrow(layers(db).QueryLayer(i)->GetName()),
                                 goxKOVAStringUtils::toUTF8(std::wstring(text.begin(), text.end())));
            }
        }
        return out;
    }

    goxPageFactory::Implementation* before = nullptr;
    TempHome home;
};

TEST_F(ErrorFrameTest, DistinctErrorsLatestFirstOnTheFirstLayerByName)
{
    Database* db = newDocument();
    addLayer(db, u"Zeta");
    addLayer(db, u"alpha");
    logged(goxLog::error, "first failure");
    logged(goxLog::warning, "only a warning");
    logged(goxLog::error, "second failure");
    logged(goxLog::error, "first failure");
    logged(goxLog::error, "first failure");
    inKOVADocumentHelper(UIDRef(db, db->GetRootUID())).displayErrorsOnDocument();
    // "Layer 1" sorts before "Zeta" and "alpha".
    const auto made = frames(db);
    ASSERT_EQ(made.size(), 1u);
    // Upper case sorts before lower case here; a comparison that ignored case would have picked
    // "alpha".
    EXPECT_EQ(made[0].first, "Layer 1");
    // Each line ends in "\r\n", which the story keeps as one paragraph end.
    EXPECT_EQ(made[0].second, "second failure\rfirst failure\r");
}

TEST_F(ErrorFrameTest, WithoutUserLayersLayer1IsMadeAndNoErrorsDrawNoFrame)
{
    Database* db = newDocument();
    // Its one layer is no user layer: the document reports none.
    change([&] {
        DocumentLayer* layer = db->modify<DocumentLayer>(layers(db).GetNthLayerUID(1));
        layer->userLayer = false;
        layer->name = u"Guides";
    });
    inKOVADocumentHelper helper(UIDRef(db, db->GetRootUID()));
    // Only a warning: no error to display, nothing drawn and no layer made.
    logged(goxLog::warning, "only a warning");
    EXPECT_FALSE(helper.displayErrorsOnDocument());
    EXPECT_TRUE(frames(db).empty());
    EXPECT_EQ(layers(db).GetCount(), 2);

    logged(goxLog::error, "a failure");
    EXPECT_TRUE(helper.displayErrorsOnDocument());
    const auto made = frames(db);
    ASSERT_FALSE(made.empty());
    // frames() goes through the layers by index, so the frame on the newly made layer comes last.
    // The earlier warning is still absent from its text.
    EXPECT_EQ(made.back(), (std::pair<std::string, std::string>{"Layer 1", "a failure\r"}));
    EXPECT_EQ(layers(db).GetCount(), 3);
}

} // namespace inKOVAErrorFrameTest
