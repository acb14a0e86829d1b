/*
 * Gives a test its own document in a session that outlives it, so SetUp and TearDown also reset
 * what the session would carry over: the error code and injected failures. The reading helpers
 * look the story up in db at each call and so show the state after the latest command. The editing
 * helpers ask the story's own TextModelCmds for a command and run it through process(), which
 * returns its code.
 */
#pragma once
// A document with stories for the text tests, and shortcuts over the text commands.
#include <string>

#include <gtest/gtest.h>

#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextModel.h"
#include "host/TextStyles.h"

namespace text_test {

using namespace host;

inline std::u16string u16(const std::u32string& text)
{
    return toUTF16(text);
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session::current().SetGlobalErrorCode(kSuccess);
        db = Session::current().newDocument();
    }
    void TearDown() override
    {
        Session::current().SetGlobalErrorCode(kSuccess);
        Session::current().commands().clearInjectedFailures();
        Session::current().closeDocument(db);
    }

    // Dereferences the query without a check, so the UID must be a story of db.
    const TextModel& model(UID story) const { return *db->query<TextModel>(story); }
    std::u16string text(UID story) const { return toUTF16(model(story).text); }
    const TextModelCmds& cmds(UID story) const { return *db->query<TextModelCmds>(story); }
    UIDRef ref(UID story) const { return UIDRef(db, story); }

    // The document file's text without the next UID, which an undone creation leaves used.
    std::string content() const
    {
        std::string text = DocumentFile::toText(*db);
        const size_t at = text.find("\"nextUID\"");
        // Stops before the line end, so the other lines stay as they are. Without the entry, erase
        // would throw, as its position would be npos.
        return text.erase(at, text.find('\n', at) - at);
    }
    // Owns the command until it has run. Clearing the error code lets a test go on after a refusal
    // it expected.
    ErrorCode process(std::unique_ptr<Command> command)
    {
        const ErrorCode code = CmdUtils::ProcessCommand(command.get());
        Session::current().SetGlobalErrorCode(kSuccess);
        return code;
    }
    ErrorCode insert(UID story, int32_t at, const std::u16string& s) { return process(cmds(story).InsertCmd(ref(story), at, s)); }
    ErrorCode remove(UID story, int32_t at, int32_t n) { return process(cmds(story).DeleteCmd(ref(story), at, n)); }
    ErrorCode paraStyle(UID story, int32_t at, int32_t n, UID style, bool clear = false)
    {
        return process(cmds(story).ApplyStyleCmd(ref(story), at, n, style, kParaStrandBoss, clear));
    }
    ErrorCode charStyle(UID story, int32_t at, int32_t n, UID style, bool clear = false)
    {
        return process(cmds(story).ApplyStyleCmd(ref(story), at, n, style, kCharStrandBoss, clear));
    }
    ErrorCode charOverride(UID story, int32_t at, int32_t n, ClassID attr, TextAttrValue value)
    {
        return process(cmds(story).ApplyOverridesCmd(ref(story), at, n, kCharStrandBoss, {{attr, value}}));
    }
    ErrorCode paraOverride(UID story, int32_t at, int32_t n, ClassID attr, TextAttrValue value)
    {
        return process(cmds(story).ApplyOverridesCmd(ref(story), at, n, kParaStrandBoss, {{attr, value}}));
    }
    // Passes the data even when the attribute list is empty; the result is the new style's UID.
    UID style(ClassID styleClass, const std::u16string& name, AttributeList attributes = {})
    {
        TextAttributes data;
        data.attributes = std::move(attributes);
        return TextCommands::CreateStyle(*db, styleClass, name, &data);
    }

    // The helpers work on this document. A test that swaps it must put its own back, since
    // TearDown closes the one it finds here.
    Database* db = nullptr;
};

} // namespace text_test
