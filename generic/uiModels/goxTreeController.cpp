/*
 * Fills the structure tree model from server details as nodes are expanded, and turns its nodes
 * into display texts, place data and asset file paths. getObjectDetail builds the request from the
 * node and the preferences and filters the reply; setTreeModel then lays the reply out below the
 * node and reports whether anything changed. An empty status marks a failed fetch, and the nodes
 * already stored are then left as they are. Asset nodes keep their file path in userTypeID once
 * getAssetPath has found it. A connection or context change drops the stored tree and creates the
 * view again.
 */
#include "goxTreeController.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVATreeViewUtils.h"
#include "goxKOVAUtils.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "goxUserTypeDetail.h"

namespace {

const wchar_t* const kExportConfigurationType = L"varlo.ExportManagerConfig";

// The reference type of an object's primary image, read anew on every use.
std::wstring primaryImageType()
{
    const std::wstring configured = goxUIDBInterface::getConfigValue(L"PrimaryImage");
    return configured.empty() ? L"Primary Image" : configured;
}

// Wide-character codes over the common length, then the shorter first.
int compareTexts(const std::wstring& a, const std::wstring& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    // "Art" comes before "Article" because the shared part is equal and the shorter goes first. No
    // locale is involved, so "Z" sorts before "a".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The attribute values in the order of a node's attribute children: ordinary attributes by
// display name, then the price parts by attribute ID text, price number and term property. Each
// display name is looked up once.
std::vector<goxAttributeValue> sortedAttributes(const std::vector<goxAttributeValue>& values)
{
    goxUIDBFacade* facade = goxUIDBFacade::it();
    std::vector<std::pair<std::wstring, const goxAttributeValue*>> keyed;
    keyed.reserve(values.size());
    // Price parts get an empty key because they are ordered by ID and need no name lookup. The
    // entries point into the caller's vector, which must stay unchanged until the result is copied
    // out.
    for (const goxAttributeValue& value : values)
        keyed.emplace_back(value.attribute.getTermProperty() == 0 ? facade->getAttributeName(value.attribute)
                                                                   : std::wstring(),
                           &value);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
        const goxAttribID& a = x.second->attribute;
        const goxAttribID& b = y.second->attribute;
        const int32_t termA = a.getTermProperty(), termB = b.getTermProperty();
        // Exactly one of the two is a price part here, and the ordinary attribute goes first. Past
        // this test both are of the same sort, so looking at termA alone is enough.
        if ((termA == 0) != (termB == 0))
            return termA == 0;
        if (termA == 0)
            return compareTexts(x.first, y.first) < 0;
        const int byID = compareTexts(a.getID(), b.getID());
        if (byID != 0)
            return byID < 0;
        if (a.getPriceNumber() != b.getPriceNumber())
            return a.getPriceNumber() < b.getPriceNumber();
        return termA < termB;
    });
    std::vector<goxAttributeValue> out;
    out.reserve(values.size());
    for (const auto& entry : keyed)
        out.push_back(*entry.second);
    return out;
}

// The assets' attribute IDs with the price number counting the assets of one reference type in
// a row from 1.
std::vector<goxAttribID> numberedAssetIDs(const std::vector<goxAssetDetail>& assets)
{
    std::vector<goxAttribID> out;
    out.reserve(assets.size());
    int32_t running = 0;
    for (size_t i = 0; i < assets.size(); ++i) {
        // Reference types A, A, B get the numbers 1, 2, 1. The count restarts at every change of
        // type, so the numbers tell assets apart only where those of one type stand together.
        if (i == 0 || assets[i].referenceType.attribIDCompare(assets[i - 1].referenceType) != 0)
            running = 0;
        goxAttribID id = assets[i].referenceType;
        id.setPriceNumber(++running);
        out.push_back(id);
    }
    return out;
}

