// Finding the parts of a template section: same source-bearing attribute, section ID and layer.
#include <gtest/gtest.h>

#include "AbstractSectionPartScanner.h"
#include "goxPageItem.h"
#include "support/PageItemDoubles.h"

using kovatest::Frame;

namespace {

class TemplateSection : public ::testing::Test {
protected:
    Frame& part(int section, const std::wstring& layer, const std::wstring& object, bool source = true, int page = 0)
    {
        Frame& f = store.add(Frame::Group, layer, 0, 0, 10, 10, page);
        goxKOVAPageItemDataHolder data;
        data.sectionID = section;
        if (source)
            data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS"), L"");
        if (!object.empty())
            data.objectRef = goxKOVAObjectRef(object, L"Product");
        data.parentObjectRef = goxKOVAObjectRef(L"PARENT", L"Product");
        f.setData(data);
        return f;
    }
    std::vector<host::UID> uidsOf(const std::vector<goxPageItem*>& parts)
    {
        std::vector<host::UID> uids;
        for (goxPageItem* p : parts) {
            uids.push_back(static_cast<const kovatest::PageItemHelperDouble*>(p->getHelper())->uid());
            delete p;
        }
        return uids;
    }

    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
};

TEST_F(TemplateSection, PartsShareSourceSectionAndLayer)
{
    const Frame& a = part(1, L"Products", L"P1");
    part(1, L"Prices", L"P2");                     // another layer
    part(2, L"Products", L"P3");                   // another section
    part(1, L"Products", L"P4", false);            // no source
    const Frame& parent = part(1, L"Products", L"PARENT", true, 3);
    const Frame& empty = part(1, L"Products", L"");
    const Frame& b = part(1, L"Products", L"P5", true, 2);
    Frame& gone = part(1, L"Products", L"P6");
    gone.exists = false;

    auto item = store.item(a);
    EXPECT_EQ(uidsOf(item->findAllSectionParts(false)), (std::vector<host::UID>{a.uid, b.uid}));
    EXPECT_EQ(uidsOf(item->findAllSectionParts(true)), (std::vector<host::UID>{a.uid, parent.uid, empty.uid, b.uid}));

    PageItemSectionPartCollector collector(item.get());
    EXPECT_EQ(uidsOf(collector.getAll(false)).size(), 2u);
    EXPECT_EQ(collector.getHighestPageIndex(), 2);
    EXPECT_FALSE(collector.isMatchingSection(store.frames()[3]->data(), item.get()));
    EXPECT_TRUE(collector.isMatchingSection(b.data(), store.item(b).get()));
}

TEST_F(TemplateSection, LastPartInSection)
{
    const Frame& alone = part(7, L"Alone", L"P1");
    EXPECT_TRUE(store.item(alone)->lastPartInSection());
    const Frame& first = part(1, L"Products", L"P1");
    const Frame& last = part(1, L"Products", L"P2");
    EXPECT_FALSE(store.item(first)->lastPartInSection());
    EXPECT_TRUE(store.item(last)->lastPartInSection());
    // No parts at all (nothing matches a frame without helper): true.
    EXPECT_TRUE(goxPageItem().lastPartInSection());
}

}  // namespace
