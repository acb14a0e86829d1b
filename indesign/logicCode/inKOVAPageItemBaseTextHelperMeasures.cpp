// The measures of the story text helpers, read from the story's last composition: the areas a
// range covers, the width the paragraphs need, a column's width and the end of what is shown.
#include <algorithm>
#include <cmath>

#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/Geometry.h"
#include "host/LayoutCommands.h"
#include "host/TextAttributes.h"
#include "host/TextFrames.h"
#include "host/TextIterator.h"
#include "host/TextStrands.h"
#include "host/Wax.h"
#include "inKOVAPageItemBaseTextHelper.h"

namespace {

const char* const kMeasureTrace = "KOVAPageItemTextHelper";
const char* const kWaxTrace = "wax";
// Edges closer than this touch.
constexpr double kTouchTolerance = 1e-6;
// The first tab stop when neither the story nor the paragraph style sets one: 12.7 mm.
constexpr double kDefaultFirstTab = 12.7 * 72.0 / 25.4;

// An attribute that is missing, or that holds something other than a number, counts as 0.0.
// Callers can therefore subtract indents and compare the flag with zero without testing for null
// first.
double numberOf(const host::TextAttrValue* value)
{
    const double* number = value ? std::get_if<double>(value) : nullptr;
    return number ? *number : 0.0;
}

// Null stands for four cases alike: no attributes, no tab list, a value of another type and an
// empty list. A caller that gets a pointer may thus call front() on it at once. The pointer leads
// into the attributes object and must not outlive it.
const std::vector<double>* tabStopsOf(const host::TextAttributes* attributes)
{
    if (!attributes)
        return nullptr;
    const auto found = attributes->attributes.find(host::kTextAttrTabListBoss);
    if (found == attributes->attributes.end())
        return nullptr;
    const auto* stops = std::get_if<std::vector<double>>(&found->second);
    return stops && !stops->empty() ? stops : nullptr;
}

} // namespace

// Goes from the wax lines to their runs to their glyphs, adds up the glyph widths that fall in the
// range and turns each run into a rectangle. Runs that meet on the same line are merged into one
// area. Both start and end are inclusive here, unlike in deleteText. A missing interface gives an
// empty list.
std::vector<goxSpaceUsageModel::Rectangle> inKOVAPageItemBaseTextHelper::getSpaceUsage(long start, long end) const
{
    goxTraceFlow::method(GOX_SITE, kMeasureTrace, "--- want area of text from %d to %d\n", static_cast<int>(start),
                         static_cast<int>(end));
    std::vector<goxSpaceUsageModel::Rectangle> areas;
    const host::TextModel* model = getTextModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return areas;
    }
    const host::Database* db = model->GetDataBase();
    if (!db->query<host::ComposeScanner>(model->GetUID())) {
        goxAssert::method(GOX_SITE, "composeScanner");
        return areas;
    }
    long first = 0, textEnd = 0, storyLast = 0;
    getTextRange(first, textEnd, storyLast, nullptr, nullptr);
    // An end beyond the story is cut back to the end of the text, and the character at last still
    // counts.
    const long last = std::min(end, textEnd);

    // The parcel list found at start decides which wax strand is read for the whole range.
    const host::UIDRef parcels = model->QueryTextParcelList(static_cast<int32_t>(start));
    const host::TextParcelList* textParcelList =
        parcels.GetDataBase() ? db->query<host::TextParcelList>(parcels.GetUID()) : nullptr;
    if (!textParcelList) {
        goxAssert::method(GOX_SITE, "textParcelList");
        return areas;
    }
    const host::WaxStrand* waxStrand = db->query<host::WaxStrand>(textParcelList->GetWaxStrandUID());
    if (!waxStrand) {
        goxAssert::method(GOX_SITE, "waxStrand");
        return areas;
    }
    std::unique_ptr<host::WaxLineIterator> lines = waxStrand->NewWaxLineIterator();
    for (const host::WaxLineRef* line = lines->GetFirstWaxLine(static_cast<int32_t>(start)); line;
         line = lines->GetNextWaxLine()) {
        const long lineStart = line->GetTextIndex();
        // The last character of a line is its start plus its span less one. A line at 10 with span
        // 5 ends at 14, so it is kept for a start of 14 and skipped for a start of 15. The runs
        // below are tested the same way.
        if (lineStart + line->GetTextSpan() - 1 < start)
            continue;
        // Lines come in text order, so the first one that begins after the range ends the search.
        if (lineStart > last)
            break;
        // This is the line's own zero point after its transform. The positions of the runs are
        // offsets that are added to it.
        const host::PMPoint origin = line->GetTransform().transform(host::PMPoint{0, 0});
        for (int32_t r = 0; r < line->GetRunCount(); ++r) {
            const host::WaxRun* run = line->GetRun(r);
            const long runStart = run->GetTextIndex();
            if (runStart + run->GetTextSpan() - 1 < start)
                continue;
            if (runStart > last)
                break;
            const host::WaxGlyphs* glyphs = run->QueryGlyphs();
            if (!glyphs)
                continue;
            // The glyphs before the range push the left edge to the right, and those inside it
            // make up the width. For a run at 10 with widths 5, 6 and 7 and a range of 11 to 11,
            // lead becomes 5 and used becomes 6, while the third glyph counts in neither.
            double lead = 0.0;
            double used = 0.0;
            for (int32_t g = 0; g < glyphs->GetGlyphCount(); ++g) {
                // Glyph g is taken as the character g places after the start of the run.
                const long index = runStart + g;
                if (index < start)
                    lead += glyphs->GetGlyphWidth(g);
                else if (index <= last)
                    used += glyphs->GetGlyphWidth(g);
            }
            const double left = origin.x + run->GetXPosition() + lead;
            const double bottom = origin.y + run->GetYPosition();
            // The run's vertical position is the lower edge, and the top lies one line height
            // above it, since y grows downwards. The edges are passed as left, top, right, bottom.
            const goxSpaceUsageModel::Rectangle area(left, bottom - line->GetLineHeight(), left + used, bottom);
            // Top and bottom must be equal, but the side edges are sums of widths and may differ
            // by rounding, hence the tolerance. An area from 10 to 40 followed by a run from 40 to
            // 60 becomes one area from 10 to 60.
            auto touching = std::find_if(areas.begin(), areas.end(), [&](const goxSpaceUsageModel::Rectangle& a) {
                return a.fTop == area.fTop && a.fBottom == area.fBottom && std::abs(a.fRight - area.fLeft) < kTouchTolerance;
            });
            if (touching != areas.end())
                touching->fRight = area.fRight;
            else
                areas.push_back(area);
        }
    }
    return areas;
}

