/*
 * Turns the server's reply records into the program's own value types and runs the HTTP exchanges
 * for assets, process files, REST calls and exports. Converting an asset can itself start a
 * download, so converting a detail, a table or a mount reply may reach the network or the playback
 * folder. Recorded files are numbered by a counter in the log, which ties the order of downloads
 * to the recording. An export takes three calls in order: one starts the process and yields its
 * location, one polls that location until the process has finished, one reads the answer there.
 */
#include "goxObjectDetailAdaptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxFetchFolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxReportError.h"
#include "goxUserDetail.h"
#include "goxXMLElement.h"
#include "kovaWSContext.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Writes a downloaded file into the recording, the owner's alone as every recorded exchange is
// (it holds what the server sent). Failures are silent: a recording never reports.
void recordDownload(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    goxKOVAAssetUtils::replacePrivateFile(goxKOVAStringUtils::toUTF8(path), bytes.data(), bytes.size(),
                                          goxLog::RECORDING_WRITE_FLAGS);
}

// The same for a download written to a file (none: an empty recording), copied in blocks.
void recordDownloadedFile(const std::wstring& path, const std::string& file) {
    const std::string recording = goxKOVAStringUtils::toUTF8(path);
    if (file.empty())
        goxKOVAAssetUtils::replacePrivateFile(recording, "", 0, goxLog::RECORDING_WRITE_FLAGS);
    else
        goxKOVAAssetUtils::replaceFileFrom(recording, file, false, 0600, goxLog::RECORDING_WRITE_FLAGS);
}

// Keeps every character of the text, whereas the public convert for text takes out the \x01 bytes
// first.
std::wstring decoded(const std::string& text) {
    return goxKOVAStringUtils::fromUTF8(text);
}

// After this an optional text that is missing and one that is empty can no longer be told apart.
std::wstring decoded(const std::string* text) {
    return text ? goxKOVAStringUtils::fromUTF8(*text) : std::wstring();
}

// Sets `out` (empty so far) to an optional text when the reply has it.
void decodeInto(std::wstring& out, const std::string* text) {
    if (text)
        out = goxKOVAStringUtils::fromUTF8(*text);
}

// Empty texts keep their place, so the indexes match the reply; the public vectorConvert for texts
// drops them instead.
std::vector<std::wstring> decodedList(const std::vector<std::string>& texts) {
    std::vector<std::wstring> out;
    out.reserve(texts.size());
    for (const std::string& text : texts)
        out.push_back(decoded(text));
    return out;
}

goxTable::Dimension dimension(const obj__TableDimension* d) {
    goxTable::Dimension out;
    // A missing dimension leaves the default one, and a missing noGrow counts as false.
    if (d) {
        out.fUnit = d->unit;
        out.fSize = d->size;
        out.fNoGrow = d->noGrow && *d->noGrow;
    }
    return out;
}

// Reads one number of a date text: blanks first, an optional sign, digits; saturates instead of
// overflowing. False when no digit follows.
bool readNumber(const char*& p, int& out) {
    while (*p == ' ' || *p == '\t')
        ++p;
    // When no digit follows, p goes back to this point, after the blanks but before the sign, and
    // out is not written.
    const char* start = p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9') {
        p = start;
        return false;
    }
    // n is at most INT_MAX before each step, so n * 10 + 9 fits a long long before it is cut back.
    // "99999999999" therefore gives 2147483647, and its negative still fits an int.
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        n = std::min<long long>(n * 10 + (*p - '0'), INT_MAX);
    out = static_cast<int>(negative ? -n : n);
    return true;
}

// One separator: blanks first, then one character that is not a blank.
bool readSeparator(const char*& p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0')
        return false;
    ++p;
    return true;
}

// "day.month.year hours:minutes:seconds" with any one-character separators; a two-digit year
// below 50 is in this century. Fields not read stay 0.
std::tm parseEditDate(const std::string& text) {
    std::tm date{};
    const char* p = text.c_str();
    // The numbers are stored as they are written: "24.12.2019 10:30:00" gives tm_mon 12 and
    // tm_year 2019, not the month counted from 0 and the years since 1900 that the C library's own
    // functions use.
    int* fields[] = {&date.tm_mday, &date.tm_mon, &date.tm_year, &date.tm_hour, &date.tm_min, &date.tm_sec};
    // No separator is read before the hours (i == 3), because the blank between date and time is
    // skipped by readNumber. The first field that cannot be read ends the loop, and the fields
    // read up to then are kept.
    for (size_t i = 0; i < 6; ++i) {
        // Separators sit between day, month and year and between the three time fields.
        if (i != 0 && i != 3 && !readSeparator(p))
            break;
        if (!readNumber(p, *fields[i]))
            break;
    }
    // "07" becomes 2007, while "75" stays 75. A year that was never read is 0 and also passes this
    // test, so an empty text gives the year 2000.
    if (date.tm_year < 50)
        date.tm_year += 2000;
    return date;
}

// Converts a present attribute value into `v` (a new one), in its place in the list.
void convertAttributeInto(const obj__AttributeValue* a, const goxContextID& context, const goxWorkspaceID& workspace,
                          goxAttributeValue& v)
{
    // The price number is 0 because the record's term values are not looked at here;
    // appendAttribute expands those into values of their own.
    goxAttribID id(goxObjectDetailAdaptor::convert(a->attribID), 0, goxTransformation::ID(decoded(a->transformation)));
    id.setSourceRef(goxAttribID::SourceRefID(decoded(a->refTypeID)), L"");
    if (a->valueMode)
        id.setValueMode(*a->valueMode);
    v.paraStyleName = decoded(a->paraStyleName);
    goxObjectDetailAdaptor::vectorConvert(a->attribValue, v.values);
    // This step may download: an asset marked for download is fetched under the context and
    // workspace of the enclosing detail.
    goxObjectDetailAdaptor::vectorConvert(a->assetReferences, v.assets, context, workspace);
    id.setAttributeRefWithTarget(goxAttribID::AttributeRefID(
        decoded(a->referenceID), goxKOVAObjectRef(decoded(a->refTargetObjectID), decoded(a->refTargetObjectTypeID))));
    v.attribute = std::move(id);
}

void appendAttribute(const obj__AttributeValue* a, const goxContextID& context, const goxWorkspaceID& workspace,
                     std::vector<goxAttributeValue>& out) {
    // A list that holds a single null counts as having no terms and gives one plain value. In a
    // longer list nulls are passed over, so a null and one term give one value, and two nulls give
    // none.
    const std::vector<obj__TermValue*>& terms = a->termValues;
    if (terms.empty() || (terms.size() == 1 && !terms[0])) {
        convertAttributeInto(a, context, workspace, out.emplace_back());
        return;
    }
    // One value per commercial term, under the term's price number.
    const std::wstring id = decoded(a->attribID);
    // The attribute ID and the transformation are the same for every term, so they are decoded
    // once before the loop.
    const goxTransformation::ID transformation(decoded(a->transformation));
    for (const obj__TermValue* t : terms) {
        if (!t)
            continue;
        goxAttributeValue value;
        value.attribute = goxAttribID(id, t->number, transformation);
        value.attribute.setTermProperty(a->termItem ? *a->termItem : 0);
        // The asset wins over the text when a term has both. Without an asset the text is added
        // even when it is empty, so each of these values holds exactly one entry.
        if (t->asset)
            value.assets.push_back(goxObjectDetailAdaptor::convert(t->asset, context, workspace, false));
        else
            value.values.push_back(decoded(t->value));
        out.push_back(std::move(value));
    }
}

