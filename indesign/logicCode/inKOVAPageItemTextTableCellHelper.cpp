/*
 * Lets one table cell be handled like a text frame: its text is a thread within the story, and its
 * reference attributes sit on the cell's XML element. The table reference, its binding kind and
 * the grid address are stored, while model, frame and thread are looked up again when needed.
 * Positions count from the start of the story, so edits and tagging can shift them, and the
 * methods read getTextRange again after such steps. Once further references join the cell,
 * convertCellElementToInline moves the cell's own attributes onto an inline element.
 */
#include "inKOVAPageItemTextTableCellHelper.h"

#include <algorithm>

#include "dbInterface/goxReference.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxTextRef.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "host/TextCommands.h"
#include "host/TextStrands.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace inKOVAPageItemTextTableCellHelperImpl {

std::u16string xmlName(const std::wstring& text)
{
    return inKOVACompatUtils::getXMLNameString(text).units();
}

std::wstring wide(const std::u16string& text)
{
    return inKOVAStringUtils::toStdWstring(host::PMString(text), false);
}

} // namespace inKOVAPageItemTextTableCellHelperImpl

inKOVAPageItemTextTableCellHelper::inKOVAPageItemTextTableCellHelper(const host::UIDRef& tableRef,
                                                                     const host::GridAddress& cell)
    : fTableRef(tableRef), fCellAddress(cell)
{
    setBindingKind();
}

// The class of the referenced object decides how the other methods reach the table: 1 for the
// table model itself, 2 for a table frame, 0 for anything else or a reference without a database.
// With 0, getModelUIDRef gives the null reference and the lookups that build on it fail.
void inKOVAPageItemTextTableCellHelper::setBindingKind()
{
    fBindingKind = 0;
    const host::Database* db = fTableRef.GetDataBase();
    if (!db)
        return;
    const host::ClassID cls = db->GetClass(fTableRef.GetUID());
    if (cls == host::kTableModelBoss)
        fBindingKind = 1;
    else if (cls == host::kTableFrameBoss)
        fBindingKind = 2;
}

std::unique_ptr<goxPageItemTextHelper> inKOVAPageItemTextTableCellHelper::clone() const
{
    return std::make_unique<inKOVAPageItemTextTableCellHelper>(fTableRef, fCellAddress);
}

void inKOVAPageItemTextTableCellHelper::setPageItemIDData(const goxPageItemIDData& id)
{
    fTableRef = inKOVALogicUtils::getUIDRef(id);
    // The new reference may be of another class than the old one, so the kind must be worked out
    // again. The cell address stays as it was.
    setBindingKind();
}

bool inKOVAPageItemTextTableCellHelper::isTableTextCell() const
{
    return true;
}

host::UIDRef inKOVAPageItemTextTableCellHelper::getModelUIDRef() const
{
    if (fBindingKind == 1)
        return fTableRef;
    if (fBindingKind == 2) {
        // setBindingKind gives the value 2 only to a reference that has a database, so the pointer
        // is used here without a test of its own.
        const host::TableFrame* tableFrame = fTableRef.GetDataBase()->query<host::TableFrame>(fTableRef.GetUID());
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return host::UIDRef::gNull;
        }
        return tableFrame->GetModelRef();
    }
    return host::UIDRef::gNull;
}

const host::TableModel* inKOVAPageItemTextTableCellHelper::queryTableModel() const
{
    const host::UIDRef model = getModelUIDRef();
    const host::TableModel* tableModel =
        model.GetDataBase() ? model.GetDataBase()->query<host::TableModel>(model.GetUID()) : nullptr;
    if (!tableModel)
        goxAssert::method(GOX_SITE, "tableModel");
    return tableModel;
}

