#pragma once
// Drag and drop of the gallery's sample tree, written as a module writes it: each row carries a
// drag source that puts the selected nodes (in tree order) into the 'KOVA' flavour's handler, and
// layout views carry a flavour helper that takes a 'KOVA' drag and notes where it fell (the
// internalised copy of the payload, the pasteboard point, the page shown, Shift). The preview view
// is a drag source too: it drags its picture as 'PICT', which layout views refuse.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "host/Database.h"
#include "host/Geometry.h"
#include "host/LayoutModel.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/DragDrop.h"
#include "tools/ui-gallery/SampleTree.h"

namespace uigallery {

constexpr FlavorType kSampleFlavor = flavorOf("KOVA");
constexpr FlavorType kSamplePictureFlavor = flavorOf("PICT");
constexpr host::InterfaceID IID_ISAMPLEPLACEDATA = 0x7f0b0;

// The payload of a 'KOVA' drag: the dragged nodes, in tree order.
class SamplePlaceData : public DataExchangeData {
public:
    static constexpr host::InterfaceID kIID = IID_ISAMPLEPLACEDATA;
    std::vector<std::string> keys;
    std::vector<std::u16string> names;
    void Clear() override
    {
        keys.clear();
        names.clear();
    }
    bool IsEmpty() const override { return keys.empty(); }
    bool CopyFrom(const DataExchangeData& source) override
    {
        const auto* from = dynamic_cast<const SamplePlaceData*>(&source);
        if (!from)
            return false;
        keys = from->keys;
        names = from->names;
        return true;
    }
};

// A drop the layout view took.
struct SampleDrop {
    std::vector<std::string> keys;
    std::vector<std::u16string> names;
    const SamplePlaceData* copy = nullptr;  // the target handler's copy that was read
    PMPoint pasteboard;
    std::u16string page;  // the number of the page the view shows
    bool shift = false;
};

struct SampleDragState {
    bool canDrag = true;
    std::vector<SampleDrop> drops;
};
inline SampleDragState& sampleDrag()
{
    static SampleDragState state;
    return state;
}

// The sample tree's nodes in tree order (parents before children, top to bottom).
inline int sampleTreeOrder(const std::string& key)
{
    const SampleTreeModel& model = sampleTree();
    int order = 0;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int index = stack.back();
        stack.pop_back();
        const auto& node = model.nodes[static_cast<size_t>(index)];
        if (node.key == key)
            return order;
        ++order;
        stack.insert(stack.end(), node.children.rbegin(), node.children.rend());
    }
    return order;
}

// On each row: drags the tree's selected nodes.
class SampleRowDragSource : public CDragDropSource {
public:
    bool WillDrag(Event*) const override { return sampleDrag().canDrag && treeOf(GetWidget()) != nullptr; }
    bool DoAddDragContent(DragDropController* controller) override
    {
        DataExchangeHandler* handler = controller->QueryHandler(kSampleFlavor);
        auto* data = handler ? handler->query<SamplePlaceData>() : nullptr;
        if (!data)
            return false;
        if (!handler->IsEmpty())
            handler->Clear();
        NodeIDList nodes = sampleSelection(GetWidget());
        std::sort(nodes.begin(), nodes.end(), [](const NodeID& a, const NodeID& b) {
            return sampleTreeOrder(a.describe()) < sampleTreeOrder(b.describe());
        });
        for (const NodeID& node : nodes) {
            if (const SampleTreeModel::Node* found = sampleNode(node)) {
                data->keys.push_back(found->key);
                data->names.push_back(found->name);
            }
        }
        if (!nodes.empty())
            controller->SetSourceHandler(handler);
        PMDataObject* item = controller->AddDragItem(1);
        if (!item)
            return false;
        item->PromiseFlavor(kSampleFlavor);
        return true;
    }
};

// On the preview: drags its picture, a flavour the layout view does not take.
class SamplePreviewDragSource : public CDragDropSource {
public:
    bool WillDrag(Event*) const override { return sampleDrag().canDrag; }
    bool DoAddDragContent(DragDropController* controller) override
    {
        PMDataObject* item = controller->AddDragItem(1);
        if (!item)
            return false;
        item->PromiseFlavor(kSamplePictureFlavor);
        return true;
    }
};

// On layout views: takes 'KOVA' drags.
class SampleLayoutDropHelper : public CDragDropTargetFlavorHelper {
public:
    DragDropTargetResponse CouldAcceptTypes(DragDropTarget*, DataObjectIterator* iterator, const DragDropSource*,
                                            const DragDropController*) const override
    {
        if (!iterator)
            return kWontAcceptTargetResponse;
        const DataExchangeResponse response = iterator->FlavorExistsWithPriorityInAllObjects(kSampleFlavor);
        return response.CanDo() ? DragDropTargetResponse(response, kDropWillCopy) : kWontAcceptTargetResponse;
    }
    host::ErrorCode ProcessDragDropCommand(DragDropTarget* target, DragDropController* controller, int32_t) override
    {
        if (!controller->InternalizeDrag(kSampleFlavor, kSampleFlavor))
            return host::kFailure;
        DataExchangeHandler* handler = controller->QueryTargetHandler();
        const auto* data = handler ? handler->query<SamplePlaceData>() : nullptr;
        const auto* view = target ? target->query<ControlView>() : nullptr;
        const auto* layout = target ? target->query<LayoutViewData>() : nullptr;
        SampleDrop drop;
        if (!data || !view || !layout || !layout->GetLayoutView() ||
            !LayoutUIUtils::WindowToPasteboard(view, controller->GetDragMouseLocation(), drop.pasteboard))
            return host::kFailure;
        drop.keys = data->keys;
        drop.names = data->names;
        drop.copy = data;
        drop.page = layout->GetLayoutView()->pageNumberText();
        drop.shift = host::Session::current().shiftKeyDown();
        sampleDrag().drops.push_back(std::move(drop));
        return host::kSuccess;
    }
};