// Tells getUsedWidth where a stretch of text stops by reading the line's last character from the
// story. A line feed counts as much as a paragraph return, so the width starts afresh after
// either. Without a model the answer is false, and the next line is then added to the same width.
bool inKOVAPageItemBaseTextHelper::waxLineEndsInReturn(const host::WaxLineRef& line)
{
    const host::UIDRef story = line.GetTextModelRef();
    const host::TextModel* model = story.GetDataBase() ? story.GetDataBase()->query<host::TextModel>(story.GetUID()) : nullptr;
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return false;
    }
    const char32_t c = model->charAt(line.GetTextIndex() + line.GetTextSpan() - 1);
    return c == host::kTextChar_LF || c == host::kTextChar_CR;
}

// Gives the indent that getUsedWidth puts in front of a paragraph's text. It comes from the left
// indent or from the first tab stop, depending on the flag and the indents, and the first-line
// indent is subtracted in both cases. A tab stop is looked for in the story first, then in the
// paragraph style, then taken from the default. A missing interface gives 0.0.
double inKOVAPageItemBaseTextHelper::getParaIndents(const host::TextModel* model, long start, long end)
{
    if (!model)
        return 0.0;
    const host::Database& db = *model->GetDataBase();
    const host::UID story = model->GetUID();
    const host::ComposeScanner* scanner = db.query<host::ComposeScanner>(story);
    if (!scanner) {
        goxAssert::method(GOX_SITE, "composeScanner");
        return 0.0;
    }
    const int32_t at = static_cast<int32_t>(start);
    // The flag is read at the start of the range, not paragraph by paragraph like the indents
    // below.
    const bool flag = numberOf(scanner->QueryAttributeAt(db, story, at, host::kTextAttrIndentFlagBoss)) != 0.0;
    const host::TextAttributes* storyAttributes = db.query<host::TextAttributes>(story);
    if (!storyAttributes) {
        goxAssert::method(GOX_SITE, "textAttributes");
        return 0.0;
    }
    const std::vector<double>* tabs = tabStopsOf(storyAttributes);
    goxTraceFlow::method(GOX_SITE, kWaxTrace, "for range %d - %d\n", static_cast<int>(start), static_cast<int>(end));

    // Paragraph attributes are the same over a paragraph: each paragraph of the range is read once.
    double right = 0.0, left = 0.0, firstLine = 0.0;
    const std::unique_ptr<host::TextStrand> paragraphs = model->QueryStrand(host::kParaStrandBoss);
    // The test p == at lets the loop run once even for an empty range, so the indents at start are
    // still read. Each pass overwrites the three values, so those of the last paragraph read
    // remain. getUsedWidth passes the rest of a single paragraph.
    for (int32_t p = at; paragraphs && (p < end || p == at);) {
        right = numberOf(scanner->QueryAttributeAt(db, story, p, host::kTextAttrRightIndentBoss));
        left = numberOf(scanner->QueryAttributeAt(db, story, p, host::kTextAttrLeftIndentBoss));
        firstLine = numberOf(scanner->QueryAttributeAt(db, story, p, host::kTextAttrFirstLineIndentBoss));
        const int32_t run = paragraphs->GetRunLength(p);
        // A run without length would leave p where it is and the loop would not end.
        if (run <= 0)
            break;
        p += run;
    }
    if (!flag || right > left)
        return left - firstLine;
    if (tabs)
        return tabs->front() - firstLine;

    // No tab stop in the story: those of the paragraph style in force at the start.
    const std::unique_ptr<host::TextTarget> target = host::CreateObject<host::TextTarget>(host::kTextTargetBoss);
    if (!target) {
        goxAssert::method(GOX_SITE, "mtTarget");
        return 0.0;
    }
    // Both ends of the range are the start position, so the suite is asked about the style at that
    // one place.
    target->SetRange(model->GetUIDRef(), at, at);
    const host::ParaStyleSuite* suite = target->QueryParaStyleSuite();
    if (!suite) {
        goxAssert::method(GOX_SITE, "paraStyleSuite");
        return 0.0;
    }
    const host::TextAttributes* styleAttributes = db.query<host::TextAttributes>(suite->GetParagraphStyleUID());
    if (!styleAttributes) {
        goxAssert::method(GOX_SITE, "paraTextAttributes");
        return 0.0;
    }
    const std::vector<double>* styleTabs = tabStopsOf(styleAttributes);
    // The default comes to 36 points, because 12.7 mm is half an inch and an inch has 72 points.
    // With a first-line indent of 6 the result is then 30.
    return (styleTabs ? styleTabs->front() : kDefaultFirstTab) - firstLine;
}

