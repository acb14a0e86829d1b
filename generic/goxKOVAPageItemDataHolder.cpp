/*
 * Converts a frame's binding record to and from the text of one XML element and works out the
 * effective values that depend on more than one stored member. toString() writes the members as
 * attributes and adds child elements for the applied versions and cell origins; fromString() reads
 * the same keys back, so the two must change together. The getters for context, workspace, master
 * version and scale apply their fallbacks at the time of the call and leave the stored members as
 * they are. The setters for version data keep the master version, its contexts and the applied
 * versions in step.
 */
#include "goxKOVAPageItemDataHolder.h"

#include "goxDBInterface.h"
#include "goxLogMessage.h"

// These literals are the stored format. Changing one makes fromString() miss that value in text
// written before the change.
const wchar_t* const goxKOVAPageItemDataHolder::KOVAPAGEDATA = L"KOVAPAGEDATA";
const wchar_t* const goxKOVAPageItemDataHolder::VERSION = L"VERS";
const wchar_t* const goxKOVAPageItemDataHolder::CELLREFELEMENT = L"CELLREF";
// Written on the "CELLREF" children only, never on the root element.
const wchar_t* const goxKOVAPageItemDataHolder::REFTYPE_KEY = L"RT";
// "O" has three uses, told apart by the element that carries it: the frame's object on the root,
// the version ID on a "VERS" child and the referenced object on a "CELLREF" child.
const wchar_t* const goxKOVAPageItemDataHolder::OBJ_MARKER = L"O";
const wchar_t* const goxKOVAPageItemDataHolder::OBJTYPE_MARKER = L"OT";
const wchar_t* const goxKOVAPageItemDataHolder::ATTR_MARKER = L"A";
const wchar_t* const goxKOVAPageItemDataHolder::NTH_MARKER = L"Nth";
const wchar_t* const goxKOVAPageItemDataHolder::TRANSFORM_MARKER = L"TFM";
const wchar_t* const goxKOVAPageItemDataHolder::DATASOURCE_MARKER = L"DS";
const wchar_t* const goxKOVAPageItemDataHolder::SOURCE_NODE_FILTER = L"NF";
const wchar_t* const goxKOVAPageItemDataHolder::ROBJ_MARKER = L"RO";
const wchar_t* const goxKOVAPageItemDataHolder::ROBJTYPE_MARKER = L"ROT";
const wchar_t* const goxKOVAPageItemDataHolder::RVERSION_MARKER = L"RV";
const wchar_t* const goxKOVAPageItemDataHolder::PARENT_OBJ_MARKER = L"PO";
const wchar_t* const goxKOVAPageItemDataHolder::PARENT_OBJTYPE_MARKER = L"POT";
const wchar_t* const goxKOVAPageItemDataHolder::KEEP_WITH_NEXT_MARKER = L"KWN";
const wchar_t* const goxKOVAPageItemDataHolder::D_MARKER = L"D";
const wchar_t* const goxKOVAPageItemDataHolder::FH_MARKER = L"FH";
const wchar_t* const goxKOVAPageItemDataHolder::MULTIACROSS_MARKER = L"MAA";
const wchar_t* const goxKOVAPageItemDataHolder::MAXDIST_MARKER = L"MAX";
const wchar_t* const goxKOVAPageItemDataHolder::GAP_MARKER = L"GAP";
const wchar_t* const goxKOVAPageItemDataHolder::SECTIONID_MARKER = L"SID";
const wchar_t* const goxKOVAPageItemDataHolder::GA_MARKER = L"GA";
const wchar_t* const goxKOVAPageItemDataHolder::FRAMETYPE_MARKER = L"FT";
const wchar_t* const goxKOVAPageItemDataHolder::FRAMEORDER_MARKER = L"FO";
const wchar_t* const goxKOVAPageItemDataHolder::STATUSRECORD_MARKER = L"SR";
const wchar_t* const goxKOVAPageItemDataHolder::NOTEID_MARKER = L"NID";
const wchar_t* const goxKOVAPageItemDataHolder::FRAMEID_MARKER = L"FID";
const wchar_t* const goxKOVAPageItemDataHolder::IMAGE_ALIGNMENT_MARKER = L"IA";
const wchar_t* const goxKOVAPageItemDataHolder::ALIGN_MOUNT_BOTTOM = L"AMB";
const wchar_t* const goxKOVAPageItemDataHolder::RIGHT_TO_LEFT = L"RTL";
const wchar_t* const goxKOVAPageItemDataHolder::TEMPLATE_CONTEXT_MARKER = L"C";
const wchar_t* const goxKOVAPageItemDataHolder::MASTERVERCTX_MARKER = L"MC";
const wchar_t* const goxKOVAPageItemDataHolder::WORKSPACE_MARKER = L"W";
const wchar_t* const goxKOVAPageItemDataHolder::OVERRIDEWORKSPACE_MARKER = L"OW";
const wchar_t* const goxKOVAPageItemDataHolder::MASTERVEROBJ_MARKER = L"MO";
const wchar_t* const goxKOVAPageItemDataHolder::ISLOCKED_MARKER = L"IL";
const wchar_t* const goxKOVAPageItemDataHolder::CS_MARKER = L"CS";
const wchar_t* const goxKOVAPageItemDataHolder::ASO_MARKER = L"ASO";
const wchar_t* const goxKOVAPageItemDataHolder::AS_MARKER = L"AS";
const wchar_t* const goxKOVAPageItemDataHolder::AMS_MARKER = L"AMS";