inline void registerSampleDrag()
{
    registerSampleTree();
    WidgetClasses& classes = WidgetClasses::current();
    classes.addInterface(kSampleRowBoss, IID_IDRAGDROPSOURCE, [] { return std::make_unique<SampleRowDragSource>(); });
    classes.addInterface(kSamplePreviewBoss, IID_IDRAGDROPSOURCE,
                         [] { return std::make_unique<SamplePreviewDragSource>(); });
    classes.addInterface(kLayoutWidgetBoss, IID_IDRAGDROPTARGETFLAVORHELPER,
                         [] { return std::make_unique<SampleLayoutDropHelper>(); });
    DataExchangeHandlers::current().addInterface(kSampleFlavor, IID_ISAMPLEPLACEDATA,
                                                 [] { return std::make_unique<SamplePlaceData>(); });
}

// A window point on the page of the index, as the layout view shows it after scrolling there: the
// point `inset` points in from the page's top left.
inline bool sampleWindowPointOnPage(host::Presentation& window, int32_t pageIndex, PMPoint inset, PMPoint& out)
{
    host::LayoutView& view = window.layoutView();
    if (!view.scrollToPage(pageIndex))
        return false;
    host::Database* db = window.document();
    const host::UIDRef spread = view.currentSpread();
    const auto* spreadGeometry = db->query<host::Geometry>(spread.GetUID());
    const auto* pages = db->query<host::PageList>(db->GetRootUID());
    const host::UID page = pages ? pages->GetNthPageUID(pageIndex) : host::kInvalidUID;
    const auto* pageGeometry = db->query<host::Geometry>(page);
    if (!spreadGeometry || !pageGeometry)
        return false;
    const PMRect onPasteboard = pageGeometry->GetBoundingBox(pageGeometry->GetInnerToPasteboardMatrix());
    const PMPoint topLeft{onPasteboard.left + inset.x, onPasteboard.top + inset.y};
    out = spreadGeometry->GetInnerToPasteboardMatrix().inverse().transform(topLeft);
    return true;
}

// The gallery's drags onto page 2 of the sample catalogue (opened as a copy, in a layout window):
// the preview's picture, refused; the selected product with the row below it, accepted; the same
// with Shift. Prints each drag as the transcript has it, then each drop the page took: the
// internalised payload, the page shown and the pasteboard point. False when a step fails.
inline bool showSampleDrags(WidgetDriver& user, std::ostream& out)
{
    registerSampleDrag();
    host::Session& session = host::Session::current();
    std::string error;
    const std::string path = sampleImagesDir() + "/../templates/catalogue.json";
    host::Database* db = session.openDocument(path, error, true);
    host::Presentation* window = db ? session.openLayoutWindow(db) : nullptr;
    PMPoint point;
    if (!window || !sampleWindowPointOnPage(*window, 1, {30, 30}, point)) {
        out << "  the sample catalogue could not be shown: " << (error.empty() ? "no page 2" : error) << "\n";
        return false;
    }
    Widget* treeWidget = user.widget(kSampleTreeID);
    auto* mgr = treeWidget ? treeWidget->query<TreeViewMgr>() : nullptr;
    auto* tree = treeWidget ? treeWidget->query<TreeViewController>() : nullptr;
    if (!mgr || !tree)
        return false;
    const auto row = [mgr](const char* key) { return mgr->indexOf(SampleNodeID::Create(key)); };
    const size_t before = UIDriver::current().transcript().size();
    sampleDrag().drops.clear();
    const DropPlace page2 = DropPlace::onLayout(window, point);
    const DragOutcome picture = user.drag(kSamplePreviewID, page2);
    tree->Select(SampleNodeID::Create("paring"));
    const DragOutcome products = user.dragRow(kSampleTreeID, row("chef"), page2);
    user.setShift(true);
    const DragOutcome shifted = user.dragRow(kSampleTreeID, row("chef"), page2);
    user.setShift(false);

    const auto& transcript = UIDriver::current().transcript();
    for (size_t i = before; i < transcript.size(); ++i)
        out << "  " << transcript[i] << "\n";
    char text[160];
    for (const SampleDrop& drop : sampleDrag().drops) {
        std::string names;
        for (const std::u16string& name : drop.names)
            names += (names.empty() ? "" : ", ") + host::HostText::toUTF8(name);
        std::snprintf(text, sizeof text, "pasteboard point (%g, %g), %s\n", drop.pasteboard.x, drop.pasteboard.y,
                      drop.shift ? "Shift held" : "no Shift");
        out << "  Dropped 'KOVA' [" << names << "] on page " << host::HostText::toUTF8(drop.page) << " of "
            << host::HostText::toUTF8(db->name()) << ": " << text;
    }
    const bool ok = picture.started && !picture.accepted && products.result == host::kSuccess &&
                    shifted.result == host::kSuccess && sampleDrag().drops.size() == 2;
    session.closeDocument(db);
    return ok;
}

} // namespace uigallery
