#pragma once
// What the UI tests over plans share: a document the logic plug-in makes from a planned page (in
// the documents folder it needs), the sample server serving an edited copy of its data, and the
// alert texts shown so far.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxUIDBFacade.h"
#include "host/Session.h"
#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"

namespace kovatest {

// The planned page's detail as the current version sees it.
inline goxObjectDetail plannedPage(const std::wstring& planID)
{
    goxUIDBFacade* facade = goxUIDBFacade::it();
    return facade->getObjectDetail(facade->createObjectDetailRequest(goxKOVAObjectRef::Factory::createPlannedPageObjectRef(planID)));
}

// A document made from the plan with every variant mounted; its database, null after a failure.
inline host::Database* documentFromPlan(const std::wstring& planID)
{
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    const goxObjectDetail page = plannedPage(planID);
    IinKOVALogicCmd* logic = IinKOVALogicCmd::query();
    const host::UIDRef made = logic ? logic->createDocFromPlan(page, page.context, page.workspace) : host::UIDRef::gNull;
    EXPECT_NE(made, host::UIDRef::gNull);
    return made.GetDataBase();
}

// The server replaced by one serving the copy (log in again afterwards).
inline void serveCopy(std::unique_ptr<SampleServerProcess>& server, const DataSetCopy& data)
{
    SampleServerProcess::Options options;
    options.dataDir = data.path();
    server = std::make_unique<SampleServerProcess>(options);
    ASSERT_TRUE(server->running());
}

// The alerts shown so far, as their texts; the session's list is emptied.
inline std::vector<std::string> takeAlertTexts()
{
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        texts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
    host::Session::current().clearAlerts();
    return texts;
}

// A planned page's server path from the top group down, through the version V-100 the
// publication view hides: PG0, PG1, PUB1, V-100, the section, the planned page.
inline std::vector<goxObjectDetail> plannedPagePath(const std::wstring& section, const std::wstring& planID)
{
    using Factory = goxKOVAObjectRef::Factory;
    const auto detailOf = [](const goxKOVAObjectRef& object) {
        goxObjectDetail detail;
        detail.object = object;
        return detail;
    };
    return {detailOf(Factory::createPublicationGroup(L"PG0")), detailOf(Factory::createPublicationGroup(L"PG1")),
            detailOf(Factory::createPublication(L"PUB1")),     detailOf(Factory::createVersionObjectRef(L"V-100")),
            detailOf(Factory::createPublicationSection(section)), detailOf(Factory::createPlannedPageObjectRef(planID))};
}

}  // namespace kovatest
