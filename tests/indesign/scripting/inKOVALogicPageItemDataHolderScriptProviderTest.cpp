// The page item data script property: a frame's server data read and replaced as one string
// through one undoable command, and the requests it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ScriptFixture.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "host/CommandProcessor.h"
#include "inKOVACommandSequence.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVALogicPageItemDataHolderScriptProvider.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"
#include "support/HostTextFrame.h"

namespace inKOVALogicPageItemDataHolderScriptProviderTest {

using scripttest::Outcome;

class PageItemDataScripts : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        frame = kovatest::newHostTextFrame({100, 100, 400, 400});
        bound.objectRef = goxKOVAObjectRef(L"P110", L"Product");
        bound.masterVersionObjectID = L"V-100";
        inKOVAPageItemHelper(host::UIDRef(frame.db, frame.spline)).setKOVAPageItemData(bound);
        host::Session::current().commands().clearLog();
    }
    goxKOVAPageItemDataHolder stored() const
    {
        return frame.db->query<IinKOVAPageItemData>(frame.spline)->getData();
    }
    static size_t setDataCommands()
    {
        const auto& log = host::Session::current().commands().processedLog();
        return static_cast<size_t>(std::count(log.begin(), log.end(), kinKOVASetPageItemDataCmdBoss));
    }
    // Sets the frame's property to the text (handed in as data, never as source).
    static Outcome put(const std::wstring& text)
    {
        host::RunScriptParams params;
        params.AddArgument("text", inKOVALogicScriptUtils::stringValue(text));
        return scripttest::run("app.activeDocument.allPageItems[0].kovaPageData = text;", params);
    }

    kovatest::HostTextFrame frame;
    goxKOVAPageItemDataHolder bound;
};

// Read as the holder writes itself; a put is one set-data command, undone with its sequence; a
// text that does not parse is stored as the holder reads it.
TEST_F(PageItemDataScripts, GetPutAndUndo)
{
    const Outcome read = scripttest::run("app.activeDocument.allPageItems[0].kovaPageData;");
    EXPECT_EQ(read.code, 0u) << read.text;
    EXPECT_EQ(read.text, goxKOVAStringUtils::toUTF8(bound.toString()));

    goxKOVAPageItemDataHolder other = bound;
    other.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    {
        inKOVACommandSequence sequence(host::PMString("script put"), true);
        EXPECT_EQ(put(other.toString()).code, 0u);
        EXPECT_EQ(setDataCommands(), 1u);
        EXPECT_EQ(stored(), other);
    }
    EXPECT_EQ(stored(), bound);

    EXPECT_EQ(put(L"not the data").code, 0u);
    EXPECT_EQ(stored(), goxKOVAPageItemDataHolder(L"not the data"));
    EXPECT_EQ(setDataCommands(), 2u);
}

// Each refusal answers 0xa7a00 and leaves the data as they were: a put without value, an object
// without the data interface (a page), two targets, a failing command; another property goes to
// the base provider.
TEST_F(PageItemDataScripts, RefusalsLeaveTheDataUnchanged)
{
    using Access = host::IScriptRequestData::Access;
    using Provider = inKOVALogicPageItemDataHolderScriptProvider;
    Provider provider;
    host::IScript item(host::kScriptPageItem, host::UIDRef(frame.db, frame.spline));
    host::IScriptRequestData empty(Access::Put);
    EXPECT_EQ(provider.AccessProperty(Provider::kPageData, &empty, &item), kScriptFailure);

    const host::UID pageUID = frame.db->query<host::PageList>(frame.db->GetRootUID())->GetNthPageUID(0);
    host::IScript page(host::kScriptPageItem, host::UIDRef(frame.db, pageUID));
    for (Access access : {Access::Get, Access::Put}) {
        host::IScriptRequestData request(access);
        request.SetRequestData(Provider::kPageData, inKOVALogicScriptUtils::stringValue(bound.toString()));
        EXPECT_EQ(provider.AccessProperty(Provider::kPageData, &request, &page), kScriptFailure);
        EXPECT_TRUE(request.GetReturnData().empty());
    }

    host::UIDList two(frame.db);
    two.Append(frame.spline);
    two.Append(pageUID);
    host::IScript both(host::kScriptPageItem, two);
    host::IScriptRequestData get(Access::Get);
    EXPECT_EQ(provider.AccessProperty(Provider::kPageData, &get, &both), kScriptFailure);

    host::Session::current().commands().injectFailure(kinKOVASetPageItemDataCmdBoss, host::kFailure, u"refused");
    EXPECT_EQ(put(L"<KOVAPAGEDATA O=\"P100\" OT=\"Product\" />").code, kScriptFailure);
    host::Session::current().commands().clearInjectedFailures();

    host::IScriptRequestData other(Access::Get);
    EXPECT_EQ(provider.AccessProperty(host::scriptID("iKzz"), &other, &item), host::kScriptErrorNotServed);
    EXPECT_EQ(stored(), bound);
}

}  // namespace inKOVALogicPageItemDataHolderScriptProviderTest