// Finds the width that the longest paragraph would take if it were set on a single line. The
// widths of its composed lines are added to its indent until a return ends it, and the largest sum
// wins. A missing interface or a story without parcels gives 0.0.
double inKOVAPageItemBaseTextHelper::getUsedWidth() const
{
    const host::TextModel* model = getTextModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return 0.0;
    }
    const host::Database* db = model->GetDataBase();
    long first = 0, textEnd = 0, storyLast = 0;
    getTextRange(first, textEnd, storyLast, nullptr, nullptr);
    const long textLength = textEnd + 1;

    const host::UIDRef frame = model->QueryTextParcelList(static_cast<int32_t>(first));
    const host::ParcelList* parcelList = frame.GetDataBase() ? db->query<host::ParcelList>(frame.GetUID()) : nullptr;
    const host::TextParcelList* textParcelList =
        frame.GetDataBase() ? db->query<host::TextParcelList>(frame.GetUID()) : nullptr;
    if (!parcelList || !textParcelList) {
        goxAssert::method(GOX_SITE, "textParcelList");
        return 0.0;
    }
    // This must come before the recomposition, which takes the last parcel's index and would be
    // handed -1 for an empty list.
    if (parcelList->GetParcelCount() == 0)
        return 0.0;
    // The widths are read from the wax, so damaged composition is renewed through the last parcel
    // before the line iterator is made. Otherwise the sum would describe an earlier state of the
    // text.
    if (textParcelList->IsDamaged()) {
        const host::TextParcelListComposer* composer = db->query<host::TextParcelListComposer>(frame.GetUID());
        if (composer)
            composer->RecomposeThruParcel(parcelList->GetParcelCount() - 1);
    }
    // The text is read for the trace only when the trace is written.
    if (goxLog::it()->isOn(goxLog::debug, kWaxTrace))
        goxTraceFlow::method(GOX_SITE, kWaxTrace, "called for text %ls\n", getText(first, textEnd, false).c_str());

    const std::unique_ptr<host::TextStrand> paragraphs = model->QueryStrand(host::kParaStrandBoss);
    const host::WaxStrand* waxStrand = db->query<host::WaxStrand>(textParcelList->GetWaxStrandUID());
    std::unique_ptr<host::WaxLineIterator> lines = waxStrand ? waxStrand->NewWaxLineIterator() : nullptr;
    if (!paragraphs || !lines) {
        goxAssert::method(GOX_SITE, "firstIterator");
        return 0.0;
    }
    // The range runs from index to the end of its paragraph, so getParaIndents reads one
    // paragraph.
    const auto indentsAt = [&](int32_t index) {
        return getParaIndents(model, index, index + paragraphs->GetRunLength(index));
    };
    double widest = 0.0;
    for (int32_t i = 0; i < parcelList->GetParcelCount(); ++i) {
        const int32_t parcelStart = textParcelList->GetTextStart(i);
        // A parcel without text has nothing to measure and is passed over before a line is asked
        // for.
        if (textParcelList->GetTextSpan(i) <= 0)
            continue;
        double running = indentsAt(parcelStart);
        const host::WaxLineRef* line = lines->GetFirstWaxLine(parcelStart);
        if (!line) {
            goxAssert::method(GOX_SITE, "waxLine");
            // What earlier parcels gave is kept, so a failure here does not turn the result into
            // zero.
            return widest;
        }
        bool afterReturn = false;
        // The end of the parcel does not stop this loop. It follows the lines up to the end of the
        // text, so a paragraph that flows on into the next parcel is added up as one. With an
        // indent of 10 and two lines of 100 and 40, of which the second ends in a return, running
        // reaches 150.
        for (; line && line->GetTextIndex() <= textLength; line = lines->GetNextWaxLine()) {
            if (afterReturn)
                running = indentsAt(line->GetTextIndex());
            const host::WaxRun* lastRun = nullptr;
            for (int32_t r = 0; r < line->GetRunCount(); ++r) {
                lastRun = line->GetRun(r);
                running += lastRun->GetWidth(0);
            }
            // The last run of a line counts with GetWidth(1) in place of GetWidth(0). If two runs
            // give 30 and 20 for 0 and the last gives 24 for 1, the line adds 50 + 4 = 54.
            if (lastRun)
                running += lastRun->GetWidth(1) - lastRun->GetWidth(0);
            // The sum is started again at the next line and not here, because the new indent has
            // to be read at that line's index.
            afterReturn = waxLineEndsInReturn(*line);
            if (afterReturn)
                widest = std::max(widest, running);
        }
        // The last paragraph may end without a return and would otherwise be left out. After a
        // return the same sum is merely compared again.
        widest = std::max(widest, running);
    }
    return widest;
}