const char* priceTermKey(int32_t termProperty)
{
    switch (termProperty) {
    case goxAttribID::TERM_VALUE:
        return "0xa7a00kKOVAPriceValuePseudoAttrKey";
    case goxAttribID::TERM_MIN_QUANTITY:
        return "0xa7a00kKOVAPriceMinQuantityPseudoAttrKey";
    case goxAttribID::TERM_MAX_QUANTITY:
        return "0xa7a00kKOVAPriceMaxQuantityPseudoAttrKey";
    case goxAttribID::TERM_CURRENCY:
        return "0xa7a00kKOVAPriceCurrencyPseudoAttrKey";
    default:
        return nullptr;
    }
}

goxObjectDetail failedDetail()
{
    // The status is cleared explicitly because getRoot and setTreeModel take an empty status as
    // the sign of failure.
    goxObjectDetail detail;
    detail.status.clear();
    return detail;
}

}  // namespace

std::function<void(const char*)> goxTreeController::viewCallHook;

goxTreeController& goxTreeController::it()
{
    // The lambda runs once, on the first call, so the controller is registered with each subject a
    // single time.
    static goxTreeController* controller = [] {
        static goxTreeController made;
        made.addSubject(&DbConnectionChange::it);
        made.addSubject(&DbContextWorkspaceChange::it);
        return &made;
    }();
    return *controller;
}

goxTreeController::~goxTreeController() = default;

void goxTreeController::emptyView()
{
    // The hook is told before the real call and does not replace it.
    if (viewCallHook)
        viewCallHook("emptyTree");
    goxKOVATreeViewUtils::emptyTree();
}

void goxTreeController::createView()
{
    if (viewCallHook)
        viewCallHook("createView");
    goxKOVATreeViewUtils::createView();
}

void goxTreeController::update(Subject* subject)
{
    if (subject != &DbConnectionChange::it && subject != &DbContextWorkspaceChange::it)
        return;
    goxTreeModel& model = goxTreeModel::it();
    // The view is emptied before the nodes are deleted, so it is not left showing paths whose
    // nodes are gone. Without a stored root there is nothing to clear.
    if (model.isValid(model.rootPath)) {
        emptyView();
        model.deleteChild(model.rootPath);
    }
    createView();
}

goxIntPath goxTreeController::getRoot()
{
    goxTreeModel& model = goxTreeModel::it();
    if (model.isValid(model.rootPath))
        return model.rootPath;
    const goxObjectDetail detail = getObjectDetail(model.rootPath);
    // After a failed fetch no root is stored, so the next call asks the server again; the path
    // returned then has no node.
    if (detail.status.empty())
        return model.rootPath;
    // This count covers the child objects alone. setTreeModel below replaces it with the full one,
    // which includes attributes, tables and assets.
    model.setRootNode(static_cast<int32_t>(detail.getChildren().size()));
    if (model.isValid(model.rootPath)) {
        const goxNodeValue root = model.getNodeData(model.rootPath);
        setTreeModel(model.rootPath, root, detail);
    }
    return model.rootPath;
}

bool goxTreeController::nodeExpanded(const goxIntPath& path)
{
    goxTreeModel& model = goxTreeModel::it();
    if (!model.isValid(path))
        return false;
    const goxNodeValue node = model.getNodeData(path);
    if (node.type != goxNodeValue::objectNode)
        return false;
    // False can mean that the fetch failed or that the reply matched what was stored, so callers
    // cannot read it as an error.
    return setTreeModel(path, node, getObjectDetail(path));
}

