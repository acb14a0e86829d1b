/*
 * Threads text through frames: a spline holds a text frame as its first child, the text frame
 * holds one object for each column, and a story's FrameList names its text frames in reading
 * order. The commands make, link and unlink frames and anchor inline objects, keeping the list and
 * the story named by each frame in step. parcels turns a thread into column rectangles for the
 * text engine, and the component methods read the composition back by the same column numbering.
 * Hooks set in registerAll carry threads through copying and deleting and check them on loading.
 */
#include "host/TextFrames.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "host/ClassRegistry.h"
#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TableLayout.h"
#include "host/TextCommands.h"
#include "host/TextUtilities.h"
#include "host/TransformUtils.h"
#include "host/Wax.h"

namespace host {

namespace {

// Answers a reference into the Hierarchy, or to one shared empty list when there is none. It must
// not be held across a change of the children, so setColumnCount works on a copy.
const std::vector<UID>& columnsOf(const Database& db, UID textFrame)
{
    static const std::vector<UID> none;
    const Hierarchy* h = db.query<Hierarchy>(textFrame);
    return h ? h->children : none;
}

const std::vector<UID>& threadOf(const Database& db, UID story)
{
    static const std::vector<UID> none;
    const FrameList* list = db.query<FrameList>(story);
    return list ? list->frames : none;
}

// The composition's parcel index of a column: its place in the frame list.
int32_t parcelIndex(const Database& db, UID column)
{
    // Columns are numbered through the whole thread: with frames of 2 and 3 columns, the second
    // column of the second frame has index 3. The column's parent is its text frame, which leads
    // to the story.
    const Hierarchy* h = db.query<Hierarchy>(column);
    const FrameList* list = h ? db.query<FrameList>(TextFrames::storyOf(db, h->parent)) : nullptr;
    return list ? list->GetFrameIndex(column) : -1;
}

const ParcelText* parcelText(const Database& db, UID story, int32_t parcel)
{
    const StoryComposition* c = TextEngine::current().composition(db, story);
    // A story without a composition, an index of -1 from parcelIndex and a composition whose two
    // lists differ in length all answer null, which the callers turn into 0.
    if (!c || parcel < 0 || static_cast<size_t>(parcel) >= c->parcelText.size() || c->parcels.size() != c->parcelText.size())
        return nullptr;
    return &c->parcelText[static_cast<size_t>(parcel)];
}

// The column objects of a text frame made or removed to match a count.
void setColumnCount(Database& db, UID textFrame, int32_t count)
{
    std::vector<UID> columns = columnsOf(db, textFrame);
    // Columns come and go at the end, so the first ones keep their UIDs: going from 3 to 2 deletes
    // only the third.
    while (static_cast<int32_t>(columns.size()) > count) {
        db.deleteObject(columns.back());
        columns.pop_back();
    }
    while (static_cast<int32_t>(columns.size()) < count) {
        const UID column = db.createObject(kFrameItemBoss);
        if (column == kInvalidUID)
            break;
        db.modify<Hierarchy>(column)->parent = textFrame;
        columns.push_back(column);
    }
    db.modify<Hierarchy>(textFrame)->children = columns;
}

bool validOptions(const TextFrameCmdData& data)
{
    const PMRect& i = data.fInsets;
    // A fixed width of 0 passes because columnWidth then divides the frame's width among the
    // columns. A NaN fails these comparisons and is refused.
    return data.fColumns >= 1 && data.fColumns <= 40 && data.fGutter >= 0 && data.fFixedWidth >= 0 && i.left >= 0 &&
           i.top >= 0 && i.right >= 0 && i.bottom >= 0;
}

void applyOptions(Database& db, UID textFrame, const TextFrameCmdData& data)
{
    TextColumnSizer* sizer = db.modify<TextColumnSizer>(textFrame);
    sizer->columns = data.fColumns;
    sizer->gutter = data.fGutter;
    sizer->fixedWidth = data.fFixedWidth;
    // The insets are kept by the spline, not by the text frame, so the text frame must have its
    // parent before this runs.
    db.modify<GraphicFrameData>(TextFrames::splineOf(db, textFrame))->insets = data.fInsets;
    setColumnCount(db, textFrame, data.fColumns);
}

// Text frames of the command's item list (splines or multi-column items), from one up to the
// most given; empty and the command failed when there are more or none, or one is no text frame
// or may not change.
std::vector<UID> textFramesOf(const Command& command, const char16_t* what, size_t most = 1000)
{
    Database* db = command.GetItemList().GetDataBase();
    std::vector<UID> frames;
    if (command.GetItemList().empty() || command.GetItemList().size() > most) {
        fail(std::u16string(what) + u": " + (most == 2 ? u"two text frames are needed" : u"text frames are needed"));
        return {};
    }
    std::u16string why;
    // One item that fails empties the answer, so a command goes on with all of its frames or with
    // none.
    for (UID item : command.GetItemList().uids()) {
        const UID frame = db ? TextFrames::textFrameOf(*db, item) : kInvalidUID;
        if (frame == kInvalidUID) {
            fail(std::u16string(what) + u": the item list must hold text frames");
            return {};
        }
        if (!PageItemOps::mayChange(*db, TextFrames::splineOf(*db, frame), false, why)) {
            fail(std::u16string(what) + u": " + why);
            return {};
        }
        frames.push_back(frame);
    }
    return frames;
}

// Works from the outside in: a nested command makes the spline, then the text frame and an empty
// story are made and tied to it. Afterwards the item list names the spline, not the text frame.
class NewTextFrameCmd : public Command {
public:
    NewTextFrameCmd() : Command(kNewTextFrameCmdBoss) {}

protected:
    void Do() override
    {
        const TextFrameCmdData* data = query<TextFrameCmdData>();
        Database* db = data ? data->fParent.GetDataBase() : nullptr;
        if (!db)
            return fail(u"new text frame: no parent");
        if (!validOptions(*data))
            return fail(u"new text frame: columns, gutter, width or insets out of range");
        // The spline as a new page item makes it (the parent and bounds are checked there).
        auto spline = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
        spline->query<NewPageItemCmdData>()->Set(kSplineItemBoss, data->fParent, data->fBounds);
        if (CmdUtils::ProcessCommand(spline.get()) != kSuccess)
            return;
        const UID item = spline->GetItemList()[0];
        const UID textFrame = db->createObject(kMultiColumnItemBoss);
        const UID story = TextCommands::makeStory(*db, {});
        if (textFrame == kInvalidUID || story == kInvalidUID)
            return fail(u"new text frame: cannot make the text frame");
        std::vector<UID>& children = db->modify<Hierarchy>(item)->children;
        // Goes in front of any other children, because textFrameOf looks only at the first child
        // and the check on loading demands that place.
        children.insert(children.begin(), textFrame);
        db->modify<Hierarchy>(textFrame)->parent = item;
        db->modify<GraphicFrameData>(item)->textContent = textFrame;
        db->modify<MultiColumnTextFrame>(textFrame)->story = story;
        db->modify<FrameList>(story)->frames = {textFrame};
        if (data->fVertical)
            db->modify<StoryOptions>(story)->vertical = true;
        // Comes after the linking, since applyOptions finds the spline through the parent set
        // above.
        applyOptions(*db, textFrame, *data);
        SetItemList(UIDList(db, {item}));
    }
};

// Sets the column count, gutter, fixed width and insets together on each frame of the list. After
// a failure textFramesOf answers an empty list, so the loop writes nothing.
class TextFrameOptionsCmd : public Command {
public:
    TextFrameOptionsCmd() : Command(kTextFrameOptionsCmdBoss) {}

protected:
    void Do() override
    {
        const TextFrameCmdData* data = query<TextFrameCmdData>();
        if (!data || !validOptions(*data))
            return fail(u"text frame options: columns, gutter, width or insets out of range");
        Database* db = GetItemList().GetDataBase();
        for (UID frame : textFramesOf(*this, u"text frame options"))
            applyOptions(*db, frame, *data);
    }
};

// Threads the second text frame of the item list after the first: the second must begin its
// thread; its thread follows the first frame and its story's text is appended to the first's.
class TextLinkCmd : public Command {
public:
    TextLinkCmd() : Command(kTextLinkCmdBoss) {}

protected:
    void Do() override
    {
        const std::vector<UID> frames = textFramesOf(*this, u"link", 2);
        if (frames.size() != 2)
            return frames.empty() ? void() : fail(u"link: two text frames are needed");
        Database& db = *GetItemList().GetDataBase();
        const UID from = frames[0], to = frames[1];
        const UID story = TextFrames::storyOf(db, from);
        const UID other = TextFrames::storyOf(db, to);
        // Also catches a frame linked to itself or to another of its own thread, which would put
        // frames into the list twice.
        if (story == other)
            return fail(u"link: the frames already share their story");
        // Only the head of a thread can be linked, so the thread moves as a whole and leaves no
        // frames behind.
        if (db.query<MultiColumnTextFrame>(to)->GetPreviousFrame() != kInvalidUID)
            return fail(u"link: the second frame is threaded from another frame");
        const TextModel* target = db.query<TextModel>(story);
        const TextModel* source = db.query<TextModel>(other);
        if (!target || !source || target->locked || source->locked)
            return fail(u"link: a story is missing or locked");
        // Taken before the append: the index of the first story's closing character, where the new
        // text goes in and the damage starts.
        const int32_t at = target->TotalLength() - 1;
        // A length of 1 is the closing character alone, an empty story, which adds no paragraph.
        if (source->TotalLength() > 1)
            append(db, story, other);
        // The second thread follows the first frame.
        const std::vector<UID> moved = threadOf(db, other);
        // Both threads are copies, since the lists they come from change or go below. Linking A of
        // the thread A, B to C of the thread C, D gives A, C, D, B, while the text of the second
        // story goes after all the text of the first.
        std::vector<UID> thread = threadOf(db, story);
        thread.insert(std::find(thread.begin(), thread.end(), from) + 1, moved.begin(), moved.end());
        db.modify<FrameList>(story)->frames = thread;
        for (UID frame : moved)
            db.modify<MultiColumnTextFrame>(frame)->story = story;
        db.modify<TextModel>(other)->inlines.clear();  // they moved with the text
        TextCommands::discardStory(db, other);
        // Reported once the longer thread stands, even when no text was added, because the frames
        // available to the story have changed.
        TextEngine::current().edited(db, story, *db.modify<TextModel>(story), at);
    }

private:
    // The other story's text as new paragraphs at the end of the story, its last paragraph
    // keeping its formatting; its inline objects move along.
    static void append(Database& db, UID story, UID other)
    {
        const TextModel& source = *db.query<TextModel>(other);
        const TextModel& target = *db.query<TextModel>(story);
        const int32_t at = target.TotalLength() - 1;
        // Leaves out the closing character, as the target keeps its own. With ABC and XY the piece
        // becomes a return followed by XY and goes in at 3, giving ABC, return, XY and the
        // target's closing character.
        TextCopy piece = source.copy(0, source.TotalLength() - 1, &db);
        const TextRun last = source.paragraphs.back();
        TextRun end = target.charRunAt(at);
        end.length = 1;
        piece.text.insert(piece.text.begin(), kTextChar_CR);
        piece.charRuns.insert(piece.charRuns.begin(), end);
        // The run of the target's last paragraph leads the piece's paragraph runs, because the
        // added return now ends that paragraph.
        piece.paragraphs.insert(piece.paragraphs.begin(), target.paragraphs.back());
        // The objects must name the story they move to, or GetAnchorIndex would look for them in
        // the old one.
        for (UID item : piece.inlines)
            if (item != kInvalidUID)
                db.modify<InlineData>(item)->story = story;
        TextModel* model = db.modify<TextModel>(story);
        model->insert(at, piece);
        // The final paragraph takes the other story's formatting but keeps the length the model
        // holds after the insertion, so the paragraph lengths still add up to the text.
        TextRun lastParagraph = last;
        lastParagraph.length = model->paragraphs.back().length;
        model->paragraphs.set(model->paragraphs.size() - 1, lastParagraph);
    }
};

// Ends the thread after the first text frame of the item list: the frames after it keep their
// thread with a new, empty story; the text stays with the first frame's story.
class TextUnlinkCmd : public Command {
public:
    TextUnlinkCmd() : Command(kTextUnlinkCmdBoss) {}

protected:
    void Do() override
    {
        const std::vector<UID> frames = textFramesOf(*this, u"unlink", 2);
        if (frames.empty())
            return;
        Database& db = *GetItemList().GetDataBase();
        const UID story = TextFrames::storyOf(db, frames[0]);
        std::vector<UID> thread = threadOf(db, story);
        auto at = std::find(thread.begin(), thread.end(), frames[0]);
        if (at == thread.end() || at + 1 == thread.end())
            return fail(u"unlink: the frame is the last of its thread");
        // The second frame is optional; when given, it must be the direct successor, so that it
        // names the link being cut.
        if (frames.size() > 1 && *(at + 1) != frames[1])
            return fail(u"unlink: the second frame does not follow the first");
        // Copied before the erase removes these entries. Unlinking A in the thread A, B, C leaves
        // A with the text and gives B, C the new story.
        const std::vector<UID> rest(at + 1, thread.end());
        thread.erase(at + 1, thread.end());
        // Up to here only local copies have changed; the lists and the frames are written once the
        // new story exists.
        const UID fresh = TextCommands::makeStory(db, {});
        if (fresh == kInvalidUID)
            return fail(u"unlink: no story can be made");
        db.modify<FrameList>(story)->frames = thread;
        db.modify<FrameList>(fresh)->frames = rest;
        for (UID frame : rest)
            db.modify<MultiColumnTextFrame>(frame)->story = fresh;
    }
};

// Wraps a frame without parent into a new inline object anchored at the U+FFFC at the range
// data's start: the item list names the story, the UID data the frame.
class ChangeInlineCmd : public Command {
public:
    ChangeInlineCmd() : Command(kChangeInlineCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const UID story = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        const RangeData* range = query<RangeData>();
        const UIDData* item = query<UIDData>();
        const TextModel* model = db ? db->query<TextModel>(story) : nullptr;
        if (!model || !range || !item)
            return fail(u"inline: a story, a position and a frame are needed");
        if (model->locked)
            return fail(u"inline: the story is locked");
        const UID frame = item->ref.GetUID();
        const Hierarchy* h = db->query<Hierarchy>(frame);
        // The geometry is needed for the transform below, and a frame that already had a parent
        // would end up under two.
        if (item->ref.GetDataBase() != db || !h || h->parent != kInvalidUID || !db->query<Geometry>(frame))
            return fail(u"inline: the item must be a frame of the story's document without a parent");
        const int32_t index = range->start;
        // The anchor character must already be in the text and have no object; this command
        // supplies the object, not the character.
        if (model->charAt(index) != kTextChar_ObjectReplacement || model->inlineAt(index) != kInvalidUID)
            return fail(u"inline: no free anchor at the position");
        const UID object = db->createObject(kInlineBoss);
        if (object == kInvalidUID)
            return fail(u"inline: cannot make the inline object");
        db->modify<InlineData>(object)->story = story;
        db->modify<Hierarchy>(object)->children = {frame};
        db->modify<Hierarchy>(frame)->parent = object;
        // The frame's place is the inline object's: its own transform only keeps its size's origin.
        Geometry* g = db->modify<Geometry>(frame);
        // Moves the top left corner of the bounds to the origin: bounds starting at 10, 20 get the
        // offset -10, -20. inlineToPasteboard supplies the place on the line.
        g->innerToParent = PMMatrix{1, 0, 0, 1, -g->bounds.left, -g->bounds.top};
        TextModel* m = db->modify<TextModel>(story);
        // Slots follow the order of the U+FFFC characters. If the list has one slot and the third
        // anchor is to be filled, slot is 2 and the list grows to three, the middle one being
        // kInvalidUID.
        const size_t slot = static_cast<size_t>(m->inlineIndex(index));
        if (m->inlines.size() <= slot)
            m->inlines.resize(slot + 1, kInvalidUID);
        m->inlines[slot] = object;
        TextEngine::current().edited(*db, story, *m, index);
        SetItemList(UIDList(db, {object}));
    }
};

// Copies of text frames made in one copy, by source story, until the copy is done.
struct PendingCopy {
    Database* source;
    UID from;
    Database* target;
    UID to;
};
std::vector<PendingCopy>& pendingCopies()
{
    static std::vector<PendingCopy> pending;
    return pending;
}

// The hook is given objects of other kinds too, hence the test. The story is left to
// storyCopiesDone, because only the end of the copy shows which frames of a thread came along.
void frameCopied(Database& source, UID from, Database& target, UID to)
{
    if (!source.query<MultiColumnTextFrame>(from))
        return;
    pendingCopies().push_back({&source, from, &target, to});
    // The copied spline names the copied text frame.
    const Hierarchy* h = target.query<Hierarchy>(to);
    if (h && target.query<GraphicFrameData>(h->parent))
        target.modify<GraphicFrameData>(h->parent)->textContent = to;
}

// Each source story of the copied frames gets one copy, threaded through the copies in the
// source's thread order.
void storyCopiesDone(Database& source, Database& target)
{
    std::vector<PendingCopy> mine;
    // Takes the entries for this pair of documents out of the list while collecting them; entries
    // for any other pair stay for their own call.
    std::erase_if(pendingCopies(), [&](const PendingCopy& p) {
        if (p.source != &source || p.target != &target)
            return false;
        mine.push_back(p);
        return true;
    });
    std::map<UID, std::vector<PendingCopy>> byStory;
    for (const PendingCopy& p : mine)
        byStory[TextFrames::storyOf(source, p.from)].push_back(p);
    for (auto& [story, copies] : byStory) {
        const UID copy = TextCommands::copyStory(source, story, target);
        if (copy == kInvalidUID)
            continue;
        const std::vector<UID>& thread = threadOf(source, story);
        std::vector<UID> frames;
        // The source thread sets the order, not the order of copying: if C and A were copied from
        // A, B, C, the new thread holds the copy of A and then that of C. Two copies of one frame
        // follow each other.
        for (UID frame : thread)
            for (const PendingCopy& p : copies)
                if (p.from == frame)
                    frames.push_back(p.to);
        target.modify<FrameList>(copy)->frames = frames;
        for (UID frame : frames)
            target.modify<MultiColumnTextFrame>(frame)->story = copy;
    }
}

// A deleted text frame leaves its thread; the story goes with its last frame.
void objectDeleted(Database& db, UID object)
{
    const MultiColumnTextFrame* frame = db.query<MultiColumnTextFrame>(object);
    const FrameList* list = frame ? db.query<FrameList>(frame->story) : nullptr;
    if (!list || std::find(list->frames.begin(), list->frames.end(), object) == list->frames.end())
        return;
    const UID story = frame->story;
    std::erase(db.modify<FrameList>(story)->frames, object);
    // While other frames remain in the thread, the story and its text stay with them.
    if (db.query<FrameList>(story)->frames.empty())
        TextCommands::discardStory(db, story);
}

// Loaded documents: frames, their stories and inline objects name each other consistently.
class TextStructureCheck {
public:
    TextStructureCheck(const Database& db, std::string& error) : fDb(db), fError(error) {}

