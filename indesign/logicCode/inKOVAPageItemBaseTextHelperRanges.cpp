// The story helper's changes of story ranges that import no text: deleting, replacing,
// duplicating and copying ranges, keeping paragraph formatting across a deletion, breaks, tagging
// ranges with structure elements and keeping their attributes, and paragraph styles by name.
// Every change is a host command; a failed one is reported by processCommand.
#include <memory>

#include "goxKOVALogicEvent.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/LayoutUtils.h"
#include "host/StyleInfo.h"
#include "host/TextCommands.h"
#include "host/TextStrands.h"
#include "inKOVACommandSequence.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"
#include "inKOVAStringUtils.h"
#include "inKOVATextIterator.h"

namespace {

// Accepts a null model and answers null, so callers can test model and commands in one go, though
// most here test the model first.
const host::TextModelCmds* textModelCmdsOf(const host::TextModel* model)
{
    return model ? model->GetDataBase()->query<host::TextModelCmds>(model->GetUID()) : nullptr;
}

// A text shorter than the prefix compares as unequal, so no length check is needed.
bool startsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::u16string hostName(const std::wstring& text)
{
    return inKOVACompatUtils::getXMLNameString(text).units();
}

} // namespace

// Removes the characters from start up to but not including end, so 5 and 8 remove 5, 6 and 7. An
// empty range is a success with nothing to do, and a reversed one is refused. The replacing
// methods below rely on both the open end and the success for an empty range.
bool inKOVAPageItemBaseTextHelper::deleteText(long start, long end)
{
    if (start == end)
        return true;
    if (end < start)
        return false;
    const host::TextModel* model = getTextModel();
    if (!model)
        return false;
    const host::TextModelCmds* textModelCmds = textModelCmdsOf(model);
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return false;
    }
    std::unique_ptr<host::Command> cmd =
        textModelCmds->DeleteCmd(model->GetUIDRef(), static_cast<int32_t>(start), static_cast<int32_t>(end - start));
    if (!cmd) {
        goxAssert::method(GOX_SITE, "cmd");
        return false;
    }
    return inKOVALogicUtils::processCommand(cmd.get());
}

// Inserts the new text before the old and then deletes the old at its new place. If the insertion
// fails, the old text has not been deleted. A start beyond the end of the story is refused before
// anything changes, and an empty text makes this a plain deletion.
bool inKOVAPageItemBaseTextHelper::replaceText(const std::wstring& text, long start, long end)
{
    long first = 0, last = 0, textEnd = 0;
    getTextRange(first, last, textEnd, nullptr, nullptr);
    if (textEnd < start)
        return false;
    if (!text.empty() && !insertText(text, start, false))
        return false;
    // The new text went in before the old, which moved on by its length.
    long firstAfter = 0, lastAfter = 0, textEndAfter = 0;
    getTextRange(firstAfter, lastAfter, textEndAfter, nullptr, nullptr);
    // The shift is measured by how far the story's end moved, not by the length of the string
    // passed in. If the end goes from 100 to 103, an old range of 10 to 15 is deleted as 13 to 18.
    const long inserted = textEndAfter - textEnd;
    return deleteText(start + inserted, end + inserted);
}

// Works in the opposite order to replaceText: the old range goes first, and the new text is put in
// at start, which is still valid because nothing before it moved. If the deletion fails, nothing
// is inserted.
bool inKOVAPageItemBaseTextHelper::replaceResolvedAttrib(const std::wstring& text, long start, long end)
{
    return deleteText(start, end) && insertText(text, start, false);
}

// Updates an element in place where it can: its attributes are set first, then its content is
// replaced. A text with a paragraph style tag takes the other way, where the range is deleted and
// insertResolvedAttrib is given the element again.
bool inKOVAPageItemBaseTextHelper::modifyResolvedAttrib(const std::wstring& text, const goxXMLElement& element,
                                                        long start, long end)
{
    const host::TextModel* model = getTextModel();
    if (!model)
        return false;
    // A text that brings its own paragraph style replaces the whole element.
    if (startsWith(text, kParaStyleTag) || startsWith(text, kVerboseParaStyleTag))
        return deleteText(start, end) && insertResolvedAttrib(text, element, start);
    const host::XMLElement* elem = inKOVATextIterator::queryElemAtLocation(model, static_cast<int32_t>(start)).Instantiate();
    if (!elem) {
        goxAssert::method(GOX_SITE, "elem");
        return false;
    }
    setElemAttributes(elem, element);
    // The content lies between the element's two markers.
    return replaceText(text, start + 1, end - 1);
}