goxObjectDetail goxTreeController::getObjectDetail(const goxIntPath& path)
{
    goxTreeModel& model = goxTreeModel::it();
    goxUIDBFacade* facade = goxUIDBFacade::it();
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();

    // A path without a node counts as the top, which lets getRoot fetch the detail before the root
    // is stored. objectNode is false in that case, so this first fetch asks for no primary image.
    const bool top = !model.isValid(path) || model.isRoot(path);
    goxObjectDetailRequest request;
    bool objectNode = false;
    if (top) {
        request = facade->createObjectDetailRequest(goxKOVAObjectRef());
        objectNode = model.isValid(path);
    } else {
        const goxNodeValue& node = model.getNodeData(path);
        objectNode = node.type == goxNodeValue::objectNode;
        // isPublicationChild starts at the node itself, so a publication also gets the publication
        // request. Objects of kind 1 keep the ordinary request even there.
        if (isPublicationChild(path) && goxUIDBInterface::getObjectTypeKind(node.objectRef) != 1)
            request = facade->createPublicationObjectDetailRequest(node.objectRef);
        else
            request = facade->createObjectDetailRequest(node.objectRef);
    }

    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->getAllAttr = preferences.showAttributes != goxKOVAAppDataHolder::SHOW_ATTRIBUTES_0;
    // With images shown, all assets are requested. Otherwise an object node still asks for its
    // primary image, which getAssetPath looks for among the children.
    if (preferences.showImages) {
        selector->getAllAsset = true;
        selector->assetForm = 5;
    } else if (objectNode) {
        goxAssetSelector primary;
        primary.referenceType = goxAttribID(primaryImageType(), 0, goxTransformation::ID());
        selector->assetSelectors.insert(primary);
        selector->assetForm = 5;
    } else {
        selector->assetForm = 0;
    }
    selector->tableForm = preferences.showTables ? 1 : 0;
    if (!request.object.empty())
        request.setGetChildren();

    // A reply without any detail is no answer (the facade would read it as an empty "OK" detail,
    // which would wipe the node's children).
    std::vector<goxObjectDetail> replies = facade->getObjectList({request});
    if (replies.empty())
        return failedDetail();
    goxObjectDetail detail = std::move(replies.front());

    // A publication's products are read again in the version's own workspace; those it does not
    // know are left out.
    if (request.workspace.compare(facade->getCurrentVersion().workspaceID) != 0) {
        const auto children = detail.children.find(goxAttribID::Factory::createChildrenSource(L"").getSourceRef());
        if (children != detail.children.end()) {
            std::vector<goxObjectDetail>& list = children->second;
            // The index moves on only when the entry stays, because erasing shifts the next one
            // into its place: if the second of three is dropped at i = 1, the third is tested at i
            // = 1 too. Each child of kind 1 costs a server request of its own.
            for (size_t i = 0; i < list.size();) {
                if (goxUIDBInterface::getObjectTypeKind(list[i].object) == 1 &&
                    !goxUIDBInterface::isOK(facade->getObjectDetail(facade->createObjectDetailRequest(list[i].object)))) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                ++i;
            }
        }
    }

    if (!goxUIDBInterface::isOK(detail))
        return failedDetail();
    // Below the top, a detail without an object says nothing about the node's object either.
    if (!top && detail.object.empty())
        return failedDetail();
    return detail;
}

bool goxTreeController::isPublicationChild(const goxIntPath& path) const
{
    goxTreeModel& model = goxTreeModel::it();
    const std::wstring publication = goxKOVAObjectRef::Factory::createPublication(L"").getObjectTypeID();
    const std::wstring group = goxKOVAObjectRef::Factory::createPublicationGroup(L"").getObjectTypeID();
    // The walk goes from the node upwards and ends at the empty path, which is not tested. A gap
    // in the stored ancestors answers false.
    for (goxIntPath at = path; !at.empty(); at = at.getParent()) {
        if (!model.isValid(at))
            return false;
        const std::wstring& type = model.getNodeData(at).objectRef.getObjectTypeID();
        if (type == publication || type == group)
            return true;
    }
    return false;
}

