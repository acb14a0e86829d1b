/*
 * Looks up, creates and reads the paragraph and character styles of a document, and works out
 * which attribute value applies at a story index. Lookups go from the database's root object
 * through DocumentData to the workspace, then to the manager that holds the root group of the
 * wanted kind. findOrCreate asks find first and builds groups and a style only when that gives
 * nothing. Attribute reads end in the resolve overload that takes two runs; the number functions
 * turn its result into a double or a fallback.
 */
#include "host/TextStyles.h"

#include "host/DocumentData.h"
#include "host/JsonFields.h"
#include "host/StyleGroupHierarchy.h"
#include "host/StyleGroupManager.h"
#include "host/StyleInfo.h"
#include "host/TextIterator.h"

namespace host {

void CharStyleGroupManager::write(nlohmann::json& out) const
{
    out = {{"rootHierarchy", rootHierarchy}};
}

bool CharStyleGroupManager::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "rootHierarchy", rootHierarchy, error);
}

UID TextStyles::workspace(const Database& db)
{
    const DocumentData* document = db.query<DocumentData>(db.GetRootUID());
    return document ? document->workspace : kInvalidUID;
}

UID TextStyles::root(const Database& db, StyleKind kind)
{
    const UID ws = workspace(db);
    if (kind == StyleKind::Paragraph) {
        const StyleGroupManager* manager = db.query<StyleGroupManager>(ws);
        return manager ? manager->rootHierarchy : kInvalidUID;
    }
    const CharStyleGroupManager* manager = db.query<CharStyleGroupManager>(ws);
    return manager ? manager->rootHierarchy : kInvalidUID;
}

UID TextStyles::defaultParagraphStyle(const Database& db)
{
    const StyleGroupManager* manager = db.query<StyleGroupManager>(workspace(db));
    return manager ? manager->defaultStyle : kInvalidUID;
}

UID TextStyles::find(const Database& db, StyleKind kind, const std::u16string& name)
{
    const UID top = root(db, kind);
    if (top == kInvalidUID || name.empty())
        return kInvalidUID;
    // Full paths get a complete pass before own names are tried, so an exact path wins even over
    // an earlier style whose own name is the same text. Within a pass the first match in the order
    // of descendants wins.
    const std::vector<UID> styles = StyleGroupHierarchy::descendants(db, top, IID_ISTYLEINFO);
    for (UID style : styles)
        if (StyleGroupHierarchy::fullPath(db, style) == name)
            return style;
    for (UID style : styles)
        if (db.query<StyleInfo>(style)->name == name)
            return style;
    return kInvalidUID;
}

std::u16string TextStyles::name(const Database& db, UID style)
{
    // The StyleInfo test makes a plain group's UID give an empty name too, not the group's path.
    return db.query<StyleInfo>(style) ? StyleGroupHierarchy::fullPath(db, style) : std::u16string();
}

UID TextStyles::findOrCreate(Database& db, StyleKind kind, const std::u16string& name, const TextAttributes* attributes)
{
    if (name.empty())
        return kInvalidUID;
    // An existing style comes back unchanged: the attributes are for new styles only. Because find
    // also matches own names, a bare name can return a style that sits inside a group.
    if (UID found = find(db, kind, name))
        return found;
    const UID ws = workspace(db);
    UID parent = root(db, kind);
    // Only the character kind can gain a root here; without a paragraph root the call gives
    // kInvalidUID.
    if (parent == kInvalidUID) {
        // A document made before character styles existed gets their root on first use.
        CharStyleGroupManager* manager = kind == StyleKind::Character ? db.modify<CharStyleGroupManager>(ws) : nullptr;
        parent = manager ? db.createObject(kCharStyleGroupBoss) : kInvalidUID;
        if (parent == kInvalidUID)
            return kInvalidUID;
        // Stored only once the root exists, so a failed creation leaves the manager as it was.
        manager->rootHierarchy = parent;
    }
    // Groups along the path, then the style.
    std::u16string rest = name;
    // With the separator written as /, "A/B/C" takes group A, then group B below it, and leaves C
    // in rest as the style's own name.
    for (size_t cut; (cut = rest.find(StyleGroupHierarchy::kPathSeparator)) != std::u16string::npos;) {
        const std::u16string group = rest.substr(0, cut);
        rest.erase(0, cut + 1);
        UID found = kInvalidUID;
        for (UID child : db.query<StyleGroupHierarchy>(parent)->children) {
            const StyleGroupHierarchy* node = db.query<StyleGroupHierarchy>(child);
            // Styles are children in the same tree, so one that bears the group's name must not be
            // taken for the group.
            if (node && !db.query<StyleInfo>(child) && node->groupName == group)
                found = child;
        }
        if (found == kInvalidUID) {
            found = db.createObject(kind == StyleKind::Paragraph ? kStyleGroupBoss : kCharStyleGroupBoss);
            if (found == kInvalidUID)
                return kInvalidUID;
            // The link is kept on both sides, the child's parent and the parent's children; change
            // them together.
            db.modify<StyleGroupHierarchy>(found)->parent = parent;
            db.modify<StyleGroupHierarchy>(found)->groupName = group;
            db.modify<StyleGroupHierarchy>(parent)->children.push_back(found);
        }
        parent = found;
    }
    const UID style = db.createObject(kind == StyleKind::Paragraph ? kParaStyleBoss : kCharStyleBoss);
    if (style == kInvalidUID)
        return kInvalidUID;
    db.modify<StyleInfo>(style)->name = rest;
    db.modify<StyleGroupHierarchy>(style)->parent = parent;
    db.modify<StyleGroupHierarchy>(parent)->children.push_back(style);
    if (attributes)
        *db.modify<TextAttributes>(style) = *attributes;
    return style;
}