namespace {




// Both ends belong to the range: 5.0 and 500.0 pass, 4.9 and 500.1 do not.
bool inScaleRange(double scale)
{
    // A value that is not a number fails both tests.
    return scale >= goxKOVAPageItemDataHolder::MIN_SCALE && scale <= goxKOVAPageItemDataHolder::MAX_SCALE;
}

}  // namespace

// Text without an "ASO" key gives size option 0 (FIT_WIDTH_FIT_FRAME), while a default-constructed
// holder has 4 (SCALE_TO_FRAME), so reading empty text does not give a holder equal to a default
// one.
goxKOVAPageItemDataHolder::goxKOVAPageItemDataHolder(const std::wstring& text)
{
    fromString(text);
}

bool goxKOVAPageItemDataHolder::operator==(const goxKOVAPageItemDataHolder& o) const
{
    // Compares the stored members, not the effective values. Two holders with a fixed-scale option
    // and an assetScale of 0.0 and 100.0 are unequal although getAssetScale() answers 100.0 for
    // both. Doubles must match exactly, and the cell origins must be in the same order.
    return templateContextID == o.templateContextID && workspaceID == o.workspaceID &&
           overrideWorkspaceID == o.overrideWorkspaceID && objectRef == o.objectRef && attribID == o.attribID &&
           canSplit == o.canSplit && keepWithNext == o.keepWithNext && deleteIfNoContent == o.deleteIfNoContent &&
           fitHeightToContent == o.fitHeightToContent && assetSizeOption == o.assetSizeOption &&
           assetScale == o.assetScale && assetMaxScale == o.assetMaxScale && multiAcross == o.multiAcross &&
           groupAlign == o.groupAlign && rootObjectRef == o.rootObjectRef && rootVersion == o.rootVersion &&
           masterVersionObjectID == o.masterVersionObjectID && masterVersionContextID == o.masterVersionContextID &&
           appliedVersions == o.appliedVersions && frameType == o.frameType && frameOrder == o.frameOrder &&
           statusRecord == o.statusRecord && noteID == o.noteID && maxDistance == o.maxDistance && gap == o.gap &&
           sectionID == o.sectionID && parentObjectRef == o.parentObjectRef && frameID == o.frameID &&
           cellOrigins == o.cellOrigins && locked == o.locked && imageAlignment == o.imageAlignment &&
           alignMountBottom == o.alignMountBottom && rightToLeft == o.rightToLeft;
}

