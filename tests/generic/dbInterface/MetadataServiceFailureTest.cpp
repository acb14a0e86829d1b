// Every operation of the object type, table type and workflow services: nothing is sent without
// a complete user detail, and a SOAP fault, a malformed and a truncated reply are each reported
// once and give the empty result.
#include <functional>

#include "support/SampleLogin.h"
#include "goxObjectTypeInterface.h"
#include "goxTableTypeInterface.h"
#include "goxTaskInterface.h"

namespace MetadataServiceFailureTest {

namespace {

struct Operation {
    const char* name;  // as the server counts it
    // Calls the operation; true when the result is the empty one.
    std::function<bool()> callGivesEmpty;
};

// The list is built on the first call and the same object is returned afterwards, so the reference
// stays valid for the rest of the run. Both tests below walk it, so an operation added here is
// covered by both. Names must match those the sample server uses, since they also select the call
// to be failed.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> all = {
        {"getObjectUserTypeIcon", [] { return goxObjectTypeInterface::it()->getObjectTypeList({L"Product"}, false).empty(); }},
        {"getUserTypeDetail",
         [] {
             // Looking at the status alone would miss a half-filled result, so the ID, the
             // children and the valid attributes must be empty too.
             goxUserTypeDetail d = goxObjectTypeInterface::it()->getUserTypeDetail(
                 goxContextID(L"1"), goxWorkspaceID(L"Main"), goxUserTypeDetail::ID(L"Product"));
             return d.status.empty() && d.info.id.empty() && d.children.empty() && d.validAttr.empty();
         }},
        {"getList",
         [] { return goxTableTypeInterface::it()->getTableTypeList(goxContextID(L"1"), goxWorkspaceID(L"Main"), L"").empty(); }},
        {"getTaskList", [] { return goxTaskInterface::it()->getTaskList(L"V-100").empty(); }},
        {"lockTask",
         [] {
             goxTaskInfo t = goxTaskInterface::it()->lockTask(goxTaskInfo::ID(L"T-101"));
             return t.status.empty() && !t.locked && t.id.empty();
         }},
        {"releaseTask",
         [] {
             goxTaskInfo t = goxTaskInterface::it()->releaseTask(goxTaskInfo::ID(L"T-101"), true, {{L"a", 1, L"b", L"", 0}}, L"n");
             return t.status.empty() && t.id.empty();
         }},
    };
    return all;
}

class MetadataServiceFailure : public kovatest::SampleLoginTest {
protected:
    void SetUp() override {
        SampleLoginTest::SetUp();
        startAndLogin();
    }
};

}  // namespace

// The three strippers and six operations make 18 calls. The totals are checked once after the
// loops, so a request or alert from any of them fails the test.
TEST_F(MetadataServiceFailure, NothingIsSentWithoutACompleteUserDetail) {
    const goxUserDetail complete = goxDBInterface::it()->getUserDetail();
    const std::vector<std::function<void(goxUserDetail&)>> strip = {
        [](goxUserDetail& u) { u.userName.clear(); },
        [](goxUserDetail& u) { u.password.clear(); },
        [](goxUserDetail& u) { u.server.clear(); }};
    for (size_t part = 0; part < strip.size(); ++part) {
        // A fresh copy per round leaves exactly one part missing; reusing the object would pile up
        // the gaps and hide which one stopped the call.
        goxUserDetail user = complete;
        strip[part](user);
        goxDBInterface::it()->setUserDetailForTesting(user);
        for (const Operation& op : operations()) {
            SCOPED_TRACE(std::string(op.name) + " without part " + std::to_string(part));
            EXPECT_TRUE(op.callGivesEmpty());
        }
    }
    EXPECT_EQ(server->counts()["requests"], 0);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(MetadataServiceFailure, AFaultAMalformedAndATruncatedReplyAreEachReportedOnce) {
    for (const char* kind : {"kind=fault&string=busy", "kind=malformed", "kind=truncated"}) {
        for (const Operation& op : operations()) {
            SCOPED_TRACE(std::string(op.name) + " " + kind);
            // Alerts left by the previous operation would otherwise add to the count of one
            // expected below.
            host::Session::current().clearAlerts();
            // The fault goes in as, for example, "kind=malformed&times=1". If it cannot be set,
            // the checks after it mean nothing, hence the assertion.
            ASSERT_TRUE(server->injectFault(op.name, std::string(kind) + "&times=1"));
            EXPECT_TRUE(op.callGivesEmpty());
            EXPECT_EQ(alertCount(), 1u);
            // Only the fault kind has a fixed text. The count is tested again because the
            // expectation above does not stop the test, and the text is read only when there is
            // one alert.
            if (std::string(kind) == "kind=fault&string=busy" && alertCount() == 1u) {
                // Position 0 makes this a prefix check, so more text may follow.
                EXPECT_EQ(alertText().find("SOAP FAULT: SOAP-ENV:Server busy"), 0u);
            }
        }
    }
}

} // namespace MetadataServiceFailureTest