// A helper bound to a table frame answers with that frame. One bound to the model searches the
// parts of the layout, since a table may run through several frames, and takes the first whose
// frame holds the whole cell. Null without a report means that none of them holds it.
const host::TableFrame* inKOVAPageItemTextTableCellHelper::queryTableFrame() const
{
    const host::Database* db = fTableRef.GetDataBase();
    if (!db)
        return nullptr;
    if (fBindingKind == 2)
        return db->query<host::TableFrame>(fTableRef.GetUID());
    const host::TableLayout* tableLayout = db->query<host::TableLayout>(fTableRef.GetUID());
    if (!tableLayout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return nullptr;
    }
    // The end row and column lie one past the cell: row 3, column 1 gives the area from (3, 1) to
    // (4, 2).
    const host::GridArea cell(fCellAddress.row, fCellAddress.col, fCellAddress.row + 1, fCellAddress.col + 1);
    for (const host::TableLayoutPart& part : tableLayout->GetParts()) {
        const host::TableFrame* tableFrame = part.frame();
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return nullptr;
        }
        if (tableFrame->ContainsArea(cell) == 1)
            return tableFrame;
    }
    return nullptr;
}

// The address is checked against the table before the thread is asked for, because the cell may
// have gone since the helper was made. The result is a copy of the thread's start and span, so it
// goes stale as soon as the story changes.
std::optional<host::CellThread> inKOVAPageItemTextTableCellHelper::queryStoryThread() const
{
    const host::TableModel* tableModel = queryTableModel();
    if (!tableModel)
        return std::nullopt;
    const host::TableTextContainer* container =
        tableModel->GetDataBase()->query<host::TableTextContainer>(tableModel->GetUID());
    if (!container || !tableModel->inTable(fCellAddress)) {
        goxAssert::method(GOX_SITE, "cellContent");
        return std::nullopt;
    }
    std::optional<host::CellThread> thread = container->GetCellThread(fCellAddress);
    if (!thread)
        goxAssert::method(GOX_SITE, "storyThread");
    return thread;
}

const host::TextModel* inKOVAPageItemTextTableCellHelper::getTextModel() const
{
    const host::TableModel* tableModel = queryTableModel();
    // queryStoryThread succeeds only when the text container exists, which is why the container
    // fetched below is used without a test.
    if (!tableModel || !queryStoryThread())
        return nullptr;
    const host::TableTextContainer* container =
        tableModel->GetDataBase()->query<host::TableTextContainer>(tableModel->GetUID());
    const host::UIDRef story = container->GetTextModel();
    return story.GetDataBase() ? story.GetDataBase()->query<host::TextModel>(story.GetUID()) : nullptr;
}

// A thread that starts at 100 with a span of 6 gives first 100 and last 105, the position of the
// end mark. An empty cell has just the mark, a span of 1, so first equals last. For a cell, last
// and storyLast are the same. The two pointers are optional and may be null.
void inKOVAPageItemTextTableCellHelper::getTextRange(long& first, long& last, long& storyLast, long* threadStart,
                                                     long* lastShown) const
{
    const std::optional<host::CellThread> thread = queryStoryThread();
    if (!thread) {
        // All results are set to zero, so callers never read unset values, though they can't tell
        // this case from an empty range at the start of the story.
        goxLogMessage::info(GOX_SITE, "table cell has no thread - how can this happen?");
        first = last = storyLast = 0;
        if (threadStart)
            *threadStart = 0;
        if (lastShown)
            *lastShown = 0;
        return;
    }
    first = thread->start;
    // The cell's end mark is no part of its text.
    last = storyLast = thread->start + thread->span - 1;
    if (threadStart)
        *threadStart = first;
    if (!lastShown)
        return;
    *lastShown = first;
    const host::TableFrame* tableFrame = queryTableFrame();
    if (!tableFrame) {
        goxAssert::method(GOX_SITE, "tableFrame");
        return;
    }
    // Without a valid layout the spans can't be relied on, and lastShown stays at first, as if
    // nothing were shown.
    if (!tableFrame->IsLayoutValid())
        return;
    // The shown span may include the end mark, hence the limit. For a cell from 100 to 105, a span
    // of 4 gives 104, while a span of 6 gives 105 and not 106.
    const int32_t shown = tableFrame->GetCellShownSpan(fCellAddress);
    if (shown > 0)
        *lastShown = std::min<long>(first + shown, last);
}