// A new member needs a key here, a matching read in fromString() and a term in operator==; if the
// read is left out, the value is lost when the text is loaded again.
std::wstring goxKOVAPageItemDataHolder::toString() const
{
    // The text form has no room for these two parts of the attribute ID.
    if (attribID.getTermProperty() != 0)
        goxAssert::method(GOX_SITE, "goxKOVAPageItemDataHolder::toString() termproperty should be empty.");
    if (attribID.getValueMode() != 0)
        goxAssert::method(GOX_SITE, "goxKOVAPageItemDataHolder::toString() mode should be empty.");

    // The one element serves for both shapes of the result: closed in itself when there are no
    // children, or as the start and end tag around them.
    goxXMLElement e;
    e.setElement(KOVAPAGEDATA);
    e.setAttrValue(OBJ_MARKER, OBJTYPE_MARKER, objectRef);
    e.setAttrValue(ATTR_MARKER, attribID.getID());
    // The price number goes out under "Nth". fromString() hands this key to
    // getPageItemDataHolderAttribID() together with the keys for ID, transformation, source and
    // node filter, which rebuilds the attribute ID in one call.
    e.setAttrValue(NTH_MARKER, static_cast<int>(attribID.getPriceNumber()));
    e.setAttrValue(TRANSFORM_MARKER, attribID.getTransformationID());
    e.setAttrValue(DATASOURCE_MARKER, attribID.getSourceRef().getID());
    e.setAttrValue(SOURCE_NODE_FILTER, attribID.getSourceRef().getNodeFilter());
    e.setAttrValue(ROBJ_MARKER, ROBJTYPE_MARKER, rootObjectRef);
    e.setAttrValue(RVERSION_MARKER, rootVersion);
    e.setAttrValue(PARENT_OBJ_MARKER, PARENT_OBJTYPE_MARKER, parentObjectRef);
    e.setAttrValue(KEEP_WITH_NEXT_MARKER, keepWithNext);
    e.setAttrValue(D_MARKER, deleteIfNoContent);
    e.setAttrValue(FH_MARKER, fitHeightToContent);
    e.setAttrValue(MULTIACROSS_MARKER, multiAcross);
    e.setAttrValue(MAXDIST_MARKER, maxDistance);
    e.setAttrValue(GAP_MARKER, gap);
    e.setAttrValue(SECTIONID_MARKER, static_cast<int>(sectionID));
    e.setAttrValue(GA_MARKER, static_cast<int>(groupAlign));
    // Enums are stored as their numbers, GALLEY_TEXT as 2 for example, so renumbering an
    // enumerator changes the meaning of text already stored.
    e.setAttrValue(FRAMETYPE_MARKER, static_cast<int>(frameType));
    e.setAttrValue(FRAMEORDER_MARKER, static_cast<int>(frameOrder));
    e.setAttrValue(STATUSRECORD_MARKER, static_cast<int>(statusRecord));
    e.setAttrValue(NOTEID_MARKER, noteID);
    e.setAttrValue(FRAMEID_MARKER, frameID);
    e.setAttrValue(IMAGE_ALIGNMENT_MARKER, static_cast<int>(imageAlignment));
    e.setAttrValue(ALIGN_MOUNT_BOTTOM, alignMountBottom);
    e.setAttrValue(RIGHT_TO_LEFT, rightToLeft);
    e.setAttrValue(TEMPLATE_CONTEXT_MARKER, templateContextID);
    e.setAttrValue(MASTERVERCTX_MARKER, masterVersionContextID);
    e.setAttrValue(WORKSPACE_MARKER, workspaceID);
    e.setAttrValue(OVERRIDEWORKSPACE_MARKER, overrideWorkspaceID);
    e.setAttrValue(MASTERVEROBJ_MARKER, masterVersionObjectID);
    e.setAttrValue(ISLOCKED_MARKER, locked);
    e.setAttrValue(CS_MARKER, static_cast<int>(canSplit));
    e.setAttrValue(ASO_MARKER, static_cast<int>(assetSizeOption));
    e.setAttrValue(AS_MARKER, assetScale);
    e.setAttrValue(AMS_MARKER, assetMaxScale);

    if (appliedVersions.empty() && cellOrigins.empty())
        return e.toString(goxXMLElement::EMPTY_ELEMENT);

    // From here the text grows in a fixed order: start tag, versions, cell origins, end tag.
    // Versions come in the order of the set, origins in the order of the vector.
    std::wstring text = e.toString(goxXMLElement::START_TAG);
    for (const std::wstring& version : appliedVersions) {
        goxXMLElement child;
        child.setElement(VERSION);
        child.setAttrValue(OBJ_MARKER, version);
        // Children have to be written as empty elements, because fromString() collects them with
        // forEachEmptyChild().
        text += child.toString(goxXMLElement::EMPTY_ELEMENT);
    }
    for (const goxReference& origin : cellOrigins) {
        goxXMLElement child;
        child.setElement(CELLREFELEMENT);
        child.setAttrValue(REFTYPE_KEY, static_cast<int>(origin.refType));
        child.setAttrValue(OBJ_MARKER, OBJTYPE_MARKER, origin.object);
        // The attribute puts its own keys on the child, beside "RT", "O" and "OT". fromString()
        // passes the whole child to goxAttribID to read them back.
        origin.attribute.setXMLAttr(child);
        text += child.toString(goxXMLElement::EMPTY_ELEMENT);
    }
    text += e.toString(goxXMLElement::END_TAG);
    return text;
}

