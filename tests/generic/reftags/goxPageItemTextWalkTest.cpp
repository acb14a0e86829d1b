// The text page item's reference walks over a story double.
#include <gtest/gtest.h>

#include "RefTestSupport.h"

using kovatest::Story;

namespace {

class TextWalk : public ::testing::Test, public kovatest::StoryFixture {};

TEST_F(TextWalk, ATextualConditionWithAValueBecomesAMarkedRange)
{
    story->append(L"ab<KOVACOND RA=\"1\">xy</KOVACOND>cd");
    auto text = item();
    EXPECT_EQ(text->processText(goxPageItemText::kProcessAll), 1);
    EXPECT_EQ(story->shown(), L"ab[[<KOVACOND RA=\"1\" >xy]]cd");
}

}  // namespace