// Gives the width of one column: the fixed column width if the frame uses one, otherwise an equal
// share of the frame, or the whole frame when it has fewer than two columns. Without a frame the
// answer is 0.0, and no assertion is raised.
double inKOVAPageItemBaseTextHelper::getFrameWidth() const
{
    const host::UIDRef frame = getFrameUIDRef();
    const host::Database* db = frame.GetDataBase();
    if (!db || frame.GetUID() == host::kInvalidUID)
        return 0.0;
    const host::Geometry* geom = db->query<host::Geometry>(frame.GetUID());
    if (!geom) {
        goxAssert::method(GOX_SITE, "geom");
        return 0.0;
    }
    const host::PMRect bounds = geom->GetBoundingBox();
    const double width = bounds.right - bounds.left;
    const host::TextColumnSizer* columns = db->query<host::TextColumnSizer>(frame.GetUID());
    if (columns && columns->GetUseFixedColumnWidth())
        return columns->GetFixedWidth();
    if (columns && columns->GetNumberOfColumns() >= 2) {
        const int32_t n = columns->GetNumberOfColumns();
        // There is one gutter fewer than there are columns. A frame 320 wide with 3 columns and a
        // gutter of 10 gives (320 - 20) / 3 = 100.
        return (width - (n - 1) * columns->GetGutter()) / n;
    }
    return width;
}

// The result is the index just after the last character shown, since it is a start plus a span:
// 100 and 50 give 150. A helper with a frame answers for that frame, and one without answers for
// the last frame of the story. On failure the result is 0.
long inKOVAPageItemBaseTextHelper::getLastShownTextIndex() const
{
    // The frames answer from the last composition: it is brought up to date first.
    if (const host::TextModel* model = getTextModel()) {
        if (const auto* composer = model->GetDataBase()->query<host::FrameListComposer>(model->GetUID()))
            composer->RecomposeThruLastFrame();
    }
    const host::UIDRef frame = getFrameUIDRef();
    if (frame.GetDataBase() && frame.GetUID() != host::kInvalidUID) {
        const host::MultiColumnTextFrame* textFrame = frame.GetDataBase()->query<host::MultiColumnTextFrame>(frame.GetUID());
        if (!textFrame) {
            goxAssert::method(GOX_SITE, "textFrame");
            return 0;
        }
        return textFrame->TextStart() + textFrame->TextSpan();
    }
    const host::TextModel* model = getTextModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "textModel");
        return 0;
    }
    const host::FrameList* frameList = model->GetDataBase()->query<host::FrameList>(model->GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return 0;
    }
    // Frames are numbered from zero, so the last one is the count less one. A story without frames
    // gives null here and ends in the assertion below.
    const host::TextParcel* lastFrame = frameList->GetFrameCount() > 0
                                            ? model->GetDataBase()->query<host::TextParcel>(
                                                  frameList->GetNthFrameUID(frameList->GetFrameCount() - 1))
                                            : nullptr;
    if (!lastFrame) {
        goxAssert::method(GOX_SITE, "lastFrame");
        return 0;
    }
    return lastFrame->GetTextStart() + lastFrame->GetTextSpan();
}
