// The stand-in host's text: composing after a one-character edit costs the frames from the edited
// one on (an edit in the last frame costs the same with N and 2N frames), and a Tagged Text
// export of a fixed range costs the same whatever the story's length, while an import follows the
// length of what it reads.
#include <benchmark/benchmark.h>

#include "host/CmdUtils.h"
#include "host/MemoryXferBytes.h"
#include "host/Session.h"
#include "host/TaggedText.h"
#include "host/TextCommands.h"
#include "host/LayoutModel.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"

namespace host_text_bench {

using namespace host;

// A story of `frames` frames of one parcel, each holding ten lines of text.
UID threadedStory(Database& db, int64_t frames)
{
    std::u16string text;
    for (int64_t i = 0; i < frames * 10; ++i)
        text += u"Some words of text\r";
    const UID story = TextCommands::NewStory(db, text);
    std::vector<Parcel> parcels;
    for (int32_t frame = 0; frame < frames; ++frame)
        parcels.push_back(Parcel{PMRect{0, 0, 200, 150}, frame, frame});
    TextEngine::current().setParcels(db, story, parcels);
    TextEngine::current().recompose(db, story);
    return story;
}

// Inserts a character near the story's end and deletes it again, composing after each edit.
void editThenCompose(benchmark::State& state, Database& db, UID story)
{
    const TextModelCmds* cmds = db.query<TextModelCmds>(story);
    const int32_t at = db.query<TextModel>(story)->TotalLength() - 5;
    bool insert = true;
    for (auto _ : state) {
        auto command = insert ? cmds->InsertCmd(UIDRef(&db, story), at, u"x") : cmds->DeleteCmd(UIDRef(&db, story), at, 1);
        CmdUtils::ProcessCommand(command.get());
        insert = !insert;
        TextEngine::current().recompose(db, story);
    }
}

void BM_EditLastFrameThenCompose(benchmark::State& state)
{
    Session& session = Session::current();
    Database* db = session.newDocument();
    const UID story = threadedStory(*db, state.range(0));
    editThenCompose(state, *db, story);
    session.closeDocument(db);
}
BENCHMARK(BM_EditLastFrameThenCompose)->Arg(100)->Arg(200)->Arg(400);

// The same through real text frames: frames of one column on the first spread's "Layer 1",
// threaded one after the other; their parcels come from the frames at every composition.
void BM_EditLastTextFrameThenCompose(benchmark::State& state)
{
    Session& session = Session::current();
    Database* db = session.newDocument();
    const UID layer = db->query<Hierarchy>(db->query<SpreadList>(db->GetRootUID())->spreads[0])->children[1];
    std::vector<UID> frames;
    for (int64_t i = 0; i < state.range(0); ++i)
        frames.push_back(TextFrames::textFrameOf(*db, TextFrames::CreateTextFrame(UIDRef(db, layer), {0, 0, 200, 150})));
    for (size_t i = 1; i < frames.size(); ++i)
        TextFrames::Link(*db, frames[i - 1], frames[i]);
    const UID story = TextFrames::storyOf(*db, frames[0]);
    std::u16string text;
    for (int64_t i = 0; i < state.range(0) * 10; ++i)
        text += u"Some words of text\r";
    const TextModelCmds* cmds = db->query<TextModelCmds>(story);
    CmdUtils::ProcessCommand(cmds->InsertCmd(UIDRef(db, story), 0, text).get());
    TextEngine::current().recompose(*db, story);
    editThenCompose(state, *db, story);
    session.closeDocument(db);
}
BENCHMARK(BM_EditLastTextFrameThenCompose)->Arg(100)->Arg(200)->Arg(400);

std::u16string longText(int64_t characters)
{
    std::u16string text;
    while (static_cast<int64_t>(text.size()) < characters)
        text += u"Words <and> more words\r";
    return text;
}

void BM_ExportFixedRange(benchmark::State& state)
{
    Session& session = Session::current();
    Database* db = session.newDocument();
    const UID story = TextCommands::NewStory(*db, longText(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TaggedTextWriter::write(*db, story, 1000, 2000, 1, 1));
    session.closeDocument(db);
}
BENCHMARK(BM_ExportFixedRange)->Arg(100000)->Arg(200000);

void BM_Import(benchmark::State& state)
{
    Session& session = Session::current();
    Database* db = session.newDocument();
    const UID story = TextCommands::NewStory(*db, longText(state.range(0)));
    const std::vector<unsigned char> bytes =
        TaggedTextWriter::write(*db, story, 0, db->query<TextModel>(story)->TotalLength(), 1, 1);
    for (auto _ : state) {
        MemoryXferBytes stream(bytes);
        const auto result = TaggedTextImportProvider().ImportFromStream(*db, &stream);
        state.PauseTiming();
        TextCommands::DeleteStory(*db, result.story);
        state.ResumeTiming();
    }
    session.closeDocument(db);
}
BENCHMARK(BM_Import)->Arg(100000)->Arg(200000);

}  // namespace host_text_bench
