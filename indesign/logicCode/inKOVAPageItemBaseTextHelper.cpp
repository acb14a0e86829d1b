/*
 * Reads a host story as text, either character by character or through the host's Tagged Text
 * export, and adapts text to the server's form. A tagged read runs from getText to getTaggedText,
 * which sets the export preferences, then to getFormattedText, which exports into a string through
 * FormattedTextXfer, and to decodeExport, which makes that string readable. The export preferences
 * are host state outside this object, so they must be set before getFormattedText is called and
 * put back afterwards. The remaining methods test the story's lock, split a range at special
 * characters, or give the base answers that subclasses can override.
 */
#include "inKOVAPageItemBaseTextHelper.h"

#include <algorithm>
#include <exception>

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemTable.h"
#include "goxStringToKOVA.h"
#include "host/Database.h"
#include "host/Graphics.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/LayoutCommands.h"
#include "host/StyleInfo.h"
#include "host/TaggedText.h"
#include "host/TextIterator.h"
#include "host/TextStrands.h"
#include "host/TextStyles.h"
#include "host/WideString.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVASetTTExportPrefsCmd.h"
#include "inKOVAStringUtils.h"

namespace {
const char* const kBaseTextTraceCategory = "inKOVALogic::inKOVAPageItemBaseTextHelper";
} // namespace

void inKOVAPageItemBaseTextHelper::resetPageItemTableModelIDData(const goxPageItemIDData& id)
{
    setPageItemIDData(id);
}

int inKOVAPageItemBaseTextHelper::getOversetState() const
{
    return 0;
}

// The plain result cannot be indexed by story position: a dropped U+FEFF shortens it, and one
// anchor character becomes twelve characters of text. Callers that need the characters unaltered
// use getRawText.
std::wstring inKOVAPageItemBaseTextHelper::getText(long start, long end, bool tagged) const
{
    const host::TextModel* model = getTextModel();
    if (!model || start >= end)
        return std::wstring();
    if (tagged)
        return getTaggedText(*model, start, end);
    std::wstring text;
    for (host::TextIterator it(model, static_cast<int32_t>(start)); !it.IsEnd() && it.Position() < end; ++it) {
        const char32_t c = *it;
        if (c == host::kTextChar_ZeroWidthNoBreak)
            continue;
        if (c == host::kTextChar_ObjectReplacement)
            text += L"&lt;FFCC&gt;";  // as the system has always spelt it
        else
            text += static_cast<wchar_t>(c);
    }
    return text;
}

// Runs in a fixed order: set the preferences, export, trim the front, name the following style,
// restore the preferences. A failed export gives an empty text but still reaches the restore step,
// because nothing returns early once the preferences are set.
std::wstring inKOVAPageItemBaseTextHelper::getTaggedText(const host::TextModel& model, long start, long end)
{
    std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVASetTTExportPrefsCmdBoss);
    // The pointer is borrowed from the command, which has to live until the end of the method: the
    // values it saved are read again for the restore.
    auto* prefsCmd = dynamic_cast<inKOVASetTTExportPrefsCmd*>(command.get());
    if (!prefsCmd) {
        goxAssert::method(GOX_SITE, "prefsCmd");
        return std::wstring();
    }
    if (!inKOVALogicUtils::processCommand(prefsCmd))
        return std::wstring();

    std::wstring text = getFormattedText(model.GetUIDRef(), start, end);
    // Cuts the file header and whatever else the export puts before the first paragraph. For
    // example, "<UNICODE-WIN>\r\n<pstyle:Body>Hi" becomes "<pstyle:Body>Hi". Without such a tag
    // nothing is cut and the header stays.
    const size_t styleTag = text.find(kParaStyleTag);
    if (styleTag != std::wstring::npos)
        text.erase(0, styleTag);
    // The test relies on decodeExport having turned the export's LF into CR LF.
    if (text.size() > 1 && text.ends_with(L"\r\n")) {
        // The text ends with a paragraph: the paragraph that follows is named by its full name (its
        // groups' names before it), escaped as the export writes names.
        const std::unique_ptr<host::AttributeStrand> strand = model.QueryAttributeStrand(host::kParaStrandBoss);
        // The end index is exclusive, so it already lies in the following paragraph: for "Hello"
        // and its paragraph end at 0 to 5, the end is 6 and the style is read at 6.
        const host::UID style = strand ? strand->GetStyleUID(static_cast<int32_t>(end)) : host::kInvalidUID;
        const host::StyleInfo* info =
            style != host::kInvalidUID ? model.GetDataBase()->query<host::StyleInfo>(style) : nullptr;
        // A missing strand or style is only asserted; the text is still returned, without the
        // closing style tag.
        if (!strand)
            goxAssert::method(GOX_SITE, "strand");
        else if (style != host::kInvalidUID && !info)
            goxAssert::method(GOX_SITE, "styleInfo");
        else if (info)
            text += kParaStyleTag +
                    escapeStyleName(inKOVAStringUtils::toStdWstring(
                        host::WideString(host::TextStyles::name(*model.GetDataBase(), style)))) +
                    L">";
    }
    goxTraceFlow::method(GOX_SITE, kBaseTextTraceCategory, "getText processed result %ls\n", text.c_str());

    // The preferences go back to what they were, whatever the read gave, unless the log's
    // settings ask to leave them set.
    if (goxLog::it()->getDynamicConfigSetting("leaveTaggedTextSet").empty()) {
        std::unique_ptr<host::Command> second = host::CmdUtils::CreateCommand(kinKOVASetTTExportPrefsCmdBoss);
        auto* restoreCmd = dynamic_cast<inKOVASetTTExportPrefsCmd*>(second.get());
        if (!restoreCmd) {
            goxAssert::method(GOX_SITE, "prefsCmd2");
        } else {
            restoreCmd->restore = true;
            // The restoring command is a new object and knows nothing of the first one, so the
            // saved values are handed over before it is processed.
            restoreCmd->savedEncoding = prefsCmd->savedEncoding;
            restoreCmd->savedTagNameForm = prefsCmd->savedTagNameForm;
            inKOVALogicUtils::processCommand(restoreCmd);
        }
    }
    return text;
}

