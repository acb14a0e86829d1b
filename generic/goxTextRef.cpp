/*
 * Turns a KOVAREF tag, which names an object and an attribute, into its value inside a text story,
 * and keeps that value up to date later. The update first registers what it needs with a query,
 * then process fetches the value, compares it with the one stored in the tag and edits the story
 * through the item's text helper. A tag is either still inline as markup or already marked around
 * placed content, and nearly each step depends on which. When no value comes, surrounding text may
 * be cut out and saved in the tag, from where a later run can restore it.
 */
#include "goxTextRef.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "goxAttributeGroupInterface.h"
#include "goxConvInterface.h"
#include "goxDBInterface.h"
#include "goxDiagnosticInfo.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemAssetNew.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"
#include "goxUpdateCounts.h"

const wchar_t* const goxTextRef::ELEMENTNAME = L"KOVAREF";
const wchar_t* const goxTextRef::ATTRREF_KEY = L"AR";
const wchar_t* const goxTextRef::OBJ_KEY = L"O";
// Besides real object types this may hold "Attribute"; process and willResolve pass that case on
// to performAction as a flag.
const wchar_t* const goxTextRef::OBJTYPE_KEY = L"OT";
const wchar_t* const goxTextRef::REPEAT_SEP_KEY = L"RS";
// The value as last placed. process compares a fresh value with it to decide whether the story
// needs an edit; export data is held here with its digest in front.
const wchar_t* const goxTextRef::PLACEDVALUE_KEY = L"PV";
// Filled by adaptToTemplateSection with the section's own object, while the O and OT keys then
// hold the section's parent object.
const wchar_t* const goxTextRef::TARGET_OBJECT_ID = L"TO";
const wchar_t* const goxTextRef::TARGET_OBJECTTYPE_ID = L"TOT";

namespace {

// These IDs do not take the ordinary attribute lookup: a keyletter is read from frames of the
// document, variant info from the page plan, and export data from an export result.
const wchar_t* const PSEUDO_KEYLETTER = L"varlo.pseudoKeyletter";
const wchar_t* const PSEUDO_VARIANTINFO = L"varlo.pseudoVariantInfo";
const wchar_t* const PSEUDO_EXPORTDATA = L"varlo.pseudoExportData";
const wchar_t* const TEXT_ATTRIBUTE_TYPE = L"Attribute";

bool isExportData(const goxAttribID& id)
{
    return id == goxAttribID::Factory::createExportData();
}

// Whether a value opens with a paragraph tag, which must not land inside the tag's text.
bool opensParagraph(const std::wstring& text)
{
    // Only the first two characters count, so any tag beginning with p in either case matches.
    // Text shorter than two characters never does.
    return text.compare(0, 2, L"<p") == 0 || text.compare(0, 2, L"<P") == 0;
}

// The index behind the story's last character.
long storyEndOf(const goxPageItemTextHelper* helper)
{
    // Callers take this before and after an insertion; the difference is how much really went in,
    // even if the host stopped halfway.
    long first = 0, last = 0, end = 0;
    helper->getTextRange(first, last, end, nullptr, nullptr);
    return end;
}

// An edit of the tag the host refused: logged, and the text item's update answers failure.
void editRefused(goxPageItemText* item, const char* what, long position)
{
    // Called after the caller has tried to put the story back, so it only records the failure and
    // repairs nothing itself.
    goxLogMessage::error(GOX_SITE, "KOVAREF: %s at %d refused; the text is left as it stands\n", what,
                         static_cast<int>(position));
    item->noteRefusedEdit();
}

}  // namespace

// Returns the digest as 32 lowercase hex digits followed by the whole text, not the digest alone.
// Empty text therefore still gives 32 characters. If the digest cannot be computed the text comes
// back without a prefix, so a comparison must run both sides through this function.
std::wstring getMD5Sum(const std::wstring& text)
{
    const std::string bytes = goxKOVAStringUtils::toUTF8(text);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool ok = false;
    if (EVP_MD_CTX* context = EVP_MD_CTX_new()) {
        ok = EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1 &&
             EVP_DigestUpdate(context, bytes.data(), bytes.size()) == 1 &&
             EVP_DigestFinal_ex(context, digest, &length) == 1;
        EVP_MD_CTX_free(context);
    }
    if (!ok)
        return text;
    std::wstring out;
    out.reserve(2 * length + text.size());
    for (unsigned int i = 0; i < length; ++i) {
        // Two hex digits and the terminating null.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += static_cast<wchar_t>(hex[0]);
        out += static_cast<wchar_t>(hex[1]);
    }
    return out + text;
}

