/*
 * Answers questions about composed text by looking up the story's composition on each call and
 * copying lines out of it. Components on a text frame go from its hierarchy children, the columns,
 * to the story's frame list and composition. On the story's side, an iterator turns a text index
 * into a line number and has makeLine build the copy. Only RecomposeThruParcel asks the engine to
 * compose, so other answers describe whatever composition is there. Missing data gives zero, -1,
 * null or an empty reference.
 */
#include "host/Wax.h"

#include <algorithm>

#include "host/ClassRegistry.h"
#include "host/LayoutModel.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TransformUtils.h"

namespace host {

namespace {

// Gives a reference to the hierarchy's own list, or to one shared empty vector, so callers test
// only the size. Use it at once and do not keep it across changes to the hierarchy.
const std::vector<UID>& waxColumnsOf(const Database* db, UID textFrame)
{
    static const std::vector<UID> none;
    const Hierarchy* h = db ? db->query<Hierarchy>(textFrame) : nullptr;
    return h ? h->children : none;
}

bool endsLine(char32_t c)
{
    return c == kTextChar_CR || c == kTextChar_LF || TextChar::IsBreak(c);
}

// A copy of the composition's line with its runs, in line coordinates.
WaxLineRef makeLine(Database& db, UID story, const StoryComposition& c, const WaxLine& line)
{
    WaxLineRef out;
    const TextModel* model = db.query<TextModel>(story);
    // A negative parcel number looks up parcel 0 here, while fParcelIndex below keeps the number
    // as composed.
    const size_t parcelIndex = static_cast<size_t>(std::max(0, line.parcel));
    const PMRect bounds = parcelIndex < c.parcels.size() ? c.parcels[parcelIndex].bounds : PMRect{};
    out.fStory = UIDRef(&db, story);
    out.fStart = line.start;
    out.fSpan = line.length;
    out.fHeight = line.height;
    // The composition's x includes the column's left edge: with bounds.left 200 and line.x 212, fX
    // is 12, and columnToInner adds the 200 again. The y already counts from the column's top.
    out.fX = line.x - bounds.left;
    out.fY = line.y;
    out.fWidth = line.width;
    out.fParcelIndex = line.parcel;
    // This shift is the whole transform when the story was composed without frames or the parcel
    // has no usable frame number.
    const PMMatrix columnToInner{1, 0, 0, 1, bounds.left, bounds.top};
    out.fTransform = columnToInner;
    const FrameList* list = db.query<FrameList>(story);
    if (c.framed && list && parcelIndex < c.parcels.size()) {
        const int32_t frame = c.parcels[parcelIndex].frame;
        if (frame >= 0 && static_cast<size_t>(frame) < list->frames.size()) {
            const UIDRef spline(&db, TextFrames::splineOf(db, list->frames[static_cast<size_t>(frame)]));
            // The column shift applies first, then the frame's own matrix. The frame number picks
            // the text frame, but the column below is looked up by parcel number, since one frame
            // can hold several columns.
            out.fTransform = TransformUtils::InnerToPasteboardMatrix(spline).after(columnToInner);
            out.fParcel = list->GetNthFrameUID(line.parcel);
        }
    }
    // Without the text there is nothing to split into runs, so the line keeps its position and
    // size only.
    if (!model)
        return out;

    // The spaces before the line's paragraph end or break hang.
    const int32_t end = line.start + line.length;
    // For a line starting at 10 that holds "ab", two spaces and a paragraph end, end is 15,
    // hangEnd 14 and hangStart 12: the spaces at 12 and 13 hang.
    int32_t hangEnd = end;
    while (hangEnd > line.start && endsLine(model->charAt(hangEnd - 1)))
        --hangEnd;
    int32_t hangStart = hangEnd;
    while (hangStart > line.start && model->charAt(hangStart - 1) == U' ')
        --hangStart;

    double x = out.fX;
    for (int32_t pos = line.start; pos < end;) {
        const TextRunPos at = model->charRun(pos);
        int32_t runEnd = at.run < model->charRuns.size() ? at.start + model->charRuns[at.run].length : end;
        // A run is cut at the line's end. The fallback to end when the run does not reach past pos
        // keeps the loop moving forward.
        runEnd = runEnd <= pos ? end : std::min(end, runEnd);
        WaxRun run;
        run.fStart = pos;
        run.fSpan = runEnd - pos;
        run.fX = x;
        run.fY = line.y;
        for (int32_t i = pos; i < runEnd; ++i) {
            const size_t k = static_cast<size_t>(i - line.start);
            // A missing advance counts as 0, so there is still one glyph for each text index.
            const double advance = k < line.advances.size() ? line.advances[k] : 0;
            run.fGlyphs.fWidths.push_back(advance);
            run.fWidthWithHanging += advance;
            // Only the hanging spaces are left out of fWidth; the advance of the paragraph end or
            // break stays in both widths.
            if (i < hangStart || i >= hangEnd)
                run.fWidth += advance;
        }
        // The next run starts after the hanging spaces too, so the full width is added.
        x += run.fWidthWithHanging;
        out.fRuns.push_back(std::move(run));
        pos = runEnd;
    }
    return out;
}

const StoryComposition* storyCompositionOf(const UIDRef& story)
{
    return story.GetDataBase() ? TextEngine::current().composition(*story.GetDataBase(), story.GetUID()) : nullptr;
}

} // namespace

// ---- Parcel lists ----

int32_t ParcelList::GetParcelCount() const
{
    return static_cast<int32_t>(waxColumnsOf(GetDataBase(), GetUID()).size());
}

UID ParcelList::GetNthParcelUID(int32_t index) const
{
    const std::vector<UID>& columns = waxColumnsOf(GetDataBase(), GetUID());
    return index >= 0 && static_cast<size_t>(index) < columns.size() ? columns[static_cast<size_t>(index)] : kInvalidUID;
}

int32_t ParcelList::GetParcelIndex(UID parcel) const
{
    const std::vector<UID>& columns = waxColumnsOf(GetDataBase(), GetUID());
    auto at = std::find(columns.begin(), columns.end(), parcel);
    return at == columns.end() ? -1 : static_cast<int32_t>(at - columns.begin());
}

UID TextParcelList::GetTextModelUID() const
{
    const MultiColumnTextFrame* frame = GetDataBase() ? GetDataBase()->query<MultiColumnTextFrame>(GetUID()) : nullptr;
    return frame ? frame->story : kInvalidUID;
}

namespace {

// Null for an index out of range as well as for a column without text parcel data; the callers
// turn both into 0.
const TextParcel* columnOf(const Database* db, UID textFrame, int32_t parcelIndex)
{
    const std::vector<UID>& columns = waxColumnsOf(db, textFrame);
    return parcelIndex >= 0 && static_cast<size_t>(parcelIndex) < columns.size()
               ? db->query<TextParcel>(columns[static_cast<size_t>(parcelIndex)])
               : nullptr;
}

} // namespace

int32_t TextParcelList::GetTextStart(int32_t parcelIndex) const
{
    const TextParcel* column = columnOf(GetDataBase(), GetUID(), parcelIndex);
    return column ? column->GetTextStart() : 0;
}

int32_t TextParcelList::GetTextSpan(int32_t parcelIndex) const
{
    const TextParcel* column = columnOf(GetDataBase(), GetUID(), parcelIndex);
    return column ? column->GetTextSpan() : 0;
}

// Walks this frame's columns but compares them by their place in the whole story, and answers with
// the index in this frame's list.
int32_t TextParcelList::GetFirstDamagedParcel() const
{
    const Database* db = GetDataBase();
    const UID story = GetTextModelUID();
    const TextModel* model = db ? db->query<TextModel>(story) : nullptr;
    const FrameList* list = db ? db->query<FrameList>(story) : nullptr;
    const std::vector<UID>& columns = waxColumnsOf(db, GetUID());
    if (!model || !list || columns.empty())
        return -1;
    const StoryComposition* c = TextEngine::current().composition(*db, story);
    // Parcels not taken from the frames, or taken before the layout changed: all of it.
    const uint64_t layoutChanges = db->changeCount() - db->changeCount(TextModel::kIID);
    if (!c || !c->framed || c->layoutChanges != layoutChanges)
        return 0;
    if (!TextEngine::current().isDamaged(*db, story))
        return -1;
    // Composition restarts no later than the column whose text reaches the damage.
    const int32_t damage = c->stamp == model->stamp ? c->damage : 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int32_t p = list->GetFrameIndex(columns[i]);
        // A column that the composition has no text entry for counts as damaged.
        if (p < 0 || static_cast<size_t>(p) >= c->parcelText.size())
            return static_cast<int32_t>(i);
        const ParcelText& t = c->parcelText[static_cast<size_t>(p)];
        // The end is included: a column showing 0 to 99 has start plus span 100, so it is reported
        // for damage at 100 but not at 101.
        if (t.start + t.span >= damage)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Passes the whole story to the engine whatever the index, so the -1 from RecomposeThruLastParcel
// works like a real index. An object without text frame data is left alone.
void TextParcelListComposer::RecomposeThruParcel(int32_t) const
{
    Database* db = GetDataBase();
    const MultiColumnTextFrame* frame = db ? db->query<MultiColumnTextFrame>(GetUID()) : nullptr;
    if (frame)
        TextEngine::current().recompose(*db, frame->story);
}

UIDRef TextModel::QueryTextParcelList(int32_t index) const
{
    Database* db = GetDataBase();
    const FrameList* list = db ? db->query<FrameList>(GetUID()) : nullptr;
    if (!list || list->frames.empty() || index < 0)
        return {};
    // The frame that shows the index; text that no frame shows belongs to the last.
    const Hierarchy* column = db->query<Hierarchy>(list->QueryFrameContaining(index));
    return UIDRef(db, column ? column->parent : list->frames.back());
}

// ---- Wax ----

double WaxGlyphs::GetGlyphWidth(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < fWidths.size() ? fWidths[static_cast<size_t>(index)] : 0;
}

const WaxRun* WaxLineRef::GetRun(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < fRuns.size() ? &fRuns[static_cast<size_t>(index)] : nullptr;
}

// Every move of the iterator ends here. The composition is fetched anew, so after recomposing, a
// line number refers to the new lines. A failed move resets fLine to -1, and Next and Prev then
// give null until GetFirstWaxLine finds a line. A successful move overwrites fCurrent, which
// earlier returned pointers refer to.
const WaxLineRef* WaxLineIterator::moveTo(int64_t line)
{
    const StoryComposition* c = storyCompositionOf(fStory);
    if (!c || line < 0 || static_cast<size_t>(line) >= c->lines.size()) {
        fLine = -1;
        return nullptr;
    }
    fLine = line;
    fCurrent = makeLine(*fStory.GetDataBase(), fStory.GetUID(), *c, c->lines[static_cast<size_t>(line)]);
    return &fCurrent;
}

const WaxLineRef* WaxLineIterator::GetFirstWaxLine(int32_t textIndex)
{
    const StoryComposition* c = storyCompositionOf(fStory);
    if (!c)
        return moveTo(-1);
    // Lines are in text order: the last one starting at or before the index.
    auto after = std::upper_bound(c->lines.begin(), c->lines.end(), textIndex,
                                  [](int32_t index, const WaxLine& line) { return index < line.start; });
    if (after == c->lines.begin() || textIndex >= (after - 1)->start + (after - 1)->length)
        return moveTo(-1);
    return moveTo(after - 1 - c->lines.begin());
}

const WaxLineRef* WaxLineIterator::GetNextWaxLine()
{
    return fLine < 0 ? nullptr : moveTo(fLine + 1);
}

const WaxLineRef* WaxLineIterator::GetPrevWaxLine()
{
    return fLine < 0 ? nullptr : moveTo(fLine - 1);
}

std::unique_ptr<WaxLineIterator> WaxStrand::NewWaxLineIterator() const
{
    return std::make_unique<WaxLineIterator>(UIDRef(GetDataBase(), GetUID()));
}

// The answer 0 means either no composition or one without lines.
int32_t WaxStrand::GetLineCount() const
{
    const StoryComposition* c = storyCompositionOf(UIDRef(GetDataBase(), GetUID()));
    return c ? static_cast<int32_t>(c->lines.size()) : 0;
}

void registerWax(ClassRegistry& r)
{
    r.registerInterface<ParcelList>("ParcelList", false);
    r.registerInterface<TextParcelList>("TextParcelList", false);
    r.registerInterface<TextParcelListComposer>("TextParcelListComposer", false);
    r.registerInterface<WaxStrand>("WaxStrand", false);
    r.addInterfaces(kMultiColumnItemBoss, {IID_IPARCELLIST, IID_ITEXTPARCELLIST, IID_ITEXTPARCELLISTCOMPOSER});
    r.addInterfaces(kTextStoryBoss, {IID_IWAXSTRAND});
}

} // namespace host
