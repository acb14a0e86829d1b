/*
 * Gives tests a document to work on and the means to change it. The fixture registers the test
 * classes with the shared session, opens a document for each test and closes it afterwards.
 * Changes go through commands: run() wraps a function as one, addItem() uses it to make a filled
 * item, and TestSetValueCmd copies its own data onto a list of items. Errors are left in the
 * session's global code, which is set back to success before each test.
 */
#pragma once
// A small document model for the kernel tests: a persistent value component, a scratch component
// that is not saved, and a class carrying both.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/JsonFields.h"
#include "host/Session.h"

namespace kernel_test {

using namespace host;

constexpr InterfaceID IID_ITESTVALUE = 0x7e01;
constexpr InterfaceID IID_ITESTSCRATCH = 0x7e02;
constexpr ClassID kTestItemBoss = 0x7e10;
constexpr ClassID kTestSetValueCmdBoss = 0x7e20;

class TestValue : public ComponentOf<TestValue, IID_ITESTVALUE> {
public:
    double value = 0;
    std::u16string text;
    void write(nlohmann::json& out) const override { out = {{"value", value}, {"text", HostText::toUTF8(text)}}; }
    bool read(const nlohmann::json& in, std::string& error) override
    {
        // Reading stops at the first bad field, so the error text is about that one. A bad text is
        // found after the value has already been taken over.
        return JsonFields::readNumber(in, "value", value, error) && JsonFields::readString(in, "text", text, error);
    }
    friend bool operator==(const TestValue&, const TestValue&) = default;
};

// Has no write or read of its own and is registered as not persistent, so changes to it do not
// show in snapshot().
class TestScratch : public ComponentOf<TestScratch, IID_ITESTSCRATCH> {
public:
    int hits = 0;
    friend bool operator==(const TestScratch&, const TestScratch&) = default;
};

// Sets the TestValue of every item of its list to the command's own TestValue data.
class TestSetValueCmd : public Command {
public:
    TestSetValueCmd() : Command(kTestSetValueCmdBoss) {}

protected:
    void Do() override
    {
        // The command carries a TestValue because its registration lists that interface; a caller
        // fills it before processing.
        const TestValue* data = query<TestValue>();
        Database* db = GetItemList().GetDataBase();
        for (size_t i = 0; i < GetItemList().size(); ++i) {
            TestValue* target = db ? db->modify<TestValue>(GetItemList()[i]) : nullptr;
            // Met when the list has no database or an item has no TestValue. The loop stops there,
            // and items already set are not put back here. An empty list succeeds without doing
            // anything.
            if (!target) {
                Session::current().SetGlobalErrorCode(kFailure, u"no value");
                return;
            }
            *target = *data;
        }
    }
};

inline void registerTestModel()
{
    ClassRegistry& registry = Session::current().registry();
    // The registry belongs to the session, which outlives a single test, so the model is
    // registered on first use and left alone afterwards.
    if (registry.findClass(kTestItemBoss))
        return;
    registry.registerInterface<TestValue>("TestValue", true);
    registry.registerInterface<TestScratch>("TestScratch", false);
    registry.registerClass(kTestItemBoss, "TestItem", {IID_ITESTVALUE, IID_ITESTSCRATCH, IID_IHIERARCHY});
    registry.registerCommand(kTestSetValueCmdBoss, "TestSetValueCmd", [] { return std::make_unique<TestSetValueCmd>(); },
                             {IID_ITESTVALUE});
}

// Runs a function as one command; the result of processing it.
inline ErrorCode run(const std::function<void(Command&)>& work)
{
    FunctionCommand command(work);
    return Session::current().commands().process(command);
}

inline UID addItem(Database& db, double value, const std::u16string& text = u"")
{
    // Stays invalid if the command does not get to run the function, since the result of run() is
    // not looked at here.
    UID uid = kInvalidUID;
    run([&](Command&) {
        uid = db.createObject(kTestItemBoss);
        TestValue* v = db.modify<TestValue>(uid);
        v->value = value;
        v->text = text;
    });
    return uid;
}

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestModel();
        Session::current().SetGlobalErrorCode(kSuccess);
        db = Session::current().newDocument();
    }
    void TearDown() override
    {
        // An injected failure lives in the session, not in the document, and would otherwise meet
        // a command of the next test.
        Session::current().commands().clearInjectedFailures();
        Session::current().closeDocument(db);
    }
    // A copy of the document's persistent state to compare with later.
    std::string snapshot() const { return DocumentFile::toText(*db); }

    Session& session = Session::current();
    Database* db = nullptr;
};

} // namespace kernel_test