// ---- construction ----

goxTextRef::goxTextRef(goxRef* parent) : goxVersionedRef(parent)
{
    setElement(ELEMENTNAME);
}

// Carries over the same three things that getAsGoxPlaceData hands back: the object, the attribute
// and the repeat separator.
goxTextRef::goxTextRef(const goxPlaceData& placeData, goxRef* parent) : goxVersionedRef(placeData, parent)
{
    setElement(ELEMENTNAME);
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, placeData.getObjectRef());
    placeData.getAttribID().setXMLAttr(*this);
    setAttrValue(REPEAT_SEP_KEY, placeData.getRepeatSeparator());
}

goxTextRef::goxTextRef(const goxXMLElement& tag, goxRef* parent) : goxVersionedRef(tag, parent)
{
    // Older documents name the parts of a price by pseudo attributes.
    static const std::pair<const wchar_t*, int32_t> legacy[] = {
        {L"varlo.pseudoPriceCurrency", goxAttribID::TERM_CURRENCY},
        {L"varlo.pseudoPriceValue", goxAttribID::TERM_VALUE},
        {L"varlo.pseudoPriceMinQuantity", goxAttribID::TERM_MIN_QUANTITY},
        {L"varlo.pseudoPriceMaxQuantity", goxAttribID::TERM_MAX_QUANTITY},
    };
    // Works on a copy, which setXMLAttr must write back into the tag. A tag with
    // varlo.pseudoPriceValue, for example, becomes attribute Price with the property TERM_VALUE;
    // from then on the rest of the class sees only the newer form.
    goxAttribID id = getAttribID();
    for (const auto& [name, property] : legacy) {
        if (id.getID() != name)
            continue;
        id.setID(L"Price");
        id.setTermProperty(property);
        id.setXMLAttr(*this);
        break;
    }
}

goxTextRef::~goxTextRef() = default;

// ---- keys ----

goxAttribID goxTextRef::getAttribID() const
{
    return goxAttribID(*this);
}

void goxTextRef::setAttribID(const goxAttribID& id)
{
    id.setXMLAttr(*this);
}

// Drops a transformation the attribute group interface rejects, but only from the returned copy.
// The tag keeps its key, so the check and its warning come again on the next call.
goxAttribID goxTextRef::getValidatedAttribID() const
{
    goxAttribID id = getAttribID();
    if (id.getTransformationID().empty())
        return id;
    if (!goxAttributeGroupInterface::it()->isTransformValid(getContextID(), getWorkspaceID(), id)) {
        goxLogMessage::warning(GOX_SITE, "Invalid transformation - removed %ls", id.toString().c_str());
        id.setTransformationID(goxTransformation::ID());
    }
    return id;
}

goxKOVAObjectRef goxTextRef::getObjectRef() const
{
    return goxRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

// Answers whether the tag changed; setting the same object again leaves the keys untouched.
bool goxTextRef::setObjectInfo(const goxKOVAObjectRef& object)
{
    if (object == getObjectRef())
        return false;
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    return true;
}

std::wstring goxTextRef::getPlacedValue() const
{
    return getAttrValue(PLACEDVALUE_KEY);
}

// Whoever compares a new value with the placed one must apply the same digest step for export
// data, as process does, or the two would always differ.
void goxTextRef::setContent(const std::wstring& text)
{
    setAttrValue(PLACEDVALUE_KEY, isExportData(getAttribID()) ? getMD5Sum(text) : text);
}

// Refuses where the story text is not the plain attribute value, such as a transformed value or a
// tag that stands for removed text. It reads the unvalidated attribute, so even a transformation
// that is no longer valid blocks writing back.
bool goxTextRef::canWriteback() const
{
    const goxAttribID id = getAttribID();
    return id.getTransformationID().empty() && id.getPriceNumber() == 0 && id.getID() != PSEUDO_KEYLETTER &&
           getTextDeleted().empty() && id != goxAttribID::Factory::createObjectID();
}

// Validation clears at most the transformation, so the answer rests on the attribute ID alone; the
// object may still be empty.
bool goxTextRef::isValid() const
{
    return !getValidatedAttribID().getID().empty();
}

void goxTextRef::addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr&,
                                  goxPageItemText*)
{
    const goxKOVAObjectRef object = getObjectRef();
    if (!object.empty())
        objects.insert(object);
}

