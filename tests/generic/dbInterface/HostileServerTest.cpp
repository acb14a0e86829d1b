// A server that answers badly ends the call at once, in every service: a reply that is complete
// on the wire but leaves an element open, and a server that takes a request and stops reading,
// each fail the call within moments (not after the receive time-out), are reported once in the
// system's own words, and the next call works. The whole call, sending included, is bounded by
// one time-out; replies nested too deeply are refused.
#include <chrono>
#include <functional>

#include "goxAttributeGroupInterface.h"
#include "goxAuthenticateInterface.h"
#include "goxContextInterface.h"
#include "goxConvInterface.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectTypeInterface.h"
#include "goxObjectWriteInterface.h"
#include "goxReferenceTypeInterface.h"
#include "goxTableTypeInterface.h"
#include "goxTaskInterface.h"
#include "goxVersionInterface.h"
#include "goxWorkspaceInterface.h"
#include "support/SampleLogin.h"
#include "support/SmallStack.h"

namespace HostileServerTest {

namespace {

const goxUserDetail& user() {
    return goxDBInterface::it()->getUserDetail();
}

goxObjectDetailRequest product(const std::wstring& id) {
    return goxObjectDetailRequest(goxDBInterface::getMainWorkspaceID(), goxContextID(L"1"),
                                  goxKOVAObjectRef(id, L"Product"), goxContextID(), L"", L"");
}

// One call of each service.
struct Service {
    const char* path;       // the service's path, under which a stalled read is injected
    const char* operation;  // the operation the server counts the call under
    std::function<bool()> answers;  // makes the call; true when it gave the server's answer
};

const std::vector<Service>& services() {
    static const std::vector<Service> all = {
        {"/IntegrationAPI/AuthenticationWS", "authenticate",
         [] { return goxAuthenticateInterface::it()->authenticate(user()) == goxDBInterface::getOKString(); }},
        {"/IntegrationAPI/ContextWS", "getContextList", [] { return goxContextInterface::getContextList(user()).size() == 3; }},
        {"/IntegrationAPI/WorkspaceWS", "getWorkspaceList",
         [] { return !goxWorkspaceInterface::getWorkspaceList(user()).empty(); }},
        {"/IntegrationAPI/AttributeGroupWS", "getAttributeGroup",
         [] {
             return goxDBInterface::it()->isOK(goxAttributeGroupInterface::it()->getAttributeGroupDetail(
                 goxAttribID(L"grp.root", 0, goxTransformation::ID()), goxContextID(L"1"),
                 goxDBInterface::getMainWorkspaceID(), false));
         }},
        {"/IntegrationAPI/ConvWS", "getConvDetail",
         [] {
             goxConvInterface::it()->update(goxDBInterface::it());  // fetched again
             return !goxConvInterface::it()->getConvList().empty();
         }},
        {"/IntegrationAPI/ObjectRetrievalWS", "getObjectList",
         [] { return !goxObjectRetrievalInterface::it()->getObjectDetail({product(L"P100")}).empty(); }},
        {"/IntegrationAPI/ObjectTypeWS", "getObjectUserTypeIcon",
         [] { return !goxObjectTypeInterface::it()->getObjectTypeList({L"Product"}, false).empty(); }},
        {"/IntegrationAPI/ObjectWriteWS", "write",
         [] {
             goxObjectWriteDetail write;
             write.contextID = goxContextID(L"1");
             write.workspaceID = goxDBInterface::getMainWorkspaceID();
             write.objectRef = goxKOVAObjectRef(L"P100", L"Product");
             write.name = L"X100 Camera";
             return goxDBInterface::it()->isOK(goxObjectWriteInterface::writeObject(write));
         }},
        {"/IntegrationAPI/ReferenceTypeWS", "getProductReferenceTypeDetailList",
         [] {
             goxReferenceTypeInterface::it()->update(goxDBInterface::it());  // fetched again
             return !goxReferenceTypeInterface::it()->getProductReferenceTypeList(goxContextID(L"1")).empty();
         }},
        {"/IntegrationAPI/TableTypeWS", "getList",
         [] {
             return !goxTableTypeInterface::it()
                         ->getTableTypeList(goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), L"")
                         .empty();
         }},
        {"/IntegrationAPI/VersionWS", "getMapping",
         [] {
             goxVersionInterface::it()->update(goxDBInterface::it());  // fetched again
             return !goxVersionInterface::it()->getMapping({L"V-100"}).empty();
         }},
        {"/IntegrationAPI/WfmWS", "getTaskList", [] { return !goxTaskInterface::it()->getTaskList(L"V-100").empty(); }},
    };
    return all;
}

double secondsOf(const std::function<bool()>& call, bool& answered) {
    const auto start = std::chrono::steady_clock::now();
    answered = call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class HostileServer : public kovatest::SampleLoginTest {
protected:
    void SetUp() override {
        SampleLoginTest::SetUp();
        goxKOVAAppDataHolder defaults = preferences;
        defaults.soapTimeout = goxKOVAAppDataHolder().soapTimeout;
        goxKOVAUtils::setKOVAAppDataHolder(defaults);
        startAndLogin();
    }
    void TearDown() override {
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        goxDBInterface::it()->clearUserDetailForTesting();
    }

    const goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();

    // Injects the fault once for each service in turn (`forService` gives the fault's key and
    // query): the call fails well within the receive time-out (900 seconds here), one alert
    // says why in `sentence`, and the call after it is answered.
    void expectEachServiceFailsAtOnce(const std::function<std::pair<std::string, std::string>(const Service&)>& forService,
                                      const std::string& sentence) {
        ASSERT_EQ(goxKOVAUtils::getKOVAAppDataHolder().soapTimeout, 900);
        for (const Service& service : services()) {
            SCOPED_TRACE(service.path);
            ASSERT_TRUE(service.answers()) << "the call works before the fault";
            host::Session::current().clearAlerts();
            const auto [key, query] = forService(service);
            ASSERT_TRUE(server->injectFault(key, query + "&times=1"));
            bool answered = true;
            EXPECT_LT(secondsOf(service.answers, answered), 10.0);
            EXPECT_FALSE(answered);
            ASSERT_EQ(alertCount(), 1u);
            EXPECT_NE(alertText().find(sentence), std::string::npos) << alertText();
            EXPECT_TRUE(service.answers()) << "the next call works";
            EXPECT_EQ(alertCount(), 1u);
        }
    }
};

}  // namespace

TEST_F(HostileServer, AReplyThatLeavesAnElementOpenFailsEachServiceAtOnce) {
    expectEachServiceFailsAtOnce(
        [](const Service& s) { return std::make_pair(std::string(s.operation), std::string("kind=malformed-complete")); },
        "SOAP FAULT: SOAP-ENV:Client The server's reply is incomplete: it ends with elements still open (");
}

TEST_F(HostileServer, AServerThatStopsReadingFailsEachServiceWhenItDrops) {
    // The server holds the request unread for a moment, then drops the connection.
    expectEachServiceFailsAtOnce(
        [](const Service& s) { return std::make_pair(std::string(s.path), std::string("kind=stall-read&ms=300")); },
        "The server closed the connection before its reply was complete (");
    EXPECT_EQ(server->count("stalled"), static_cast<int>(services().size()));
}

TEST_F(HostileServer, AServerThatHoldsTheRequestUnreadEndsTheCallWithinOneTimeOut) {
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.soapTimeout = 5;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    // A small request fits the connection's buffers and waits for a reply; a request far larger
    // than they hold waits to be sent, then for the reply. The server holds each unread for a
    // minute (or until the client gives up): the whole call, sending included, ends within the
    // one time-out, well before a second one (a send time-out then a receive time-out) would
    // end, however long building and sending the request takes on a loaded machine.
    for (size_t requests : {size_t{1}, size_t{2000}}) {
        SCOPED_TRACE(requests);
        host::Session::current().clearAlerts();
        std::vector<goxObjectDetailRequest> many(requests, product(L"P100"));
        ASSERT_TRUE(server->injectFault("/IntegrationAPI/ObjectRetrievalWS", "kind=stall-read&ms=60000&times=1"));
        bool answered = true;
        const double seconds =
            secondsOf([&] { return !goxObjectRetrievalInterface::it()->getObjectDetail(many).empty(); }, answered);
        EXPECT_GE(seconds, 4.5);
        EXPECT_LT(seconds, 9.5);
        EXPECT_FALSE(answered);
        EXPECT_EQ(alertCount(), 1u);
        EXPECT_TRUE(goxObjectRetrievalInterface::it()->getObjectDetail({product(L"P100")}).size() == 1u);
    }
}

TEST_F(HostileServer, AChunkedReplyThatLeavesAnElementOpenIsToldAsIncomplete) {
    ASSERT_TRUE(server->injectFault("getContextList", "kind=malformed-chunked&times=1"));
    bool answered = true;
    EXPECT_LT(secondsOf([] { return !goxContextInterface::getContextList(user()).empty(); }, answered), 10.0);
    EXPECT_FALSE(answered);
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_NE(alertText().find("The server's reply is incomplete: it ends with elements still open ("), std::string::npos)
        << alertText();
    // The runtime's own text, kept after the sentence, names the setting.
    EXPECT_NE(alertText().find("(900 sec max recv delay)"), std::string::npos) << alertText();
    EXPECT_EQ(goxContextInterface::getContextList(user()).size(), 3u);
}

TEST_F(HostileServer, DroppedAndNonSoapRepliesAreToldInTheSystemsOwnWords) {
    const struct {
        const char* fault;
        const char* sentence;
        const char* runtimeText;  // kept after the sentence, for diagnosis
    } cases[] = {
        {"kind=drop", "The server closed the connection before its reply was complete (", "End of file"},
        {"kind=truncated", "The server closed the connection before its reply was complete (", "End of file"},
        {"kind=empty", "The server's reply is not a SOAP message (", "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        host::Session::current().clearAlerts();
        ASSERT_TRUE(server->injectFault("getContextList", std::string(c.fault) + "&times=1"));
        EXPECT_TRUE(goxContextInterface::getContextList(user()).empty());
        ASSERT_EQ(alertCount(), 1u);
        const std::string text = alertText();
        EXPECT_NE(text.find(c.sentence), std::string::npos) << text;
        EXPECT_NE(text.find(c.runtimeText, text.find(c.sentence)), std::string::npos) << text;
        EXPECT_EQ(text.rfind("SOAP FAULT: SOAP-ENV:Client " + std::string(c.sentence), 0), 0u) << text;
    }
}

TEST_F(HostileServer, AttributeGroupsAreReadTo200LevelsAndRefusedDeeper) {
    // A group with `groups` - 1 groups nested below it, one in each.
    auto nested = [](int groups) {
        std::string open, close;
        for (int i = 1; i < groups; ++i) {
            open += "<attributeGroups><id>g" + std::to_string(i) + "</id><status>OK</status>";
            close += "</attributeGroups>";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
               "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
               "<ns1:getAttributeGroupResponse xmlns:ns1=\"urn:AttributeGroupWS\"><getAttributeGroupReturn>"
               "<id>root</id><status>OK</status>" +
               open + close + "</getAttributeGroupReturn></ns1:getAttributeGroupResponse></soapenv:Body></soapenv:Envelope>";
    };
    const struct {
        int groups;
        bool read;
    } cases[] = {{200, true}, {300, false}, {10001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        host::Session::current().clearAlerts();
        ASSERT_TRUE(server->cannedReply("getAttributeGroup", nested(c.groups)));
        kovatest::runOnSmallStack([&] {
            goxAttributeGroupDetail group = goxAttributeGroupInterface::it()->getAttributeGroupDetail(
                goxAttribID(L"root", 0, goxTransformation::ID()), goxContextID(L"1"),
                goxDBInterface::getMainWorkspaceID(), true);
            int depth = 0;
            for (const goxAttributeGroupDetail* g = &group; !g->fChildGroups.empty(); g = &g->fChildGroups[0])
                ++depth;
            if (c.read) {
                EXPECT_EQ(depth + 1, c.groups);
                EXPECT_TRUE(goxDBInterface::it()->isOK(group));
                EXPECT_EQ(alertCount(), 0u);
            } else {
                EXPECT_EQ(depth, 0);
                EXPECT_FALSE(goxDBInterface::it()->isOK(group));
                ASSERT_EQ(alertCount(), 1u);
                EXPECT_NE(alertText().find("The server's reply nests its elements too deeply ("), std::string::npos)
                    << alertText();
            }
        });
    }
}

// A list of up to 100000 records is read whole; one more is refused, and the alert names the limit
// as it names the nesting limit.
TEST_F(HostileServer, AListIsReadTo100000RecordsAndRefusedLonger) {
    for (const size_t records : {size_t(100000), size_t(100001)}) {
        SCOPED_TRACE(records);
        host::Session::current().clearAlerts();
        std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                            "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                            "<ns1:getContextListResponse xmlns:ns1=\"urn:ContextWS\"><getContextListReturn>";
        for (size_t i = 0; i < records; ++i)
            reply += "<value><id>" + std::to_string(i) + "</id><status>OK</status></value>";
        reply += "</getContextListReturn></ns1:getContextListResponse></soapenv:Body></soapenv:Envelope>";
        ASSERT_TRUE(server->cannedReply("getContextList", reply));
        const size_t read = goxContextInterface::getContextList(user()).size();
        if (records == 100000) {
            EXPECT_EQ(read, records);
            EXPECT_EQ(alertCount(), 0u);
        } else {
            EXPECT_EQ(read, 0u);
            ASSERT_EQ(alertCount(), 1u);
            EXPECT_NE(alertText().find("SOAP-ENV:Client The server's reply repeats an element more than 100000 times ("),
                      std::string::npos)
                << alertText();
        }
    }
    EXPECT_EQ(goxContextInterface::getContextList(user()).size(), 3u);
}

} // namespace HostileServerTest
