/*
 * Keeps the drawing classes attached to page items, from registration through storage to drawing.
 * Plug-ins put plain factory functions into one process-wide table; the add and remove commands
 * edit the persistent list of each item, and a drawing pass asks such a list for an iterator that
 * makes the shapes one by one. A list stores only class IDs and draw orders, so it can be loaded,
 * saved and edited while a class has no factory. The interfaces and commands are made known to the
 * class registry at the end, which needs the page item classes to be registered already.
 */
#include "host/Adornments.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "host/ClassRegistry.h"
#include "host/Command.h"
#include "host/Database.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/ui/GraphicsPort.h"

namespace host {

namespace {

std::map<ClassID, AdornmentRegistry::Factory>& factories()
{
    // A function-local static is built on first use, so a registration finds the table ready
    // however early it comes.
    static std::map<ClassID, AdornmentRegistry::Factory> registered;
    return registered;
}

// Do returns nothing, so the session's error code is how a refusal reaches the caller.
bool refuse(const std::u16string& text)
{
    Session::current().SetGlobalErrorCode(kFailure, text);
    return false;
}

// Adds the adornment class of its class ID data to the lists of its items (each once), or removes
// it from them. Fails, changing nothing, for an item without adornment list or without class.
class PageItemAdornmentCmd : public Command {
public:
    PageItemAdornmentCmd(ClassID classID, bool add) : Command(classID), fAdd(add) {}

protected:
    void Do() override
    {
        const ClassIDData* data = query<ClassIDData>();
        Database* db = GetItemList().GetDataBase();
        if (!data || !db)
            return void(refuse(u"page item adornment: no class ID data or no items"));
        int32_t drawOrder = 0;
        // Only adding makes a shape, to ask it for the draw order to store. Removing needs just
        // the ID, so an adornment can still be taken off after its class was unregistered.
        if (fAdd) {
            const std::unique_ptr<IAdornmentShape> shape = AdornmentRegistry::create(data->GetClassID());
            if (!shape)
                return void(refuse(u"page item adornment: the adornment class is unknown"));
            drawOrder = shape->GetDrawOrderBits();
        }
        for (size_t i = 0; i < GetItemList().size(); ++i) {
            const UID item = GetItemList()[i];
            const PageItemAdornmentList* list = db->query<PageItemAdornmentList>(item);
            if (!list)
                return void(refuse(u"page item adornment: an item has no adornment list"));
            // Skips an item already in the wanted state: one that has the adornment when adding,
            // or lacks it when removing. It is then never opened for modification, and an item
            // listed twice gets one entry.
            if (list->Contains(data->GetClassID()) == fAdd)
                continue;
            PageItemAdornmentList* changed = db->modify<PageItemAdornmentList>(item);
            if (fAdd)
                changed->entries.push_back({data->GetClassID(), drawOrder});
            else
                std::erase_if(changed->entries,
                              [&](const AdornmentEntry& entry) { return entry.adornment == data->GetClassID(); });
        }
    }

private:
    bool fAdd;
};

} // namespace

void AdornmentRegistry::registerAdornment(ClassID classID, Factory make)
{
    // Registering an ID again replaces its factory, unlike the class registry, which refuses a
    // taken ID.
    factories()[classID] = make;
}

void AdornmentRegistry::unregisterAdornment(ClassID classID)
{
    factories().erase(classID);
}

std::unique_ptr<IAdornmentShape> AdornmentRegistry::create(ClassID classID)
{
    const auto found = factories().find(classID);
    // Unavailability is asked of the session's class registry on each call, so a class can be
    // switched off and on again without touching its factory.
    if (found == factories().end() || !found->second || Session::current().registry().isUnavailable(classID))
        return nullptr;
    std::unique_ptr<IAdornmentShape> shape = found->second();
    // The shape learns its class here, so a plug-in's factory need not set it.
    if (shape)
        shape->fClass = classID;
    return shape;
}

bool AdornmentIterator::GetNextAdornment(std::unique_ptr<IAdornmentShape>& shape)
{
    if (fNext >= fClasses.size())
        return false;
    // The position advances even when no shape can be made, so one missing class does not end the
    // iteration. Callers must test the shape as well as the result.
    shape = AdornmentRegistry::create(fClasses[fNext++]);
    return true;
}

std::unique_ptr<AdornmentIterator> PageItemAdornmentList::CreateIterator(int32_t drawOrder, int32_t) const
{
    std::vector<ClassID> classes;
    for (const AdornmentEntry& entry : entries)
        if (entry.drawOrder == drawOrder)
            classes.push_back(entry.adornment);
    // The iterator owns a copy of the IDs, so later changes to the list do not disturb it.
    return std::make_unique<AdornmentIterator>(std::move(classes));
}

bool PageItemAdornmentList::Contains(ClassID adornment) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const AdornmentEntry& entry) { return entry.adornment == adornment; });
}