// Copies a range to another place in the same story. The target may not lie in the range or at
// either of its ends: for 10 to 20, position 20 is refused and 21 is accepted. The original stays
// where it is, so position needs no correction.
bool inKOVAPageItemBaseTextHelper::duplicateText(long start, long end, long position)
{
    if (start >= end || (position >= start && position <= end))
        return false;
    const host::TextModel* model = getTextModel();
    if (!model)
        return false;
    const host::TextModelCmds* textModelCmds = textModelCmdsOf(model);
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return false;
    }
    std::shared_ptr<const host::TextCopy> scrap = host::CopyText(*model->GetDataBase(), model->GetUID(),
                                                                 static_cast<int32_t>(start), static_cast<int32_t>(end - start));
    std::unique_ptr<host::Command> pasteCmd =
        textModelCmds->PasteCmd(model->GetUIDRef(), static_cast<int32_t>(position), scrap);
    if (!pasteCmd) {
        goxAssert::method(GOX_SITE, "pasteCmd");
        return false;
    }
    // The answer is whether the copy arrived, not merely whether the command could be made.
    return inKOVALogicUtils::processCommand(pasteCmd.get());
}

// Copies a range into the story of another helper. The copy is read from this story's database,
// while the paste command comes from the target's model and runs on it. The target must be a
// helper of this class, or the cast gives null and the call is refused.
bool inKOVAPageItemBaseTextHelper::copyRangeInto(goxPageItemTextHelper* target, long start, long end, long position)
{
    if (start >= end || !target)
        return false;
    auto* targetHelper = dynamic_cast<inKOVAPageItemBaseTextHelper*>(target);
    const host::TextModel* model = getTextModel();
    const host::TextModel* targetModel = targetHelper ? targetHelper->getTextModel() : nullptr;
    if (!model || !targetModel)
        return false;
    // The sequence is opened before the copy is taken, so each failure after this point leaves
    // through a return that skips normalEnd.
    inKOVACommandSequence sequence(host::PMString("0xa7a00kinKOVALogicStringKeyTextImportCmd"), true);
    std::shared_ptr<const host::TextCopy> scrap = host::CopyText(*model->GetDataBase(), model->GetUID(),
                                                                 static_cast<int32_t>(start), static_cast<int32_t>(end - start));
    const host::TextModelCmds* textModelCmds = textModelCmdsOf(targetModel);
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return false;
    }
    std::unique_ptr<host::Command> pasteCmd =
        textModelCmds->PasteCmd(targetModel->GetUIDRef(), static_cast<int32_t>(position), scrap);
    if (!pasteCmd) {
        goxAssert::method(GOX_SITE, "pasteCmd");
        return false;
    }
    if (!inKOVALogicUtils::processCommand(pasteCmd.get()))
        return false;  // the sequence is aborted as it goes
    sequence.normalEnd();
    return true;
}