// The sum of two of the cell's insets. Both pairs report a missing side under the names
// "leftInset" and "rightInset", whichever pair is asked for.
double inKOVAPageItemTextTableCellHelper::sumOfInsets(const char* function, host::ClassID first,
                                                      host::ClassID second) const
{
    const host::UIDRef model = getModelUIDRef();
    const host::TableAttrAccessor* attrAccessor =
        model.GetDataBase() ? model.GetDataBase()->query<host::TableAttrAccessor>(model.GetUID()) : nullptr;
    if (!attrAccessor) {
        // The reports carry the name of the calling method, passed in as function, so that the log
        // shows which pair of insets was asked for.
        goxAssert::method(__FILE__, __LINE__, function, "attrAccessor");
        return 0.0;
    }
    // If either inset is missing the whole sum is 0, not the other inset alone: 4 points on one
    // side and nothing on the other give 0.
    const std::optional<double> firstInset = attrAccessor->GetCellAttrReal(fCellAddress, first);
    if (!firstInset) {
        goxAssert::method(__FILE__, __LINE__, function, "leftInset");
        return 0.0;
    }
    const std::optional<double> secondInset = attrAccessor->GetCellAttrReal(fCellAddress, second);
    if (!secondInset) {
        goxAssert::method(__FILE__, __LINE__, function, "rightInset");
        return 0.0;
    }
    return *firstInset + *secondInset;
}

double inKOVAPageItemTextTableCellHelper::getLeftRightInsets() const
{
    return sumOfInsets(__func__, host::kCellAttrLeftInsetBoss, host::kCellAttrRightInsetBoss);
}

double inKOVAPageItemTextTableCellHelper::getTopBottomInsets() const
{
    return sumOfInsets(__func__, host::kCellAttrTopInsetBoss, host::kCellAttrBottomInsetBoss);
}

// Adds up the heights of the given number of rows, starting with the cell's own: at row 3 with
// rows = 2 it reads rows 3 and 4. A row without a height ends the loop, and the sum so far is
// returned. Zero or fewer rows give 0.
double inKOVAPageItemTextTableCellHelper::getRowHeight(int rows) const
{
    const host::UIDRef model = getModelUIDRef();
    const host::TableAttrAccessor* attrAccessor =
        model.GetDataBase() ? model.GetDataBase()->query<host::TableAttrAccessor>(model.GetUID()) : nullptr;
    if (!attrAccessor) {
        goxAssert::method(GOX_SITE, "attrAccessor");
        return 0.0;
    }
    double sum = 0.0;
    for (int32_t r = fCellAddress.row; r < fCellAddress.row + rows; ++r) {
        const std::optional<double> rowHeight = attrAccessor->GetRowAttrReal(r, host::kRowAttrHeightBoss);
        if (!rowHeight) {
            goxAssert::method(GOX_SITE, "rowHeight");
            return sum;
        }
        sum += *rowHeight;
    }
    return sum;
}

// Finds the story position in this cell nearest to a point given in pasteboard coordinates. Each
// lookup that fails after the thread is known falls back to the same default, so a cell whose
// layout is not valid still gives a position.
long inKOVAPageItemTextTableCellHelper::getInsertPos(double x, double y)
{
    if (!queryTableModel())
        return 0;
    const std::optional<host::CellThread> thread = queryStoryThread();
    if (!thread)
        return 0;
    // Just past the cell's end mark, unless a shown line of the cell lies nearer.
    long answer = thread->start + thread->span;
    const host::TableFrame* tableFrame = queryTableFrame();
    if (!tableFrame || !tableFrame->IsLayoutValid())
        return answer;
    host::PMPoint point(x, y);
    // The frame compares points in its own inner coordinates, so the point must be converted
    // before the lookup.
    inKOVACompatUtils::PasteboardToInner(tableFrame->GetUIDRef(), point);
    const int32_t index = tableFrame->GetCellTextIndex(fCellAddress, point);
    // A negative index means no line was found, and the default stays. For a thread from 100 with
    // a span of 6 the default is 106, and indices from 0 to 105 replace it.
    if (index >= 0 && index < answer)
        answer = index;
    return answer;
}

host::XMLReference inKOVAPageItemTextTableCellHelper::getFrameXMLReference() const
{
    const host::TableModel* tableModel = queryTableModel();
    if (!tableModel)
        return host::kInvalidXMLReference;
    if (!tableModel->inTable(fCellAddress)) {
        goxAssert::method(GOX_SITE, "cellContent");
        return host::kInvalidXMLReference;
    }
    // In a merged cell, several addresses belong to one cell. The element is read from the anchor,
    // so each of these addresses leads to the same element.
    const host::TableCell& cell = tableModel->cellAt(tableModel->GetCellAnchor(fCellAddress));
    return host::XMLReference(tableModel->GetDataBase(), cell.element);
}