void PageItemAdornmentList::write(nlohmann::json& out) const
{
    // Leaves the output as it was passed in; read takes a null value as the matching empty list.
    if (entries.empty())
        return;
    nlohmann::json list = nlohmann::json::array();
    for (const AdornmentEntry& entry : entries)
        list.push_back({{"class", entry.adornment}, {"drawOrder", entry.drawOrder}});
    out = {{"adornments", list}};
}

bool PageItemAdornmentList::read(const nlohmann::json& in, std::string& error)
{
    entries.clear();
    if (in.is_null())
        return true;
    const auto list = in.find("adornments");
    if (!in.is_object() || list == in.end() || !list->is_array()) {
        error = "PageItemAdornmentList: \"adornments\" must be a list";
        return false;
    }
    for (const nlohmann::json& entry : *list) {
        const auto cls = entry.find("class");
        const auto order = entry.find("drawOrder");
        // A class must be a non-negative integer, while a draw order may be negative. On a failure
        // the entries read before the bad one stay in the list.
        if (!entry.is_object() || cls == entry.end() || order == entry.end() || !cls->is_number_unsigned() ||
            !order->is_number_integer()) {
            error = "PageItemAdornmentList: an adornment needs a \"class\" and a \"drawOrder\"";
            return false;
        }
        entries.push_back({cls->get<ClassID>(), order->get<int32_t>()});
    }
    return true;
}

int32_t FrameType::GetFrameType() const
{
    const Database* db = GetDataBase();
    if (!db)
        return kNone;
    const UID item = GetUID();
    const ClassID cls = db->GetClass(item);
    // The order of the tests decides between overlapping answers: a group is a group wherever it
    // sits, and a text frame anchored in text answers 5, not 3.
    if (Geometry::isGroupClass(cls))
        return kGroup;
    if (cls != kSplineItemBoss)
        return kNone;
    const Hierarchy* h = db->query<Hierarchy>(item);
    if (h && db->GetClass(h->parent) == kInlineBoss)
        return kInlineFrame;
    const GraphicFrameData* frame = db->query<GraphicFrameData>(item);
    if (frame && frame->IsTextFrame())
        return kTextFrame;
    // Reached only by splines that are neither anchored nor text frames; having a child makes the
    // frame graphic, and one without hierarchy data counts as empty.
    return h && !h->children.empty() ? kGraphicFrame : kEmptyFrame;
}

void PathPageItem::Setup(ui::GraphicsPort* port) const
{
    const Database* db = GetDataBase();
    const Geometry* geometry = db ? db->query<Geometry>(GetUID()) : nullptr;
    if (!port || !geometry)
        return;
    // Starts a new path first, so that the port's current path holds the item's bounds rectangle
    // alone.
    port->newpath();
    port->rectpath(geometry->bounds);
}

void AdornmentOps::registerAll(ClassRegistry& r)
{
    // The interfaces come first because addInterfaces and registerCommand refuse an ID that is not
    // registered yet. Only the adornment list is persistent; the others are worked out from the
    // item or carry a command's argument.
    r.registerInterface<PageItemAdornmentList>("PageItemAdornmentList", true);
    r.registerInterface<FrameType>("FrameType", false);
    r.registerInterface<PathPageItem>("PathPageItem", false);
    r.registerInterface<ClassIDData>("ClassIDData", false);
    for (ClassID cls : {kSplineItemBoss, kGroupItemBoss, kButtonItemBoss, kMultiStateObjectBoss})
        r.addInterfaces(cls, {IID_IPAGEITEMADORNMENTLIST, IID_IFRAMETYPE});
    r.addInterfaces(kSplineItemBoss, {IID_IPATHPAGEITEM});
    r.registerCommand(kAddPageItemAdornmentCmdBoss, "AddPageItemAdornmentCmd",
                      [] { return std::make_unique<PageItemAdornmentCmd>(kAddPageItemAdornmentCmdBoss, true); },
                      {IID_ICLASSIDDATA});
    r.registerCommand(kRemovePageItemAdornmentCmdBoss, "RemovePageItemAdornmentCmd",
                      [] { return std::make_unique<PageItemAdornmentCmd>(kRemovePageItemAdornmentCmdBoss, false); },
                      {IID_ICLASSIDDATA});
}

} // namespace host