void appendAttributes(const std::vector<obj__AttributeValue*>& list, const goxContextID& context,
                      const goxWorkspaceID& workspace, std::vector<goxAttributeValue>& out) {
    // The reservation is only a first estimate, since an attribute with several terms adds several
    // values.
    out.reserve(out.size() + list.size());
    for (const obj__AttributeValue* a : list)
        if (a)
            appendAttribute(a, context, workspace, out);
}

// The nesting of the recursive conversions (details within details, variants within variants)
// on this thread. Records below the depth to which a reply is read are not converted, so that
// a record built otherwise does not take the stack with it.
thread_local unsigned tNesting = 0;

// An object of this class counts one level for as long as it lives, and its destructor takes the
// level back on an early return or an exception too. A copy would lower the counter without having
// raised it, so copying is ruled out. With a bound of 3, the records on levels 1 to 3 are
// converted, and those nested in level 3 are not. Details and plan variants share the counter: a
// variant in the page plan of a detail on level 2 is on level 3.
class Nesting {
public:
    Nesting() { ++tNesting; }
    ~Nesting() { --tNesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    // Whether the records nested in the one being converted are converted too.
    bool mayDescend() const { return tNesting < kovaWSContext::maxReplyDepth; }
};

}  // namespace

std::wstring goxObjectDetailAdaptor::convert(const std::string& text)
{
    // Most texts are decoded without a copy this way. Removing the byte before decoding cannot
    // damage other characters, because in UTF-8 the bytes of a multi-byte character are all 0x80
    // or above.
    if (text.find('\x01') == std::string::npos)
        return goxKOVAStringUtils::fromUTF8(text);
    std::string cleaned = text;
    std::erase(cleaned, '\x01');
    return goxKOVAStringUtils::fromUTF8(cleaned);
}

// Adds to what out already holds. Empty texts are dropped, but the test looks at the raw text, so
// one made up only of \x01 bytes passes it and is added as an empty string.
void goxObjectDetailAdaptor::vectorConvert(const std::vector<std::string>& in, std::vector<std::wstring>& out)
{
    out.reserve(out.size() + in.size());
    for (const std::string& text : in)
        if (!text.empty())
            out.push_back(convert(text));
}

goxKOVAObjectRef goxObjectDetailAdaptor::convert(const obj__ObjectRef* ref)
{
    return ref ? goxKOVAObjectRef(convert(ref->objectID), convert(ref->objectTypeID)) : goxKOVAObjectRef();
}

// A null entry becomes an empty reference and is not dropped, so the indexes match the reply.
void goxObjectDetailAdaptor::vectorConvert(const std::vector<obj__ObjectRef*>& in, std::vector<goxKOVAObjectRef>& out)
{
    out.reserve(out.size() + in.size());
    for (const obj__ObjectRef* ref : in)
        out.push_back(convert(ref));
}

namespace {

// A detail's own values before and after its nested details. Kept out of the recursion over
// nested details, so that their temporaries do not stay on the stack at every level.
[[gnu::noinline]] void convertOwnHead(const obj__ObjectDetail* d, goxObjectDetail& r)
{
    r.status = decoded(d->status);
    // Workspace and context have to be set before the default template below and before
    // convertOwnTail, because the downloads for templates, attributes, assets and tables send them
    // to the server.
    r.workspace = goxWorkspaceID(decoded(d->workspaceID));
    r.context = goxContextID(decoded(d->contextID));
    r.object = goxKOVAObjectRef(decoded(d->objectID), decoded(d->objectType));
    r.documentPrefix = decoded(d->documentPrefix);
    r.name = decoded(d->name);
    r.nameParaStyleName = decoded(d->nameParaStyleName);
    if (d->defaultTemplate)
        r.defaultTemplate = goxObjectDetailAdaptor::convert(d->defaultTemplate, r.context, r.workspace, false);
    r.userTypeID = decoded(d->userTypeID);
    r.versionObjectID = decoded(d->versionObjectID);
    r.baseObject = goxKOVAObjectRef(decoded(d->baseObjectID), decoded(d->baseObjectType));
    if (d->isMarketPublication)
        r.isMarketPublication = *d->isMarketPublication;
    if (d->isModule)
        r.isModule = *d->isModule;
}

[[gnu::noinline]] void convertOwnTail(const obj__ObjectDetail* d, goxObjectDetail& r)
{
    appendAttributes(d->attributes, r.context, r.workspace, r.attributeValues);
    r.attributeGroupValues.reserve(d->attributeGroupValues.size());
    for (const obj__AttributeGroupValues* g : d->attributeGroupValues) {
        if (!g)
            continue;
        // The group's own ID has price number 0 and an empty transformation; its values go through
        // the same expansion of terms as the detail's own attributes.
        goxAttributeGroupValue group;
        group.group = goxAttribID(decoded(g->attributeID), 0, goxTransformation::ID());
        appendAttributes(g->attributes, r.context, r.workspace, group.values);
        r.attributeGroupValues.push_back(std::move(group));
    }
    goxObjectDetailAdaptor::vectorConvert(d->assets, r.assets, r.context, r.workspace);
    r.tables.reserve(d->tables.size());
    for (const obj__ComplexTable* t : d->tables)
        if (t)
            r.tables.push_back(goxObjectDetailAdaptor::convert(t, r.context, r.workspace));
    // A missing page plan still gives a plan, one with default values.
    r.pagePlan = goxObjectDetailAdaptor::convert(d->pagePlan);
    if (d->autoPage)
        goxObjectDetailAdaptor::vectorConvert(d->autoPage->objects, r.autoPageObjects);
}

// Converts a present detail into `r`, its nested details within the depth bound.
void convertInto(const obj__ObjectDetail* d, goxObjectDetail& r)
{
    const Nesting nesting;
    // The order of these steps fixes the order of downloads: default template, nested details,
    // then the detail's attributes, groups, assets and tables. Recorded assets are numbered in
    // that order, so moving a step would make an existing recording play back the wrong files.
    convertOwnHead(d, r);
    // At the bound the detail still gets all its own values; only the nested details are left out,
    // and nothing is reported.
    if (nesting.mayDescend()) {
        // Both lists go into the same map. Details from the two that have the same source end up
        // in one vector, those of the first list in front.
        goxObjectDetailAdaptor::handleRefObjectsConvertion(r, d->objectDetail);
        goxObjectDetailAdaptor::handleRefObjectsConvertion(r, d->refObjects);
    }
    convertOwnTail(d, r);
}

// Where a nested detail is filed in its parent: under (reference type, node filter), or the
// children source of the node filter.
[[gnu::noinline]] goxAttribID::SourceRefID sourceOf(const obj__ObjectDetail* d)
{
    const std::wstring refType = decoded(d->refTypeID);
    const std::wstring filter = decoded(d->nodeFilter);
    return refType.empty() ? goxAttribID::Factory::createChildrenSource(filter).getSourceRef()
                           : goxAttribID::SourceRefID(refType, filter);
}

}  // namespace

// A null record gives a default detail, whose status is "OK", so the status does not tell a
// missing record from a good one.
goxObjectDetail goxObjectDetailAdaptor::convert(const obj__ObjectDetail* d)
{
    goxObjectDetail r;
    if (d)
        convertInto(d, r);
    return r;
}

// Null entries become default details here, whereas handleRefObjectsConvertion leaves them out.
void goxObjectDetailAdaptor::vectorConvert(const std::vector<obj__ObjectDetail*>& in, std::vector<goxObjectDetail>& out)
{
    out.reserve(out.size() + in.size());
    for (const obj__ObjectDetail* d : in)
        out.push_back(convert(d));
}