// Makes sure the story has an XML element, and creates one called Story under the root if it has
// none. tagTable and markRange call this before they tag the table, because the table's element
// needs the story's element above it.
bool inKOVAPageItemTextTableCellHelper::checkStoryTag()
{
    const host::TextModel* textModel = getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::XMLReferenceData* xmlRefData =
        xmlUtils ? xmlUtils->QueryXMLReferenceData(textModel->GetUIDRef()) : nullptr;
    if (!xmlRefData) {
        goxAssert::method(GOX_SITE, "xmlRefData");
        return false;
    }
    if (xmlRefData->GetReference().GetUID() != host::kInvalidUID)
        return true;
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands || !xmlUtils->QueryTagList(fTableRef.GetDataBase())) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return false;
    }
    // The root is made with the document's first element; until then the story's element becomes
    // its first child.
    const host::XMLReference root = xmlUtils->QueryRootElement(fTableRef.GetDataBase());
    const host::XMLElement* rootElement = root.Instantiate();
    // The child count used as an index puts the new element last: under a root with three children
    // it gets index 3.
    const int32_t index = rootElement ? std::max(rootElement->GetChildCount(), 0) : 0;
    const host::ErrorCode code =
        elementCommands->CreateElementForContent(u"Story", host::kInvalidUID, textModel->GetUIDRef(), root, index);
    return inKOVALogicUtils::chkSuccess(code, "checkStoryTag CreateElement failed %d\n");
}

// Gives the table an XML element with the name and attributes of the given one. A table that is
// already tagged counts as success, and its attributes are left alone.
bool inKOVAPageItemTextTableCellHelper::tagTable(const goxXMLElement& element)
{
    const host::UIDRef model = getModelUIDRef();
    const host::XMLReferenceData* xmlRefData =
        model.GetDataBase() ? model.GetDataBase()->query<host::XMLReferenceData>(model.GetUID()) : nullptr;
    if (!xmlRefData) {
        goxAssert::method(GOX_SITE, "xmlRefData");
        return false;
    }
    if (xmlRefData->GetReference().GetUID() != host::kInvalidUID)
        return true;
    if (!checkStoryTag())
        return false;
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "xmlElementUtils");
        return false;
    }
    host::XMLReference created = host::kInvalidXMLReference;
    // The first name is for the table, the second for its cells. The cells get the name goxTextRef
    // uses for references, and markRange does the same, so cells are tagged alike whichever method
    // comes first.
    const host::ErrorCode code = elementCommands->CreateTableElement(
        inKOVAPageItemTextTableCellHelperImpl::xmlName(element.getElementName()),
        inKOVAPageItemTextTableCellHelperImpl::xmlName(goxTextRef::getRefElementName()), model, &created, 1);
    if (!inKOVALogicUtils::chkSuccess(code, "inKOVAPageItemTextTableCellHelper::markRange CreateElement failed %d\n"))
        return false;
    // The attributes can be written only after the command has filled in the reference to the new
    // element.
    const host::XMLElement* elem = created.Instantiate();
    if (!elem) {
        goxAssert::method(GOX_SITE, "elem");
        return false;
    }
    setElemAttributes(elem, element);
    return true;
}

