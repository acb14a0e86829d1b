// "pageID" during events that carry template items: the page of the first template item whose
// frame lies on a page; items without page item or helper are skipped.
#include <gtest/gtest.h>

#include "goxKOVALogicEvent.h"
#include "goxTemplateItem.h"
#include "support/LogicEventDoubles.h"
#include "support/PageItemDoubles.h"

namespace goxLogicEventPageIDTest {

namespace {

TEST(LogicEventPageID, FromTheFirstTemplateItemOnAPage)
{
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
    const kovatest::Frame& pasteboard = store.add(kovatest::Frame::Asset, L"L", 0, 0, 1, 1, -1);
    const kovatest::Frame& second = store.add(kovatest::Frame::Asset, L"L", 0, 0, 1, 1, 2);
    const kovatest::Frame& third = store.add(kovatest::Frame::Asset, L"L", 0, 0, 1, 1, 3);
    goxTemplateItem noPageItem(nullptr, nullptr);
    goxTemplateItem noHelper(std::make_unique<goxPageItem>(), nullptr);
    goxTemplateItem offPage(store.item(pasteboard), nullptr);
    goxTemplateItem onPage2(store.item(second), nullptr);
    goxTemplateItem onPage3(store.item(third), nullptr);

    kovatest::EventObserverDouble observer;
    std::wstring page;
    observer.action = [&](goxKOVALogicEvent& hub) { page = hub.getValue(L"pageID"); };
    struct Case {
        std::vector<goxTemplateItem*> items;
        const wchar_t* page;
    };
    const Case cases[] = {
        {{&noPageItem, &noHelper, &offPage, &onPage2, &onPage3}, L"2"},
        {{&onPage3, &onPage2}, L"3"},
        {{&noPageItem, &offPage}, L"-1"},  // the last negative index
        {{&noHelper}, L"-1"},              // no index asked: the page
        {{}, L"-1"},
    };
    for (const Case& c : cases) {
        std::vector<goxTemplateItem*> items = c.items;
        page.clear();
        goxKOVALogicEvent::it().afterMountAdjust(items);
        EXPECT_EQ(page, c.page);
    }
}

}  // namespace

} // namespace goxLogicEventPageIDTest
