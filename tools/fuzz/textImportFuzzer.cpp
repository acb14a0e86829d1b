// Feeds arbitrary server text to the logic plug-in's text import (inKOVAPageItemTextHelper::
// insertText: the escape pass, the merge with the insertion point's formatting, the host's Tagged
// Text import into a temporary story and the paste into place) at a position of a story, and
// checks that the story stays consistent, that a refused import leaves it as it was, and that
// undoing the import gives back the story it started from.
//
// The session, the document, its text frame, styles and story are made once. Each input runs in
// an abortable command sequence that is aborted afterwards, which restores the story (and any
// style the text made) from the journal; so every input starts from the same story at the cost of
// what it changed, not of a new document. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target textImportFuzzer
//   build-fuzz/tools/fuzz/textImportFuzzer -max_total_time=300 -timeout=10 /tmp/import-corpus
//
// Input: byte 0 chooses the position in the story (beyond its end too), byte 1 bit 0 the plain
// import; the rest is the text, one character per byte, where bytes from 0x80 stand for pieces
// the import treats specially.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzLogHome.h"
#include "goxKOVAStringUtils.h"
#include "host/CmdUtils.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/ProgressBar.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageItemTextHelper.h"

namespace {

const wchar_t* const kPieces[] = {
    L"<cstyle:Bold>", L"<cstyle:>", L"<pstyle:Heading>", L"<pstyle:>", L"<cTypeface:Bold>", L"<cTypeface:>",
    L"<ParaStyle:", L"<CharStyle:", L"<0x000D>", L"<0x", L"\\<", L"\\>", L"\\\\", L"\r\n", L"\r", L"\\:",
    L"<VARLOHyperlink target=\"http://kova.example/p?id=1\" style=\"\">", L"</VARLOHyperlink>",
    L"<KOVAREF A=\"price\">", L"</KOVAREF>", L"<BmDfn:", L"<ct:", L"<pstyle:New\\:Group>", L"\xe00b",
    L"\xfeff", L"\xfffc", L"\U0001F600", L"\x00e9", L"<Hyperlink:", L"<HyperlinkDestDefn:", L"<dps:Made>",
    L"<dcs:Made>",
};

struct Fixture {
    host::Database* db = nullptr;
    host::UID spline = host::kInvalidUID;
    host::UID story = host::kInvalidUID;
    host::TextModel before;  // the story every input starts from
};

void check(bool condition, const char* what, const std::wstring& text)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\ntext: %s\n", what, goxKOVAStringUtils::toUTF8(text).c_str());
    std::abort();
}

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "set-up failed: %s\n", what);
    std::abort();
}

Fixture& fixture()
{
    static Fixture* made = [] {
        kovafuzz::initialiseLogInTemporaryHome();
        inKOVALogicBosses::ensureRegistered();
        host::Session& session = host::Session::current();
        auto* f = new Fixture;
        f->db = session.newDocument();
        require(f->db != nullptr, "new document");
        const host::SpreadList* spreads = f->db->query<host::SpreadList>(f->db->GetRootUID());
        const host::LayerList* layers = f->db->query<host::LayerList>(f->db->GetRootUID());
        const host::Spread* spread = f->db->query<host::Spread>(spreads->GetNthSpreadUID(0));
        const host::SpreadLayer* layer = spread ? spread->QueryLayer(layers->FindByName(u"Layer 1")) : nullptr;
        require(layer != nullptr, "spread layer");
        f->spline = host::TextFrames::CreateTextFrame(host::UIDRef(f->db, layer->GetUID()), {100, 100, 400, 400});
        require(f->spline != host::kInvalidUID, "text frame");
        f->story = host::TextFrames::storyOf(*f->db, f->spline);
        host::TextCommands::CreateStyle(*f->db, host::kCharStyleBoss, u"Bold", nullptr);
        host::TextCommands::CreateStyle(*f->db, host::kParaStyleBoss, u"Heading", nullptr);
        auto insert = f->db->query<host::TextModelCmds>(f->story)
                          ->InsertCmd(host::UIDRef(f->db, f->story), 0, u"price: EUR\rnext line\r\xfeff" u"12\xfeff");
        require(host::CmdUtils::ProcessCommand(insert.get()) == host::kSuccess, "story text");
        f->before = *f->db->query<host::TextModel>(f->story);
        return f;
    }();
    return *made;
}

std::wstring textOf(const uint8_t* begin, const uint8_t* end)
{
    std::wstring text;
    for (const uint8_t* p = begin; p < end; ++p) {
        if (*p < 0x80)
            text += static_cast<wchar_t>(*p);
        else
            text += kPieces[(*p - 0x80) % std::size(kPieces)];
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Fixture& f = fixture();
    host::Session& session = host::Session::current();
    const long position = data[0] % (f.before.TotalLength() + 2);
    const bool plain = data[1] & 1;
    const std::wstring text = textOf(data + 2, data + size);

    host::CommandSequence* sequence = host::CmdUtils::BeginAbortableCmdSeq();
    require(sequence != nullptr, "input sequence");
    inKOVAPageItemTextHelper helper(host::UIDRef(f.db, f.spline));
    const bool inserted = helper.insertText(text, position, plain);
    const host::TextModel* story = f.db->query<host::TextModel>(f.story);
    check(story != nullptr && story->consistent(), "the story is inconsistent after the import", text);
    check(inserted || *story == f.before, "a refused import changed the story", text);
    check(session.commands().openSequenceCount() == 1, "the import left a command sequence open", text);
    session.SetGlobalErrorCode(host::kSuccess);
    host::CmdUtils::AbortCommandSequence(sequence);
    check(*f.db->query<host::TextModel>(f.story) == f.before, "undoing the import did not restore the story", text);

    // What the session records of each input goes with it.
    session.SetGlobalErrorCode(host::kSuccess);
    session.clearAlerts();
    session.clearBroadcasts();
    session.commands().clearLog();
    host::RangeProgressBar::clearRecords();
    return 0;
}