// Marks part of the cell's text with an element. start and end are story positions from before the
// call; if the table has to be tagged first, they are moved along with the text.
bool inKOVAPageItemTextTableCellHelper::markRange(const goxXMLElement& element, long start, long end)
{
    const host::UIDRef model = getModelUIDRef();
    const host::XMLReferenceData* xmlRefData =
        model.GetDataBase() ? model.GetDataBase()->query<host::XMLReferenceData>(model.GetUID()) : nullptr;
    if (!xmlRefData) {
        goxAssert::method(GOX_SITE, "xmlRefData");
        return false;
    }
    if (xmlRefData->GetReference().GetUID() == host::kInvalidUID) {
        // The cell's start must be taken before checkStoryTag, since both the story's and the
        // table's tags can add markers ahead of the cell.
        long before = 0, last = 0, storyLast = 0;
        getTextRange(before, last, storyLast, nullptr, nullptr);
        if (!checkStoryTag())
            return false;
        const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
        if (!elementCommands) {
            goxAssert::method(GOX_SITE, "xmlElementUtils");
            return false;
        }
        const host::ErrorCode code = elementCommands->CreateTableElement(
            u"Table", inKOVAPageItemTextTableCellHelperImpl::xmlName(goxTextRef::getRefElementName()), model, nullptr, 1);
        if (!inKOVALogicUtils::chkSuccess(code, "inKOVAPageItemTextTableCellHelper::markRange CreateElement failed %d\n"))
            return false;
        // Tagging the table put markers into the story before the cell.
        long after = 0;
        getTextRange(after, last, storyLast, nullptr, nullptr);
        // The shift is measured, not assumed. If the cell's start moves from 100 to 103, a range
        // from 101 to 104 becomes 104 to 107.
        start += after - before;
        end += after - before;
    }
    if (!queryTableModel())
        return false;
    const host::XMLReference cellElement = getFrameXMLReference();
    if (cellElement.GetUID() == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "cellXmlRefData");
        return false;
    }
    const host::UIDRef tag = acquireTag(inKOVALogicUtils::getDocumentUIDRef(model), element.getElementName());
    return inKOVAPageItemBaseTextHelper::markRange(tag, element, start, end, cellElement, false);
}

// Looks up the tag by name and creates it if the document has none. The null reference stands for
// failure.
host::UIDRef inKOVAPageItemTextTableCellHelper::acquireTag(const host::UIDRef& documentRef, const std::wstring& name)
{
    // The same converted name is used for the search and for the creation, so a tag made here is
    // found again by the next call.
    const std::u16string tagName = inKOVAPageItemTextTableCellHelperImpl::xmlName(name);
    host::Database* db = documentRef.GetDataBase();
    if (!db || !db->query<host::DocumentData>(documentRef.GetUID())) {
        goxAssert::method(GOX_SITE, "document");
        return host::UIDRef::gNull;
    }
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    if (!xmlUtils || !xmlUtils->QueryTagList(db)) {
        goxAssert::method(GOX_SITE, "tagList");
        return host::UIDRef::gNull;
    }
    const host::UID found = xmlUtils->FindTag(db, tagName);
    if (found != host::kInvalidUID)
        return host::UIDRef(db, found);
    const host::XMLTagCommands* tagCommands = host::QueryUtils<host::XMLTagCommands>();
    if (!tagCommands) {
        goxAssert::method(GOX_SITE, "xmlTagUtils");
        return host::UIDRef::gNull;
    }
    host::UID created = host::kInvalidUID;
    if (!inKOVALogicUtils::chkSuccess(tagCommands->CreateTag(db, tagName, host::kInvalidUID, &created),
                                      "acquireTag Create Tag failed %d\n"))
        return host::UIDRef::gNull;
    return host::UIDRef(db, created);
}

goxTextRef inKOVAPageItemTextTableCellHelper::getFrameTextRef() const
{
    goxTextRef textRef(nullptr);
    const host::XMLReference cellElement = getFrameXMLReference();
    if (cellElement.GetUID() == host::kInvalidUID)
        return textRef;
    const host::XMLElement* elem = cellElement.Instantiate();
    if (!elem) {
        goxAssert::method(GOX_SITE, "elem");
        return textRef;
    }
    // A cell element without attributes is just a tagged cell and no reference. The result then
    // stays empty, just as it does for a cell without an element.
    if (elem->GetAttributeCount() > 0)
        inKOVALogicUtils::assignElement(textRef, *elem);
    return textRef;
}

// Builds the part that both callers share. The content is left out on purpose, since
// updateCellReference and insertCellReference each set their own.
goxTextRef inKOVAPageItemTextTableCellHelper::makeReference(const goxReference& reference,
                                                           const goxXMLElement& element)
{
    goxTextRef textRef(nullptr);
    textRef.copyKOVADimension(element);
    textRef.setObjectInfo(reference.object);
    textRef.setAttribID(reference.attribute);
    return textRef;
}