void goxObjectDetailAdaptor::handleRefObjectsConvertion(goxObjectDetail& parent,
                                                        const std::vector<obj__ObjectDetail*>& list)
{
    for (const obj__ObjectDetail* d : list) {
        if (!d)
            continue;
        // The nested detail is converted in its place in the parent: a tree is never copied
        // level by level, nor held as a temporary at each level.
        std::vector<goxObjectDetail>& siblings = parent.children[sourceOf(d)];
        // The new element is added first and then filled through back(). The recursion writes only
        // to that element's own map and lists, so neither this vector nor the parent's map changes
        // while the reference is in use.
        siblings.emplace_back();
        convertInto(d, siblings.back());
    }
}

// Gives a single value in every case, so the term values of the record are not converted; a null
// record gives an empty value.
goxAttributeValue goxObjectDetailAdaptor::convert(const obj__AttributeValue* a, const goxContextID& context,
                                                  const goxWorkspaceID& workspace)
{
    goxAttributeValue v;
    if (a)
        convertAttributeInto(a, context, workspace, v);
    return v;
}

// The size text takes precedence over the number, even when it has no digits and so yields 0.
// Reading stops at the first character that is not a digit: "12 KB" gives 12. A result of 0 stands
// for an unknown size.
unsigned long long goxObjectDetailAdaptor::expectedDownloadSize(const obj__AssetDetail* a)
{
    if (!a)
        return 0;
    if (a->sizeString && !a->sizeString->empty()) {
        const char* p = a->sizeString->c_str();
        while (*p == ' ' || *p == '\t')
            ++p;
        unsigned long long n = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            unsigned digit = static_cast<unsigned>(*p - '0');
            // The test is made before the multiplication, so n * 10 + digit cannot wrap around.
            // Once n has reached ULLONG_MAX it stays there for the remaining digits.
            n = n > (ULLONG_MAX - digit) / 10 ? ULLONG_MAX : n * 10 + digit;
        }
        return n;
    }
    // A negative size counts as unknown; cast directly, it would turn into a huge unsigned number.
    if (a->size)
        return *a->size > 0 ? static_cast<unsigned long long>(*a->size) : 0;
    return 0;
}

// The content ends up either in memory, joined from the pieces in the reply, or in a file of its
// own fetched from the server. With skipDownload the bytes in the reply are kept and nothing is
// fetched, even for an asset marked for download. A null record gives an empty asset.
goxAssetDetail goxObjectDetailAdaptor::convert(const obj__AssetDetail* a, const goxContextID& context,
                                               const goxWorkspaceID& workspace, bool skipDownload)
{
    goxAssetDetail r;
    if (!a)
        return r;
    r.name = convert(a->name);
    r.referenceType = goxAttribID(convert(a->referenceType), 0, goxTransformation::ID());
    // The sizes are added up first so that the content is allocated once. Both loops pass over the
    // same pieces, those without a pointer or with a size of 0 or less, which would otherwise give
    // an invalid range.
    size_t total = 0;
    for (const xsd__base64Binary& piece : a->content)
        total += piece.__ptr && piece.__size > 0 ? static_cast<size_t>(piece.__size) : 0;
    r.content.reserve(total);
    for (const xsd__base64Binary& piece : a->content)
        if (piece.__ptr && piece.__size > 0)
            r.content.insert(r.content.end(), piece.__ptr, piece.__ptr + piece.__size);
    // The object has to be set before the download below, which names it in the request.
    r.object = goxKOVAObjectRef(convert(a->refObjectID), convert(a->refObjectTypeID));
    if (a->needsDownload && *a->needsDownload && !skipDownload) {
        // The swap frees the memory of the content at once, where clear() would keep it allocated.
        // After a failed download the asset has neither bytes nor a file.
        std::vector<uint8_t>().swap(r.content);
        r.contentFile = downloadAssetDetail(context, workspace, r.object, expectedDownloadSize(a));
    }
    r.version = convert(a->refObjectVersion);
    if (a->relativePath)
        r.relativePath = decoded(*a->relativePath);
    r.width = a->width;
    r.height = a->height;
    r.transformation = decoded(a->transformation);
    r.editDate = parseEditDate(a->editDate);
    return r;
}

void goxObjectDetailAdaptor::vectorConvert(const std::vector<obj__AssetDetail*>& in, std::vector<goxAssetDetail>& out,
                                           const goxContextID& context, const goxWorkspaceID& workspace)
{
    // Null entries are left out, and the conversion runs with downloads switched on.
    out.reserve(out.size() + in.size());
    for (const obj__AssetDetail* a : in)
        if (a)
            out.push_back(convert(a, context, workspace, false));
}

goxReference goxObjectDetailAdaptor::convert(const obj__Reference* ref, const goxContextID& context,
                                             const goxWorkspaceID& workspace)
{
    goxReference r;
    if (!ref)
        return r;
    r.startPos = ref->startPos;
    r.endPos = ref->endPos;
    // A missing reference type and a missing price number both become 0, while term property and
    // value mode are set only when the reply has them.
    r.refType = ref->refType ? *ref->refType : 0;
    goxAttribID id(decoded(ref->attribID), ref->priceN ? *ref->priceN : 0,
                   goxTransformation::ID(decoded(ref->transformation)));
    if (ref->termItem)
        id.setTermProperty(*ref->termItem);
    if (ref->valueMode)
        id.setValueMode(*ref->valueMode);
    id.setAttributeRefWithTarget(goxAttribID::AttributeRefID(
        decoded(ref->referenceID), goxKOVAObjectRef(decoded(ref->targetObjectID), decoded(ref->targetObjectTypeID))));
    r.attribute = std::move(id);
    r.object = goxKOVAObjectRef(decoded(ref->objectID), convert(ref->objectTypeID));
    // Assets of a reference can start downloads as well, so converting a table cell may reach the
    // server.
    vectorConvert(ref->assetReferences, r.assets, context, workspace);
    return r;
}

namespace {

// Converts a present cell into `cell` (a new one), in its place in the row.
void convertCellInto(const obj__TableCell* c, const goxContextID& context, const goxWorkspaceID& workspace,
                     goxTable::Row::Cell& cell)
{
    // A span of 0 in the reply is taken as not given and leaves the cell's default span in place.
    if (c->rowSpan != 0)
        cell.fRowSpan = c->rowSpan;
    if (c->colSpan != 0)
        cell.fColSpan = c->colSpan;
    cell.fContent = goxObjectDetailAdaptor::convert(c->content);
    decodeInto(cell.fTextStyle, c->textStyle);
    decodeInto(cell.fBackgroundColour, c->backgroupColor);
    decodeInto(cell.fRuleAbove, c->ruleAbove);
    decodeInto(cell.fRuleBelow, c->ruleBelow);
    decodeInto(cell.fRuleLeft, c->ruleLeft);
    decodeInto(cell.fRuleRight, c->ruleRight);
    cell.fVJust = c->vjust;
    decodeInto(cell.fProcessingFlags, c->processingFlags);
    cell.fRotation = c->rotation;
    cell.fImageScale = c->imageScale;
    cell.fStoryDirection = c->storyDirection;
    // Null references are left out, so a cell whose list holds nothing but nulls gets the default
    // reference too.
    cell.fReferences.reserve(c->references.size());
    for (const obj__Reference* ref : c->references)
        if (ref)
            cell.fReferences.push_back(goxObjectDetailAdaptor::convert(ref, context, workspace));
    // A cell without references holds the default reference (as a mark, not a heap block).
    if (cell.fReferences.empty())
        cell.fReferences = goxReferenceList::defaultOnly();
}

}  // namespace

goxTable::Row::Cell goxObjectDetailAdaptor::convert(const obj__TableCell* c, const goxContextID& context,
                                                    const goxWorkspaceID& workspace)
{
    goxTable::Row::Cell cell;
    if (c)
        convertCellInto(c, context, workspace, cell);
    return cell;
}