void goxKOVAPageItemDataHolder::fromString(const std::wstring& text)
{
    goxXMLElement e;
    // The element supplies the root's attributes; the children are taken from the text itself
    // further down.
    e.setString(text);
    objectRef = e.getKOVAObjectRef(OBJ_MARKER, OBJTYPE_MARKER);
    attribID = e.getPageItemDataHolderAttribID(ATTR_MARKER, NTH_MARKER, TRANSFORM_MARKER, DATASOURCE_MARKER,
                                               SOURCE_NODE_FILTER);
    rootObjectRef = e.getKOVAObjectRef(ROBJ_MARKER, ROBJTYPE_MARKER);
    e.getAttrValue(RVERSION_MARKER, rootVersion);
    parentObjectRef = e.getKOVAObjectRef(PARENT_OBJ_MARKER, PARENT_OBJTYPE_MARKER);
    keepWithNext = e.getBoolValue(KEEP_WITH_NEXT_MARKER);
    deleteIfNoContent = e.getBoolValue(D_MARKER);
    fitHeightToContent = e.getBoolValue(FH_MARKER);
    multiAcross = e.getBoolValue(MULTIACROSS_MARKER);
    maxDistance = e.getDoubleValue(MAXDIST_MARKER);
    gap = e.getDoubleValue(GAP_MARKER);
    sectionID = e.getIntValue(SECTIONID_MARKER);
    groupAlign = e.getIntValue(GA_MARKER);
    // The number is cast without a range check, so a frame type with no enumerator survives
    // reading and writing.
    frameType = static_cast<FrameType>(e.getIntValue(FRAMETYPE_MARKER));
    frameOrder = e.getIntValue(FRAMEORDER_MARKER);
    statusRecord = e.getIntValue(STATUSRECORD_MARKER);
    e.getAttrValue(NOTEID_MARKER, noteID);
    e.getAttrValue(FRAMEID_MARKER, frameID);
    imageAlignment = e.getIntValue(IMAGE_ALIGNMENT_MARKER);
    alignMountBottom = e.getBoolValue(ALIGN_MOUNT_BOTTOM);
    rightToLeft = e.getBoolValue(RIGHT_TO_LEFT);
    e.getContextID(TEMPLATE_CONTEXT_MARKER, templateContextID);
    e.getContextID(MASTERVERCTX_MARKER, masterVersionContextID);
    e.getWorkspaceID(WORKSPACE_MARKER, workspaceID);
    e.getOverrideWorkspaceID(OVERRIDEWORKSPACE_MARKER, overrideWorkspaceID);
    e.getAttrValue(MASTERVEROBJ_MARKER, masterVersionObjectID);
    locked = e.getBoolValue(ISLOCKED_MARKER);
    // Goes through the setter so that a stored number outside 0 to 2 is read as 0; a "CS" of 3,
    // for instance, gives canSplit 0.
    setCanSplit(e.getIntValue(CS_MARKER));
    assetSizeOption = static_cast<AssetSizeOption>(e.getIntValue(ASO_MARKER));
    // Both scales are taken as they stand, without the range test of setAssetSizeOption(). An
    // absent key leaves 0.0 here, which getAssetScale() turns into 100.0 for the fixed-scale
    // options.
    assetScale = e.getDoubleValue(AS_MARKER);
    assetMaxScale = e.getDoubleValue(AMS_MARKER);

    // The callback below only adds entries, so without these two calls a holder that is read into
    // a second time would mix old and new ones.
    appliedVersions.clear();
    cellOrigins.clear();
    // Children with other element names are passed over.
    e.forEachEmptyChild(text, [this](const goxXMLElement& child) {
        if (child.getElementName() == VERSION) {
            const std::wstring& version = child.getAttrValue(OBJ_MARKER);
            // An empty entry would count towards the size of the set: with one real version beside
            // it, getMasterVersionObjectID() would see two versions and answer empty text.
            // Repeated versions collapse into one in the set.
            if (!version.empty())
                appliedVersions.insert(version);
        } else if (child.getElementName() == CELLREFELEMENT) {
            goxReference origin;
            origin.refType = child.getIntValue(REFTYPE_KEY);
            origin.object = child.getKOVAObjectRef(OBJ_MARKER, OBJTYPE_MARKER);
            origin.attribute = goxAttribID(child);
            // Appending keeps the origins in the order in which the text lists them, which
            // operator== depends on.
            cellOrigins.push_back(origin);
        }
    });
}

