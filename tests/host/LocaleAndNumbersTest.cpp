// The session's locale feature set and the numeric reading of host strings.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/LocaleSetting.h"
#include "host/PMString.h"
#include "host/Session.h"

namespace LocaleAndNumbersTest {

using namespace host;

TEST(LocaleSettingTest, TheFeatureSetIsTheSessionsAndSettable)
{
    Session& session = Session::current();
    EXPECT_EQ(MLocaleSetting::GetLocale().GetFeatureSetId(), 0x0100);
    // The cast turns 0xFF01 into a negative int16_t (-255), so the next line compares it as
    // uint16_t; promoted to int it would not equal 65281.
    session.setLocaleFeatureSet(static_cast<int16_t>(0xFF01));
    EXPECT_EQ(static_cast<uint16_t>(MLocaleSetting::GetLocale().GetFeatureSetId()), 0xFF01);
    // The session is shared by the tests of the process, and the first expectation here relies on
    // finding 0x0100, so the value is put back.
    session.setLocaleFeatureSet(0x0100);
    EXPECT_EQ(MLocaleSetting::GetLocale().GetFeatureSetId(), 0x0100);
}

TEST(PMStringTest, GetAsNumberReadsTheLeadingNumber)
{
    // Leading space and a sign are accepted and text after the digits is ignored. Without leading
    // digits the result is 0 with error 1; a number out of range is clamped to the int32_t limit
    // with error 0.
    struct Case {
        const char16_t* text;
        int32_t number;
        int32_t error;
    } cases[] = {
        {u"12", 12, 0},        {u" -7", -7, 0},          {u"+3", 3, 0},
        {u"12a", 12, 0},       {u"A-12", 0, 1},          {u"", 0, 1},
        {u"-", 0, 1},          {u"99999999999", INT32_MAX, 0}, {u"-99999999999", INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        // Neither expected code is -1, so a call that leaves the error unset fails.
        int32_t error = -1;
        EXPECT_EQ(PMString(std::u16string(c.text)).GetAsNumber(&error), c.number);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(PMString(std::u16string(c.text)).GetAsNumber(), c.number);
    }
}

} // namespace LocaleAndNumbersTest
