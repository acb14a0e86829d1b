/*
 * Checks what the authentication proxy writes for a login and a setting query, and how it reads
 * the replies. Request cases give a call and its expected XML, reply cases a body, the expected
 * result code and an inspection of the response. Null and empty input are kept apart throughout: a
 * null object leaves its element out, while an empty string is still written. On the reading side
 * absent text becomes an empty string, and an absent return element a null pointer.
 */
#include "AuthenticationWSSoapBinding.h"
#include "ServiceCases.h"

namespace AuthenticationWSTest {

namespace {

using Proxy = AuthenticationWSSoapBinding;

// The user detail is called in0 in a login but userDetail in a setting query, so the two expected
// texts cannot share one wrapper as other services do.
TEST(AuthenticationWS, Requests)
{
    svc::expectRequests<Proxy>({
        {"login", [](Proxy& p) { auto u = svc::user<auth__UserDetail>(); auth__authenticateResponse r; p.auth__authenticate(&u, r); },
            "<auth:authenticate><in0>" + svc::kUserElements + "</in0></auth:authenticate>"},
        {"empty name and password are written, not left out", [](Proxy& p) {
             // Both strings are empty but the object exists, so in0 is written with two short
             // elements. Passing null, as the next case does, removes in0 altogether.
             auto u = svc::user<auth__UserDetail>("", ""); auth__authenticateResponse r; p.auth__authenticate(&u, r); },
            "<auth:authenticate><in0><password/><userName/></in0></auth:authenticate>"},
        {"null user detail is left out", [](Proxy& p) { auth__authenticateResponse r; p.auth__authenticate(nullptr, r); },
            "<auth:authenticate></auth:authenticate>"},
        {"config setting", [](Proxy& p) {
             auto u = svc::user<auth__UserDetail>(); auth__getConfigSettingResponse r; p.auth__getConfigSetting(&u, "assetRoot", r); },
            "<auth:getConfigSetting><userDetail>" + svc::kUserElements + "</userDetail><configName>assetRoot</configName></auth:getConfigSetting>"},
        {"empty config name is still sent", [](Proxy& p) {
             // An empty name gives <configName/>, so the service still receives the parameter.
             auto u = svc::user<auth__UserDetail>(); auth__getConfigSettingResponse r; p.auth__getConfigSetting(&u, "", r); },
            "<auth:getConfigSetting><userDetail>" + svc::kUserElements + "</userDetail><configName/></auth:getConfigSetting>"},
    });
}

TEST(AuthenticationWS, LoginReplies)
{
    // Puts the inner text into the login response element; an empty text gives a response without
    // a return element.
    const auto wrap = [](const std::string& inner) {
        return "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\">" + inner + "</ns1:authenticateResponse>";
    };
    using R = auth__authenticateResponse;
    // Later cases use "r" as the return element, which is read the same way. Of a repeated
    // single-value element the first one counts: with "OK" followed by "later" the status stays
    // "OK".
    svc::expectReplies<Proxy, R>({
        {"complete, settings in document order around other elements",
            wrap("<authenticateReturn><status>OK</status><version>4.2.1</version><build>b77</build>"
                 "<configValues><name>a</name><value>1</value></configValues><unknown><x>y</x></unknown>"
                 "<defaultAssetPath>/assets</defaultAssetPath>"
                 "<configValues><value>2</value><name>b</name></configValues>"
                 "<configValues><name>c</name><value></value></configValues></authenticateReturn>"),
            SOAP_OK, [](const R& r) {
                ASSERT_NE(r._return, nullptr);
                const auth__AuthReply& a = *r._return;
                EXPECT_EQ(a.status, "OK");
                EXPECT_EQ(a.version, "4.2.1");
                EXPECT_EQ(a.build, "b77");
                EXPECT_EQ(a.defaultAssetPath, "/assets");
                // Three settings are collected although an unknown element and the asset path
                // stand between them; the unknown one is skipped with its content.
                ASSERT_EQ(a.configValues.size(), 3u);
                EXPECT_EQ(a.configValues[0]->name, "a");
                EXPECT_EQ(a.configValues[0]->value, "1");
                // This setting has its value before its name in the reply, so the fields must be
                // filled by name and not by position.
                EXPECT_EQ(a.configValues[1]->name, "b");
                EXPECT_EQ(a.configValues[1]->value, "2");
                EXPECT_EQ(a.configValues[2]->name, "c");
                // An empty value element keeps its entry, with an empty string.
                EXPECT_EQ(a.configValues[2]->value, "");
            }},
        {"no settings", wrap("<r><status>OK</status></r>"), SOAP_OK,
            [](const R& r) { EXPECT_TRUE(r._return->configValues.empty()); }},
        {"nil setting is a null entry",
            wrap("<r><configValues xsi:nil=\"true\"/><configValues><name>n</name><value>v</value></configValues></r>"),
            SOAP_OK, [](const R& r) {
                // The nil setting is counted and stays first as a null pointer, so entries must be
                // tested before use.
                ASSERT_EQ(r._return->configValues.size(), 2u);
                EXPECT_EQ(r._return->configValues[0], nullptr);
                EXPECT_EQ(r._return->configValues[1]->name, "n");
            }},
        {"missing status stays empty", wrap("<r><version>1</version></r>"), SOAP_OK,
            [](const R& r) { EXPECT_EQ(r._return->status, ""); }},
        {"second status is skipped, the first stands", wrap("<r><status>OK</status><status>later</status></r>"), SOAP_OK,
            [](const R& r) { EXPECT_EQ(r._return->status, "OK"); }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
    }, [](Proxy& p, R& r) { return p.auth__authenticate(nullptr, r); });
}

// The prefix is "a" here instead of ns1; it is the namespace it is bound to that matters. In the
// second case the reply is a valid login answer, but the call asked for a setting, so a result
// code other than SOAP_OK is expected and nothing is inspected.
TEST(AuthenticationWS, ConfigSettingReplies)
{
    using R = auth__getConfigSettingResponse;
    svc::expectReplies<Proxy, R>({
        {"value", "<a:getConfigSettingResponse xmlns:a=\"urn:AuthenticationWS\"><getConfigSettingReturn>"
                  "<value>/srv/assets</value><status>OK</status></getConfigSettingReturn></a:getConfigSettingResponse>",
            SOAP_OK, [](const R& r) {
                ASSERT_NE(r._return, nullptr);
                EXPECT_EQ(r._return->status, "OK");
                EXPECT_EQ(r._return->value, "/srv/assets");
            }},
        {"answer of the other operation is not this one's",
            "<a:authenticateResponse xmlns:a=\"urn:AuthenticationWS\"><r><status>OK</status></r></a:authenticateResponse>", 200, nullptr},
    }, [](Proxy& p, R& r) { return p.auth__getConfigSetting(nullptr, "x", r); });
}

}  // namespace

} // namespace AuthenticationWSTest