    // Checks in two passes and stops at the first fault. The stories come first and collect their
    // listed frames in threaded; the pass over the live objects then finds text frames that no
    // list holds, which the first pass cannot see.
    bool run()
    {
        const StoryList* stories = fDb.query<StoryList>(fDb.GetRootUID());
        std::set<UID> threaded;
        for (UID story : stories ? stories->stories : std::vector<UID>()) {
            const FrameList* list = fDb.query<FrameList>(story);
            for (UID frame : list ? list->frames : std::vector<UID>()) {
                const MultiColumnTextFrame* mc = fDb.query<MultiColumnTextFrame>(frame);
                if (!mc || mc->story != story)
                    return fail(story, "FrameList", "frames", "names " + std::to_string(frame) + ", no text frame of the story");
                // A frame in the lists of two stories fails the test above, since it names only
                // one story; this catches a frame listed twice under the same story.
                if (!threaded.insert(frame).second)
                    return fail(story, "FrameList", "frames", "names " + std::to_string(frame) + " a second time");
            }
            const TextModel* model = fDb.query<TextModel>(story);
            for (UID item : model ? model->inlines : std::vector<UID>()) {
                const InlineData* data = fDb.query<InlineData>(item);
                // kInvalidUID is accepted, as an anchor can stand in the text without an object.
                if (item != kInvalidUID && (!data || data->story != story))
                    return fail(story, "TextModel", "inlines", "names " + std::to_string(item) + ", no inline object of the story");
            }
        }
        for (UID uid : fDb.liveUIDs()) {
            if (fDb.query<MultiColumnTextFrame>(uid) && !threaded.count(uid))
                return fail(uid, "MultiColumnTextFrame", "story", "must be a story whose frame list holds the frame");
            const GraphicFrameData* data = fDb.query<GraphicFrameData>(uid);
            // textFrameOf goes by the first child, so this makes the stored field and the
            // hierarchy agree on one text frame.
            if (data && data->textContent != kInvalidUID && TextFrames::textFrameOf(fDb, uid) != data->textContent)
                return fail(uid, "GraphicFrameData", "textContent", "must be the frame's first child, a text frame");
        }
        return true;
    }

private:
    bool fail(UID uid, const char* component, const char* field, const std::string& what)
    {
        fError = "object " + std::to_string(uid) + ", " + component + ": \"" + field + "\" " + what;
        return false;
    }