void goxKOVAPageItemDataHolder::setCanSplit(int32_t value)
{
    // Falls back to 0 rather than to the nearest allowed value, so both 3 and -1 become 0.
    canSplit = value >= 0 && value <= 2 ? value : 0;
}

void goxKOVAPageItemDataHolder::setAssetSizeOption(AssetSizeOption option, const double* scale)
{
    // The option is stored before the scale is looked at, so a null scale changes the option alone
    // and leaves both scales as they were.
    assetSizeOption = option;
    if (!scale)
        return;
    // Only the scale that belongs to the new option is touched. With FIXED_SCALE, 250.0 is kept
    // and 600.0 becomes 100.0; with FIT_WIDTH, 600.0 sets the maximum scale to 0.0, its default,
    // and the fixed scale stays.
    if (isFixedScale(option))
        assetScale = inScaleRange(*scale) ? *scale : 100.0;
    else
        assetMaxScale = inScaleRange(*scale) ? *scale : 0.0;
}

double goxKOVAPageItemDataHolder::getAssetScale() const
{
    // A fixed scale below MIN_SCALE, such as the 0.0 read from text without an "AS" key, is
    // answered as 100.0; the member itself is not corrected.
    if (isFixedScale(assetSizeOption))
        return assetScale >= MIN_SCALE ? assetScale : 100.0;
    // The maximum scale is answered as stored and can be 0.0.
    return assetMaxScale;
}

goxContextID goxKOVAPageItemDataHolder::getContextID() const
{
    return templateContextID.empty() ? masterVersionContextID : templateContextID;
}