goxPlaceData goxTextRef::getAsGoxPlaceData()
{
    goxPlaceData placeData = goxVersionedRef::getAsGoxPlaceData();
    placeData.appendItem(getObjectRef(), getAttribID(), goxPlaceData::AttributeText);
    placeData.setRepeatSeparator(getAttrValue(REPEAT_SEP_KEY));
    return placeData;
}

// ---- separators ----

std::wstring goxTextRef::getConvertedRepeatText(const std::wstring& key) const
{
    // Falls back to the start text of the "multisep" conversion when the tag's own separator is
    // missing or converts to nothing.
    const std::wstring converted = goxRef::getConvertedRepeatText(getAttrValue(key));
    if (!converted.empty())
        return converted;
    return goxConvInterface::it()->getConvDetail(L"multisep").convStart;
}

// Splits placed text at the separator, roughly undoing getValue. With ", " as separator, "a, , b"
// gives "a", "" and "b", but "a, b, " gives just "a" and "b": an empty piece at the end is
// dropped, one at the start or in the middle is kept.
std::vector<std::wstring> goxTextRef::getValueArrayFromString(const std::wstring& text)
{
    std::vector<std::wstring> values;
    if (text.empty())
        return values;
    const std::wstring sep = separator();
    // An empty separator would be found at each position without moving on, so the search below
    // must not run with one.
    if (sep.empty())
        return {text};
    size_t position = 0;
    for (size_t found = text.find(sep); found != std::wstring::npos; found = text.find(sep, position)) {
        values.push_back(text.substr(position, found - position));
        position = found + sep.size();
    }
    if (position < text.size())
        values.push_back(text.substr(position));
    return values;
}

// ---- values ----

std::wstring goxTextRef::planID(goxPageItemText* item) const
{
    // Without an item there is no plan, and the lookup runs with an empty plan ID.
    return item ? item->getPlaceDataHolder().planID : std::wstring();
}

goxAttributeValue goxTextRef::getAttributeValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                                const goxKOVAObjectRef& object, const goxAttribID& attribute,
                                                const std::wstring& versionObjectID, const std::wstring& planID)
{
    // An incomplete reference gets an empty value without asking the retrieval interface.
    if (object.empty() || attribute.getID().empty())
        return goxAttributeValue();
    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    if (attribute.getID() != PSEUDO_EXPORTDATA)
        return retrieval->getAttributeValue(context, workspace, object, attribute, versionObjectID, planID);
    // Export data depends on object, context and workspace; the version and the plan ID play no
    // part in it.
    goxAttributeValue value;
    value.attribute = attribute;
    value.values.push_back(retrieval->getExportResult(object, context, workspace));
    return value;
}

// Assets take precedence: when there are any, the plain values are ignored. The default replaces
// only a completely empty result, so two empty values joined by "/" give "/" and not the default,
// while "a" and "b" give "a/b".
std::wstring goxTextRef::getValue(const goxAttributeValue& value, const std::wstring& separator,
                                  const std::wstring& defaultText)
{
    std::wstring joined;
    if (value.assets.empty()) {
        for (size_t i = 0; i < value.values.size(); ++i)
            joined += (i ? separator : std::wstring()) + value.values[i];
    } else {
        for (size_t i = 0; i < value.assets.size(); ++i)
            joined += (i ? separator : std::wstring()) + value.assets[i].toString();
    }
    return joined.empty() ? defaultText : joined;
}

std::wstring goxTextRef::getValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                  const goxKOVAObjectRef& object, const goxAttribID& attribute,
                                  const std::wstring& versionObjectID, const std::wstring& separator,
                                  const std::wstring& defaultText, const std::wstring& planID)
{
    // The default text is filled in before the digest is added, so for export data even the
    // default comes back with a digest in front.
    const std::wstring text = getValue(getAttributeValue(context, workspace, object, attribute, versionObjectID, planID),
                                       separator, defaultText);
    return isExportData(attribute) ? getMD5Sum(text) : text;
}

