// The readers of script parameters, the error frame, the server log line and the plug-in's error
// strings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ScriptFixture.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicErrorStringService.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVAStringUtils.h"

namespace inKOVALogicScriptUtilsTest {

using Utils = inKOVALogicScriptUtils;
using host::ScriptData;
// One parameter ID serves every row; a reader finds its value only by this ID, so the request must
// be filled under the same one.
constexpr host::ScriptID kParam = host::scriptID("tPar");

ScriptData str(const char16_t* text) { return ScriptData::string(text); }

// Each reader over one parameter: what it answers, the code it leaves (preset 0x77), and what
// the output holds afterwards (preset "old").
TEST(ScriptUtils, ReadersKeepTheirOutputOnFailureAndSayWhy)
{
    // Absent leaves the request without the parameter. NotExtracted puts it in and then makes its
    // extraction fail. The string reader tells the two apart by code: 0xa7a01 for the first,
    // 0xa7a00 for the second.
    enum class Given { Absent, NotExtracted, Value };
    struct Case {
        const char* name;
        Given given;
        ScriptData value;
        // The readers fill different types, so each row's lambda turns its result into text; that
        // lets one loop check all of them.
        std::function<bool(host::IScriptRequestData*, host::ErrorCode&, std::string&)> read;
        bool answer;
        host::ErrorCode code;
        std::string output;
    };
    auto wide = [](host::IScriptRequestData* r, host::ErrorCode& e, std::string& out) {
        std::wstring value = L"old";
        const bool ok = Utils::get(value, kParam, r, e);
        // Copying wide characters one by one into a narrow string is right only for ASCII, which
        // all the wide strings in the table are.
        out = std::string(value.begin(), value.end());
        return ok;
    };
    auto integer = [](host::IScriptRequestData* r, host::ErrorCode& e, std::string& out) {
        // Decimal 77 is the preset value, not the preset code 0x77; a row that expects "77" shows
        // that the integer was left alone.
        int32_t value = 77;
        const bool ok = Utils::get(value, kParam, r, e);
        out = std::to_string(value);
        return ok;
    };
    auto boolean = [](host::IScriptRequestData* r, host::ErrorCode& e, std::string& out) {
        // Starting from true, the "false" expected for a stored 2 can only have been written by
        // the reader.
        bool value = true;
        const bool ok = Utils::get(value, kParam, r, e);
        out = value ? "true" : "false";
        return ok;
    };
    // The list starts empty and is written out even after a failure, so elements read before the
    // failing one show up in the output.
    auto list = [](host::IScriptRequestData* r, host::ErrorCode& e, std::string& out) {
        std::vector<host::PMString> values;
        const bool ok = Utils::getPMStrings(values, kParam, r, e);
        for (const host::PMString& v : values)
            out += host::HostText::toUTF8(v.text()) + ";";
        return ok;
    };
    auto wideList = [](host::IScriptRequestData* r, host::ErrorCode& e, std::string& out) {
        std::vector<std::wstring> values;
        const bool ok = Utils::get(values, kParam, r, e);
        for (const std::wstring& v : values)
            out += std::string(v.begin(), v.end()) + ";";
        return ok;
    };
    // The pointer starts null, and "none" means that the refused value left it so.
    auto object = [](host::IScriptRequestData* r, host::ErrorCode& e, std::string& out) {
        std::shared_ptr<host::IScript> value;
        const bool ok = Utils::get(value, kParam, r, e);
        out = value ? "object" : "none";
        return ok;
    };
    // The number in third place stops both list readers with 0xa7a01, but they leave different
    // results: the PMString reader keeps "a;b;", while the wide reader hands back nothing. Neither
    // goes on to "d".
    const ScriptData threeWithNumber = ScriptData::list({str(u"a"), str(u"b"), ScriptData::real(3), str(u"d")});
    // Integers are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The fraction is dropped
    // before the range counts: 2147483647.5 still fits, but -2147483649 does not. A number that
    // cannot fit, NaN and infinity get the wrong-type code, whereas a string gets 0xa7a01. On
    // success the single-value readers leave the code at 0x77, but the list readers set it to 0.
    const Case cases[] = {
        {"absent", Given::Absent, {}, wide, false, 0xa7a01, "old"},
        {"not extracted", Given::NotExtracted, str(u"x"), wide, false, 0xa7a00, "old"},
        {"string given a number", Given::Value, ScriptData::real(1), wide, false, 0xa7a01, "old"},
        {"string", Given::Value, str(u"Main"), wide, true, 0x77, "Main"},
        {"2.9", Given::Value, ScriptData::real(2.9), integer, true, 0x77, "2"},
        {"-2.9", Given::Value, ScriptData::real(-2.9), integer, true, 0x77, "-2"},
        {"integer given a string", Given::Value, str(u"2"), integer, false, 0xa7a01, "77"},
        {"2147483647.5", Given::Value, ScriptData::real(2147483647.5), integer, true, 0x77, "2147483647"},
        {"-2147483648", Given::Value, ScriptData::real(-2147483648.0), integer, true, 0x77, "-2147483648"},
        {"1e10", Given::Value, ScriptData::real(1e10), integer, false, host::kScriptErrorWrongParameterType, "77"},
        {"-2147483649", Given::Value, ScriptData::real(-2147483649.0), integer, false,
         host::kScriptErrorWrongParameterType, "77"},
        {"NaN", Given::Value, ScriptData::real(std::nan("")), integer, false, host::kScriptErrorWrongParameterType, "77"},
        {"infinity", Given::Value, ScriptData::real(HUGE_VAL), integer, false, host::kScriptErrorWrongParameterType,
         "77"},
        {"boolean 2", Given::Value, [] { ScriptData d; d.SetBoolean(2); return d; }(), boolean, true, 0x77, "false"},
        {"boolean 1", Given::Value, ScriptData::boolean(true), boolean, true, 0x77, "true"},
        {"empty list", Given::Value, ScriptData::list({}), list, true, 0, ""},
        {"list, third a number", Given::Value, threeWithNumber, list, false, 0xa7a01, "a;b;"},
        {"wide list, third a number", Given::Value, threeWithNumber, wideList, false, 0xa7a01, ""},
        {"wide list", Given::Value, ScriptData::list({str(u"V-100"), str(u"V-200")}), wideList, true, 0, "V-100;V-200;"},
        {"lone string for a list", Given::Value, str(u"V-100"), list, false, host::kScriptErrorWrongParameterType, ""},
        {"list absent", Given::Absent, {}, list, false, 0xa7a01, ""},
        {"object given a string", Given::Value, str(u"x"), object, false, 0xa7a01, "none"},
    };
    for (const Case& c : cases) {
        // A new request for each row keeps a value or a failed extraction from reaching the next
        // one.
        host::IScriptRequestData request;
        if (c.given != Given::Absent)
            request.SetRequestData(kParam, c.value);
        if (c.given == Given::NotExtracted)
            request.FailExtraction(kParam);
        // A preset that is neither success nor an expected error shows whether the reader wrote
        // the code at all.
        host::ErrorCode code = 0x77;
        std::string output;
        // The read must come first, since it fills the code and the output compared below.
        EXPECT_EQ(c.read(&request, code, output), c.answer) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
    }
    // No request at all: missing.
    host::ErrorCode code = 0x77;
    std::wstring value = L"old";
    EXPECT_FALSE(Utils::get(value, kParam, nullptr, code));
    EXPECT_EQ(code, 0xa7a01u);
    EXPECT_EQ(value, L"old");
}

// Blanks survive at either end, as in " P1" and "Product ", and empty strings give an object equal
// to a default-made one.
TEST(ScriptUtils, TheFactoryTakesStringsAsTheyAre)
{
    EXPECT_EQ(inKOVALogicScriptUtils_Factory::createKOVAObjectRef(L"", L""), goxKOVAObjectRef());
    EXPECT_EQ(inKOVALogicScriptUtils_Factory::createKOVAObjectRef(L" P1", L"Product "),
              goxKOVAObjectRef(L" P1", L"Product "));
    EXPECT_EQ(inKOVALogicScriptUtils_Factory::createContextID(L"").getID(), L"");
    EXPECT_EQ(inKOVALogicScriptUtils_Factory::createWorkspaceID(L" Main").getID(), L" Main");
    const goxAttribID attribute = inKOVALogicScriptUtils_Factory::createAttribID(L"name ");
    EXPECT_EQ(attribute.getID(), L"name ");
    EXPECT_EQ(inKOVALogicScriptUtils_Factory::createAttribID(L""), goxAttribID());
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the host get a
// fixture name of their own.
class ScriptUtilsHost : public scripttest::ScriptTest {};

// The frame goes into the one target's document; a call on two objects or none makes nothing.
TEST_F(ScriptUtilsHost, AnErrorFrameNeedsExactlyOneTarget)
{
    host::Database* db = newDestination();
    // The checks compare with this count, so frames already in the new document do not matter.
    const size_t before = frames(db);
    // Monitoring is on before the error is logged and stays on until the end; the checks between
    // are all EXPECT, so a failed one still reaches the stop.
    goxLog::it()->startLogMonitoring();
    goxLogMessage::error(GOX_SITE, "Mount of P100 failed");
    const host::IScript document(host::kScriptDocument, db->GetRootRef());
    EXPECT_EQ(Utils::insertErrorFrame(&document), host::kSuccess);
    EXPECT_EQ(frames(db), before + 1);

    // The same document is entered twice: the number of entries decides, not the number of
    // different objects.
    host::UIDList two(db);
    two.Append(db->GetRootUID());
    two.Append(db->GetRootUID());
    const host::IScript both(host::kScriptDocument, two);
    EXPECT_EQ(Utils::insertErrorFrame(&both), 0xa7a00u);
    EXPECT_EQ(Utils::insertErrorFrame(nullptr), 0xa7a00u);
    EXPECT_EQ(frames(db), before + 1);
    goxLog::it()->stopLogMonitoring(true);
}

TEST_F(ScriptUtilsHost, TheServerLogIsAnAlertOnlyInTheServerEdition)
{
    host::Session& session = host::Session::current();
    // The edition belongs to the shared session. It is put back before the ASSERT below, which
    // would leave the test early and skip a later restore.
    const bool edition = session.serverEdition();
    session.setServerEdition(false);
    // Even a line marked as an error raises no alert while the edition is off.
    Utils::serverLog(L"Enter open db doc", true);
    EXPECT_TRUE(session.alerts().empty());
    session.setServerEdition(true);
    Utils::serverLog(L"Enter open db doc", false);
    // The flag picks the alert's kind: false gives Information, true gives Error.
    Utils::serverLog(L"Lost", true);
    session.setServerEdition(edition);
    ASSERT_EQ(session.alerts().size(), 2u);
    EXPECT_EQ(session.alerts()[0].kind, host::AlertKind::Information);
    EXPECT_EQ(session.alerts()[0].text, u"Enter open db doc");
    EXPECT_EQ(session.alerts()[1].kind, host::AlertKind::Error);
}

// The text of a plug-in code follows the latest error the log received.
TEST_F(ScriptUtilsHost, ErrorTextsEndWithTheLastLoggedError)
{
    // Checking with ASSERT first keeps the at() calls below from throwing on a code that is not in
    // the table.
    const auto& table = inKOVALogicErrorStringService::table();
    for (host::ErrorCode code : {0xa7a00u, 0xa7a01u, 0xa7a03u})
        ASSERT_TRUE(table.count(code)) << std::hex << code;
    const std::u16string missing = table.at(0xa7a01);
    const std::u16string failed = table.at(0xa7a00);
    // An error logged by an earlier test would otherwise be appended to the text; after the reset
    // the bare table text is expected.
    goxLog::it()->resetForTesting();
    goxLog::it()->initialise();
    EXPECT_EQ(host::scriptErrorText(0xa7a01), missing);

    goxLogMessage::error(GOX_SITE, "first failure");
    EXPECT_EQ(host::scriptErrorText(0xa7a00), failed + u" (first failure)");
    // The later error replaces the earlier one in the brackets instead of joining it.
    goxLogMessage::error(GOX_SITE, "second failure");
    EXPECT_EQ(host::scriptErrorText(0xa7a00), failed + u" (second failure)");
    // An assert counts as the latest error too.
    goxAssert::method("file.cpp", 12, "function", "workspace");
    const std::u16string asserted = host::scriptErrorText(0xa7a01);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the assert's text is checked just for the word "workspace".
    EXPECT_EQ(asserted.rfind(missing + u" (software assert: ", 0), 0u) << host::HostText::toUTF8(asserted);
    EXPECT_NE(asserted.find(u"workspace"), std::u16string::npos);

    // A script's failed call throws the same text.
    const scripttest::Outcome outcome = scripttest::run("app.kovaLogic.getPreference();");
    EXPECT_EQ(outcome.code, 0xa7a01u);
    // The expected text is fetched after the run, because the failing call may itself log an error
    // that takes the assert's place as the latest.
    EXPECT_EQ(host::HostText::fromUTF8(outcome.text), host::scriptErrorText(0xa7a01)) << outcome.text;
}

} // namespace inKOVALogicScriptUtilsTest
