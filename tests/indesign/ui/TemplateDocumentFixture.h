#pragma once
// A new stand-in document in a layout window with both plug-ins started over the sample server, as
// a template document of a data choice: frames made, their page item data stored and read, the
// selection set, alerts read back by their translated texts.
#include <string>
#include <vector>

#include "UIDocumentFixture.h"
#include "UIServerFixture.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAUIID.h"
#include "inKOVAPageItemDataPersist.h"

namespace kovatest {

// A widget of the UI plug-in by its offset from the plug-in's prefix.
inline host::ui::WidgetID w(uint32_t offset)
{
    return kinKOVAUIPrefix + offset;
}

class TemplateDocumentFixture : public UIDocumentFixtureOver<UIServerFixture> {
protected:
    using Holder = goxKOVAPageItemDataHolder;

    void SetUp() override
    {
        UIDocumentFixtureOver::SetUp();
        if (HasFatalFailure())
            return;
        // The plug-ins started (the logic plug-in's page items), without the connect dialog.
        plugIns().startup();
        session.commands().dropScheduled();
        setDataChoice(goxKOVADocDataHolder::PRODUCT_TEMPLATE);
        session.clearAlerts();
    }
    void TearDown() override
    {
        session.commands().clearInjectedFailures();
        UIDocumentFixtureOver::TearDown();
    }

    static void setDataChoice(int32_t choice)
    {
        goxKOVADocDataHolder document;
        goxKOVAUtils::getKOVADocDataHolder(document);
        document.dataLevel = static_cast<goxKOVADocDataHolder::DataChoice>(choice);
        goxKOVAUtils::setKOVADocDataHolder(document);
    }
    void select(const std::vector<host::UID>& items)
    {
        if (items.empty())
            selection().DeselectAll();
        else
            selection().selectPageItems(list(items), host::ui::LayoutSelectionSuite::kReplace);
    }
    void storeData(host::UID item, const Holder& holder)
    {
        auto command = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
        command->query<IinKOVAPageItemData>()->setData(holder);
        command->SetItemList(list({item}));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
    }
    const Holder& dataOf(host::UID item) const { return db->query<IinKOVAPageItemData>(item)->getData(); }
    static std::u16string translated(const char* key)
    {
        return goxKOVAStringUtils::toUTF16(goxKOVAStringSupport::getLocalisedString(key));
    }
    std::vector<std::u16string> alerts() const
    {
        std::vector<std::u16string> out;
        for (const host::AlertRecord& alert : session.alerts())
            out.push_back(alert.text);
        return out;
    }
    // A text frame and a graphic frame on the page, and a group of graphic frames.
    host::UID text() { return textFrame({20, 20, 220, 80}, u"Camera"); }
    host::UID graphic(double y = 100) { return frame({20, y, 120, y + 60}); }
    host::UID group(std::vector<host::UID> members) { return adopt(host::kGroupItemBoss, layer, members); }
};

}  // namespace kovatest