// Resolves the tag for an item, choosing the source by attribute ID. A keyletter without an object
// or a context falls through to the general lookup. No item, or an item that suppresses resolving,
// gives an empty value, which callers cannot tell from a missing one.
goxAttributeValue goxTextRef::getAttributeValue(goxPageItemText* item)
{
    if (!item || item->isSuppressAttributeResolve())
        return goxAttributeValue();
    const goxAttribID id = getValidatedAttribID();
    const goxKOVAObjectRef object = getObjectRef();
    const goxContextID context = getContextID();
    if (id.getID() == PSEUDO_KEYLETTER && !object.empty() && !context.empty())
        return getKeyletterValue(item, id, object, context);
    if (id.getID() == PSEUDO_VARIANTINFO)
        return getVariantInfoValue(item, id, context);
    return getAttributeValue(context, getWorkspaceID(), object, id, getVersionObjectID(), planID(item));
}

// Searches the frames for a keyletter frame of the same object. Each match overwrites the one
// before, and a match on the item's own page ends the search; without such a match the last one
// found is the answer, and without any match the value stays empty.
goxAttributeValue goxTextRef::getKeyletterValue(goxPageItemText* item, const goxAttribID& id,
                                                const goxKOVAObjectRef& object, const goxContextID& context)
{
    goxAttributeValue value;
    // Stays at -1 when the item has no helper.
    const int ownPage = item->getHelper() ? item->getHelper()->getPageIndex() : -1;
    const std::wstring version = getVersionObjectID();
    // Text frames only, group members included.
    const goxPageItemFilter filter(true, false, false, false, true, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> frames = goxPageFactory::createPageItemIterator(filter, item);
    while (frames && frames->hasNext()) {
        std::unique_ptr<goxPageItem> frame = frames->get();
        if (!frame)
            continue;
        const goxKOVAPageItemDataHolder& data = frame->getKOVAPageItemData();
        if (data.frameType != goxKOVAPageItemDataHolder::KEY_LETTER || data.objectRef != object)
            continue;
        // Without a version the frame must come from the same context; with one, it is enough that
        // the version is among those applied to the frame, and the context is not compared.
        if (version.empty() ? data.templateContextID != context : data.appliedVersions.count(version) == 0)
            continue;
        auto* text = dynamic_cast<goxPageItemText*>(frame.get());
        goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
        if (!helper)
            continue;
        long first = 0, last = 0, storyLast = 0;
        helper->getTextRange(first, last, storyLast, nullptr, nullptr);
        value = goxAttributeValue();
        value.attribute = id;
        value.values.push_back(helper->getText(first, last, false));
        // A keyletter frame on the item's own page is the one; others only stand in.
        if (frames->getPageIndex() == ownPage)
            break;
    }
    return value;
}

// Looks up the tag's version in the item's page plan, first among the variants and then among the
// price variants of each. A failed request, an unknown version or an empty info text all give an
// empty value.
goxAttributeValue goxTextRef::getVariantInfoValue(goxPageItemText* item, const goxAttribID& id,
                                                  const goxContextID& context)
{
    goxAttributeValue value;
    const goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), context,
                                         goxKOVAObjectRef::Factory::createPlannedPageObjectRef(planID(item)), context,
                                         L"", L"");
    const goxObjectDetail detail = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    if (!goxDBInterface::it()->isOK(detail))
        return value;
    const std::wstring version = getVersionObjectID();
    std::wstring info;
    for (const goxPagePlan::Variant& variant : detail.pagePlan.variants) {
        // Ends the search once a text is found. A match with empty info does not stop it, so a
        // later entry with the same version can still supply the text.
        if (!info.empty())
            break;
        if (variant.versionObjectID == version) {
            info = variant.info;
            // A variant that matches itself is done; its price variants are skipped even when its
            // info is empty.
            continue;
        }
        for (const goxPagePlan::Variant& price : variant.priceVariants)
            if (price.versionObjectID == version) {
                info = price.info;
                break;
            }
    }
    if (!info.empty()) {
        value.attribute = id;
        value.values.push_back(info);
    }
    return value;
}