const TextAttrValue* TextStyles::resolve(const Database& db, UID story, const TextModel& model, int32_t index,
                                         ClassID attrClass)
{
    return resolve(db, story, model.charRunAt(index), model.paragraphAt(index), attrClass);
}

const TextAttrValue* TextStyles::resolve(const Database& db, UID story, const TextRun& chars, const TextRun& paragraph,
                                         ClassID attrClass)
{
    // The result points into a run or a stored component, not to a copy, so it must not be used
    // after either changes or goes away.
    auto lookIn = [attrClass](const AttributeList& list) -> const TextAttrValue* {
        auto it = list.find(attrClass);
        return it == list.end() ? nullptr : &it->second;
    };
    auto lookInStyle = [&](UID style) -> const TextAttrValue* {
        const TextAttributes* attributes = style != kInvalidUID ? db.query<TextAttributes>(style) : nullptr;
        return attributes ? lookIn(attributes->attributes) : nullptr;
    };
    // The first level that holds the attribute ends the search, whatever type its value has. A
    // size of 14 in the character run's overrides hides a 10 in the paragraph style.
    if (const TextAttrValue* value = lookIn(chars.overrides))
        return value;
    if (const TextAttrValue* value = lookInStyle(chars.style))
        return value;
    if (const TextAttrValue* value = lookIn(paragraph.overrides))
        return value;
    if (const TextAttrValue* value = lookInStyle(paragraph.style))
        return value;
    return lookInStyle(story);
}

double TextStyles::number(const Database& db, UID story, const TextModel& model, int32_t index, ClassID attrClass,
                          double fallback)
{
    return number(resolve(db, story, model, index, attrClass), fallback);
}

double TextStyles::number(const TextAttrValue* value, double fallback)
{
    // A value of another type counts as missing: an integer is not converted, it yields the
    // fallback.
    const double* number = value ? std::get_if<double>(value) : nullptr;
    return number ? *number : fallback;
}

double TextStyles::pointSize(const Database& db, UID story, const TextModel& model, int32_t index)
{
    return number(db, story, model, index, kTextAttrPointSizeBoss, kDefaultPointSize);
}

double TextStyles::leading(const Database& db, UID story, const TextModel& model, int32_t index)
{
    // Without a leading of its own, text gets the factor times the point size in force at the same
    // index, so leading follows size. The fallback is worked out even when a leading is found.
    return number(db, story, model, index, kTextAttrLeadingBoss, kLeadingFactor * pointSize(db, story, model, index));
}

const TextAttrValue* ComposeScanner::QueryAttributeAt(const Database& db, UID story, int32_t index,
                                                      ClassID attrClass) const
{
    const TextModel* model = db.query<TextModel>(story);
    // resolve does not check the index itself, so it is checked here; an index equal to the total
    // length is already outside.
    if (!model || index < 0 || index >= model->TotalLength())
        return nullptr;
    return TextStyles::resolve(db, story, *model, index, attrClass);
}

} // namespace host