void inKOVAPageItemTextTableCellHelper::updateCellReference(const goxReference& reference, const std::wstring& text,
                                                            const goxXMLElement& element)
{
    goxTextRef textRef = makeReference(reference, element);
    // The cell's CELLORIGINS value is not part of the new reference. It has to be read before the
    // attributes are written and is carried over, or the update would lose it.
    const goxTextRef current = getFrameTextRef();
    if (current.hasAttrKey(CELLORIGINS))
        textRef.setAttrValue(CELLORIGINS, current.getAttrValue(CELLORIGINS));
    textRef.setContent(text);
    const host::XMLElement* elem = getFrameXMLReference().Instantiate();
    if (!elem) {
        goxAssert::method(GOX_SITE, "elem");
        return;
    }
    setElemAttributes(elem, textRef);
}

// Turns the entire cell into one reference: the old text is deleted, the new text inserted, and
// the attributes are written to the cell element itself, not to an inline one.
void inKOVAPageItemTextTableCellHelper::markCellAsReference(const goxReference& reference, const std::wstring& text,
                                                            const goxXMLElement& element)
{
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd, nullptr, nullptr);
    // After the deletion the old end is no longer valid. A cell from 100 to 105 now ends at 100,
    // and the insertion needs that position. An empty cell skips the deletion.
    if (start < storyEnd && deleteText(start, storyEnd))
        getTextRange(start, end, storyEnd, nullptr, nullptr);
    insertText(text, storyEnd, false);
    // Comes last because insertText may move the attributes of the cell element to an inline
    // element when the text is itself an element. Written afterwards, they stay on the cell.
    updateCellReference(reference, text, element);
}

// Adds one reference at the end of the cell, preceded by the plain text between position and the
// reference. position counts in text, not in the story. With ten characters, position 2 and a
// reference from 5 to 8, characters 2 to 4 go in as plain text, 5 to 7 as the reference, and
// position becomes 8.
void inKOVAPageItemTextTableCellHelper::insertCellReference(const goxReference& reference, const std::wstring& text,
                                                            long& position, const goxXMLElement& element)
{
    // Reference positions are clamped to the text: positions past its end read nothing.
    const long length = static_cast<long>(text.size());
    const long refStart = std::clamp<long>(reference.startPos, 0, length);
    // The lower limit is the clamped start, so an end before the start gives an empty value
    // instead of a negative length.
    const long refEnd = std::clamp<long>(reference.endPos, refStart, length);
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd, nullptr, nullptr);
    if (position < refStart) {
        const long from = std::clamp<long>(position, 0, length);
        insertText(text.substr(static_cast<size_t>(from), static_cast<size_t>(refStart - from)), storyEnd, false);
        // The plain text has moved the end of the cell, and the reference must go behind it.
        getTextRange(start, end, storyEnd, nullptr, nullptr);
    }
    const std::wstring value = text.substr(static_cast<size_t>(refStart), static_cast<size_t>(refEnd - refStart));
    if (value.empty() && reference.attribute.empty())
        return;
    goxTextRef textRef = makeReference(reference, element);
    textRef.setContent(value);
    insertResolvedAttrib(value, textRef, storyEnd);
    position = refEnd;
}

// Attributes on the cell element apply to all of the cell's text. Before something is added at
// either end, they are moved to an inline element around the present text, so that the addition
// stays outside that reference. The caller's position is adjusted: for a cell from 100 to 105,
// position 105 becomes 107, behind the two new markers, while 100 stays in front of them.
void inKOVAPageItemTextTableCellHelper::convertCellElementToInline(long& position, const goxXMLElement&)
{
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd, nullptr, nullptr);
    // A position inside the text, or outside the cell, leaves the element as it is.
    if (position != start && position != storyEnd)
        return;
    const host::XMLReference cellElement = getFrameXMLReference();
    if (cellElement.GetUID() == host::kInvalidUID)
        return;
    const host::XMLElement* elem = cellElement.Instantiate();
    if (!elem) {
        goxAssert::method(GOX_SITE, "elem");
        return;
    }
    if (elem->GetAttributeCount() == 0)
        return;
    goxXMLElement reference;
    inKOVALogicUtils::assignElement(reference, *elem);
    goxXMLElement origins;
    // The origins belong to the cell and not to the reference, so they are set aside before the
    // key is erased. If no other attribute remains, there is no reference to move.
    origins.setAttrValue(CELLORIGINS, reference.getAttrValue(CELLORIGINS));
    reference.eraseKey(CELLORIGINS);
    if (reference.getAttributes().empty())
        return;
    const host::UIDRef tag(cellElement.GetDataBase(), elem->GetTagUID());
    // The inline element gets the same tag as the cell element and spans the text up to the end
    // mark.
    inKOVAPageItemBaseTextHelper::markRange(tag, reference, start, storyEnd, host::kInvalidXMLReference, true);
    // The cell element is fetched again because the new markers have changed the structure. From
    // here on it keeps just the origins.
    setElemAttributes(getFrameXMLReference().Instantiate(), origins);
    // The origins stay on the cell element even when empty (an empty value is no key of ours).
    const host::XMLElement* after = getFrameXMLReference().Instantiate();
    const host::XMLAttributeCommands* xmlAttrUtils = host::QueryUtils<host::XMLAttributeCommands>();
    if (after && xmlAttrUtils && !after->HasAttribute(u"CELLORIGINS"))
        inKOVALogicUtils::chkSuccess(xmlAttrUtils->CreateAttribute(after->GetXMLReference(), u"CELLORIGINS", u"", 1),
                                     "CreateAttribute %d\n");
    // Past the new element's two markers.
    if (position == storyEnd)
        position += 2;
}