bool goxTreeController::setTreeModel(const goxIntPath& path, const goxNodeValue& node, const goxObjectDetail& detail)
{
    if (detail.status.empty())
        return false;
    goxTreeModel& model = goxTreeModel::it();
    const std::vector<goxObjectDetail> children = detail.getChildren();
    // Children are laid out as attributes, tables, assets, then objects. With a = 3, t = 1, s = 2
    // and c = 4, n is 10: attributes take 0 to 2, the table 3, assets 4 and 5, objects 6 to 9. The
    // offsets below depend on this order.
    const int32_t a = static_cast<int32_t>(detail.attributeValues.size());
    const int32_t t = static_cast<int32_t>(detail.tables.size());
    const int32_t s = static_cast<int32_t>(detail.assets.size());
    const int32_t c = static_cast<int32_t>(children.size());
    const int32_t n = a + t + s + c;
    const int32_t m = node.childCount;
    bool changed = n != m;

    // Surplus nodes go from the last down, so with m = 10 and n = 7 the indices 9, 8 and 7 are
    // deleted and the lower ones are not disturbed.
    for (int32_t k = m - 1; k >= n; --k)
        if (model.isValid(path.getChild(k)))
            model.deleteChild(path.getChild(k));

    // setNode must stand left of the || here and below. With changed on the left, the first
    // difference would short-circuit the later calls and their nodes would never be stored.
    changed = setNode(path, detail, n) || changed;
    // Comes before sortedAttributes, which asks the facade for the name of each ordinary
    // attribute.
    cacheNames(detail);

    const std::vector<goxAttributeValue> sorted = sortedAttributes(detail.attributeValues);
    for (int32_t k = 0; k < a; ++k)
        changed = setNode(path.getChild(k), detail.object, sorted[static_cast<size_t>(k)].attribute,
                          sorted[static_cast<size_t>(k)].getValueString(L", "), goxNodeValue::attributeNode) ||
                  changed;
    // The values are passed in sorted order, so their positions match the indices of the attribute
    // children.
    model.getNodeData(path).updateNodeValue(sorted, static_cast<unsigned long>(t), static_cast<unsigned long>(s));

    for (int32_t j = 0; j < t; ++j)
        changed = setNode(path.getChild(a + j), detail.object, detail.tables[static_cast<size_t>(j)].fTableType, L"",
                          goxNodeValue::tableNode) ||
                  changed;

    if (s > 0) {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        // One list request covers the objects of all assets. An asset whose object is refused or
        // has an empty name keeps the name from the detail.
        std::vector<goxObjectDetailRequest> requests;
        requests.reserve(detail.assets.size());
        for (const goxAssetDetail& asset : detail.assets)
            requests.push_back(facade->createObjectDetailRequest(asset.object));
        std::map<std::wstring, std::wstring> names;
        for (const goxObjectDetail& answer : facade->getObjectList(requests))
            if (goxUIDBInterface::isOK(answer))
                names[answer.object.getObjectID()] = answer.name;
        // The running number gives two assets of the same reference type different attribute IDs;
        // getAssetPath needs this to match nodes to files.
        const std::vector<goxAttribID> numbered = numberedAssetIDs(detail.assets);
        for (int32_t j = 0; j < s; ++j) {
            const goxAssetDetail& asset = detail.assets[static_cast<size_t>(j)];
            std::wstring text = asset.name;
            const auto named = names.find(asset.object.getObjectID());
            if (named != names.end() && !named->second.empty())
                text = named->second;
            changed = setNode(path.getChild(a + t + j), detail.object, numbered[static_cast<size_t>(j)], text,
                              goxNodeValue::assetNode) ||
                      changed;
        }
    }

    // -1 stands for a count not known here, so an unchanged child that was already expanded keeps
    // its own count and the nodes below it.
    for (int32_t i = 0; i < c; ++i)
        changed = setNode(path.getChild(a + t + s + i), children[static_cast<size_t>(i)], -1) || changed;
    return changed;
}

bool goxTreeController::setNode(const goxIntPath& path, const goxObjectDetail& detail, int32_t childCount)
{
    goxTreeModel& model = goxTreeModel::it();
    if (model.isValid(path)) {
        goxNodeValue& stored = model.getNodeData(path);
        // The same object under the same name is updated in place, so only its count can change.
        // Anything else replaces the whole value, with an unknown count stored as 0.
        if (stored.type == goxNodeValue::objectNode && stored.objectRef.compare(detail.object) == 0 &&
            stored.name == detail.name) {
            if (childCount == -1 || childCount == stored.childCount)
                return false;
            stored.childCount = childCount;
            return true;
        }
    }
    model.getNodeData(path) = goxNodeValue(detail.object, detail.name, detail.userTypeID, childCount == -1 ? 0 : childCount);
    return true;
}

