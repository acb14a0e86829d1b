// The task filter: its stored form read once from the settings and written back, flows met while
// the tree is built, and the filter dialog's edit list committed or abandoned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIPlugInFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxTaskFilterModel.h"

// Runs the filter through its two readable forms: the text that toString gives and the edit list,
// which editList opens and copies as "flow:0" for a hidden flow and "flow:1" for a shown one.
// Flows enter a model through fromString, which makes them hidden, or through isEnabled, which
// takes an unknown flow in as shown. Two of the tests work on a local model; the one about the
// settings needs the shared instance behind it(), so the fixture resets that before and after each
// test and the next it() reads the settings anew.
class goxTaskFilterModelTestAccess {
public:
    static void reset() { goxTaskFilterModel::instance().reset(); }
};

namespace goxTaskFilterModelTest {

// The edit list as "flow:0/1" texts.
std::vector<std::wstring> editList(goxTaskFilterModel& model)
{
    // Opening the edit list again takes in flows met since the last time, so this must come before
    // any item is read; the list stays open afterwards.
    model.beginEdit();
    std::vector<std::wstring> out;
    for (size_t n = 0; n < model.getNumberItems(); ++n)
        out.push_back(model.getNthItem(n) + (model.isNthItemSelected(n) ? L":1" : L":0"));
    return out;
}

using List = std::vector<std::wstring>;

class TaskFilterModelTest : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        goxTaskFilterModelTestAccess::reset();
    }
    void TearDown() override
    {
        goxTaskFilterModelTestAccess::reset();
        UIPlugInFixture::TearDown();
    }
    static void storeFilter(const std::wstring& text)
    {
        // The holder is read, changed in one field and written back whole, so the other settings
        // keep their values.
        goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
        settings.taskFilter = text;
        goxKOVAUtils::setKOVAAppDataHolder(settings);
    }
};

TEST_F(TaskFilterModelTest, StoredFormsReadAndWritten)
{
    struct Case {
        const wchar_t* stored;
        List flows;
        const wchar_t* written;
    };
    // Empty pieces between bars are dropped, a repeated flow counts once, and the order is by
    // character code with case kept apart: B, then a, then b.
    const Case cases[] = {
        {L"", {}, L""},
        {L"P||Q", {L"P:0", L"Q:0"}, L"P|Q"},
        {L"|Q|P|Q|", {L"P:0", L"Q:0"}, L"P|Q"},
        {L"b|B|a", {L"B:0", L"a:0", L"b:0"}, L"B|a|b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored, c.stored + std::wcslen(c.stored)));
        goxTaskFilterModel model;
        model.fromString(c.stored);
        EXPECT_EQ(editList(model), c.flows);
        EXPECT_EQ(model.toString(), c.written);
    }

    // Only the hidden flows are written, in sorted order; a description holding "|" is written as
    // it is and so reads back as two hidden flows; a hidden empty description is not written.
    goxTaskFilterModel model;
    // Called for its side effect: asking about an unknown flow adds it to the model.
    for (const wchar_t* flow : {L"Q", L"P", L"R", L"x|y", L""})
        model.isEnabled(flow);
    model.beginEdit();
    for (size_t n = 0; n < model.getNumberItems(); ++n)
        model.selectNthItem(n, model.getNthItem(n) == L"R");
    model.commitChanges();
    EXPECT_EQ(model.toString(), L"P|Q|x|y");
    // Reading replaces what the model knew: R was shown, so it was not written and is missing from
    // the list afterwards.
    model.fromString(model.toString());
    EXPECT_EQ(editList(model), (List{L"P:0", L"Q:0", L"x:0", L"y:0"}));
}

TEST_F(TaskFilterModelTest, TheStoredFilterIsReadOnceAtFirstUse)
{
    storeFilter(L"Prices|Layout");
    goxTaskFilterModel& model = goxTaskFilterModel::it();
    EXPECT_FALSE(model.isEnabled(L"Prices"));
    EXPECT_TRUE(model.isEnabled(L"Translation")) << "a flow not met before is shown";
    storeFilter(L"Translation");
    EXPECT_TRUE(goxTaskFilterModel::it().isEnabled(L"Translation")) << "the settings are not read again";
    EXPECT_EQ(editList(model), (List{L"Layout:0", L"Prices:0", L"Translation:1"}));
}

TEST_F(TaskFilterModelTest, TheEditListCommittedOrAbandoned)
{
    goxTaskFilterModel model;
    model.fromString(L"B");
    model.isEnabled(L"A");
    model.beginEdit();
    ASSERT_EQ(model.getNumberItems(), 2u);
    // Index 2 is one past the two flows A and B; writing there is ignored and reading gives an
    // empty text and false.
    model.selectNthItem(2, false);
    EXPECT_EQ(model.getNthItem(2), L"");
    EXPECT_FALSE(model.isNthItemSelected(2));
    model.selectNthItem(0, false);
    model.selectNthItem(1, true);
    model.abandonChanges();
    EXPECT_EQ(model.getNumberItems(), 0u);
    EXPECT_EQ(model.toString(), L"B") << "abandoned edits change nothing";

    model.beginEdit();
    model.selectNthItem(0, false);
    model.selectNthItem(1, true);
    model.commitChanges();
    EXPECT_EQ(model.toString(), L"A");
    EXPECT_EQ(model.getNumberItems(), 2u) << "the edit list stays after a commit";
    // C is met after the commit, so it joins as shown, beside the committed A hidden and B shown.
    model.isEnabled(L"C");
    EXPECT_EQ(editList(model), (List{L"A:0", L"B:1", L"C:1"}));
}

}  // namespace goxTaskFilterModelTest