    const Database& fDb;
    std::string& fError;
};

} // namespace

// ---- Components ----

int32_t FrameList::GetFrameCount() const
{
    // Counts columns, not text frames: a thread of two frames with 1 and 3 columns answers 4.
    const Database* db = GetDataBase();
    int32_t count = 0;
    for (UID frame : frames)
        count += db ? static_cast<int32_t>(columnsOf(*db, frame).size()) : 0;
    return count;
}

UID FrameList::GetNthFrameUID(int32_t index) const
{
    const Database* db = GetDataBase();
    for (UID frame : frames) {
        const std::vector<UID>& columns = columnsOf(*db, frame);
        // The index is reduced by the columns of each frame passed: 3 over frames of 2 and 3
        // columns becomes 1 and picks the second column of the second frame. A negative index
        // matches nothing and ends as kInvalidUID.
        if (index >= 0 && index < static_cast<int32_t>(columns.size()))
            return columns[static_cast<size_t>(index)];
        index -= static_cast<int32_t>(columns.size());
    }
    return kInvalidUID;
}

int32_t FrameList::GetFrameIndex(UID column) const
{
    const Database* db = GetDataBase();
    int32_t index = 0;
    for (UID frame : frames) {
        for (UID c : columnsOf(*db, frame)) {
            if (c == column)
                return index;
            ++index;
        }
    }
    return -1;
}

int32_t FrameList::GetFirstDamagedFrameIndex() const
{
    const Database* db = GetDataBase();
    int32_t before = 0;
    for (UID frame : frames) {
        const TextParcelList* parcels = db ? db->query<TextParcelList>(frame) : nullptr;
        const int32_t damaged = parcels ? parcels->GetFirstDamagedParcel() : -1;
        // Adding the columns of the frames before turns a frame's own parcel number into one of
        // the thread: parcel 1 of a frame that follows 3 columns is 4.
        if (damaged >= 0)
            return before + damaged;
        before += db ? static_cast<int32_t>(columnsOf(*db, frame).size()) : 0;
    }
    return -1;
}

UID FrameList::QueryFrameContaining(int32_t index) const
{
    const StoryComposition* c = GetDataBase() ? TextEngine::current().composition(*GetDataBase(), GetUID()) : nullptr;
    if (!c)
        return kInvalidUID;
    for (size_t p = 0; p < c->parcelText.size(); ++p) {
        const ParcelText& t = c->parcelText[p];
        // Parcels without lines are passed over, and the end is exclusive: start 10 and span 5
        // cover 10 to 14. An index that no parcel covers ends as kInvalidUID.
        if (t.lineCount > 0 && index >= t.start && index < t.start + t.span)
            return GetNthFrameUID(static_cast<int32_t>(p));
    }
    return kInvalidUID;
}

void FrameListComposer::RecomposeThruLastFrame() const
{
    if (GetDataBase())
        TextFrames::compose(*GetDataBase(), GetUID());
}

bool MultiColumnTextFrame::IsMultiColumn() const
{
    const TextColumnSizer* sizer = GetDataBase() ? GetDataBase()->query<TextColumnSizer>(GetUID()) : nullptr;
    return sizer && sizer->columns > 1;
}

UID MultiColumnTextFrame::GetSplineUID() const
{
    return GetDataBase() ? TextFrames::splineOf(*GetDataBase(), GetUID()) : kInvalidUID;
}

int32_t MultiColumnTextFrame::GetFirstFrameIndex() const
{
    const Database* db = GetDataBase();
    const FrameList* list = db ? db->query<FrameList>(story) : nullptr;
    // Choosing between a reference and a temporary makes a copy, which the const reference keeps
    // alive to the end of the method.
    const std::vector<UID>& columns = db ? columnsOf(*db, GetUID()) : std::vector<UID>();
    return list && !columns.empty() ? list->GetFrameIndex(columns.front()) : -1;
}

int32_t MultiColumnTextFrame::GetLastFrameIndex() const
{
    const int32_t first = GetFirstFrameIndex();
    // A first index of 0 or more also proves that there is a database. First 2 with 3 columns
    // gives 2 + 3 - 1 = 4.
    return first < 0 ? -1 : first + static_cast<int32_t>(columnsOf(*GetDataBase(), GetUID()).size()) - 1;
}

UID MultiColumnTextFrame::GetNextFrame() const
{
    const std::vector<UID>& thread = GetDataBase() ? threadOf(*GetDataBase(), story) : std::vector<UID>();
    auto at = std::find(thread.begin(), thread.end(), GetUID());
    return at != thread.end() && at + 1 != thread.end() ? *(at + 1) : kInvalidUID;
}

// kInvalidUID marks the head of a thread, which TextLinkCmd asks for, but also a frame that its
// story does not list.
UID MultiColumnTextFrame::GetPreviousFrame() const
{
    const std::vector<UID>& thread = GetDataBase() ? threadOf(*GetDataBase(), story) : std::vector<UID>();
    auto at = std::find(thread.begin(), thread.end(), GetUID());
    return at != thread.end() && at != thread.begin() ? *(at - 1) : kInvalidUID;
}

// The start of the first column's text. An answer of 0 can mean the beginning of the story or a
// story without a composition.
int32_t MultiColumnTextFrame::TextStart() const
{
    const int32_t first = GetFirstFrameIndex();
    const ParcelText* t = GetDataBase() ? parcelText(*GetDataBase(), story, first) : nullptr;
    return t ? t->start : 0;
}

int32_t MultiColumnTextFrame::TextSpan() const
{
    const int32_t first = GetFirstFrameIndex();
    const int32_t last = GetLastFrameIndex();
    int32_t span = 0;
    // A frame's columns are neighbours in the thread's numbering, so first to last covers just
    // this frame. Columns without composed text add nothing.
    for (int32_t p = first; first >= 0 && p <= last; ++p)
        if (const ParcelText* t = parcelText(*GetDataBase(), story, p))
            span += t->span;
    return span;
}

int32_t MultiColumnTextFrame::GetIsEmpty(int32_t) const
{
    // A frame whose story has no composition counts as empty too, since its span is 0.
    return TextSpan() == 0 ? 1 : 0;
}

PMRect TextParcel::GetBounds() const
{
    const Database* db = GetDataBase();
    const Hierarchy* h = db ? db->query<Hierarchy>(GetUID()) : nullptr;
    if (!h)
        return {};
    const Hierarchy* frame = db->query<Hierarchy>(h->parent);
    // The column's place among its siblings is its number within the frame, from which the
    // rectangle is worked out anew on each call.
    return frame ? TextFrames::columnBounds(*db, h->parent, frame->GetChildIndex(GetUID())) : PMRect();
}

// Uses the column's number in the whole thread, unlike GetBounds, which needs the one within the
// frame.
int32_t TextParcel::GetTextStart() const
{
    const Database* db = GetDataBase();
    const ParcelText* t = db ? parcelText(*db, TextFrames::storyOf(*db, GetFrameUID()), parcelIndex(*db, GetUID())) : nullptr;
    return t ? t->start : 0;
}

int32_t TextParcel::GetTextSpan() const
{
    const Database* db = GetDataBase();
    const ParcelText* t = db ? parcelText(*db, TextFrames::storyOf(*db, GetFrameUID()), parcelIndex(*db, GetUID())) : nullptr;
    return t ? t->span : 0;
}

UID TextParcel::GetFrameUID() const
{
    const Hierarchy* h = GetDataBase() ? GetDataBase()->query<Hierarchy>(GetUID()) : nullptr;
    return h ? h->parent : kInvalidUID;
}

int32_t InlineData::GetAnchorIndex() const
{
    const TextModel* model = GetDataBase() ? GetDataBase()->query<TextModel>(story) : nullptr;
    if (!model)
        return -1;
    auto at = std::find(model->inlines.begin(), model->inlines.end(), GetUID());
    if (at == model->inlines.end())
        return -1;
    // The n-th U+FFFC of the text.
    auto n = at - model->inlines.begin();
    // n drops only at a U+FFFC, as && skips the decrement for other characters. The object in slot
    // 1 passes the first anchor with n at 1 and is found at the second with n at 0.
    for (int32_t i = 0; i < model->TotalLength(); ++i)
        if (model->text[static_cast<size_t>(i)] == kTextChar_ObjectReplacement && n-- == 0)
            return i;
    return -1;
}

UID OwnedItem::GetOwnerStoryUID() const
{
    const Database* db = GetDataBase();
    if (const TableFrame* frame = db ? db->query<TableFrame>(GetUID()) : nullptr)
        return frame->story;
    const InlineData* data = db ? db->query<InlineData>(GetUID()) : nullptr;
    return data ? data->story : kInvalidUID;
}

int32_t OwnedItem::GetTextIndex() const
{
    const Database* db = GetDataBase();
    // A table's anchor is asked of the table, not of its frame, so the way leads through
    // frame->table. An answer of -1 means that no anchor was found.
    if (const TableFrame* frame = db ? db->query<TableFrame>(GetUID()) : nullptr) {
        const TableTextContainer* text = db->query<TableTextContainer>(frame->table);
        return text ? text->GetAnchorTextIndex() : -1;
    }
    const InlineData* data = db ? db->query<InlineData>(GetUID()) : nullptr;
    return data ? data->GetAnchorIndex() : -1;
}

UIDRef OwnedItem::GetOwnerFrameRef() const
{
    const Database* db = GetDataBase();
    const TableFrame* frame = db ? db->query<TableFrame>(GetUID()) : nullptr;
    return frame ? frame->GetFrameRef() : UIDRef();
}

// ---- TextFrames ----

UID TextFrames::textFrameOf(const Database& db, UID item)
{
    // Takes either the text frame or the spline around it, so callers can pass whichever they
    // have. Other children than the first are not looked at.
    if (db.query<MultiColumnTextFrame>(item))
        return item;
    const Hierarchy* h = db.query<Hierarchy>(item);
    if (h && !h->children.empty() && db.query<MultiColumnTextFrame>(h->children.front()))
        return h->children.front();
    return kInvalidUID;
}

UID TextFrames::splineOf(const Database& db, UID textFrame)
{
    // Simply the parent, so it must be given a text frame: for a spline it would answer whatever
    // holds the spline.
    const Hierarchy* h = db.query<Hierarchy>(textFrame);
    return h ? h->parent : kInvalidUID;
}

UID TextFrames::storyOf(const Database& db, UID item)
{
    const MultiColumnTextFrame* frame = db.query<MultiColumnTextFrame>(textFrameOf(db, item));
    return frame ? frame->story : kInvalidUID;
}

PMRect TextFrames::columnBounds(const Database& db, UID textFrame, int32_t column)
{
    const Geometry* g = db.query<Geometry>(splineOf(db, textFrame));
    const GraphicFrameData* data = db.query<GraphicFrameData>(splineOf(db, textFrame));
    const TextColumnSizer* sizer = db.query<TextColumnSizer>(textFrame);
    if (!g || !data || !sizer)
        return {};
    const PMRect& i = data->insets;
    const PMRect area{g->bounds.left + i.left, g->bounds.top + i.top, g->bounds.right - i.right, g->bounds.bottom - i.bottom};
    // columnWidth goes negative when insets and gutters take more than the frame's width, so it is
    // held at 0 here; the bottom is likewise kept from rising above the top.
    const double width = std::max(0.0, columnWidth(db, textFrame));
    // In the spline's inner coordinates. A frame 220 wide from left 0, with 2 columns, gutter 20
    // and no insets, has columns 100 wide, so column 1 runs from 120 to 220.
    const double left = area.left + column * (width + sizer->gutter);
    return {left, area.top, left + width, std::max(area.top, area.bottom)};
}

double TextFrames::columnWidth(const Database& db, UID item)
{
    const UID textFrame = textFrameOf(db, item);
    const Geometry* g = db.query<Geometry>(splineOf(db, textFrame));
    const GraphicFrameData* data = db.query<GraphicFrameData>(splineOf(db, textFrame));
    const TextColumnSizer* sizer = db.query<TextColumnSizer>(textFrame);
    if (!g || !data || !sizer)
        return 0;
    // A fixed width wins over the frame's size, so the columns together can be narrower or wider
    // than the frame.
    if (sizer->fixedWidth > 0)
        return sizer->fixedWidth;
    const int32_t n = std::max(1, sizer->columns);
    const double width = g->bounds.Width() - data->insets.left - data->insets.right;
    // There are n - 1 gutters between n columns: a width of 240 with 3 columns and gutter 12 gives
    // (240 - 24) / 3 = 72.
    return (width - (n - 1) * sizer->gutter) / n;
}

std::vector<Parcel> TextFrames::parcels(const Database& db, UID story)
{
    std::vector<Parcel> out;
    const std::vector<UID>& thread = threadOf(db, story);
    const PageList* pages = db.query<PageList>(db.GetRootUID());
    // Goes through the frames in thread order and their columns in child order, as GetFrameIndex
    // does. The two must stay alike, or a parcel number of the composition would lead to the wrong
    // column.
    for (size_t f = 0; f < thread.size(); ++f) {
        const UID spline = splineOf(db, thread[f]);
        const UID page = LayoutEngine::owningPage(db, spline);
        const int32_t pageIndex = pages && page != kInvalidUID ? pages->GetPageIndex(page) : -1;
        const size_t columns = columnsOf(db, thread[f]).size();
        // Each parcel carries the frame's place in the thread, not its UID; inlineToPasteboard
        // finds the frame again by it.
        for (size_t c = 0; c < columns; ++c)
            out.push_back(Parcel{columnBounds(db, thread[f], static_cast<int32_t>(c)), static_cast<int32_t>(f), pageIndex});
    }
    return out;
}

bool TextFrames::compose(Database& db, UID story)
{
    // The engine does the work and gets the columns back from parcels, through the source set in
    // registerAll.
    return TextEngine::current().recompose(db, story);
}

int32_t TextFrames::hitTest(const Database& db, UID item, const PMPoint& pasteboardPoint)
{
    const UID textFrame = textFrameOf(db, item);
    const MultiColumnTextFrame* frame = db.query<MultiColumnTextFrame>(textFrame);
    const int32_t first = frame ? frame->GetFirstFrameIndex() : -1;
    if (first < 0)
        return -1;
    PMPoint inner = pasteboardPoint;
    // The parcels lie in the spline's inner coordinates, so the point has to be brought there
    // first. The cast is there for UIDRef, which is built from a pointer that is not const.
    TransformUtils::TransformPasteboardPointToInner(UIDRef(const_cast<Database*>(&db), splineOf(db, textFrame)), inner);
    return TextEngine::current().hitTest(db, frame->story, static_cast<size_t>(first), inner);
}

TextFrames::ShownComposition TextFrames::shownComposition(const Database& db, UID item)
{
    const UID textFrame = textFrameOf(db, item);
    const MultiColumnTextFrame* frame = db.query<MultiColumnTextFrame>(textFrame);
    const TextModel* model = frame ? db.query<TextModel>(frame->story) : nullptr;
    const StoryComposition* c = model ? TextEngine::current().composition(db, frame->story) : nullptr;
    const FrameList* list = c ? db.query<FrameList>(frame->story) : nullptr;
    if (!list)
        return {};
    const auto at = std::find(list->frames.begin(), list->frames.end(), textFrame);
    // The frame's place is counted in text frames here, not in columns, and the last value tells
    // whether the thread ends with it.
    return {model, c, static_cast<int32_t>(at - list->frames.begin()), at + 1 == list->frames.end()};
}

PMPoint TextFrames::inlineSize(const Database& db, UID inlineObject)
{
    const Hierarchy* h = db.query<Hierarchy>(inlineObject);
    const Geometry* g = h && !h->children.empty() ? db.query<Geometry>(h->children.front()) : nullptr;
    return g ? PMPoint{g->bounds.Width(), g->bounds.Height()} : PMPoint{};
}

PMMatrix TextFrames::inlineToPasteboard(const Database& db, UID inlineObject)
{
    const InlineData* data = db.query<InlineData>(inlineObject);
    const int32_t anchor = data ? data->GetAnchorIndex() : -1;
    const StoryComposition* c = data ? TextEngine::current().composition(db, data->story) : nullptr;
    const std::vector<UID>& thread = data ? threadOf(db, data->story) : std::vector<UID>();
    if (!c || anchor < 0)
        return {};
    for (const WaxLine& line : c->lines) {
        if (anchor < line.start || anchor >= line.start + line.length)
            continue;
        const Parcel& parcel = c->parcels[static_cast<size_t>(line.parcel)];
        // The composition names the frame by its place in the thread, so the number is checked
        // against the present thread before it serves as an index.
        if (parcel.frame < 0 || static_cast<size_t>(parcel.frame) >= thread.size())
            return {};
        // The advances of the characters before the anchor lead to its left edge: a line at x 10
        // with advances 5 and 7 in front puts the object at 22.
        double x = line.x;
        for (int32_t i = line.start; i < anchor; ++i)
            x += line.advances[static_cast<size_t>(i - line.start)];
        // The object's bottom edge rests at line.y: a parcel top of 100, y of 30 and a height of
        // 20 give 110.
        const double top = parcel.bounds.top + line.y - inlineSize(db, inlineObject).y;
        const PMMatrix frame =
            TransformUtils::InnerToPasteboardMatrix(UIDRef(const_cast<Database*>(&db), splineOf(db, thread[parcel.frame])));
        // x and top are still in the spline's inner coordinates, and the frame's matrix carries
        // them on to the pasteboard.
        return frame.after(PMMatrix{1, 0, 0, 1, x, top});
    }
    return {};
}

// ---- Commands ----

UID TextFrames::CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int32_t columns)
{
    auto command = CmdUtils::CreateCommand(kNewTextFrameCmdBoss);
    if (!command)
        return kInvalidUID;
    command->query<TextFrameCmdData>()->Set(parent, bounds, columns);
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess || command->GetItemList().empty())
        return kInvalidUID;
    return command->GetItemList()[0];
}