// Plain text goes straight to the base class and stays under the cell element. Text that reads as
// an element with a name and attributes brings a reference of its own, so the cell's attributes
// are moved inline first. That step may raise the position by two before the insertion.
bool inKOVAPageItemTextTableCellHelper::insertText(const std::wstring& text, long position, bool plain)
{
    goxXMLElement opening;
    opening.setString(text);
    if (!opening.getElementName().empty() && !opening.getAttributes().empty())
        convertCellElementToInline(position, opening);
    return inKOVAPageItemBaseTextHelper::insertText(text, position, plain);
}

// Inserts a reference, so the cell's own attributes always get their chance to move inline first;
// the base class then works with the adjusted position.
bool inKOVAPageItemTextTableCellHelper::insertResolvedAttrib(const std::wstring& text, const goxXMLElement& element,
                                                             long position)
{
    convertCellElementToInline(position, element);
    return inKOVAPageItemBaseTextHelper::insertResolvedAttrib(text, element, position);
}

bool inKOVAPageItemTextTableCellHelper::modifyResolvedAttrib(const std::wstring& text, const goxXMLElement& element,
                                                             long start, long end)
{
    long first = 0, last = 0, storyEnd = 0;
    getTextRange(first, last, storyEnd, nullptr, nullptr);
    const host::XMLReference cellElement = getFrameXMLReference();
    // A reference that fills the cell may be held by the cell element and not by an inline one.
    // This applies only when the range matches the cell's text exactly; a shorter range is left to
    // the base class.
    if (start == first && end == storyEnd && cellElement.GetUID() != host::kInvalidUID) {
        const host::XMLElement* elem = cellElement.Instantiate();
        if (!elem) {
            goxAssert::method(GOX_SITE, "elem");
            return false;
        }
        // Without attributes on the cell element the reference must be an inline one that happens
        // to fill the cell, so the base class handles it.
        if (elem->GetAttributeCount() > 0) {
            setElemAttributes(elem, element);
            return replaceText(text, start, end);
        }
    }
    return inKOVAPageItemBaseTextHelper::modifyResolvedAttrib(text, element, start, end);
}

// Replaces a reference with ordinary text. When the range is the whole cell and the cell has an
// element, the replacement happens on that element; otherwise the base class deals with an inline
// reference.
bool inKOVAPageItemTextTableCellHelper::replaceResolvedAttrib(const std::wstring& text, long start, long end)
{
    long first = 0, last = 0, storyEnd = 0;
    getTextRange(first, last, storyEnd, nullptr, nullptr);
    const host::XMLReference cellElement = getFrameXMLReference();
    if (start == first && end == storyEnd && cellElement.GetUID() != host::kInvalidUID) {
        const host::XMLElement* elem = cellElement.Instantiate();
        if (!elem) {
            goxAssert::method(GOX_SITE, "elem");
            return false;
        }
        // An empty element is written over the attributes so that the replaced text no longer
        // passes for a reference. The cell element itself stays, as part of the table's structure.
        setElemAttributes(elem, goxXMLElement());
        return replaceText(text, start, end);
    }
    return inKOVAPageItemBaseTextHelper::replaceResolvedAttrib(text, start, end);
}