goxWorkspaceID goxKOVAPageItemDataHolder::getWorkspaceID() const
{
    // The order decides: an override hides the workspace even when both are set.
    if (!overrideWorkspaceID.empty())
        return overrideWorkspaceID;
    if (!workspaceID.empty())
        return workspaceID;
    // The main workspace is looked up on each call that gets this far and is not stored in the
    // holder.
    return goxDBInterface::getMainWorkspaceID();
}

std::wstring goxKOVAPageItemDataHolder::getMasterVersionObjectID() const
{
    if (!masterVersionObjectID.empty())
        return masterVersionObjectID;
    // With two or more applied versions there is no single answer, so the result is empty, just as
    // with none.
    if (appliedVersions.size() == 1)
        return *appliedVersions.begin();
    return {};
}

bool goxKOVAPageItemDataHolder::setTemplateContextID(const goxContextID& id)
{
    // The comparison has to come before the assignment; afterwards the two would be equal. The
    // three setters below follow the same pattern.
    const bool changed = templateContextID != id;
    templateContextID = id;
    return changed;
}

bool goxKOVAPageItemDataHolder::setMasterVersionContextID(const goxContextID& id)
{
    const bool changed = masterVersionContextID != id;
    masterVersionContextID = id;
    return changed;
}

bool goxKOVAPageItemDataHolder::setWorkspaceID(const goxWorkspaceID& id)
{
    const bool changed = workspaceID != id;
    workspaceID = id;
    return changed;
}

bool goxKOVAPageItemDataHolder::setOverrideWorkspaceID(const goxWorkspaceID& id)
{
    const bool changed = overrideWorkspaceID != id;
    overrideWorkspaceID = id;
    return changed;
}

bool goxKOVAPageItemDataHolder::setVersionInformation(const std::wstring& versionID,
                                                      const goxContextID& masterVersionContext,
                                                      const goxWorkspaceID& workspace,
                                                      const goxContextID& templateContext)
{
    // Compared before it is overwritten, as in the single setters.
    bool changed = masterVersionObjectID != versionID;
    masterVersionObjectID = versionID;
    // The setter stands to the left of || on purpose: with "changed" first, a true value would
    // short-circuit the call and the new ID would not be stored.
    changed = setMasterVersionContextID(masterVersionContext) || changed;
    changed = setWorkspaceID(workspace) || changed;
    changed = setTemplateContextID(templateContext) || changed;
    // An applied version keeps its companions: with V1 and V2 applied, passing V2 leaves both in
    // place, while passing V3 leaves V3 alone and answers true. The lookup follows the ordering of
    // KeyLess.
    if (appliedVersions.count(versionID) != 0)
        return changed;
    appliedVersions = VersionSet{versionID};
    return true;
}

void goxKOVAPageItemDataHolder::setVersionInformation(const goxKOVAPageItemDataHolder& other)
{
    // The workspace is resolved through the other holder's fallbacks. If it has workspace A and
    // override B, B is stored here as the plain workspace; if it has neither, the main workspace
    // is. This holder's own override is not touched and still comes first in getWorkspaceID().
    const goxWorkspaceID workspace = other.getWorkspaceID();
    masterVersionContextID = other.masterVersionContextID;
    templateContextID = other.templateContextID;
    appliedVersions = other.appliedVersions;
    masterVersionObjectID = other.masterVersionObjectID;
    workspaceID = workspace;
}

bool goxKOVAPageItemDataHolder::eraseVersionInformation()
{
    // Must be worked out before the clearing. Contexts and workspaces stay, so getContextID() and
    // getWorkspaceID() answer the same as before.
    const bool held = !masterVersionObjectID.empty() || !appliedVersions.empty();
    masterVersionObjectID.clear();
    appliedVersions.clear();
    return held;
}

void goxKOVAPageItemDataHolder::setCellOrigins(const goxTable::Row::Cell& cell)
{
    // Replaces the earlier origins; a cell without references leaves the list empty.
    cellOrigins.assign(cell.fReferences.begin(), cell.fReferences.end());
}