goxTable goxObjectDetailAdaptor::convert(const obj__ComplexTable* t, const goxContextID& context,
                                         const goxWorkspaceID& workspace)
{
    goxTable table;
    if (!t)
        return table;
    table.fTableType = goxAttribID(decoded(t->tableType), 0, goxTransformation::ID());
    table.fWidth = dimension(t->width);
    table.fHeight = dimension(t->height);
    table.fColumns.reserve(t->columns.size());
    // A null column is kept as a default column, because the position of a column counts for the
    // cells below it. Null rows and null cells are dropped, which moves the following ones up or
    // to the left.
    for (const obj__TableColumn* c : t->columns) {
        goxTable::Column column;
        if (c) {
            column.fWidth = dimension(c->width);
            column.fColumnTypeID = decoded(c->columnTypeID);
        }
        table.fColumns.push_back(std::move(column));
    }
    table.fRows.reserve(t->rows.size());
    for (const obj__TableRow* r : t->rows) {
        if (!r)
            continue;
        goxTable::Row row;
        row.fHeight = dimension(r->height);
        row.fRowTypeID = decoded(r->rowTypeID);
        row.fKeepWithNext = r->keepWithNext;
        // Only the header and footer numbers are taken over; a missing or unknown row type makes a
        // body row.
        row.fType = r->type && (*r->type == goxTable::kHeaderRow || *r->type == goxTable::kFooterRow)
                        ? *r->type
                        : static_cast<int32_t>(goxTable::kBodyRow);
        row.fCells.reserve(r->cells.size());
        // Each cell is built directly in the row, so its content and references are not copied
        // afterwards.
        for (const obj__TableCell* c : r->cells)
            if (c)
                convertCellInto(c, context, workspace, row.fCells.emplace_back());
        table.fRows.push_back(std::move(row));
    }
    // The plug-in name has to be read before the last step, which turns every row of such a table
    // into a body row.
    table.fMountPlugin = decoded(t->mountPlugin);
    table.fMountPluginData = decoded(t->mountPluginData);
    table.fStrokeDrawingOrder = t->strokeDrawingOrder;
    table.fIncludeRulesInWidth = t->includeRulesInWidth;
    // A table that a mount plug-in lays out has no header or footer rows.
    if (!table.fMountPlugin.empty())
        for (goxTable::Row& row : table.fRows)
            row.fType = goxTable::kBodyRow;
    return table;
}

// The result is a copy with its source replaced; the attribute passed in does not change. The node
// filter is handed over separately because setSourceRef takes it as an argument of its own.
goxAttribID goxObjectDetailAdaptor::createAttribID(const goxAttribID& attribute, const goxAttribID::SourceRefID& source)
{
    goxAttribID id(attribute);
    id.setSourceRef(source, source.getNodeFilter());
    return id;
}

goxKOVAObjectRef goxObjectDetailAdaptor::convertActualPageID(const std::string* id)
{
    // The type is set even when the ID is missing, so the reference then has a type and an empty
    // ID.
    return goxKOVAObjectRef(decoded(id), L"Actual Page");
}

goxKOVAObjectRef goxObjectDetailAdaptor::convertDocumentID(const std::string* id)
{
    return goxKOVAObjectRef(decoded(id), L"GOXDocument");
}

goxPagePlan goxObjectDetailAdaptor::convert(const obj__PagePlan* p)
{
    goxPagePlan plan;
    if (!p)
        return plan;
    plan.status = decoded(p->status);
    // Documents and pages come as bare IDs in the reply; the two helpers add the object type that
    // belongs to each field.
    plan.publicationTemplate = convertDocumentID(p->publicationTemplateObjectID);
    plan.actualPage = convertActualPageID(p->actualPageObjectID);
    plan.pageTemplate = convertDocumentID(p->pageTemplateObjectID);
    plan.pickupPage = convertActualPageID(p->pickupPageID);
    plan.documentPageCount = p->documentPageCount;
    plan.pubTemplateSpreadIndexForLeftPage = p->pubTemplateSpreadIndexForLeftPage;
    plan.pubTemplateSpreadIndexForRightPage = p->pubTemplateSpreadIndexForRightPage;
    plan.width = p->width;
    plan.height = p->height;
    plan.pubPage = convertActualPageID(p->pubPageID);
    plan.pubPageVersionID = decoded(p->pubPageVersionID);
    if (p->useMarkets)
        plan.useMarkets = *p->useMarkets;
    // The publication section is set only when the reply names one, unlike the page and document
    // references above, which get their type in any case.
    if (p->pubSectionObjectID)
        plan.pubSection = goxKOVAObjectRef::Factory::createPublicationSection(decoded(*p->pubSectionObjectID));
    plan.versionObjectIDs = decodedList(p->versionObjectIDList);
    plan.cells.reserve(p->cells.size());
    // Null cells and null variants become default ones, so both lists keep the length and order of
    // the reply.
    for (const obj__PageCell* c : p->cells)
        plan.cells.push_back(convert(c));
    plan.variants.reserve(p->planVariants.size());
    for (const obj__PlanVariant* v : p->planVariants)
        plan.variants.push_back(convert(v));
    return plan;
}

goxPagePlan::CellArea goxObjectDetailAdaptor::convert(const obj__PageCell* c)
{
    goxPagePlan::CellArea cell;
    if (!c)
        return cell;
    cell.left = c->l;
    cell.top = c->t;
    cell.right = c->r;
    cell.bottom = c->b;
    cell.cellID = decoded(c->cellId);
    cell.mounts.reserve(c->mounts.size());
    for (const obj__CellMount* m : c->mounts)
        cell.mounts.push_back(convert(m));
    cell.offer = decoded(c->offer);
    cell.markerText = decoded(c->text);
    if (c->cellPickup)
        cell.cellPickup = *c->cellPickup;
    // On the wire notes are 3 and galleys 2.
    switch (c->mode) {
    case 1: cell.mode = goxPagePlan::CellArea::kTextMarkerCell; break;
    case 2: cell.mode = goxPagePlan::CellArea::kGalleyCell; break;
    case 3: cell.mode = goxPagePlan::CellArea::kNoteCell; break;
    // Covers mode 0 as well as numbers this code does not know.
    default: cell.mode = goxPagePlan::CellArea::kObjectCell; break;
    }
    // A note status sent with a cell of another mode is not taken over.
    if (c->mode == 3 && c->noteStatus)
        cell.noteStatus = *c->noteStatus;
    return cell;
}

goxPagePlan::MountObject goxObjectDetailAdaptor::convert(const obj__CellMount* m)
{
    goxPagePlan::MountObject mount;
    if (!m)
        return mount;
    mount.object = convert(m->objectID);
    mount.placeObject = convertDocumentID(m->placeObjectID);
    mount.placeVersion = decoded(m->placeVersion);
    mount.isTemplate = m->isTemplate;
    mount.filterVersionObjectIDs = decodedList(m->filterVersionObjectIDList);
    mount.priceTemplate = convert(m->priceTemplate);
    return mount;
}