ErrorCode TextFrames::Link(Database& db, UID from, UID to)
{
    auto command = CmdUtils::CreateCommand(kTextLinkCmdBoss);
    // The order counts: from keeps its story, while the story of to is dissolved into it.
    command->SetItemList(UIDList(&db, {from, to}));
    return CmdUtils::ProcessCommand(command.get());
}

ErrorCode TextFrames::Unlink(Database& db, UID from)
{
    auto command = CmdUtils::CreateCommand(kTextUnlinkCmdBoss);
    command->SetItemList(UIDList(&db, {from}));
    return CmdUtils::ProcessCommand(command.get());
}

ErrorCode TextFrames::SetOptions(Database& db, UID item, int32_t columns, double gutter, double fixedWidth,
                                 const PMRect& insets)
{
    auto command = CmdUtils::CreateCommand(kTextFrameOptionsCmdBoss);
    TextFrameCmdData* data = command->query<TextFrameCmdData>();
    // All the options are written together, so a caller who wants to change one must pass the
    // present values of the others.
    data->fColumns = columns;
    data->fGutter = gutter;
    data->fFixedWidth = fixedWidth;
    data->fInsets = insets;
    command->SetItemList(UIDList(&db, {item}));
    return CmdUtils::ProcessCommand(command.get());
}