// Prepares a deletion that reaches the end of a paragraph but leaves structure markers standing at
// its beginning. The paragraph is given the style and overrides found at end, so what is left of
// it matches the text it will join. Nothing is deleted here, so the call belongs before
// deleteText, while the indexes still hold.
void inKOVAPageItemBaseTextHelper::adjustRangeForDelete(long start, long end)
{
    // At the beginning of the story nothing can stand before the range, so there is nothing to
    // restyle.
    if (start <= 0)
        return;
    const host::TextModel* model = getTextModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return;
    }
    std::unique_ptr<host::TextStrand> strand = model->QueryStrand(host::kParaStrandBoss);
    if (!strand) {
        goxAssert::method(GOX_SITE, "strand");
        return;
    }
    const int32_t at = static_cast<int32_t>(start);
    int32_t paragraphStart = at;
    // Goes back to the character after the previous paragraph return. A line feed does not stop
    // the search, since it does not end a paragraph.
    while (paragraphStart > 0 && model->charAt(paragraphStart - 1) != host::kTextChar_CR)
        --paragraphStart;
    // The run length counts from at, not from the beginning of the paragraph. For a paragraph from
    // 40 to 59 and a start of 42 it is 18, which gives an end of 60. A deletion that ends at 59
    // keeps the return, and so the paragraph keeps its own formatting.
    const int32_t paragraphEnd = at + strand->GetRunLength(at);
    if (end < paragraphEnd)
        return;
    // Only structure markers may stand before the range in its paragraph.
    for (int32_t i = paragraphStart; i < at; ++i)
        if (model->charAt(i) != host::kTextChar_ZeroWidthNoBreak)
            return;
    std::unique_ptr<host::AttributeStrand> attributeStrand = model->QueryAttributeStrand(host::kParaStrandBoss);
    if (!attributeStrand) {
        goxAssert::method(GOX_SITE, "attributeStrand");
        return;
    }
    int32_t runStart = 0;
    // The character at end is the first one that survives the deletion, so its style is the one to
    // carry over. runStart receives the beginning of the run that holds it.
    const host::UID style = attributeStrand->GetStyleUID(static_cast<int32_t>(end), &runStart);
    const host::AttributeList overrides = attributeStrand->GetLocalOverrides(static_cast<int32_t>(end));
    // A run that begins at or before start already covers the range, so that style is in force
    // there and nothing has to be applied.
    if (style == host::kInvalidUID || runStart <= start)
        return;
    const host::TextModelCmds* textModelCmds = textModelCmdsOf(model);
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return;
    }
    const host::UIDRef story = model->GetUIDRef();
    // The length covers the whole paragraph, with the markers before the range: from 40 to 60 it
    // is 20.
    const int32_t length = paragraphEnd - paragraphStart;
    std::unique_ptr<host::Command> applyCmd =
        textModelCmds->ApplyStyleCmd(story, paragraphStart, length, style, host::kParaStrandBoss, false);
    if (applyCmd)
        inKOVALogicUtils::processCommand(applyCmd.get());
    // The overrides go on after the style, as departures from it. Without overrides at end this
    // second command is not needed.
    if (!overrides.empty()) {
        std::unique_ptr<host::Command> overridesCmd =
            textModelCmds->ApplyOverridesCmd(story, paragraphStart, length, host::kParaStrandBoss, overrides);
        if (overridesCmd)
            inKOVALogicUtils::processCommand(overridesCmd.get());
    }
}

void inKOVAPageItemBaseTextHelper::addBreakChar(long position, BreakType)
{
    const host::TextModel* model = getTextModel();
    if (!model)
        return;
    std::unique_ptr<host::Command> cmd = host::CmdUtils::CreateCommand(host::kInsertBreakCmdBoss);
    if (!cmd) {
        goxAssert::method(GOX_SITE, "cmd");
        return;
    }
    host::RangeData* rangeData = cmd->query<host::RangeData>();
    if (!rangeData) {
        goxAssert::method(GOX_SITE, "rangeData");
        return;
    }
    host::IntData* intData = cmd->query<host::IntData>();
    if (!intData) {
        goxAssert::method(GOX_SITE, "intData");
        return;
    }
    // Equal ends make an insertion point, so the break replaces no text.
    rangeData->Set(static_cast<int32_t>(position), static_cast<int32_t>(position));
    intData->Set(1);
    cmd->SetItemList(host::UIDList(model->GetDataBase(), {model->GetUID()}));
    inKOVALogicUtils::processCommand(cmd.get());
}

// The short form names the tag by the element's own name and gives no parent.
bool inKOVAPageItemBaseTextHelper::markRange(const goxXMLElement& element, long start, long end)
{
    return markRange(host::UIDRef::gNull, element, start, end, host::kInvalidXMLReference, true);
}

// Creates a structure element over the range and then gives it the attributes of element. The tag
// is named in one of two ways: a null reference means by the element's name, anything else by its
// UID with an empty name. True means that the element and each attribute were created.
bool inKOVAPageItemBaseTextHelper::markRange(const host::UIDRef& tag, const goxXMLElement& element, long start,
                                             long end, const host::XMLReference& parent, bool flag)
{
    const host::TextModel* model = getTextModel();
    if (!model)
        return false;
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "xmlElementUtils");
        return false;
    }
    host::XMLReference created = host::kInvalidXMLReference;
    const bool byName = tag == host::UIDRef::gNull;
    const host::ErrorCode code = elementCommands->CreateElement(
        byName ? hostName(element.getElementName()) : std::u16string(), byName ? host::kInvalidUID : tag.GetUID(),
        model->GetUIDRef(), static_cast<int32_t>(start), static_cast<int32_t>(end), parent, flag, 0, &created);
    // Without the new element created refers to nothing, so no attribute is attempted.
    if (!inKOVALogicUtils::chkSuccess(code, "markRange CreateElement failed %d\n"))
        return false;
    const host::XMLAttributeCommands* xmlAttrUtils = host::QueryUtils<host::XMLAttributeCommands>();
    if (!xmlAttrUtils) {
        // The element stands without its attributes: that is no reference tag.
        goxAssert::method(GOX_SITE, "xmlAttrUtils");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : element.getAttributes()) {
        const host::ErrorCode attrCode = xmlAttrUtils->CreateAttribute(created, hostName(key), hostName(value), 1);
        // The check stands before "&& ok" so that it still runs, and reports, after an earlier
        // failure. One bad attribute does not keep the later ones from being created, but it makes
        // the result false.
        ok = inKOVALogicUtils::chkSuccess(attrCode, "markRange CreateAttribute failed %d\n") && ok;
    }
    return ok;
}