// Applies the named paragraph style to the cell's text, after reapplying the character style found
// at its start. An empty name does nothing.
void inKOVAPageItemTextTableCellHelper::setParagraphStyle(const std::wstring& name)
{
    if (name.empty())
        return;
    const host::TextModel* textModel = getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    const host::TextModelCmds* textModelCmds = textModel->GetDataBase()->query<host::TextModelCmds>(textModel->GetUID());
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return;
    }
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd, nullptr, nullptr);
    const std::unique_ptr<host::AttributeStrand> charStrand = textModel->QueryAttributeStrand(host::kCharStrandBoss);
    if (!charStrand) {
        goxAssert::method(GOX_SITE, "charStrand");
        return;
    }
    const int32_t from = static_cast<int32_t>(start);
    // The end mark is not counted: a cell from 100 to 105 gives a length of 5.
    const int32_t length = static_cast<int32_t>(end - start);
    // The style of the first character stands for the whole cell, so a cell with mixed character
    // styles ends up with the first one throughout.
    const host::UID charStyle = charStrand->GetStyleUID(from);
    if (charStyle != host::kInvalidUID) {
        std::unique_ptr<host::Command> applyCmd =
            textModelCmds->ApplyStyleCmd(textModel->GetUIDRef(), from, length, charStyle, host::kCharStrandBoss, true);
        inKOVALogicUtils::processCommand(applyCmd.get());
    }
    const host::DocumentData* document = inKOVALogicUtils::queryDocument(textModel->GetUIDRef());
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    const host::UIDRef workspace = document->GetDocWorkSpace();
    if (workspace == host::UIDRef::gNull) {
        goxAssert::method(GOX_SITE, "iWorkspace");
        return;
    }
    const host::UID style = getStyleUID(name, workspace);
    // When no style is found for the name, the paragraphs keep theirs, but the character style has
    // already been applied by then.
    if (style == host::kInvalidUID)
        return;
    std::unique_ptr<host::Command> applyCmd =
        textModelCmds->ApplyStyleCmd(textModel->GetUIDRef(), from, length, style, host::kParaStrandBoss, true);
    inKOVALogicUtils::processCommand(applyCmd.get());
}

void inKOVAPageItemTextTableCellHelper::copyInto(goxPageItemTextHelper*, double, double) {}

bool inKOVAPageItemTextTableCellHelper::adjust(double)
{
    return false;
}

// A cell can't be continued in a second frame of its own. hasContent is not written, so the
// caller's value stands.
std::unique_ptr<goxPageItem> inKOVAPageItemTextTableCellHelper::createSplitPart(double, double, bool, bool*)
{
    return nullptr;
}

void inKOVAPageItemTextTableCellHelper::applyStyle(const std::wstring&, long, long) {}

std::vector<goxPageItemIDData> inKOVAPageItemTextTableCellHelper::getParts() const
{
    return {};
}

// Measures how wide the text would be if each paragraph ran on a single line. Widths are added up
// until a line ends in a return, and the largest sum counts. Lines of 120, 80 with a return and
// 150 with a return give 120, 200 and, after the reset, 150, so the result is 200.
double inKOVAPageItemTextTableCellHelper::getUsedWidth() const
{
    // A cell's text is composed in the cell, not in the story's parcels.
    const host::TableFrame* tableFrame = queryTableFrame();
    const host::TablePart* part = tableFrame ? tableFrame->part() : nullptr;
    const host::TableCellLayout* cell = part ? part->cellAt(fCellAddress) : nullptr;
    // A cell that lies in no frame, or has no composed layout yet, has a width of 0.
    if (!cell)
        return 0.0;
    double widest = 0.0, running = 0.0;
    for (const host::WaxLine& line : cell->lines) {
        running += line.width;
        widest = std::max(widest, running);
        if (line.endsInReturn)
            running = 0.0;
    }
    return widest;
}

void inKOVAPageItemTextTableCellHelper::linkTo(goxPageItemTextHelper*) {}

void inKOVAPageItemTextTableCellHelper::setFillColour(const std::wstring&, double) {}