// Reading the bytes as unsigned keeps each one in 0 to 255 when it is widened to a character.
// Returning the full count tells the stream that everything was taken.
uint32_t FormattedTextXfer::Write(void* buffer, uint32_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    fTarget->append(bytes, bytes + count);
    return count;
}

namespace {

// Whether a character escape ("<0x", four hexadecimal digits, ">") starts at the index; its code.
bool taggedEscapeAt(const std::wstring& text, size_t at, unsigned& code)
{
    // The length is tested first because decodeExport also asks at the index just after an escape,
    // which can be the end of the text. An escape is eight characters long, with its digits at
    // offsets 3 to 6.
    if (at + 8 > text.size() || text[at] != L'<' || text[at + 1] != L'0' || text[at + 2] != L'x' || text[at + 7] != L'>')
        return false;
    code = 0;
    for (size_t i = at + 3; i < at + 7; ++i) {
        const int digit = goxKOVAStringUtils::hexDigitValue(text[i]);
        if (digit < 0)
            return false;
        // The digits are taken from the highest down: for "<0x00E9>" the code goes 0, 0, 14 and
        // then 14 * 16 + 9 = 233, which is U+00E9.
        code = code * 16 + static_cast<unsigned>(digit);
    }
    return true;
}

} // namespace

// One pass from left to right, in which each branch moves the index past exactly what it consumed,
// so decoded output is never scanned again. The header is skipped by its length without being
// compared.
std::wstring inKOVAPageItemBaseTextHelper::decodeExport(const std::wstring& exported)
{
    constexpr size_t kHeaderLength = 11;  // "<ASCII-WIN>"
    std::wstring out = L"<UNICODE-WIN>";
    if (exported.size() <= kHeaderLength) {
        goxTraceFlow::method(GOX_SITE, kBaseTextTraceCategory, "String is too short for any conversion");
        return out;
    }
    // Asked once before the loop, so that the substring for the trace is built only when tracing
    // is on.
    const bool tracing = goxLog::it()->isOn(goxLog::debug, kBaseTextTraceCategory);
    const size_t n = exported.size();
    for (size_t i = kHeaderLength; i < n;) {
        const wchar_t c = exported[i];
        unsigned code = 0;
        if (c == L'<' && taggedEscapeAt(exported, i, code)) {
            unsigned low = 0;
            // For "<0xD83D><0xDE00>", 0x3D shifted left by ten is 0xF400; adding 0x200 and 0x10000
            // gives 0x1F600. Both escapes are consumed, hence the step of 16.
            if (code >= 0xd800 && code <= 0xdbff && taggedEscapeAt(exported, i + 8, low) && low >= 0xdc00 && low <= 0xdfff) {
                // A character beyond U+FFFF is exported as its two surrogates: one character.
                out += static_cast<wchar_t>(0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00));
                i += 16;
                continue;
            }
            if (code >= 0xd800 && code <= 0xdfff) {
                // A lone surrogate is no character: the escape stays as written.
                out.append(exported, i, 8);
            } else {
                out += static_cast<wchar_t>(code);
                if (tracing)
                    goxTraceFlow::method(GOX_SITE, kBaseTextTraceCategory, "tagged char convertion %ls to %x\n",
                                         exported.substr(i, 8).c_str(), code);
            }
            i += 8;
        } else if (c == L'\\') {
            // Copying the pair together keeps an escaped "<" from being taken for the start of a
            // character escape: "\<0x0041>" stays as it is. A backslash at the very end is copied
            // alone, and the step of 2 then simply ends the loop.
            out += c;
            if (i + 1 < n)
                out += exported[i + 1];
            i += 2;
        } else if (c == L'\n') {
            out += L"\r\n";
            ++i;
        } else {
            // A "<" that opens no character escape also lands here, so ordinary tags pass through
            // unchanged, one character at a time.
            out += c;
            ++i;
        }
    }
    return out;
}

