// A plug-in's error string service object: asked at every lookup of a code in its range, its
// table as the base answer, an empty answer leaving the code to the host's own texts.
#include <gtest/gtest.h>

#include <string>

#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/scripting/Scripting.h"

namespace errorStringServiceTest {

std::u16string gSuffix;

class Service : public host::CErrorStringService {
public:
    Service() : host::CErrorStringService(0xa7c00, {{0xa7c01, u"Table text"}}) {}
    host::PMString GetUserErrorString(host::ErrorCode code, host::IPMUnknown* context) override
    {
        const host::PMString text = host::CErrorStringService::GetUserErrorString(code, context);
        if (text.text().empty())
            return text;
        return host::PMString(text.text() + gSuffix);
    }
};

bool entry(host::PlugInRegistrar& registrar)
{
    registrar.setName("errorStringServiceTest", 0xa7c00);
    registrar.addErrorStringService(0xa7c00, 0xa7cff, std::make_unique<Service>());
    registrar.addErrorStringService(0xa7c00, 0xa7cff, std::unique_ptr<host::CErrorStringService>());
    return true;
}

TEST(ErrorStringService, TheServiceIsAskedAtEveryLookup)
{
    std::string error;
    ASSERT_TRUE(host::Session::current().plugIns().loadLinked("errorStringServiceTest", &entry, error)) << error;
    gSuffix.clear();
    EXPECT_EQ(host::scriptErrorText(0xa7c01), u"Table text");
    gSuffix = u" (disk full)";
    EXPECT_EQ(host::scriptErrorText(0xa7c01), u"Table text (disk full)");
    // A code the table lacks, and a code outside the range: the host's own answer.
    EXPECT_EQ(host::scriptErrorText(0xa7c02), u"script element failed (code " + std::u16string(u"687106") + u")");
    EXPECT_EQ(host::scriptErrorText(host::kScriptErrorReadOnly), u"the property is read-only");
    const host::CErrorStringService plain(0xa7c00, {{0xa7c01, u"x"}});
    EXPECT_TRUE(plain.HasUserErrorString(0xa7c01));
    EXPECT_FALSE(plain.HasUserErrorString(0xa7c02));
    EXPECT_EQ(plain.GetPluginID(), 0xa7c00u);
}

} // namespace errorStringServiceTest