namespace {

// A variant's own values, kept out of the recursion over its price variants.
[[gnu::noinline]] void convertOwn(const obj__PlanVariant* v, goxPagePlan::Variant& variant)
{
    // Layers and names are decoded as they stand; a variant without a default flag in the reply
    // keeps the value it was constructed with.
    variant.versionObjectID = decoded(v->versionObjectID);
    variant.name = decoded(v->name);
    variant.context = goxContextID(decoded(v->contextID));
    if (v->isDefault)
        variant.isDefault = *v->isDefault;
    variant.mountLayers = decodedList(v->mountLayers);
    variant.info = decoded(v->info);
}

// Converts a present variant into `variant`, its price variants within the depth bound, each
// in its place.
void convertInto(const obj__PlanVariant* v, goxPagePlan::Variant& variant)
{
    // Price variants are variants themselves, so the recursion counts its levels in the same
    // counter as nested details. At the bound the variant keeps its own values and an empty list
    // of price variants.
    const Nesting nesting;
    convertOwn(v, variant);
    if (!nesting.mayDescend())
        return;
    variant.priceVariants.reserve(v->priceVariants.size());
    for (const obj__PlanVariant* p : v->priceVariants) {
        // The element is added before the null test, so a null price variant stays in the list as
        // a default one. The reservation above covers the whole list, and the reference from
        // back() stays valid during the recursion.
        variant.priceVariants.emplace_back();
        if (p)
            convertInto(p, variant.priceVariants.back());
    }
}

}  // namespace

goxPagePlan::Variant goxObjectDetailAdaptor::convert(const obj__PlanVariant* v)
{
    goxPagePlan::Variant variant;
    if (v)
        convertInto(v, variant);
    return variant;
}