bool goxTreeController::setNode(const goxIntPath& path, const goxKOVAObjectRef& object, const goxAttribID& attribID,
                                const std::wstring& valueText, goxNodeValue::Type type)
{
    goxTreeModel& model = goxTreeModel::it();
    if (model.isValid(path)) {
        const goxNodeValue& stored = model.getNodeData(path);
        // An equal node is left alone, which also preserves the file path getAssetPath may have
        // put in its userTypeID.
        if (stored.objectRef.compare(object) == 0 && stored.attribID.attribIDCompare(attribID) == 0 &&
            stored.valueText == valueText && stored.type == type)
            return false;
    }
    model.getNodeData(path) = goxNodeValue(object, attribID, valueText, type);
    return true;
}

void goxTreeController::cacheNames(const goxObjectDetail& detail)
{
    // The set passes each ID on once, however many values, tables or assets share it.
    std::set<goxAttribID> ids;
    for (const goxAttributeValue& value : detail.attributeValues)
        ids.insert(value.attribute);
    for (const goxTable& table : detail.tables)
        ids.insert(table.fTableType);
    for (const goxAssetDetail& asset : detail.assets)
        ids.insert(asset.referenceType);
    goxUIDBFacade::it()->cacheAttributeNames(ids);
}

std::wstring goxTreeController::getDisplayString(const goxIntPath& path) const
{
    goxTreeModel& model = goxTreeModel::it();
    if (!model.isValid(path))
        return std::wstring();
    const goxNodeValue& node = model.getNodeData(path);
    const bool showID = goxKOVAUtils::getKOVAAppDataHolder().showIDAfterName;
    switch (node.type) {
    case goxNodeValue::objectNode:
        // With IDs shown, an object named Chair with the ID 4711 reads "Chair [4711]".
        return showID ? node.name + L" [" + node.objectRef.getObjectID() + L"]" : node.name;
    case goxNodeValue::attributeNode:
    case goxNodeValue::assetNode:
    case goxNodeValue::tableNode: {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        std::wostringstream text;
        const int32_t term = node.attribID.getTermProperty();
        if (term == 0) {
            text << facade->getAttributeName(goxAttribID::Factory::createStandardTermProperty(node.attribID));
            if (showID)
                text << L" [" << node.attribID.getID() << L"]";
        } else {
            // A price part takes its name from the commercial term whose ID matches; without a
            // match the text starts at the slash. For a price "List" with number 2 and value 9.90
            // the result is "List / ", the localised term, then " (2) - 9.90".
            const goxUserTypeDetail prices =
                facade->getUserTypeDetail(goxUserTypeDetail::ID::createCommercialTermRoot());
            for (const goxUserTypeDetail::Info& entry : prices.children)
                if (entry.id.getID() == node.attribID.getID()) {
                    text << entry.name;
                    break;
                }
            text << L" / ";
            // For a term property without a key the pointer is null and the term is left out,
            // while the number and value still follow.
            if (const char* key = priceTermKey(term))
                text << goxKOVAStringSupport::getLocalisedString(key);
            if (node.attribID.getPriceNumber() > 0)
                text << L" (" << node.attribID.getPriceNumber() << L")";
        }
        text << L" - " << node.valueText;
        return text.str();
    }
    default:
        return goxKOVAStringSupport::getLocalisedString("0xa7b00kinKOVAUINameNotFoundKey");
    }
}

void goxTreeController::assignPlaceData(goxPlaceData& placeData, const goxIntPath& path) const
{
    goxTreeModel& model = goxTreeModel::it();
    if (!model.isValid(path))
        return;
    const goxNodeValue& node = model.getNodeData(path);
    switch (node.type) {
    case goxNodeValue::attributeNode:
    case goxNodeValue::assetNode:
    case goxNodeValue::tableNode:
        // These nodes carry the reference of the object they belong to, so the attribute ID and
        // text type are needed to say which part of it is placed.
        placeData.appendItem(node.objectRef, node.attribID, convertToTextType(node.type));
        break;
    default:
        placeData.appendItem(node.objectRef);
        // An export configuration is scheduled by the drop rather than placed at once.
        if (node.userTypeID == kExportConfigurationType)
            placeData.exportConfiguration = true;
        break;
    }
}