std::wstring inKOVAPageItemBaseTextHelper::getFormattedText(const host::UIDRef& story, long start, long end)
{
    const std::unique_ptr<host::TextTarget> target = host::CreateObject<host::TextTarget>(host::kTextTargetBoss);
    if (!target) {
        goxAssert::method(GOX_SITE, "mtTarget");
        return std::wstring();
    }
    const std::unique_ptr<host::TaggedTextExportProvider> provider =
        host::CreateObject<host::TaggedTextExportProvider>(host::kTaggedTextExportProviderBoss);
    if (!provider) {
        goxAssert::method(GOX_SITE, "provider");
        return std::wstring();
    }
    // The document is only checked for existence; the export itself finds the text through the
    // target's range.
    const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(story);
    if (!document.GetDataBase() || !document.GetDataBase()->query<host::DocumentData>(document.GetUID())) {
        goxAssert::method(GOX_SITE, "doc");
        return std::wstring();
    }
    // The start is clamped first because the end is then measured against it: -3 and -5 become 0
    // and 0, an empty range.
    start = std::max(start, 0L);
    end = std::max(end, start);
    target->SetRange(story, static_cast<int32_t>(start), static_cast<int32_t>(end));

    std::wstring collected;
    // The sink writes straight into the string, so the string must outlive both the sink and the
    // stream.
    FormattedTextXfer sink(&collected);
    const std::unique_ptr<host::IPMStream> stream = host::StreamUtil::CreateMemoryStreamWrite(&sink, 0, 1);
    if (!stream) {
        goxAssert::method(GOX_SITE, "pmStream");
        return std::wstring();
    }
    try {
        provider->ExportToStream(*target, stream.get(), u"InDesign Tagged Text", 0);
    } catch (const std::exception& e) {
        // Whatever was collected before the exception is dropped, so a caller never gets half an
        // export.
        goxLogMessage::error(GOX_SITE, "Exception on export to tagged text %s\n", e.what());
        return std::wstring();
    }
    collected = decodeExport(collected);
    goxTraceFlow::method(GOX_SITE, kBaseTextTraceCategory, "getFormattedText returning %ls\n", collected.c_str());
    return collected;
}

