// The document dump over stand-in documents: pages, layers and items in page, top and left
// order, IDs and frame links only when asked, text frames with their static text, overset text
// and anchored items, groups and tables; every dump parses, a layer name with markup characters
// included.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxDumpDocumentHandler.h"
#include "goxKOVAStringUtils.h"
#include "goxPageFactory.h"
#include "indesign/logicCode/TextFrameDocs.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "support/CachedLog.h"

namespace goxDumpDocumentHandlerTest {

using namespace host;

class DocumentDump : public textdocs::TextFrameDocTest {
protected:
    void SetUp() override
    {
        TextFrameDocTest::SetUp();
        fFactoryBefore = goxPageFactory::install(&inKOVAPageFactory::instance());
        document = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
    }
    void TearDown() override
    {
        document.reset();
        goxPageFactory::install(fFactoryBefore);
        TextFrameDocTest::TearDown();
    }
    std::string dump(bool withIDs) const
    {
        std::ostringstream out;
        goxDumpDocumentHandler handler(out, withIDs, *document);
        return out.str();
    }
    // The dump, parsed; the test fails when it does not parse.
    static pugi::xml_node parsed(pugi::xml_document& xml, const std::string& text)
    {
        const pugi::xml_parse_result result = xml.load_string(text.c_str());
        EXPECT_TRUE(result) << result.description() << " at " << result.offset << "\n" << text;
        return xml.child("DOCUMENT");
    }
    static std::vector<pugi::xml_node> children(pugi::xml_node parent, const char* name)
    {
        std::vector<pugi::xml_node> found;
        for (pugi::xml_node child : parent.children(name))
            found.push_back(child);
        return found;
    }
    // The text of a page item's text, its static text lines joined.
    static std::string staticText(pugi::xml_node item)
    {
        std::string text;
        for (pugi::xml_node line : item.children("STATICTEXT"))
            text += line.text().get();
        return text;
    }
    // A graphic frame at the spread position.
    UID frameOnPage(int spreadIndex, double left, double top)
    {
        return frame(*db, spreadLayer(*db, spreadIndex), PMRect(left, top, left + 50, top + 20));
    }

    std::unique_ptr<goxDocument> document;

private:
    goxPageFactory::Implementation* fFactoryBefore = nullptr;
};

TEST_F(DocumentDump, PagesAndLayersOnlyWhenThereAreNoItemsAndEveryNameParsesBack)
{
    ASSERT_TRUE(document->getHelper()->insertPages(1, 0));
    ASSERT_TRUE(document->getHelper()->createLayer(L"a\"b&c"));
    const UID odd = layers(*db).FindByName(u"a\"b&c");
    ASSERT_NE(odd, kInvalidUID);
    change([&] { db->modify<DocumentLayer>(odd)->locked = true; });

    const std::string text = dump(true);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<DOCUMENT TYPE=\"InDesign\" PAGES=\"2\">\n", 0), 0u)
        << text;
    pugi::xml_document xml;
    const pugi::xml_node root = parsed(xml, text);
    std::vector<std::string> names;
    for (pugi::xml_node layer : root.children("LAYER")) {
        names.push_back(layer.attribute("NAME").value());
        EXPECT_EQ(std::string(layer.attribute("LOCKED").value()), names.back() == "a\"b&c" ? "TRUE" : "") << names.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Layer 1", "a\"b&c"}));
    const std::vector<pugi::xml_node> pages = children(root, "PAGE");
    ASSERT_EQ(pages.size(), 2u);
    for (pugi::xml_node page : pages) {
        EXPECT_TRUE(page.child("LOCATION"));
        EXPECT_TRUE(page.child("MARGINS"));
    }
    EXPECT_TRUE(children(root, "PAGEITEM").empty());
    EXPECT_TRUE(text.ends_with("</PAGE>\n</DOCUMENT>\n"));
}

TEST_F(DocumentDump, ItemsFollowPageTopAndLeftWhateverTheirOrderInTheDocument)
{
    ASSERT_TRUE(document->getHelper()->insertPages(1, 0));
    ASSERT_EQ(document->getHelper()->getNumPages(), 2);
    // Made in an order the dump must not keep: the second page's item first, then page one's
    // from the bottom right.
    // Both pages share the spread; the second page begins 612 points to the right.
    const UID onSecond = frameOnPage(0, 622, 10);
    const UID lowRight = frameOnPage(0, 200, 300);
    const UID lowLeft = frameOnPage(0, 20, 300);
    const UID high = frameOnPage(0, 300, 100);

    const std::string first = dump(true);
    EXPECT_EQ(dump(true), first);  // the same order every time
    pugi::xml_document xml;
    std::vector<std::string> ids;
    for (pugi::xml_node item : children(parsed(xml, first), "PAGEITEM"))
        ids.push_back(item.attribute("ID").value());
    EXPECT_EQ(ids, (std::vector<std::string>{std::to_string(high), std::to_string(lowLeft), std::to_string(lowRight),
                                             std::to_string(onSecond)})) << first;

    // Without IDs no ID is written.
    const std::string bare = dump(false);
    EXPECT_EQ(bare.find(" ID=\""), std::string::npos);
    pugi::xml_document bareXml;
    EXPECT_EQ(children(parsed(bareXml, bare), "PAGEITEM").size(), 4u);
}