std::wstring goxTreeController::getAssetPath(const goxIntPath& path)
{
    goxTreeModel& model = goxTreeModel::it();
    if (!model.isValid(path))
        return std::wstring();
    // A copy, because nodeExpanded and the loop below can change the stored nodes while this one
    // is still in use.
    const goxNodeValue node = model.getNodeData(path);
    if (node.type == goxNodeValue::assetNode) {
        // For an asset node this field holds the file path found earlier, so a second call needs
        // no server request.
        if (!node.userTypeID.empty())
            return node.userTypeID;
        goxUIDBFacade* facade = goxUIDBFacade::it();
        goxObjectDetailRequest request = facade->createObjectDetailRequest(node.objectRef);
        goxObjectDetailSelector* selector = request.setGetObjectDetails();
        selector->assetForm = 1;
        goxAssetSelector asset;
        asset.referenceType = node.attribID;
        selector->assetSelectors.insert(asset);
        const goxObjectDetail detail = facade->getObjectDetail(request);
        if (!goxUIDBInterface::isOK(detail))
            return std::wstring();
        std::wstring result;
        const goxIntPath parent = path.getParent();
        const int32_t p = model.isValid(parent) ? model.getNodeData(parent).childCount : 0;
        const std::vector<goxAttribID> numbered = numberedAssetIDs(detail.assets);
        // q is not reset per asset, so both lists are walked once and must have the same order. If
        // the parent has attributes at 0 and 1 and two images at 2 and 3, the first image matches
        // at q = 2; the second starts there, fails and matches at 3.
        int32_t q = 0;
        for (size_t i = 0; i < detail.assets.size(); ++i) {
            for (; q < p; ++q) {
                const goxIntPath child = parent.getChild(q);
                if (!model.isValid(child))
                    continue;
                goxNodeValue& stored = model.getNodeData(child);
                if (stored.attribID.attribIDCompare(numbered[i]) != 0)
                    continue;
                // The path is stored for each matching sibling, not just the one asked for, so one
                // reply serves later calls for the others too.
                stored.userTypeID =
                    goxKOVAAssetUtils::getAssetDetailIncID(detail.context, detail.workspace, detail.assets[i], true);
                if (child.compare(path) == 0)
                    result = stored.userTypeID;
                break;
            }
        }
        return result;
    }
    if (node.type == goxNodeValue::objectNode) {
        // A count of 0 may just mean the node was never expanded, so its children are fetched
        // before an image is looked for.
        if (node.childCount == 0)
            nodeExpanded(path);
        const std::wstring primary = primaryImageType();
        // Read again from the model, since the copy still has the count from before the expansion.
        const int32_t count = model.getNodeData(path).childCount;
        for (int32_t i = 0; i < count; ++i) {
            const goxIntPath child = path.getChild(i);
            if (!model.isValid(child))
                continue;
            const goxNodeValue& value = model.getNodeData(child);
            // getID leaves the running number out of the comparison, so the first asset of the
            // primary type is taken. The recursion goes one level deep because the child is an
            // asset node.
            if (value.type == goxNodeValue::assetNode && value.attribID.getID() == primary)
                return getAssetPath(child);
        }
    }
    return std::wstring();
}

void goxTreeController::setMountedItems(const std::vector<goxObjectDetailRequest>& requests)
{
    goxTreeModel::it().mountedItems = requests;
    createView();
}

void goxTreeController::toggleMarkingMountedItems()
{
    goxTreeModel& model = goxTreeModel::it();
    model.markMountedItems = !model.markMountedItems;
    // Only switching the marking off creates the view again here; after switching it on, the next
    // setMountedItems call does so.
    if (!model.markMountedItems)
        createView();
}

goxPlaceData::TextType goxTreeController::convertToTextType(goxNodeValue::Type type)
{
    switch (type) {
    case goxNodeValue::attributeNode:
        return goxPlaceData::AttributeText;
    case goxNodeValue::assetNode:
        return goxPlaceData::Asset;
    case goxNodeValue::tableNode:
        return goxPlaceData::Table;
    default:
        return goxPlaceData::Object;
    }
}