// A name made of "Heads", U+E00B and "Title" comes out as "Heads\:Title", and "A<B" as "A\<B".
// Without the escapes a ">" inside a name would look like the end of the tag.
std::wstring inKOVAPageItemBaseTextHelper::escapeStyleName(const std::wstring& name)
{
    std::wstring out;
    for (wchar_t c : name) {
        if (c == L'<' || c == L'>' || c == L'\\') {
            out += L'\\';
            out += c;
        } else if (c == 0xE00B) {
            out += L"\\:";
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring inKOVAPageItemBaseTextHelper::getRawText(long start, long end) const
{
    const host::TextModel* model = getTextModel();
    std::wstring text;
    if (!model)
        return text;
    for (host::TextIterator it(model, static_cast<int32_t>(start)); !it.IsEnd() && it.Position() < end; ++it)
        text += static_cast<wchar_t>(*it);
    return text;
}

// With the flag off the text is left alone, so callers can pass their own condition straight
// through, as getTagFormatting does.
void inKOVAPageItemBaseTextHelper::removeUnwantedFormatting(std::wstring& text, bool remove)
{
    if (remove)
        goxStringToKOVA::stripLeadingTags(text);
}

// The text in the story is read as Tagged Text and then converted in place, with the server's text
// given to the converter beside it. An empty read skips the conversion and comes back empty,
// whatever the server holds.
std::wstring inKOVAPageItemBaseTextHelper::getWritebackText(long start, long end, const std::wstring& serverText)
{
    std::wstring text = getText(start, end, true);
    if (!text.empty())
        goxStringToKOVA::it()->process(text, serverText);
    return text;
}

double inKOVAPageItemBaseTextHelper::getUsedHeight() const
{
    return 0.0;
}

bool inKOVAPageItemBaseTextHelper::canModify() const
{
    const host::TextModel* model = getTextModel();
    if (!model)
        return false;
    // The lock is looked up on the story's own UID. If the interface is missing the answer is no,
    // so an unknown state counts as locked.
    const host::ItemLockData* itemLockData = model->GetDataBase()->query<host::ItemLockData>(model->GetUID());
    if (!itemLockData) {
        goxAssert::method(GOX_SITE, "itemLockData");
        return false;
    }
    return !itemLockData->GetInsertLock(true);
}

void inKOVAPageItemBaseTextHelper::updateTableCell(const goxTable::Row::Cell&, const goxVersionedRef&, const goxTable&,
                                                   const goxPageItemTableHelper*, const goxUpdateOptions&)
{
}

// Converts a copy, so the caller's text stays as it was. No story is needed.
std::wstring inKOVAPageItemBaseTextHelper::stringToKOVA(const std::wstring& text, const std::wstring& serverText)
{
    std::wstring converted = text;
    goxStringToKOVA::it()->process(converted, serverText);
    return converted;
}

int inKOVAPageItemBaseTextHelper::removeControlChars(std::wstring& text)
{
    const size_t before = text.size();
    goxStringToKOVA::it()->removeControlChars(text);
    // Taking the smaller size keeps the unsigned subtraction from wrapping if the text should come
    // back longer: 10 to 8 gives 2, 10 to 12 gives 0.
    return static_cast<int>(before - std::min(before, text.size()));
}

// Ranges are pairs of start and exclusive end. With text at 10 and 11, a special character at 12,
// text at 13 and an end of 14, the result is (10, 12) and (13, 14).
goxPageItemTextHelper::RangeList inKOVAPageItemBaseTextHelper::getExportableRanges(long start, long end) const
{
    RangeList ranges;
    enum class State { None, InText, InSpecial } state = State::None;
    long runStart = start;
    long position = start;
    const host::TextModel* model = getTextModel();
    for (host::TextIterator it(model, static_cast<int32_t>(start)); model && !it.IsEnd() && it.Position() < end; ++it) {
        position = it.Position();
        // TAB, LF and CR are text here; the host's other special characters split the runs.
        const bool special = host::TextChar::IsK2SpecificChar(*it);
        if (!special && state != State::InText) {
            runStart = position;
            state = State::InText;
        } else if (special && state == State::InText) {
            // The special character's own index closes the run, which leaves that character out.
            ranges.emplace_back(runStart, position);
            state = State::InSpecial;
        } else if (special) {
            state = State::InSpecial;
        }
        // Kept one past the last character read, so that a run still open when the loop stops is
        // closed correctly even if the story ends before the requested end.
        position = it.Position() + 1;
    }
    // A range that ends in a special character has already had its last run closed. One in which
    // no character was read still gives the single empty pair (start, start), while one of special
    // characters alone gives an empty list.
    if (state != State::InSpecial)
        ranges.emplace_back(runStart, state == State::None ? start : position);
    return ranges;
}

void inKOVAPageItemBaseTextHelper::setLockState(bool) {}

// A constant that does not look at the story; canModify is the method that asks for the story's
// lock.
bool inKOVAPageItemBaseTextHelper::isLocked() const
{
    return false;
}

bool inKOVAPageItemBaseTextHelper::isRightToLeft() const
{
    return false;
}

host::UIDRef inKOVAPageItemBaseTextHelper::getFrameUIDRef() const
{
    return host::UIDRef::gNull;
}

host::UIDRef inKOVAPageItemBaseTextHelper::getTableModelUIDRef() const
{
    return host::UIDRef::gNull;
}

host::XMLReference inKOVAPageItemBaseTextHelper::getFrameXMLReference() const
{
    return host::kInvalidXMLReference;
}

host::UIDRef inKOVAPageItemBaseTextHelper::getStoryRef() const
{
    const host::TextModel* model = getTextModel();
    return model ? model->GetUIDRef() : host::UIDRef::gNull;
}