// modifyResolvedAttrib and updateTagging change existing elements through this, whereas markRange
// creates the attributes of a new element itself.
void inKOVAPageItemBaseTextHelper::setElemAttributes(const host::XMLElement* pElem, const goxXMLElement& element)
{
    inKOVALogicUtils::setElementAttributes(pElem, element);
}

bool inKOVAPageItemBaseTextHelper::updateTagging(const goxXMLElement& element, long position)
{
    const host::TextModel* model = getTextModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return false;
    }
    long first = 0, last = 0, textEnd = 0;
    getTextRange(first, last, textEnd, nullptr, nullptr);
    setElemAttributes(inKOVATextIterator::queryElemAtLocation(model, static_cast<int32_t>(position)).Instantiate(), element);
    // Callers have always been told that nothing was updated.
    return false;
}

// Applies a style at one position of the given story, which need not be this helper's own. An
// invalid style UID means there is no style to set and counts as success, so a caller can pass on
// a getStyleUID result that found nothing.
bool inKOVAPageItemBaseTextHelper::setParaStyle(const host::TextModel* textModel, long position, host::UID styleUID)
{
    if (!textModel)
        return false;
    if (styleUID == host::kInvalidUID)
        return true;
    const host::TextModelCmds* textModelCmds = textModelCmdsOf(textModel);
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return false;
    }
    std::unique_ptr<host::Command> applyCmd = textModelCmds->ApplyStyleCmd(
        textModel->GetUIDRef(), static_cast<int32_t>(position), 0, styleUID, host::kParaStrandBoss, false);
    if (!applyCmd) {
        goxAssert::method(GOX_SITE, "applyStyleCmd");
        return false;
    }
    return inKOVALogicUtils::processCommand(applyCmd.get());
}

// Looks the style up by name, lets event handlers supply it if it is missing, and creates it as a
// last resort. The lookup is repeated after each step, because the UID is taken from the workspace
// and not from the handler or the command. The result may still be invalid.
host::UID inKOVAPageItemBaseTextHelper::getStyleUID(const std::wstring& name, const host::UIDRef& workspace)
{
    const host::PMString styleName = inKOVAStringUtils::toPMString(name);
    host::UID style = inKOVACompatUtils::getParaStyleUID(workspace, styleName);
    if (style != host::kInvalidUID)
        return style;
    // An event handler script may make the style.
    const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(workspace);
    // This event must come before the second lookup. If a handler has made the style, the method
    // returns without the warning and without creating another.
    goxKOVALogicEvent::it().beforeParagraphStyleCreation(document, name);
    style = inKOVACompatUtils::getParaStyleUID(workspace, styleName);
    if (style != host::kInvalidUID)
        return style;
    goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAStyleNotFoundKey", name, goxLog::warning);
    std::unique_ptr<host::Command> createStyleCmd = host::CmdUtils::CreateCommand(host::kCreateParaStyleCmdBoss);
    host::StyleInfo* styleInfo = createStyleCmd ? createStyleCmd->query<host::StyleInfo>() : nullptr;
    if (!styleInfo) {
        goxAssert::method(GOX_SITE, "createStyleCmd");
        return host::kInvalidUID;
    }
    styleInfo->name = styleName.text();
    // The workspace passed in is the item the command works on, so the style is created in the
    // same place where it was looked for.
    createStyleCmd->SetItemList(host::UIDList(workspace.GetDataBase(), {workspace.GetUID()}));
    inKOVALogicUtils::processCommand(createStyleCmd.get());
    goxKOVALogicEvent::it().afterParagraphStyleCreation(document, name);
    return inKOVACompatUtils::getParaStyleUID(workspace, styleName);
}
