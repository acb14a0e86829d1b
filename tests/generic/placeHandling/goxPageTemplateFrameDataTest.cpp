// The frame tree of a page template page and its XML: positions relative to the page in
// millimetres (nested frames too), roles, layers and children by signed frame order.
#include <gtest/gtest.h>

#include "goxPageTemplateFrameData.h"
#include "support/PageItemDoubles.h"

namespace goxPageTemplateFrameDataTest {

using kovatest::Frame;

// A template document whose pages are stored page models and whose page iterator walks the
// store's top-level frames of that page; a millimetre is two points here, to keep numbers round.
class TemplateDocument : public kovatest::DocumentHelperDouble {
public:
    // The store's document goes to the base class and the store itself is kept by reference, so
    // the store must outlive this helper.
    explicit TemplateDocument(kovatest::FrameStore& store) : DocumentHelperDouble(store.document), fStore(store) {}

    // Fills in the page rectangle and nothing else of the info. When the base class has no model
    // for the page, it returns false and leaves the info as it was.
    bool getPageInfo(goxSpaceUsageModel::PageInfo& info, int page) const override
    {
        goxPagePlaceData data;
        if (!getBasicPagePlaceData(data, page))
            return false;
        info.fPage = goxSpaceUsageModel::Rectangle(data.fLeft, data.fTop, data.fRight, data.fBottom);
        return true;
    }
    // Halves a length in place, so the 600 by 800 pages of the fixture are written as Width 300
    // and Height 400.
    void convertGOXToMillimetres(double& length) const override { length /= 2; }
    // Collects the UIDs of the frames stored for the page, in the store's order. Kinds are not
    // checked here: the filter is handed on to the iterator together with the list.
    std::unique_ptr<goxPageItemIterator> createPageItemIteratorForNthPage(const goxPageItemFilter& filter,
                                                                          int page) const override
    {
        std::vector<host::UID> uids;
        for (const auto& frame : fStore.frames())
            if (frame->page == page)
                uids.push_back(frame->uid);
        return std::make_unique<kovatest::FrameListIterator>(fStore, filter, uids);
    }

private:
    kovatest::FrameStore& fStore;
};

class PageTemplateFrameData : public ::testing::Test {
protected:
    // Both pages are 600 wide and 800 high, but the second starts at x 100. That offset makes a
    // position relative to the page differ from the stored one, so a missing subtraction would
    // show in the XML.
    PageTemplateFrameData()
    {
        goxPagePlaceData first, second;
        first.fRight = 600;
        first.fBottom = 800;
        second.fLeft = 100;
        second.fRight = 700;
        second.fBottom = 800;
        store.document->pages = {first, second};
    }

    // Puts a frame on page index 1 and attaches its order, role and ID as page item data. A member
    // of a group needs the group's UID as parent, so the group has to be added first; the default
    // 0 stands for no parent.
    Frame& add(Frame::Kind kind, const std::wstring& layer, double l, double t, double r, double b, int order,
               goxKOVAPageItemDataHolder::FrameType role, const std::wstring& id = L"", host::UID parent = 0)
    {
        Frame& frame = store.add(kind, layer, l, t, r, b, 1);
        goxKOVAPageItemDataHolder data;
        data.frameOrder = order;
        data.frameType = role;
        data.frameID = id;
        frame.setData(data);
        frame.parent = parent;
        return frame;
    }

    // The factory and the document are both built from the store, so it has to be declared before
    // them.
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
    TemplateDocument document{store};
};

TEST_F(PageTemplateFrameData, APageWithoutFramesIsOneSelfClosedElement)
{
    const goxPageTemplateFrameData root = goxPageTemplateFrameData::getPageTemplateFrameData(document, 0);
    EXPECT_TRUE(root.fChildren.empty());
    // Page index 0 is written as SpreadIndex 1, and index 1 as 2 in the next test.
    EXPECT_EQ(root.getXML(), L"<PageTemplate FormatVersion=\"1.0\" Height=\"400\" PagesInSpread=\"2\" "
                             L"SpreadIndex=\"1\" Width=\"300\" />");
}

TEST_F(PageTemplateFrameData, FramesAndGroupMembersRelativeToThePageInFrameOrder)
{
    // Left 100 less the page's left of 100 gives X 0, and the top gives Y 0; the expected element
    // carries neither attribute. Order 3 puts it last although it is added first.
    add(Frame::Text, L"Texts", 100, 0, 300, 100, 3, goxKOVAPageItemDataHolder::TEXT_LOCATION, L"head");
    // A negative order sorts before the positive ones, so this frame leads. Its X is (120 - 100) /
    // 2 = 10.
    add(Frame::Asset, L"", 120, 40, 220, 140, -1, goxKOVAPageItemDataHolder::ASSET_LOCATION);
    const Frame& group = add(Frame::Group, L"Images", 200, 200, 400, 400, 2, goxKOVAPageItemDataHolder::NO_FRAME_TYPE);
    // Measured from the page and not from the group: X is (210 - 100) / 2 = 55, where an offset
    // from the group would give 5. Order 5 places it after its sibling of order 1.
    add(Frame::Asset, L"", 210, 210, 260, 260, 5, goxKOVAPageItemDataHolder::NO_FRAME_TYPE, L"", group.uid);
    add(Frame::Asset, L"Images", 300, 300, 400, 400, 1, goxKOVAPageItemDataHolder::CONTINUATION_BEFORE_SPLIT, L"",
        group.uid);

    const goxPageTemplateFrameData root = goxPageTemplateFrameData::getPageTemplateFrameData(document, 1);
    ASSERT_EQ(root.fChildren.size(), 3u);
    EXPECT_EQ(root.fChildren[1].fKind, goxPageTemplateFrameData::GROUP);
    EXPECT_EQ(root.fChildren[1].fPageItemIDData, store.idOf(group.uid));
    // Attributes come in character order, capitals first, which is why layer stands last. An empty
    // ID or layer is left out, and neither NO_FRAME_TYPE nor CONTINUATION_BEFORE_SPLIT yields a
    // Type.
    EXPECT_EQ(root.getXML(),
              L"<PageTemplate FormatVersion=\"1.0\" Height=\"400\" PagesInSpread=\"2\" SpreadIndex=\"2\" "
              L"Width=\"300\" >"
              L"<Container Height=\"50\" Type=\"Asset\" Width=\"50\" X=\"10\" Y=\"20\" />"
              L"<Group Height=\"100\" Width=\"100\" X=\"50\" Y=\"100\" >"
              L"<Container Height=\"50\" Width=\"50\" X=\"100\" Y=\"150\" layer=\"Images\" />"
              L"<Container Height=\"25\" Width=\"25\" X=\"55\" Y=\"105\" />"
              L"</Group>"
              L"<Container Height=\"50\" Id=\"head\" Type=\"Text\" Width=\"100\" layer=\"Texts\" />"
              L"</PageTemplate>");

    // A copy is a whole subtree of its own.
    goxPageTemplateFrameData copy = root;
    copy.fChildren[1].fChildren.clear();
    EXPECT_EQ(root.fChildren[1].fChildren.size(), 2u);
}

}  // namespace goxPageTemplateFrameDataTest