// A libcurl write callback that appends to a vector of bytes. With no vector it reports the bytes
// as taken and drops them, so the transfer goes on.
size_t goxObjectDetailAdaptor::DownloadWriteFunction(char* data, size_t size, size_t count, void* userData)
{
    size_t length = size * count;
    if (auto* bytes = static_cast<std::vector<unsigned char>*>(userData)) {
        // No exception may cross the transfer library: bytes that find no memory end the
        // transfer (taking fewer bytes than given fails it).
        try {
            // The capacity at least doubles whenever it runs out, because reserving the exact size
            // would move all the bytes for nearly every block. With 1000 bytes held, a capacity of
            // 1000 and 100 new bytes, 2000 are reserved. The insert that follows then finds its
            // room.
            if (bytes->capacity() < bytes->size() + length)
                bytes->reserve(std::max(bytes->size() + length, bytes->capacity() * 2));
            bytes->insert(bytes->end(), data, data + length);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    return length;
}

size_t goxObjectDetailAdaptor::FileWriteFunction(char* data, size_t size, size_t count, void* userData)
{
    // A missing writer ends the transfer here, whereas DownloadWriteFunction carries on without a
    // vector.
    const size_t length = size * count;
    auto* writer = static_cast<goxKOVAAssetUtils::FileWriter*>(userData);
    // Taking fewer bytes than given ends the transfer.
    return writer && writer->write(data, length) == 0 ? length : 0;
}

namespace {

// A fresh name for a download on its way in, in this process's folder for fetched files.
std::string downloadPath()
{
    // The counter is atomic, so downloads on different threads of the process get different names,
    // starting with "download-1". Folder and name are joined without a separator, so the folder
    // text has to end with one.
    static std::atomic<unsigned> counter{0};
    return goxKOVAStringUtils::toUTF8(goxFetchFolder::path()) + "download-" + std::to_string(++counter);
}

}  // namespace

// Gets the content from the recording during playback and from the server otherwise, in both cases
// into a new file in the fetch folder. The result is null when the login or the object is
// incomplete, when the transfer fails and when the content is empty. Callers therefore cannot tell
// an empty asset from a failed one.
std::shared_ptr<goxAssetContentFile> goxObjectDetailAdaptor::downloadAssetDetail(const goxContextID& context,
                                                                                 const goxWorkspaceID& workspace,
                                                                                 const goxKOVAObjectRef& object,
                                                                                 unsigned long long expectedSize)
{
    std::shared_ptr<goxAssetContentFile> result;
    // The file of a download that arrived whole, handed to the asset (none when empty).
    auto take = [&result](const std::string& path) {
        // Has to run after the file is complete, since it reads the size from disk. An empty file
        // is removed, and the result stays null.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_size > 0)
            result = std::make_shared<goxAssetContentFile>(path, static_cast<uint64_t>(st.st_size));
        else
            ::unlink(path.c_str());
    };
    goxLog* log = goxLog::it();
    // Takes a number from the log's counter with every call. Playback and recording each call it
    // once per asset, and that keeps the recorded names in step with the conversions that ask for
    // them.
    auto nextName = [log]() {
        int32_t n = log->getDownloadCounter();
        log->setDownloadCounter(n + 1);
        return L"asset" + std::to_wstring(n);
    };
    if (log->isPlayBackRunning()) {
        std::wstring folder = goxKOVAStringUtils::fromUTF8(log->getPlayBackFolder());
        goxKOVAAssetUtils::appendToPath(folder, nextName());
        // The recorded bytes are copied to a download file of their own, as the server's would be.
        const std::string path = downloadPath();
        if (goxKOVAAssetUtils::replaceFileFrom(path, goxKOVAStringUtils::toUTF8(folder), false, 0666,
                                               goxKOVAAssetUtils::kUnflushed) == 0)
            take(path);
        return result;
    }
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    // Without a complete login or object nothing is requested, but the recording step below still
    // runs.
    if (!object.empty() && !user.userName.empty() && !user.password.empty() && !user.server.empty()) {
        goxInterfaceUtils::CurlWrapper curl("/IntegrationAPI/assetdownload", "0xa7a00kKOVAErrorInDocumentDownload",
                                            "downloadAssetDetail");
        curl.addInfo(object.toString());
        curl.formAdd("nodeID", object.getObjectID());
        curl.formAdd("nodeType", object.getObjectTypeID());
        curl.formAdd("contextID", context.getID());
        curl.formAdd("workspaceID", workspace.getID());
        // The expected size is only traced; it neither limits the transfer nor is compared with
        // what arrives.
        if (expectedSize != 0)
            goxTraceFlow::method(GOX_SITE, "goxObjectRetrievalInterface", "pSize %llu\n", expectedSize);
        // The bytes go to a file in the temporary folder as they come and stay there: the asset
        // keeps the file, which its place gets by a move or a copy in blocks. The file is a
        // working copy (not flushed, made as any asset copy is made, so that a move gives it the
        // permissions a copy would have); a transfer that fails or passes the bound leaves none.
        const std::string path = downloadPath();
        goxKOVAAssetUtils::FileWriter writer;
        // The result of open is 0 or an error number that strerror can put into words. The
        // download file is handed to the asset only when both the transfer and the commit have
        // succeeded, because take looks for the file under its final path.
        if (const int error = writer.open(path, 0666, goxKOVAAssetUtils::kUnflushed)) {
            goxLogMessage::error(GOX_SITE, "downloadAssetDetail: %s cannot be written: %s\n", path.c_str(),
                                 std::strerror(error));
        } else {
            curl.addDownloadFunction(FileWriteFunction, &writer, true);
            curl.boundAsDownload();
            // An error page (HTTP 400 and above) is not the asset's content.
            if (curl.perform() && writer.commit() == 0)
                take(path);
        }
    }
    // A failed or skipped download is recorded too, as an empty file. This uses up its number, so
    // later assets keep theirs, and on playback the empty file gives a null result again.
    if (log->isRecordingComms())
        recordDownloadedFile(goxKOVAStringUtils::fromUTF8(log->getRecordingFolder()) + nextName(),
                             result ? result->path() : std::string());
    return result;
}

std::vector<goxPagePlanState> goxObjectDetailAdaptor::convert(const obj__GetPlanStateResponse* reply)
{
    std::vector<goxPagePlanState> states;
    if (!reply)
        return states;
    states.reserve(reply->elements.size());
    for (const obj__PagePlanState* element : reply->elements) {
        // A null element stays in the list as a default state. Only a present element gets the OK
        // status, which is set here and does not come from the reply.
        goxPagePlanState state;
        if (element) {
            state.status = goxDBInterface::getOKString();
            state.pageNumber = element->pageNumber;
            state.planID = decoded(element->planID);
            state.planPath = decoded(element->planPath);
            // State 1 becomes kPlanOK, 3 becomes kPlanServer and any other number kPlanBad; a
            // missing state leaves the default.
            if (element->state)
                state.state = *element->state == 1   ? goxPagePlanState::kPlanOK
                              : *element->state == 3 ? goxPagePlanState::kPlanServer
                                                     : goxPagePlanState::kPlanBad;
        }
        states.push_back(std::move(state));
    }
    return states;
}

goxTypeAheadSearchResult goxObjectDetailAdaptor::convert(const obj__TypeAheadMatch* match)
{
    goxTypeAheadSearchResult result;
    if (!match)
        return result;
    // Null entries of the path become empty references, so the depth of the path stays as the
    // server sent it.
    result.path.reserve(match->path.size());
    for (const obj__ObjectRef* ref : match->path)
        result.path.push_back(convert(ref));
    result.name = convert(match->name);
    result.userType = convert(match->userType);
    return result;
}

goxMount::Response goxObjectDetailAdaptor::convert(const obj__MountResponse* reply, const goxContextID& context,
                                                   const goxWorkspaceID& workspace, bool skipDownload)
{
    goxMount::Response response;
    if (!reply)
        return response;
    response.status = decoded(reply->status);
    // An optional number that is missing leaves the default of the response in place: without
    // minPages, for example, the minimum stays 2 pages.
    if (reply->pubTemplateSpreadForLeftPage)
        response.leftPageSpread = *reply->pubTemplateSpreadForLeftPage;
    if (reply->pubTemplateSpreadForRightPage)
        response.rightPageSpread = *reply->pubTemplateSpreadForRightPage;
    if (reply->continuationNotesSpread)
        response.continuationNotesSpread = *reply->continuationNotesSpread;
    if (reply->minPages)
        response.minPages = *reply->minPages;
    response.docStoreSectionID = decoded(reply->docStoreSectionID);
    // Numbers outside the known range fall back to 0 here and in the justify option below, so
    // later code meets only 0 and 1 here, and 0 to 2 there.
    if (reply->continuationNotesPosition)
        response.continuationNotesPosition = *reply->continuationNotesPosition == 1 ? 1 : 0;
    if (reply->justifyOption)
        response.justifyOption = (*reply->justifyOption == 1 || *reply->justifyOption == 2) ? *reply->justifyOption : 0;

    response.mountInfos.reserve(reply->value.size());
    for (const obj__MountInfo* v : reply->value) {
        // A null entry is still added, as a default info with the option kNoMount, so the infos
        // line up with the entries of the reply.
        goxMount::Info info;
        if (v) {
            info.object = goxKOVAObjectRef(decoded(v->objectID), decoded(v->objectTypeID));
            info.mountObject = convert(v->mountObject, context, workspace, skipDownload);
            for (const std::string& handler : v->scriptEventHandler)
                info.scriptEventHandlers.push_back(decoded(handler));
            // Anything but 1 and 2 means that the object is not mounted. The position below is
            // limited to 0 to 7 and falls back to 0, and the gap method falls back to 0 as well.
            info.mountOption = (v->mountOption == 1 || v->mountOption == 2) ? v->mountOption : goxMount::Info::kNoMount;
            info.mountPosition = (v->mountPosition >= 0 && v->mountPosition <= 7) ? v->mountPosition : 0;
            if (v->mountGap)
                info.mountGap = *v->mountGap;
            info.gapCalcMethod =
                (v->overrideGapCalcMethod == 1 || v->overrideGapCalcMethod == 2) ? v->overrideGapCalcMethod : 0;
            if (v->overrideGap)
                info.overrideGap = *v->overrideGap;
            // The reply counts these models differently: its 1 becomes 2, its 2 becomes 3 and any
            // other number becomes 1. A missing value leaves the default, which is 1 too.
            if (v->columnHandlingModel)
                info.columnHandlingModel = *v->columnHandlingModel == 1 ? 2 : *v->columnHandlingModel == 2 ? 3 : 1;
            if (v->balanceGap)
                info.balanceGap = *v->balanceGap;
            if (v->minFirstSplitSize)
                info.minFirstSplitSize = *v->minFirstSplitSize;
            if (v->minLastSplitSize)
                info.minLastSplitSize = *v->minLastSplitSize;
        }
        response.mountInfos.push_back(std::move(info));
    }

    // The constant is converted once, so the rule names can be compared as the UTF-8 bytes in
    // which they arrive.
    const std::string ruleName = goxKOVAStringUtils::toUTF8(goxMount::SECTION_END_PAGE_SIDE);
    for (const obj__MountRule* rule : reply->sectionRules) {
        if (!rule || rule->ruleName != ruleName)
            continue;
        // The last matching rule decides.
        switch (std::strtol(rule->ruleAction.c_str(), nullptr, 10)) {
        // Each action is stored one higher, because 0 in the response stands for no side: action
        // "0" gives 1 and "1" gives 2. An action such as "5" is reported and sets 0, which also
        // undoes what an earlier matching rule had set.
        case 0: response.sectionEndPageSide = 1; break;
        case 1: response.sectionEndPageSide = 2; break;
        default:
            response.sectionEndPageSide = 0;
            goxReportError::method(GOX_SITE, "goxMount::Response illegal ruleAction(%s) for ruleName(%s)",
                                   rule->ruleAction.c_str(), rule->ruleName.c_str());
            break;
        }
    }
    return response;
}

namespace {

// Looks only at the stored user data and sends nothing; a complete login can still be refused by
// the server. The public calls below test it before they open a connection.
bool loginComplete()
{
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    return !user.userName.empty() && !user.password.empty() && !user.server.empty();
}

std::wstring userName()
{
    return goxDBInterface::it()->getUserDetail().userName;
}

std::wstring textOf(const std::vector<unsigned char>& bytes)
{
    // The bytes carry no terminating zero, so the string is built from the range and not from a
    // pointer.
    return goxKOVAStringUtils::fromUTF8(std::string(bytes.begin(), bytes.end()));
}

// "?context=<ID>&workspace=<ID>", the values percent-encoded.
std::string contextQuery(const goxContextID& context, const goxWorkspaceID& workspace)
{
    // The encoding keeps characters such as & and = in an ID from being read as part of the
    // query's own structure.
    return "?context=" + goxKOVAStringUtils::percentEncode(context.getID()) +
           "&workspace=" + goxKOVAStringUtils::percentEncode(workspace.getID());
}

void sleepSeconds(int seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

// One setting for the whole process, without a lock, so it should be changed only while no thread
// is polling.
goxObjectDetailAdaptor::PauseFunction pollPause = sleepSeconds;

const char* const DOWNLOAD_ERROR_KEY = "0xa7a00kKOVAErrorInDocumentDownload";
const char* const REST_ERROR_KEY = "0xa7a00kKOVAErrorInRestapiCall";
// Used twice: startExportProcess searches the answer for it, and waitForProcessToFinish takes its
// length to find the process ID. A change has to suit both.
const wchar_t* const PROCESS_PREFIX = L"/restapi/bgpinstance";

}  // namespace

// A failed download and an empty file both give an empty vector here; the overload that returns a
// bool tells them apart.
std::vector<unsigned char> goxObjectDetailAdaptor::downloadFile(const std::string& processID)
{
    std::vector<unsigned char> result;
    downloadFile(processID, result);
    return result;
}

bool goxObjectDetailAdaptor::downloadFile(const std::string& processID, std::vector<unsigned char>& result)
{
    // Whatever the caller passed in is discarded, and after a failure the vector is empty, never
    // partly filled.
    result.clear();
    if (!loginComplete())
        return false;
    bool downloaded = false;
    {
        goxInterfaceUtils::CurlWrapper curl("/IntegrationAPI/documentdownload", DOWNLOAD_ERROR_KEY, "downloadFile");
        curl.formAdd("bgProcessID", processID);
        curl.addDownloadFunction(DownloadWriteFunction, &result, true);
        curl.boundAsDownload();
        // Only a whole transfer answered with a success status is the file: an error page, a
        // redirect's or a cut-off body is not.
        downloaded = curl.perform() && curl.getResponseCode() >= 200 && curl.getResponseCode() < 300;
        if (!downloaded) {
            // Names the status for answers such as a redirect with 302, which fail the test above
            // without being HTTP errors. No message is written here for 0, where there is no
            // status, or for 400 and above.
            if (curl.getResponseCode() != 0 && curl.getResponseCode() < 400)
                goxLogMessage::error(GOX_SITE, "downloadFile: HTTP status %d is not the file\n",
                                     static_cast<int>(curl.getResponseCode()));
            result.clear();
        }
    }
    goxLog* log = goxLog::it();
    // Failures are recorded as well, with empty content. The number comes from the same counter as
    // that of the asset downloads, so the two kinds of file share one sequence.
    if (log->isRecordingComms()) {
        int32_t n = log->getDownloadCounter();
        log->setDownloadCounter(n + 1);
        recordDownload(goxKOVAStringUtils::fromUTF8(log->getRecordingFolder()) + L"file_download" +
                           std::to_wstring(n),
                       result);
    }
    return downloaded;
}

namespace {

// The file of a background process fetched into a writer its caller opened (`writeError` its
// error so far); `recorded` reads the file once it is in place, for the recording.
bool downloadInto(const std::string& processID, goxKOVAAssetUtils::FileWriter& writer, int& writeError,
                  const std::string& recorded)
{
    bool downloaded = false;
    // After a failed open nothing is fetched, but the recording below still gets its empty entry.
    if (writeError == 0) {
        goxInterfaceUtils::CurlWrapper curl("/IntegrationAPI/documentdownload", DOWNLOAD_ERROR_KEY, "downloadFile");
        curl.formAdd("bgProcessID", processID);
        curl.addDownloadFunction(goxObjectDetailAdaptor::FileWriteFunction, &writer, true);
        curl.boundAsDownload();
        // Only a whole transfer answered with a success status is the file: an error page, a
        // redirect's or a cut-off body is not.
        downloaded = curl.perform() && curl.getResponseCode() >= 200 && curl.getResponseCode() < 300;
        if (!downloaded && curl.getResponseCode() != 0 && curl.getResponseCode() < 400)
            goxLogMessage::error(GOX_SITE, "downloadFile: HTTP status %d is not the file\n",
                                 static_cast<int>(curl.getResponseCode()));
        // Picks up an error met while the blocks were written. Such an error also ends the
        // transfer, so without this line a full disk would look like a failure of the connection.
        writeError = writer.error();
        if (downloaded && writeError == 0)
            writeError = writer.commit();
        // Success needs the whole transfer and a commit without error; in every other case the
        // writer is told to give up the file.
        downloaded = downloaded && writeError == 0;
        if (!downloaded)
            writer.abandon();
    }
    goxLog* log = goxLog::it();
    if (log->isRecordingComms()) {
        int32_t n = log->getDownloadCounter();
        log->setDownloadCounter(n + 1);
        recordDownloadedFile(goxKOVAStringUtils::fromUTF8(log->getRecordingFolder()) + L"file_download" +
                                 std::to_wstring(n),
                             downloaded ? recorded : std::string());
    }
    return downloaded;
}

}  // namespace

bool goxObjectDetailAdaptor::downloadFile(const std::string& processID, const std::string& path, unsigned flags,
                                          int& writeError)
{
    // Set before the first return, so that false together with 0 means an incomplete login or a
    // failed transfer, and false with another number means a problem with the file.
    writeError = 0;
    if (!loginComplete())
        return false;
    goxKOVAAssetUtils::FileWriter writer;
    // A path that cannot be written is refused before anything is fetched.
    writeError = writer.open(path, 0666, flags);
    return downloadInto(processID, writer, writeError, path);
}

bool goxObjectDetailAdaptor::downloadFileIn(const std::string& processID, int folder, const std::string& name,
                                            const std::string& path, unsigned flags, int& writeError)
{
    writeError = 0;
    if (!loginComplete())
        return false;
    goxKOVAAssetUtils::FileWriter writer;
    // The file is opened by name relative to the descriptor, so the path text is needed only for
    // the recording.
    writeError = writer.openIn(folder, name, 0666, flags);
    // The recording reads the file through the folder's descriptor too.
    std::string folderPath = path.substr(0, path.size() - std::min(path.size(), name.size()));
    // Cutting the name off leaves the folder: "/a/b/f.txt" with the name "f.txt" gives "/a/b/" and
    // then "/a/b". The min in the line above keeps the length from going below zero when the name
    // is longer than the path, and the size test here leaves a lone "/" as it is.
    while (folderPath.size() > 1 && folderPath.back() == '/')
        folderPath.pop_back();
    return downloadInto(processID, writer, writeError, goxKOVAAssetUtils::pathThrough(folder, folderPath) + "/" + name);
}

// Fetches a REST path into a writer that the caller has opened. The file is neither committed nor
// abandoned here, so the caller has to do one of them according to the result.
bool goxObjectDetailAdaptor::executeRestAPIDownload(const std::string& path, goxKOVAAssetUtils::FileWriter& writer,
                                                    std::string& limitSentence)
{
    limitSentence.clear();
    if (!loginComplete() || path.empty())
        return false;
    std::string fullPath = path[0] == '/' ? path : "/" + path;
    goxInterfaceUtils::CurlWrapper curl(fullPath.c_str(), REST_ERROR_KEY, "executeRestAPIGet");
    curl.addDownloadFunction(FileWriteFunction, &writer, false);
    curl.boundAsDownload();
    const bool done = curl.perform();
    // The sentence is filled only when the reply passed its size limit; after any other failure it
    // stays empty.
    if (curl.passedLimit())
        limitSentence = goxInterfaceUtils::replyLimitSentence(curl.getLimit());
    return done;
}

void goxObjectDetailAdaptor::executeRestAPIGet(const std::string& path, unsigned long sizeHint,
                                               std::vector<unsigned char>& body)
{
    if (!loginComplete() || path.empty())
        return;
    std::string fullPath = path[0] == '/' ? path : "/" + path;
    goxInterfaceUtils::CurlWrapper curl(fullPath.c_str(), REST_ERROR_KEY, "executeRestAPIGet");
    // The answer is appended, and this mark lets a failed call cut off exactly what it added. The
    // caller learns of a failure only from the unchanged size, which an empty answer gives too.
    const size_t before = body.size();
    // The hint only saves reallocations; a longer or shorter answer is taken just the same.
    if (sizeHint != 0)
        body.reserve(before + sizeHint);
    curl.addDownloadFunction(DownloadWriteFunction, &body, false);
    // A failed GET (an error page) leaves the caller's bytes as they were.
    if (!curl.perform())
        body.resize(before);
}

// Posts the request for an export and returns the path of the process that the server started,
// ready for waitForProcessToFinish and getExportResult. An empty result covers every failure:
// incomplete login, no object, failed request or an answer without a location.
std::wstring goxObjectDetailAdaptor::startExportProcess(const goxKOVAObjectRef& object, const goxContextID& context,
                                                        const goxWorkspaceID& workspace)
{
    if (!loginComplete() || object.empty()) {
        goxLogMessage::error(GOX_SITE, "startExportProcess called with invalid info [%ls], [%ls]\n",
                             userName().c_str(), object.getObjectID().c_str());
        return {};
    }
    // The three IDs are sent as form fields, so they are percent-encoded; a plain & in one of them
    // would begin a new field.
    const std::string body = "assetID=" + goxKOVAStringUtils::percentEncode(object.getObjectID()) +
                             "&context=" + goxKOVAStringUtils::percentEncode(context.getID()) +
                             "&workspace=" + goxKOVAStringUtils::percentEncode(workspace.getID());
    std::vector<unsigned char> bytes;
    {
        goxInterfaceUtils::CurlWrapper curl("/restapi/backgroundprocesses/Exporter", REST_ERROR_KEY,
                                            "startExportProcess");
        curl.addInfo(object.toString());
        curl.addPostFields(body);
        curl.addDownloadFunction(DownloadWriteFunction, &bytes, false);
        curl.requestHeader();
        if (!curl.perform())
            return {};
    }
    std::wstring text = textOf(bytes);
    size_t at = text.find(PROCESS_PREFIX);
    if (at == std::wstring::npos) {
        // Without a process location there is nothing to wait for.
        goxLogMessage::error(GOX_SITE, "startExportProcess: no process location in the answer\n");
        return {};
    }
    // Keeps the part from the prefix to the end of its line: "Location: /restapi/bgpinstance/4711"
    // followed by a line break gives "/restapi/bgpinstance/4711". A scheme and host in front of
    // the prefix are dropped as well.
    text.erase(0, at);
    size_t end = text.find_first_of(L"\r\n");
    if (end != std::wstring::npos)
        text.erase(end);
    goxTraceFlow::method(GOX_SITE, "BGProcess", "Started location is: %ls", text.c_str());
    return text;
}

// Returns the function used until now, so that a caller can put it back afterwards; null brings
// back the real sleep.
goxObjectDetailAdaptor::PauseFunction goxObjectDetailAdaptor::setPollPause(PauseFunction pause)
{
    PauseFunction before = pollPause;
    pollPause = pause ? pause : sleepSeconds;
    return before;
}

// Asks for the process status again and again, with a pause between polls, and returns true only
// when the answer has a Finished attribute. A failed request, an unexpected answer, cancelling and
// running out of time all return false.
bool goxObjectDetailAdaptor::waitForProcessToFinish(const std::wstring& location, const goxContextID& context,
                                                    const goxWorkspaceID& workspace)
{
    if (!loginComplete() || location.empty()) {
        goxLogMessage::error(GOX_SITE, "waitForProcessToFinish called with invalid info [%ls], [%ls]\n",
                             userName().c_str(), location.c_str());
        return false;
    }
    // The ID follows "/restapi/bgpinstance/".
    const size_t idStart = std::wcslen(PROCESS_PREFIX) + 1;
    // The prefix has 20 characters, so the ID starts at index 21, and a location of 21 characters
    // or fewer has none. The code relies on the location beginning with the prefix, as
    // startExportProcess returns it. "/restapi/bgpinstance/4711/x" gives "4711".
    if (location.size() <= idStart) {
        goxLogMessage::error(GOX_SITE, "waitForProcessToFinish: no process ID in [%ls]\n", location.c_str());
        return false;
    }
    std::wstring processID = location.substr(idStart);
    processID = processID.substr(0, processID.find(L'/'));

    int limit = kDefaultExportWaitLimit;
    std::string setting = goxLog::it()->getDynamicConfigSetting("exportWaitLimit");
    if (!setting.empty()) {
        // Text without a leading number, 0 and negative numbers leave the default limit in place,
        // and a number too large for an int is cut to INT_MAX.
        long n = std::strtol(setting.c_str(), nullptr, 10);
        if (n > 0)
            limit = static_cast<int>(std::min<long>(n, INT_MAX));
    }

    std::unique_ptr<goxKOVAProgressBar> bar = goxPageFactory::createProgressBar(
        goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVAWaitingForBGProcess") + L" " + processID);
    const std::string path = goxKOVAStringUtils::toUTF8(location) + contextQuery(context, workspace);
    // One connection serves every poll.
    goxInterfaceUtils::CurlWrapper curl(path.c_str(), REST_ERROR_KEY, "waitForProcessToFinish");
    std::vector<unsigned char> bytes;
    curl.addDownloadFunction(DownloadWriteFunction, &bytes, false);
    // Only the pauses are counted, not the time the requests take. The first poll comes at once,
    // and the limit is tested after the status, so a process that finishes during the last pause
    // still counts. With pauses of 5 seconds and a limit of 12, polls happen at 0, 5, 10 and 15.
    for (int waited = 0;; waited += kPollSeconds) {
        // The write function appends, so without this the answers of earlier polls would stay in
        // front of the new one and the search below would find the oldest status.
        bytes.clear();
        if (!curl.perform())
            return false;
        std::wstring text = textOf(bytes);
        goxTraceFlow::method(GOX_SITE, "BGProcess", "Export status is: %ls", text.c_str());
        // Whatever precedes the element, such as an XML declaration, is skipped before the text is
        // parsed.
        size_t at = text.find(L"<Process");
        if (at == std::wstring::npos) {
            goxLogMessage::error(GOX_SITE, "response not as expected [%ls]\n", text.c_str());
            return false;
        }
        goxXMLElement process;
        process.setString(text.substr(at));
        const goxXMLElement::AttributeMap& attributes = process.getAttributes();
        // The presence of the attribute decides, not its value.
        if (attributes.count(L"Finished")) {
            if (bar)
                bar->showProgress(100);
            return true;
        }
        // The progress bar may be null, and then the wait cannot be cancelled. Progress that is
        // missing from the answer shows as 0.
        if (bar) {
            auto progress = attributes.find(L"Progress");
            bar->showProgress(progress == attributes.end()
                                  ? 0
                                  : static_cast<int>(std::wcstol(progress->second.c_str(), nullptr, 10)));
            // Cancelling is noticed once per poll and ends only the waiting; no request is sent to
            // stop the process on the server.
            if (bar->wasCancelled())
                return false;
        }
        if (waited >= limit) {
            goxLogMessage::error(GOX_SITE, "waitForProcessToFinish: process %ls not finished after %d seconds\n",
                                 processID.c_str(), waited);
            return false;
        }
        pollPause(kPollSeconds);
    }
}

// Reads the text at the process location and returns it whole. Nothing here tests whether the
// process has finished, so it belongs after a successful waitForProcessToFinish.
std::wstring goxObjectDetailAdaptor::getExportResult(const std::wstring& location, const goxContextID& context,
                                                     const goxWorkspaceID& workspace, bool* fetched)
{
    // Cleared first, so that every early return reports a failure. With it a caller can tell an
    // empty answer from a request that failed, since both return an empty text.
    if (fetched)
        *fetched = false;
    if (!loginComplete() || location.empty()) {
        goxLogMessage::error(GOX_SITE, "getExportResult called with invalid info [%ls], [%ls]\n",
                             userName().c_str(), location.c_str());
        return {};
    }
    const std::string path = goxKOVAStringUtils::toUTF8(location) + contextQuery(context, workspace);
    goxInterfaceUtils::CurlWrapper curl(path.c_str(), REST_ERROR_KEY, "getExportResult");
    std::vector<unsigned char> bytes;
    curl.addDownloadFunction(DownloadWriteFunction, &bytes, false);
    if (!curl.perform())
        return {};
    std::wstring text = textOf(bytes);
    goxTraceFlow::method(GOX_SITE, "BGProcess", "Export file is: %ls", text.c_str());
    if (fetched)
        *fetched = true;
    return text;
}