TEST_F(DocumentDump, TextFramesWriteTheirTextLinksOversetAndAnchoredItems)
{
    const UID head = textFrame(PMRect(20, 20, 220, 40));
    const UID tail = textFrame(PMRect(20, 300, 220, 320));
    link(head, tail);
    const UID story = storyOf(head);
    insert(story, 0, u"Fits the first frame.\rAnd the second one.\rBut this paragraph is left over.\r");
    insert(story, length(story) - 1, u"\uFFFC");
    // The stand-in host puts an anchored frame of overset text at the origin: without size, all
    // four of its coordinates are 0.
    const UID graphic = inlineFrame(story, length(story) - 2, 0, 0, false);
    compose(story);

    const std::string text = dump(true);
    pugi::xml_document xml;
    const std::vector<pugi::xml_node> items = children(parsed(xml, text), "PAGEITEM");
    ASSERT_EQ(items.size(), 2u) << text;
    // The first frame links to the next and has no overset; the last has the rest.
    EXPECT_EQ(std::string(items[0].child("LINK").attribute("NEXT").value()), std::to_string(tail)) << text;
    EXPECT_FALSE(items[0].child("OVERSET"));
    EXPECT_FALSE(items[1].child("LINK"));
    EXPECT_NE(staticText(items[0]).find("Fits the first frame."), std::string::npos) << text;
    const pugi::xml_node overset = items[1].child("OVERSET");
    ASSERT_TRUE(overset) << text;
    EXPECT_NE(staticText(overset).find("left over"), std::string::npos) << text;
    // The anchored graphic lies in the overset text: no location, its text index.
    const pugi::xml_node anchored = items[1].child("PAGEITEM");
    ASSERT_TRUE(anchored) << text;
    EXPECT_EQ(std::string(anchored.attribute("ID").value()), std::to_string(graphic));
    EXPECT_EQ(anchored.attribute("ANCHOR").as_int(), length(story) - 2);
    EXPECT_TRUE(anchored.child("OVERSET"));
    EXPECT_FALSE(anchored.child("LOCATION"));

    const std::string bare = dump(false);
    EXPECT_EQ(bare.find("<LINK"), std::string::npos);
}

TEST_F(DocumentDump, GroupsWriteTheirMembersAndTablesTheirCells)
{
    const UID a = frameOnPage(0, 100, 100);
    const UID b = frameOnPage(0, 20, 100);
    group(*db, {a, b});
    const UID spline = textFrame(PMRect(20, 400, 300, 600));
    insert(storyOf(spline), 0, u"x");
    table(storyOf(spline), 1, 2, 2);

    const std::string text = dump(true);
    pugi::xml_document xml;
    const std::vector<pugi::xml_node> items = children(parsed(xml, text), "PAGEITEM");
    ASSERT_EQ(items.size(), 2u) << text;
    std::vector<std::string> members;
    for (pugi::xml_node member : items[0].children("PAGEITEM"))
        members.push_back(member.attribute("ID").value());
    EXPECT_EQ(members, (std::vector<std::string>{std::to_string(b), std::to_string(a)}));
    const pugi::xml_node table = items[1].child("PAGEITEM");
    ASSERT_TRUE(table) << text;
    EXPECT_EQ(children(table, "CELL").size(), 4u) << text;
    EXPECT_EQ(std::string(table.child("CELL").attribute("R").value()), "0");
}

TEST_F(DocumentDump, TheItemOrderIsStrict)
{
    const UID a = frameOnPage(0, 100, 100);
    const UID b = frameOnPage(0, 100, 100);  // the same place: the ID decides
    std::ostringstream out;
    goxDumpDocumentHandler handler(out, false, *document);
    std::unique_ptr<goxPageItem> itemA = inKOVALogicUtils::createPageItem(UIDRef(db, a));
    std::unique_ptr<goxPageItem> itemB = inKOVALogicUtils::createPageItem(UIDRef(db, b));
    ASSERT_TRUE(itemA && itemB);
    kovatest::CachedLog messages;
    EXPECT_NE(handler.isItemAAboveB(itemA.get(), itemB.get()), handler.isItemAAboveB(itemB.get(), itemA.get()));
    EXPECT_FALSE(handler.isItemAAboveB(itemA.get(), itemA.get()));
    EXPECT_EQ(messages.count("contract failure"), 0u);
    EXPECT_FALSE(handler.isItemAAboveB(nullptr, itemA.get()));
    EXPECT_FALSE(handler.isItemAAboveB(itemA.get(), nullptr));
    EXPECT_EQ(messages.count("invalid value"), 2u);
}

} // namespace goxDumpDocumentHandlerTest