UID TextFrames::MakeInline(Database& db, UID story, int32_t index, UID frame)
{
    auto command = CmdUtils::CreateCommand(kChangeInlineCmdBoss);
    command->query<RangeData>()->Set(index, index);
    command->query<UIDData>()->Set(UIDRef(&db, frame));
    command->SetItemList(UIDList(&db, {story}));
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess || command->GetItemList().empty())
        return kInvalidUID;
    return command->GetItemList()[0];
}

void TextFrames::registerAll(ClassRegistry& r)
{
    r.registerInterface<FrameList>("FrameList", true);
    r.registerInterface<FrameListComposer>("FrameListComposer", false);
    r.registerInterface<MultiColumnTextFrame>("MultiColumnTextFrame", true);
    r.registerInterface<TextColumnSizer>("TextColumnSizer", true);
    r.registerInterface<TextParcel>("Parcel", false);
    r.registerInterface<InlineData>("InlineData", true);
    r.registerInterface<OwnedItem>("OwnedItem", false);
    r.registerInterface<TextFrameCmdData>("TextFrameCmdData", false);
    r.registerClass(kMultiColumnItemBoss, "MultiColumnItem", {IID_IHIERARCHY, IID_IMULTICOLUMNTEXTFRAME, IID_ITEXTCOLUMNSIZER});
    // A text frame's geometry is its spline's: the same bounds in the same inner coordinates.
    r.shareParentInterface(kMultiColumnItemBoss, IID_IGEOMETRY);
    r.registerClass(kFrameItemBoss, "FrameItem", {IID_IHIERARCHY, IID_IPARCEL});
    // A column keeps no geometry of its own: it answers its frame's (so its height is the frame's).
    r.shareParentInterface(kFrameItemBoss, IID_IGEOMETRY);
    r.registerClass(kInlineBoss, "Inline", {IID_IHIERARCHY, IID_IINLINEDATA, IID_IOWNEDITEM});
    // These sit on the story object itself, so inside FrameList and FrameListComposer GetUID is
    // the story's UID.
    r.addInterfaces(kTextStoryBoss, {IID_IFRAMELIST, IID_IFRAMELISTCOMPOSER});

    r.registerCommand(kNewTextFrameCmdBoss, "NewTextFrameCmd", [] { return std::make_unique<NewTextFrameCmd>(); },
                      {IID_ITEXTFRAMECMDDATA});
    r.registerCommand(kTextFrameOptionsCmdBoss, "TextFrameOptionsCmd",
                      [] { return std::make_unique<TextFrameOptionsCmd>(); }, {IID_ITEXTFRAMECMDDATA});
    r.registerCommand(kTextLinkCmdBoss, "TextLinkCmd", [] { return std::make_unique<TextLinkCmd>(); });
    r.registerCommand(kTextUnlinkCmdBoss, "TextUnlinkCmd", [] { return std::make_unique<TextUnlinkCmd>(); });
    r.registerCommand(kChangeInlineCmdBoss, "ChangeInlineCmd", [] { return std::make_unique<ChangeInlineCmd>(); },
                      {IID_IRANGEDATA, IID_IUIDDATA});

    // A static local is initialised once, so the hooks are added a single time even if registerAll
    // runs for several registries.
    static const bool hooked = [] {
        PageItemOps::addCopyHook(frameCopied);
        PageItemOps::addCopyDoneHook(storyCopiesDone);
        PageItemOps::addDeleteHook(objectDeleted);
        DocumentFile::addStructureCheck([](const Database& db, std::string& error) { return TextStructureCheck(db, error).run(); });
        TextEngine::current().setParcelSource([](const Database& db, UID story, std::vector<Parcel>& out) {
            // A story without frames answers false and leaves out as it was.
            if (threadOf(db, story).empty())
                return false;
            out = parcels(db, story);
            return true;
        });
        return true;
    }();
    (void)hooked;
}

} // namespace host
