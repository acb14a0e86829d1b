// Finding the parts of a template section: same source-bearing attribute, section ID and layer.
#include <gtest/gtest.h>

#include "AbstractSectionPartScanner.h"
#include "goxPageItem.h"
#include "goxSectionPartIndex.h"
#include "support/PageItemDoubles.h"

namespace goxTemplateSectionTest {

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

// Inside a pass, searches come from one walk of the document and answer as walking would; a frame
// destroyed or moved out of the section since drops out, a frame the index has not seen makes it
// walk again, and nothing comes from the index while a section changes.
TEST_F(TemplateSection, SearchesInAPassComeFromTheIndex)
{
    const Frame& a = part(1, L"Products", L"P1");
    part(1, L"Prices", L"P2");
    part(2, L"Products", L"P3");
    const Frame& parent = part(1, L"Products", L"PARENT", true, 3);
    Frame& b = part(1, L"Products", L"P5", true, 2);
    const Frame& c = part(1, L"Products", L"P6");

    std::vector<std::vector<host::UID>> walked;
    for (const auto& f : store.frames())
        walked.push_back(uidsOf(store.item(*f)->findAllSectionParts(true)));

    const goxSectionPartIndex::Pass pass;
    const unsigned long before = goxSectionPartIndex::walks();
    for (size_t k = 0; k < store.frames().size(); ++k)
        EXPECT_EQ(uidsOf(store.item(*store.frames()[k])->findAllSectionParts(true)), walked[k]) << k;
    EXPECT_EQ(uidsOf(store.item(a)->findAllSectionParts(false)), (std::vector<host::UID>{a.uid, b.uid, c.uid}));
    const auto first = store.item(a);
    PageItemSectionPartCollector collector(first.get());
    EXPECT_EQ(uidsOf(collector.getAll(false)).size(), 3u);
    EXPECT_EQ(collector.getHighestPageIndex(), 2);
    EXPECT_EQ(goxSectionPartIndex::walks() - before, 1u);

    // Changed data is read again: b leaves the section.
    goxKOVAPageItemDataHolder data = b.data();
    data.sectionID = 9;
    b.setData(data);
    EXPECT_EQ(uidsOf(store.item(a)->findAllSectionParts(true)), (std::vector<host::UID>{a.uid, parent.uid, c.uid}));
    // A destroyed frame drops out (and the index with it).
    store.item(c)->destroy();
    EXPECT_EQ(uidsOf(store.item(a)->findAllSectionParts(true)), (std::vector<host::UID>{a.uid, parent.uid}));
    EXPECT_EQ(goxSectionPartIndex::walks() - before, 2u);
    // A new frame searched from is not in the index: the document is walked again.
    const Frame& d = part(1, L"Products", L"P7");
    EXPECT_EQ(uidsOf(store.item(d)->findAllSectionParts(true)), (std::vector<host::UID>{a.uid, parent.uid, d.uid}));
    EXPECT_EQ(goxSectionPartIndex::walks() - before, 3u);
    {
        const goxSectionPartIndex::Change change;
        const Frame& e = part(1, L"Products", L"P8");
        EXPECT_EQ(uidsOf(store.item(a)->findAllSectionParts(true)),
                  (std::vector<host::UID>{a.uid, parent.uid, d.uid, e.uid}));
        EXPECT_EQ(goxSectionPartIndex::walks() - before, 3u);
    }
}

}  // namespace

} // namespace goxTemplateSectionTest