// May alter the tag: with no object set, performAction runs first so that the value is asked for
// with what it leaves in the keys. A fail text counts as resolving, since process would place it
// when there is no value.
bool goxTextRef::willResolve(goxPageItemText* item)
{
    if (getObjectRef().empty())
        performAction(item, this, getAttrValue(OBJTYPE_KEY) == TEXT_ATTRIBUTE_TYPE);
    if (!getFailText().empty())
        return true;
    return !getAttributeValue(item).empty();
}

// ---- template sections ----

bool goxTextRef::adaptToTemplateSection(goxPageItemText* item)
{
    // True means that the item lies in a template section, not that the tag was changed: for the
    // children source the keys stay as they are.
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!helper)
        return false;
    goxKOVAPageItemDataHolder section;
    if (!helper->getTemplateSectionPageItemDataHolder(section))
        return false;
    const std::wstring& source = section.attribID.getSourceRef().getID();
    if (source != goxAttribID::Factory::createChildrenSource(L"").getSourceRef().getID()) {
        // The object keys are overwritten with the section's parent object, so a caller that needs
        // the earlier object must read it before this call.
        setAttrValue(ATTRREF_KEY, source);
        setAttrValue(TARGET_OBJECT_ID, TARGET_OBJECTTYPE_ID, section.objectRef);
        setAttrValue(OBJ_KEY, OBJTYPE_KEY, section.parentObjectRef);
    }
    return true;
}

// ---- queries and update data ----

void goxTextRef::addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr&, goxPageItemText* item, bool)
{
    // Read before performAction and adaptToTemplateSection, both of which get to work on the tag;
    // the query below uses this earlier object, while the attribute is read afterwards.
    const goxKOVAObjectRef object = getObjectRef();
    performAction(item, this, false);
    const bool adapted = adaptToTemplateSection(item);
    goxAttribID id = getValidatedAttribID();
    if (adapted)
        id.setAttributeRef(goxAttribID::AttributeRefID());
    // In a template section the object comes from the section's level of the query.
    const bool sectionLevel = object.getObjectTypeID() != TEXT_ATTRIBUTE_TYPE && item && item->isForTemplateSection();
    query.addAttrib(id, getContextID(), getWorkspaceID(), sectionLevel ? goxKOVAObjectRef() : object,
                    getVersionObjectID(), planID(item));
}

// Reports the tag's position and value for an update, or, for writing back, the text now standing
// in the story. A tag that cannot be written back returns early and adds nothing to either the
// manipulator or the query.
void goxTextRef::getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                               const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                               bool writeback)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (writeback &&
        (!canWriteback() || !helper || !iterator || iterator->getState() != goxKOVATextIterator::kMarked))
        return;
    const goxAttribID id = getValidatedAttribID();
    std::wstring placed;
    if (writeback) {
        // The content positions count from the tag's location, except in a table cell, where they
        // are used as they are. With location 40 and content 3 to 8, the text read is 43 to 48, or
        // 3 to 8 in a cell.
        const long offset = helper->isTableTextCell() ? 0 : iterator->getLocation();
        placed = helper->getText(offset + iterator->getContentStart(), offset + iterator->getContentEnd(), true);
    } else {
        placed = getPlacedValue();
    }
    const std::wstring version = getVersionObjectID();
    const goxWorkspaceID workspace = getWorkspaceID();
    std::wstring local;
    // The keyletter's text lives in another frame of the document, so its current value is read
    // here and sent along.
    if (id.getID() == PSEUDO_KEYLETTER) {
        const goxAttributeValue keyletter = getAttributeValue(item);
        local = getValue(keyletter, L", ", L"");
    }
    // Without an iterator the range is empty, starting and ending at the given position.
    const long end = iterator ? iterator->getEndLocation() : position;
    manipulator.add(getContextID(), workspace, getObjectRef(), id, static_cast<int32_t>(position),
                    static_cast<int32_t>(end), placed, separator(), getFailText(), local);
    query.addAttrib(id, getContextID(), workspace, getObjectRef(), version, planID(item));
    if (!version.empty()) {
        // The first version found becomes the frame's version; a different one later is reported
        // and does not replace it.
        std::wstring& frameVersion = manipulator.frameData.version;
        if (frameVersion.empty())
            frameVersion = version;
        else if (frameVersion != version)
            goxReportError::method(GOX_SITE, "frame has > 1 version.");
    }
    goxRef::getUpdateData(manipulator, query, iterator, item, position, writeback);
}

// ---- processing ----

void goxTextRef::process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool)
{
    // Runs in stages: restore text removed earlier, process nested content, fetch and compare the
    // value, then place it, remove the text around a missing one, or rewrite the tag. Each edit
    // stands between preChange and postChange of the iterator, also when the host refuses it, so
    // that pairing must survive any new return.
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper)
        return;
    // An inline tag still stands as markup that must be replaced; a marked one encloses placed
    // content that is rewritten in its range.
    const bool isInline = iterator->getState() != goxKOVATextIterator::kMarked;
    const bool changed = performAction(item, this, getAttrValue(OBJTYPE_KEY) == TEXT_ATTRIBUTE_TYPE);
    long start = iterator->getLocation();
    long end = iterator->getEndLocation();
    goxDiagnosticInfo scope(L"Process KOVAREF");
    adaptToTemplateSection(item);
    const std::wstring sep = separator();

    if (!isInline) {
        const std::wstring deleted = getTextDeleted();
        if (!deleted.empty()) {
            const goxAttributeValue value = getAttributeValue(item);
            if (getValue(value, sep, getFailText()).empty()) {
                // Still no value: the saved text keeps the tag's current keys.
                if (changed) {
                    // The saved text contains the tag's markup as it was when the text was
                    // removed; that copy is replaced so that a later restore brings back the
                    // current keys.
                    const size_t open = deleted.find(L"\\<KOVAREF");
                    const size_t close = open == std::wstring::npos ? open : deleted.find(L"/\\>", open);
                    if (close == std::wstring::npos) {
                        goxLogMessage::error(GOX_SITE, "Failed to find tag in deleted text!!! %ls\n",
                                             deleted.c_str());
                    } else {
                        goxTextRef copy(*this);
                        // Without this the copy inside the saved text would carry the whole saved
                        // text again, growing with each change.
                        copy.eraseKey(TEXTDELETED_KEY);
                        std::wstring saved = deleted;
                        // The closing mark is three characters long and goes too: with open at 5
                        // and close at 40, 38 characters are replaced.
                        saved.replace(open, close + 3 - open, getTextForGOX(copy.toString(EMPTY_ELEMENT)));
                        setTextDeleted(saved);
                    }
                    iterator->preChange();
                    helper->updateTagging(*this, start);
                    iterator->postChange(-1);
                }
                return;
            }
        }
        if (replaceDeletedContent(start, iterator, item, true))
            return;
        // Tags nested in the content come first, since their results move the end of this one.
        if (iterator->getContentEnd() - iterator->getContentStart() > 0) {
            iterator->preChange();
            const bool processed =
                processRange(start + iterator->getContentStart(), start + iterator->getContentEnd(), item);
            iterator->postChange(-1);
            if (!processed)
                return;
            // Read again because processing the content may have changed its length; the old end
            // would cut off or overrun the range.
            end = iterator->getEndLocation();
        }
    }

    goxAttributeValue value;
    std::wstring s;
    bool valueChanged = false;
    // "PV" as the story holds it, put back when the host refuses the new value.
    const bool hadPlacedValue = hasAttrKey(PLACEDVALUE_KEY);
    const std::wstring placedBefore = getPlacedValue();
    if (item->isDontUpdateValue()) {
        // With updating switched off no value is fetched, so placed content counts as the value
        // and an inline tag counts as having none.
        fHasValue = !isInline;
    } else {
        value = getAttributeValue(item);
        if (!item->isSuppressAttributeResolve())
            s = getValue(value, sep, getFailText());
        fHasValue = !s.empty();
        // Must be worked out before setContent, which overwrites the placed value it is compared
        // with.
        valueChanged = getPlacedValue() != (isExportData(getAttribID()) ? getMD5Sum(s) : s);
        setContent(s);
    }
    // The object the server answered nothing for is named once, whatever the tag shows.
    const bool nothingAnswered =
        !item->isSuppressAttributeResolve() && !item->isDontUpdateValue() && answeredNothing();
    const bool force = changed || item->isForcedUpdate() || valueChanged;
    goxTraceFlow::method(GOX_SITE, "goxTextRef::process", "  TextIndex %d, Attr value %ls\n", static_cast<int>(end),
                         s.c_str());
    goxUpdateCounts* counts = goxUpdateCounts::it();

    if (fHasValue || item->isDontUpdateValue()) {
        // A value made of images places no text; its names would otherwise appear in the story.
        // The images follow once the range stands.
        if (!value.assets.empty())
            s.clear();
        iterator->preChange();
        const goxAttribID id = getAttribID();
        bool placed = true;
        if (isInline) {
            helper->beginInsertResolvedAttrib(end, *this);
            if (!value.paraStyleName.empty())
                helper->applyStyle(value.paraStyleName, end, end + 1);
            if (id.getID() == PSEUDO_EXPORTDATA) {
                helper->insertIndexExport(s, *this, start, end);
            } else if (!opensParagraph(s)) {
                scope.message(L"ref resolves, insert then delete %ls, %d-%d", s.c_str(), static_cast<int>(start),
                              static_cast<int>(end));
                // The tag text goes only once the value stands behind it. When the host refuses
                // either step, what went in behind the tag goes again and the tag text stays.
                const long before = storyEndOf(helper);
                // The value goes in at the tag's end, so start and end still describe the tag when
                // it is deleted.
                placed = helper->insertResolvedAttrib(s, *this, end) && helper->deleteText(start, end);
                if (!placed) {
                    // The growth of the story tells how much to take out: if it ended at 100 and
                    // now ends at 105, and the tag ends at 30, then 30 to 35 is removed. If
                    // nothing went in, the range is empty.
                    helper->deleteText(end, end + storyEndOf(helper) - before);
                    editRefused(item, "resolving", end);
                }
            } else {
                scope.message(L"ref resolves, delete then insert %d-%d, %ls", static_cast<int>(start),
                              static_cast<int>(end), s.c_str());
                // Fetched before the deletion, as it is the only copy from which the tag can be
                // put back.
                const std::wstring tagText = helper->getRawText(start, end);
                placed = helper->deleteText(start, end);
                // Measured after the tag is gone, so that the later difference counts the inserted
                // value alone.
                const long before = storyEndOf(helper);
                if (placed && !helper->insertResolvedAttrib(s, *this, start)) {
                    // The host took the tag but not the value: whatever of the value went in goes
                    // again, and the tag comes back as it was.
                    helper->deleteText(start, start + storyEndOf(helper) - before);
                    helper->insertText(tagText, start, true);
                    placed = false;
                }
                if (!placed)
                    editRefused(item, "resolving", start);
            }
            if (placed)
                counts->incrementCount(goxUpdateCounts::textType);
        } else if (force) {
            if (!valueChanged && (item->isKeepMatchingValue() || item->isDontUpdateValue())) {
                // The text already matches or must not be touched, so only the tag's keys in the
                // marking are renewed.
                helper->updateTagging(*this, start);
            } else if (id.getID() == PSEUDO_EXPORTDATA) {
                helper->insertIndexExport(s, *this, start, end);
            } else if (value.assets.empty()) {
                if (!value.paraStyleName.empty())
                    helper->applyStyle(value.paraStyleName, start, end);
                if (!helper->modifyResolvedAttrib(s, *this, start, end)) {
                    // The marking may already carry the new value while the text does not: it
                    // gets the placed value back, so that the next update sees the change.
                    if (hadPlacedValue)
                        setAttrValue(PLACEDVALUE_KEY, placedBefore);
                    else
                        eraseKey(PLACEDVALUE_KEY);
                    // Writes the restored placed value into the story's marking too; changing it
                    // in this object alone would be lost to the next run.
                    helper->updateTagging(*this, start);
                    placed = false;
                    editRefused(item, "rewriting", start);
                }
            } else {
                helper->beginInsertResolvedAttrib(start, *this);
                // The insertion is tried only if the deletion went through, so old and new content
                // never stand side by side.
                placed = helper->deleteText(start, end) && helper->insertResolvedAttrib(s, *this, start);
                if (!placed)
                    editRefused(item, "replacing", start);
            }
            if (placed)
                counts->incrementCount(goxUpdateCounts::textType);
        } else {
            // Nothing was rewritten, so the images already in the range must not be inserted a
            // second time.
            placed = false;
        }
        // Images of the value go in as inline frames inside the marked range, one after another.
        if (placed) {
            for (const goxAssetDetail& asset : value.assets) {
                std::unique_ptr<goxPageItemAssetNew> image = goxPageFactory::createAssetPageItem();
                if (!image)
                    continue;
                // Moves on before each insertion: with start at 50, two images go in at 51 and 52.
                // An image that could not be created takes no position.
                ++start;
                image->createInline(*item, start, getContextID(), getWorkspaceID(), getVersionObjectID(), asset,
                                    goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME, 100.0);
            }
        }
        iterator->postChange(-1);
        return;
    }

    // A reference the server answered nothing for (an object or version it does not know, or an
    // object without data in the version) never shows its markup as text: a tag being placed
    // goes as its delete range says, or alone, leaving the template's own text; a placed value
    // stays as it is.
    if (nothingAnswered && !isInline)
        return;
    // In this state the tag's markup is inserted at the end position and nothing is deleted,
    // unlike the replacement at the bottom.
    if (isInline && iterator->getState() == goxKOVATextIterator::kNone && !nothingAnswered) {
        iterator->preChange();
        helper->insertText(getTag(), end, true);
        iterator->postChange(-1);
        counts->incrementCount(goxUpdateCounts::textType);
        return;
    }
    long deleteStart = 0, deleteEnd = 0;
    // An item that suppresses resolving has no value by design, so its text is not removed for
    // that.
    const bool deletes =
        !item->isSuppressAttributeResolve() && getRemovedRange(iterator, nothingAnswered, deleteStart, deleteEnd);
    if (deletes) {
        std::wstring removed;
        // Gathers what is about to go, in story order. With a delete range of 10 to 25 and a tag
        // at 14 to 20, the saved text is 10 to 14, then the tag's markup, then 20 to 25.
        if (deleteStart < start) {
            std::wstring before = helper->getText(deleteStart, start, true);
            helper->removeUnwantedFormatting(before, false);
            removed += before;
        }
        // Must come before setTextDeleted, so that the markup saved here does not contain the
        // saved text itself.
        helper->appendFormattedTag(removed, getTextForGOX(getTag()), static_cast<int>(start), static_cast<int>(end));
        if (end < deleteEnd) {
            std::wstring after = helper->getText(end, deleteEnd, true);
            helper->removeUnwantedFormatting(after, true);
            removed += after;
        }
        // Set before the empty tag is inserted, since that tag has to carry the saved text into
        // the story.
        setTextDeleted(removed);
        iterator->preChange();
        scope.message(L"handle no value %d-%d, %ls", static_cast<int>(deleteStart), static_cast<int>(deleteEnd),
                      toString(EMPTY_ELEMENT).c_str());
        // An empty marked tag carrying "DELT" stands where the text was. When the host refuses
        // the deletion the story stays as it was; when it deleted but cannot mark, the saved text
        // goes back in its place.
        bool hidden = false;
        helper->beginInsertResolvedAttrib(deleteStart, *this);
        helper->adjustRangeForDelete(deleteStart, deleteEnd);
        scope.message(L"adjusted for delete");
        if (helper->deleteText(deleteStart, deleteEnd)) {
            scope.message(L"deleted");
            hidden = helper->insertResolvedAttrib(L"", *this, deleteStart);
            if (hidden)
                scope.message(L"added empty reference tag");
            else
                helper->insertText(getTextDeleted(), deleteStart, false);
        }
        if (!hidden) {
            // The text is still in the story or has been put back, so the tag must not claim that
            // it was removed.
            eraseKey(TEXTDELETED_KEY);
            editRefused(item, "removing", deleteStart);
        }
        if (!hidden || end == deleteEnd)
            iterator->postChange(-1);
        else
            iterator->postChangeAdjusted(static_cast<int>(deleteEnd - end), -1);
        if (hidden)
            counts->incrementCount(goxUpdateCounts::textType);
        return;
    }
    // No value, nothing to remove and no change: the story already shows what it should.
    if (!force)
        return;
    iterator->preChange();
    // Reached with no value and no range to remove; the current markup replaces the old, as plain
    // text for an inline tag and within the marking for a marked one.
    const bool replaced =
        isInline ? helper->replaceText(getTag(), start, end) : helper->replaceResolvedAttrib(getTag(), start, end);
    if (!replaced)
        editRefused(item, "writing the tag", start);
    iterator->postChange(-1);
    if (replaced)
        counts->incrementCount(goxUpdateCounts::textType);
}
