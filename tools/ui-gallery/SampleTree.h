#pragma once
// The gallery's sample tree panel: a catalogue tree whose model, node IDs, hierarchy adapter, widget
// manager, row layout and expander handler are written here as a module would write them. The
// toolkit's tests drive it as their test tree, the benchmark grows its model to many nodes, and
// tools/ui-gallery shows it.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/HostText.h"
#include "host/ImageImport.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/HostEventHandler.h"
#include "host/ui/Layout.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "tools/ui-gallery/SampleDialog.h"

namespace uigallery {

using namespace host::ui;
using host::PMMatrix;
using host::PMPoint;
using host::PMRect;

constexpr ResourceID kSampleRowLayoutID = 200;
constexpr ResourceID kSampleTreePanelLayoutID = 201;
constexpr host::ClassID kSampleTreeBoss = 0x7f020;
constexpr host::ClassID kSampleExpanderBoss = 0x7f021;
constexpr host::ClassID kSampleRowBoss = 0x7f022;
constexpr host::ClassID kSampleTreePanelBoss = 0x7f023;

constexpr WidgetID kSampleRowID = 0x7f030;
constexpr WidgetID kRowIconID = 0x7f031;
constexpr WidgetID kRowNameID = 0x7f032;
constexpr WidgetID kRowCheckID = 0x7f033;
constexpr WidgetID kSampleTreeID = 0x7f034;
constexpr WidgetID kSampleTreePanelID = 0x7f035;
constexpr WidgetID kSamplePreviewID = 0x7f036;
constexpr host::ClassID kSamplePreviewBoss = 0x7f024;

// The panel's menu and its actions.
constexpr char16_t kSamplePanelMenu[] = u"Catalogue panel menu";
constexpr host::ClassID kSampleActionComponent = 0x7f040;
constexpr ActionID kRefreshAction = 0x7f100;       // always enabled
constexpr ActionID kShowVariantsAction = 0x7f101;  // checked while variants show
constexpr ActionID kRemoveAction = 0x7f102;        // enabled with a selection
constexpr ActionID kAboutAction = 0x7f103;         // left alone: keeps the host's state
constexpr ActionID kExpandAction = 0x7f104;        // its text names what it does
constexpr ActionID kMarkAction = 0x7f105;          // added when the menu is rebuilt
constexpr ActionID kPanelMenuDynamicAction = 0x7f106;

// The model: nodes by key, each with a name, an icon, a check state (-1: no check box) and children.
struct SampleTreeModel {
    struct Node {
        std::string key;
        std::u16string name;
        std::u16string icon;
        int32_t check = -1;
        int parent = -1;
        std::vector<int> children;
    };
    std::vector<Node> nodes;
    std::unordered_map<std::string, int> byKey;
    std::vector<std::string> log;  // what the module's handlers saw
    bool showVariants = true;
    int rebuilds = 0;  // the panel menu rebuilt before it showed

    int add(int parent, const std::string& key, const std::u16string& name, const std::u16string& icon = {},
            int32_t check = -1)
    {
        const int index = static_cast<int>(nodes.size());
        nodes.push_back({key, name, icon, check, parent, {}});
        byKey[key] = index;
        if (parent >= 0)
            nodes[static_cast<size_t>(parent)].children.push_back(index);
        return index;
    }
    const Node* find(const std::string& key) const
    {
        auto found = byKey.find(key);
        return found == byKey.end() ? nullptr : &nodes[static_cast<size_t>(found->second)];
    }
    // Takes a node (and what lies below it) out of its parent's children.
    void detach(const std::string& key)
    {
        const Node* node = find(key);
        if (!node || node->parent < 0)
            return;
        auto& siblings = nodes[static_cast<size_t>(node->parent)].children;
        std::erase(siblings, byKey.at(key));
        byKey.erase(key);
    }

    // The sample catalogue: three groups, the kitchen five levels deep.
    static SampleTreeModel catalogue()
    {
        SampleTreeModel model;
        const int root = model.add(-1, "root", u"Catalogue 2027");
        const int garden = model.add(root, "garden", u"Garden", u"Group.png");
        model.add(garden, "rake", u"Rake", u"Product.png", kUnselected);
        model.add(garden, "hose", u"Hose 25 m", u"Product.png", kSelected);
        model.add(garden, "can", u"Watering can", u"Product.png", kUnselected);
        const int kitchen = model.add(root, "kitchen", u"Kitchen", u"Group.png");
        const int knives = model.add(kitchen, "knives", u"Knives", u"Group.png");
        const int chef = model.add(knives, "chef", u"Chef's knife", u"Product.png", kSelected);
        const int sizes = model.add(chef, "chef-sizes", u"Sizes", u"Table.png");
        model.add(sizes, "chef-20", u"20 cm", u"Variant.png", kUnknown);
        model.add(sizes, "chef-24", u"24 cm", u"Variant.png", kUnselected);
        model.add(knives, "paring", u"Paring knife", u"Product.png", kUnselected);
        model.add(kitchen, "pans", u"Pans", u"Group.png");
        for (int i = 1; i <= 6; ++i)
            model.add(kitchen, "spoon-" + std::to_string(i), u"Spoon " + std::u16string(1, static_cast<char16_t>(u'0' + i)),
                      u"Product.png", kUnselected);
        const int lights = model.add(root, "lights", u"Lights", u"Group.png");
        model.add(lights, "lamp", u"Desk lamp", u"Product.png", kUnselected);
        return model;
    }

    // A model of `total` nodes whose first group shows `shown` children and keeps every other node
    // below collapsed ones (for the benchmark): 10 groups, the first with `shown` products, the
    // remaining nodes spread as children of those products.
    static SampleTreeModel generated(int total, int shown)
    {
        SampleTreeModel model;
        const int root = model.add(-1, "root", u"Generated");
        std::vector<int> groups, products;
        for (int g = 0; g < 10; ++g)
            groups.push_back(model.add(root, "g" + std::to_string(g), u"Group", u"Group.png"));
        for (int p = 0; p < shown; ++p)
            products.push_back(model.add(groups[0], "p" + std::to_string(p), u"Product", u"Product.png", kUnselected));
        for (int n = static_cast<int>(model.nodes.size()), i = 0; n < total; ++n, ++i)
            model.add(products[static_cast<size_t>(i) % products.size()], "v" + std::to_string(i), u"Variant",
                      u"Variant.png");
        return model;
    }
};

inline SampleTreeModel& sampleTree()
{
    static SampleTreeModel model = SampleTreeModel::catalogue();
    return model;
}

// A node of the sample tree: its key.
class SampleNodeID : public NodeIDClass {
public:
    static constexpr uint32_t kNodeType = 0x7f0a0;
    explicit SampleNodeID(std::string key = {}) : fKey(std::move(key)) {}
    static NodeID Create(const std::string& key) { return NodeID(new SampleNodeID(key)); }
    const std::string& key() const { return fKey; }
    uint32_t GetNodeType() const override { return kNodeType; }
    int32_t Compare(const NodeIDClass* other) const override
    {
        const auto* node = dynamic_cast<const SampleNodeID*>(other);
        const int result = fKey.compare(node ? node->fKey : std::string());
        return result < 0 ? -1 : result > 0 ? 1 : 0;
    }
    NodeIDClass* Clone() const override { return new SampleNodeID(fKey); }
    void Read(host::IPMStream* stream) override
    {
        int32_t length = 0;
        stream->XferInt32(length);
        fKey.assign(static_cast<size_t>(std::max(0, length)), '\0');
        stream->XferByte(reinterpret_cast<unsigned char*>(fKey.data()), static_cast<uint32_t>(fKey.size()));
    }
    void Write(host::IPMStream* stream) const override
    {
        int32_t length = static_cast<int32_t>(fKey.size());
        stream->XferInt32(length);
        std::string copy = fKey;
        stream->XferByte(reinterpret_cast<unsigned char*>(copy.data()), static_cast<uint32_t>(copy.size()));
    }
    std::string describe() const override { return fKey; }

private:
    std::string fKey;
};

inline const SampleTreeModel::Node* sampleNode(const NodeID& node)
{
    const auto* id = nodeAs<SampleNodeID>(node);
    return id ? sampleTree().find(id->key()) : nullptr;
}

class SampleTreeAdapter : public TreeViewHierarchyAdapter {
public:
    NodeID GetRootNode() const override { return SampleNodeID::Create(sampleTree().nodes.at(0).key); }
    NodeID GetParentNode(const NodeID& node) const override
    {
        const auto* found = sampleNode(node);
        if (!found || found->parent < 0)
            return kInvalidNodeID;
        return SampleNodeID::Create(sampleTree().nodes[static_cast<size_t>(found->parent)].key);
    }
    int32_t GetNumChildren(const NodeID& node) const override
    {
        const auto* found = sampleNode(node);
        return found ? static_cast<int32_t>(found->children.size()) : 0;
    }
    NodeID GetNthChild(const NodeID& node, int32_t nth) const override
    {
        const auto* found = sampleNode(node);
        if (!found || nth < 0 || nth >= static_cast<int32_t>(found->children.size()))
            return kInvalidNodeID;
        return SampleNodeID::Create(sampleTree().nodes[static_cast<size_t>(found->children[static_cast<size_t>(nth)])].key);
    }
    int32_t GetChildIndex(const NodeID& parent, const NodeID& child) const override
    {
        const auto* found = sampleNode(parent);
        const auto* id = nodeAs<SampleNodeID>(child);
        if (!found || !id)
            return -1;
        for (size_t i = 0; i < found->children.size(); ++i)
            if (sampleTree().nodes[static_cast<size_t>(found->children[i])].key == id->key())
                return static_cast<int32_t>(i);
        return -1;
    }
};

// Fills a row: name, icon, check box (hidden for nodes without one).
class SampleTreeWidgetMgr : public CTreeViewWidgetMgr {
public:
    SampleTreeWidgetMgr() { setRowLayout(kGalleryPlugIn, kSampleRowLayoutID); }
    bool ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message) override
    {
        const auto* found = sampleNode(node);
        if (!found || !row)
            return false;
        row->findWidget(kRowNameID)->query<TextControlData>()->SetString(found->name, true, false);
        row->findWidget(kRowIconID)->query<IconData>()->SetImageName(found->icon, true);
        Widget* check = row->findWidget(kRowCheckID);
        if (found->check < 0) {
            check->query<ControlView>()->Hide();
        } else {
            check->query<ControlView>()->Show();
            check->query<TriStateControlData>()->SetState(found->check, true, false);
        }
        // The row's tip.
        row->query<WidgetStringData>()->Set(u"Key " + host::HostText::fromUTF8(found->key));
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
};

// A row's right button pops up the panel's menu at the mouse; other events are the host's.
class SampleRowEH : public HostEventHandler {
public:
    bool RButtonDn(Event* event) override
    {
        const auto* parent = query<WidgetParent>();
        const auto* menu = parent ? parent->QueryParentFor<PanelMenuData>() : nullptr;
        if (!menu || menu->GetMenuPath().empty())
            return true;
        event->SetHandled();
        ActionManager::current().GetMenuManager().PopUpMenu(menu->GetMenuPath(), event->GlobalWhere(), GetWidget());
        return true;
    }
};

// The selected nodes of the tree a widget lies in (none for a widget outside a tree).
inline NodeIDList sampleSelection(Widget* widget)
{
    NodeIDList out;
    if (Widget* tree = treeOf(widget))
        tree->query<TreeViewController>()->GetSelectedItems(out);
    return out;
}

// The panel's actions.
class SampleActionComponent : public CActionComponent {
public:
    void DoAction(ActiveContext*, ActionID action, const PMPoint&, Widget* widget) override
    {
        std::string from = widget ? widgetIDText(widget->GetWidgetID()) : std::string("the main menu");
        if (const auto* node = widget ? widget->query<NodeIDData>() : nullptr)
            from += " row " + node->Get().describe();
        sampleTree().log.push_back("action " + widgetIDText(action) + " from " + from);
        if (action == kShowVariantsAction)
            sampleTree().showVariants = !sampleTree().showVariants;
    }
    void UpdateActionStates(ActiveContext*, ActionStateList* list, const PMPoint&, Widget* widget) override
    {
        const bool selection = !sampleSelection(widget).empty();
        for (int32_t i = 0; i < list->Length(); ++i) {
            switch (list->GetNthAction(i)) {
            case kRefreshAction: list->SetNthActionState(i, kEnabledAction); break;
            case kShowVariantsAction:
                list->SetNthActionState(i, sampleTree().showVariants ? kEnabledAndSelected : kEnabledAction);
                break;
            case kRemoveAction: list->SetNthActionState(i, selection ? kEnabledAction : kDisabled_Unselected); break;
            case kExpandAction:
                list->SetNthActionState(i, kEnabledAction);
                list->SetNthActionName(i, selection ? u"Expand the selection" : u"Expand everything");
                break;
            default: break;  // the host's state stays
            }
        }
    }
};

// Puts the mark entry in before the panel menu shows (once: a registered action is not added again).
class SampleDynamicMenu : public DynamicMenu {
public:
    void RebuildMenu(ActionID, Widget*) override
    {
        ++sampleTree().rebuilds;
        ActionManager& actions = ActionManager::current();
        if (actions.IsActionRegistered(kMarkAction))
            return;
        actions.RegisterAction(kMarkAction, kSampleActionComponent, u"Mark placed products");
        actions.GetMenuManager().AddMenuItem(kMarkAction, kSamplePanelMenu, 1.8, true);
    }
};

inline void registerSampleActions()
{
    ActionManager& actions = ActionManager::current();
    if (actions.QueryComponent(kSampleActionComponent))
        return;
    actions.AddComponent(kSampleActionComponent, std::make_unique<SampleActionComponent>());
    actions.RegisterAction(kRefreshAction, kSampleActionComponent, u"Refresh");
    actions.RegisterAction(kShowVariantsAction, kSampleActionComponent, u"Show variants");
    actions.RegisterAction(kRemoveAction, kSampleActionComponent, u"Remove");
    actions.RegisterAction(kAboutAction, kSampleActionComponent, u"About the catalogue", kDisabled_Unselected);
    actions.RegisterAction(kExpandAction, kSampleActionComponent, u"Expand");
    MenuManager& menus = actions.GetMenuManager();
    // Equal positions keep their order of adding: Refresh before Remove.
    menus.AddMenuItem(kExpandAction, kSamplePanelMenu, 1.0);
    menus.AddMenuItem(kShowVariantsAction, kSamplePanelMenu, 2.5);
    menus.AddMenuItem(kRefreshAction, kSamplePanelMenu, 2.0);
    menus.AddMenuItem(kRemoveAction, kSamplePanelMenu, 2.0);
    menus.AddMenuItem(kAboutAction, kSamplePanelMenu, 9.0);
    static SampleDynamicMenu dynamic;
    menus.AddDynamicMenu(kSamplePanelMenu, kPanelMenuDynamicAction, &dynamic);
}

// The expander's handler: notes the node before the host opens it, then lets the host's handler act.
class SampleExpanderEH : public CEventHandler {
public:
    SampleExpanderEH() : fHost(WidgetClasses::current().hostImplementation(kTreeExpanderWidgetBoss, IID_IEVENTHANDLER)())
    {
    }
    bool LButtonDn(Event* event) override
    {
        Widget* row = rowOf(GetWidget());
        Widget* tree = treeOf(row);
        if (row && tree) {
            const NodeID& node = row->query<NodeIDData>()->Get();
            const bool open = tree->query<TreeViewMgr>()->IsNodeExpanded(node);
            sampleTree().log.push_back((open ? "closing " : "opening ") + node.describe() + " (was " +
                                       (open ? "open" : "closed") + ")");
        }
        return delegate()->LButtonDn(event);
    }

private:
    EventHandler* delegate()
    {
        // The host's handler acts on this widget: it is given the widget when first used.
        if (!fAttached) {
            GetWidget()->setInterface(0x7f0ff, std::move(fHost));
            fAttached = true;
        }
        return dynamic_cast<EventHandler*>(GetWidget()->queryInterface(0x7f0ff));
    }
    std::unique_ptr<WidgetInterface> fHost;
    bool fAttached = false;
};

// Where the sample images are (the repository's samples/images; tests and programs started
// elsewhere set it).
inline std::string& sampleImagesDir()
{
    static std::string dir = "samples/images";
    return dir;
}

// The preview view: a custom view drawing the preview of an image file (made by the first import
// provider that previews it) in a frame, with a caption, a badge, a swatch strip and the host's
// art; without a preview, a red diagonal stroke. Its drawing uses every operation of the port.
class SamplePreviewView : public ControlView {
public:
    static constexpr double kCaptionHeight = 22;
    void setFile(const std::string& path, const std::u16string& caption)
    {
        fFile = path;
        fCaption = caption;
        Invalidate(previewArea());
        Invalidate(PMRect{0, GetFrame().Height() - kCaptionHeight, GetFrame().Width(), GetFrame().Height()});
    }
    int renders() const { return fRenders; }
    // The last preview's pixels (24-bit RGB, the preview area's size).
    const std::vector<unsigned char>& previewPixels() const { return fBuffer; }
    PMRect previewArea() const { return {4, 4, GetFrame().Width() - 4, GetFrame().Height() - kCaptionHeight}; }

    void Draw(GraphicsPort* port) override
    {
        const double width = GetFrame().Width(), height = GetFrame().Height();
        const PMRect area = previewArea();
        port->gsave();
        port->setinterfacecolor(InterfaceColors::kPanelBackground);
        port->rectpath(0, 0, width, height);
        port->fill();

        // The preview, clipped to its area, centred on the preview background.
        port->gsave();
        port->rectpath(area);
        port->clip();
        port->setinterfacecolor(InterfaceColors::kPreviewBackground);
        port->rectpath(area);
        port->fill();
        if (makePreview(static_cast<int32_t>(area.Width()), static_cast<int32_t>(area.Height()))) {
            port->translate(area.left, area.top);
            port->drawImage(fRecord);
        } else {
            port->setrgbcolor(1, 0, 0);
            port->setlinewidth(2);
            port->newpath();
            port->moveto(area.left + 2, area.bottom - 2);
            port->lineto(area.right - 2, area.top + 2);
            port->stroke();
        }
        port->grestore();

        // A badge in the top right corner: a closed path filled, then stroked.
        for (bool stroke : {false, true}) {
            port->setinterfacecolor(stroke ? InterfaceColors::kShadow : InterfaceColors::kHighlightBackground);
            port->newpath();
            port->moveto(width - 28, 4);
            port->lineto(width - 4, 4);
            port->lineto(width - 4, 28);
            port->closepath();
            if (stroke)
                port->stroke();
            else
                port->fill();
        }
        // A swatch strip (a 4 × 1 image record scaled per axis) and the host's art.
        static unsigned char swatches[12] = {0xd0, 0x30, 0x30, 0x30, 0xa0, 0x30, 0x30, 0x50, 0xd0, 0xe0, 0xc0, 0x20};
        AGMImageRecord strip;
        strip.bounds = {0, 0, 4, 1};
        strip.baseAddr = swatches;
        strip.byteWidth = 12;
        port->drawImage(strip, {6, 0, 0, 4, 8, height - kCaptionHeight - 10});
        PNGArt art;
        if (art.SetFile(sampleImagesDir() + "/sample-nodensity.png"))
            art.Draw(port, {1, 0, 0, 1, width - 58, height - kCaptionHeight - 29});

        // The caption: a line above it, the name ellipsized on the left, the kind on the right.
        port->setinterfacecolor(InterfaceColors::kText);
        port->setlinewidth(0.5);
        port->newpath();
        port->moveto(0, height - kCaptionHeight);
        port->lineto(width, height - kCaptionHeight);
        port->stroke();
        port->selectInterfaceFont(kDialogFontID);
        const PMRect caption{4, height - kCaptionHeight + 4, width - 60, height};
        port->drawString(port->ellipsize(fCaption, caption.Width()), caption, Justification::kLeft);
        port->selectInterfaceFont(kDialogBoldFontID);
        port->setinterfacecolor(InterfaceColors::kHighlightText);
        port->drawString(u"\u2022", {0, 4, width, 20}, Justification::kCenter);
        port->setinterfacecolor(InterfaceColors::kText);
        port->drawString(fFile.empty() ? u"none" : u"image", {width - 60, caption.top, width - 4, height}, Justification::kRight);
        port->grestore();
    }

private:
    // The preview of the file at the size: the first provider that can import the file fully and
    // previews it renders it over the preview background. Kept while file and size stay.
    bool makePreview(int32_t width, int32_t height)
    {
        if (fFile.empty() || width < 1 || height < 1)
            return false;
        if (fFile == fRendered && fRecord.width() == width && fRecord.height() == height)
            return true;
        host::FileXferRead stream(fFile);
        if (!stream.isOpen())
            return false;
        const host::ServiceRegistry& registry = host::ServiceRegistry::current();
        for (int32_t i = 0; i < registry.GetServiceProviderCount(host::kImportProviderService); ++i) {
            host::ImportServiceProvider* provider = registry.QueryNthServiceProvider(host::kImportProviderService, i);
            host::ImportPreview* preview = provider ? provider->QueryImportPreview() : nullptr;
            if (!preview || provider->CanImportThisStream(&stream) != 2)
                continue;
            const uint32_t background = InterfaceColors::get(InterfaceColors::kPreviewBackground).packed();
            fBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
            for (size_t p = 0; p < fBuffer.size(); p += 3) {
                fBuffer[p] = static_cast<unsigned char>(background >> 16);
                fBuffer[p + 1] = static_cast<unsigned char>(background >> 8);
                fBuffer[p + 2] = static_cast<unsigned char>(background);
            }
            if (!preview->Create24bitRGBPreview(fBuffer.data(), width, height, &stream, true))
                break;
            ++fRenders;
            fRendered = fFile;
            fRecord.bounds = {0, 0, static_cast<double>(width), static_cast<double>(height)};
            fRecord.baseAddr = fBuffer.data();
            fRecord.byteWidth = width * 3;
            return true;
        }
        fRendered.clear();
        return false;
    }
    std::string fFile;
    std::u16string fCaption;
    std::string fRendered;
    std::vector<unsigned char> fBuffer;
    AGMImageRecord fRecord;
    int fRenders = 0;
};

inline void registerSampleTree()
{
    WidgetClasses& classes = WidgetClasses::current();
    if (!classes.isRegistered(kSampleTreeBoss)) {
        classes.defineClass(kSampleTreeBoss, kTreeViewWidgetBoss, "SampleTree");
        classes.addInterface(kSampleTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER, [] { return std::make_unique<SampleTreeAdapter>(); });
        classes.addInterface(kSampleTreeBoss, IID_ITREEVIEWWIDGETMGR, [] { return std::make_unique<SampleTreeWidgetMgr>(); });
        classes.defineClass(kSampleExpanderBoss, kTreeExpanderWidgetBoss, "SampleExpander");
        classes.addInterface(kSampleExpanderBoss, IID_IEVENTHANDLER, [] { return std::make_unique<SampleExpanderEH>(); });
        classes.defineClass(kSampleRowBoss, kGenericPanelWidgetBoss, "SampleRow");
        classes.addInterface(kSampleRowBoss, IID_IEVENTHANDLER, [] { return std::make_unique<SampleRowEH>(); });
        classes.defineClass(kSampleTreePanelBoss, kPalettePanelBoss, "SampleTreePanel");
        classes.defineClass(kSamplePreviewBoss, kCustomViewWidgetBoss, "SamplePreview");
        classes.addInterface(kSamplePreviewBoss, IID_ICONTROLVIEW, [] { return std::make_unique<SamplePreviewView>(); });
    }
    registerSampleActions();
    Layouts& layouts = Layouts::current();
    if (!layouts.find({"", kGalleryPlugIn, kViewRsrcType, kSampleRowLayoutID})) {
        layouts.registerLayout(
            {{"", kGalleryPlugIn, kViewRsrcType, kSampleRowLayoutID},
             WidgetEntry(kSampleRowBoss, kSampleRowID, {0, 0, 240, 20})
                 .with({{kSampleExpanderBoss, kTreeNodeExpanderWidgetID, {2, 2, 16, 18}},
                        {kIconWidgetBoss, kRowIconID, {18, 2, 34, 18}},
                        {kStaticTextWidgetBoss, kRowNameID, {38, 0, 200, 20}},
                        {kCheckBoxWidgetBoss, kRowCheckID, {204, 2, 220, 18}}})});
        layouts.registerLayout({{"", kGalleryPlugIn, kViewRsrcType, kSampleTreePanelLayoutID},
                                WidgetEntry(kSampleTreePanelBoss, kSampleTreePanelID, {0, 0, 260, 360})
                                    .withMenu(kSamplePanelMenu)
                                    .with({{kSampleTreeBoss, kSampleTreeID, {0, 0, 260, 200}},
                                           {kSamplePreviewBoss, kSamplePreviewID, {0, 204, 260, 360}}})});
    }
}

// The sample tree panel, made from its layout (null with the message when it cannot be).
inline std::unique_ptr<Widget> makeSampleTreePanel(std::string& error)
{
    registerSampleTree();
    const LayoutResource* layout = Layouts::current().find({"", kGalleryPlugIn, kViewRsrcType, kSampleTreePanelLayoutID});
    return layout ? Layouts::build(layout->root, error) : nullptr;
}

// The tree panel as the gallery shows it: the kitchen and its knives open, the chef's knife
// selected, the preview of the sample product, and the panel menu popped up over the first row.
// Answers the driver's transcript lines through `user`.
inline bool stageSampleTreePanel(Widget& panel, WidgetDriver& user)
{
    Widget* tree = panel.findWidget(kSampleTreeID);
    auto* mgr = tree ? tree->query<TreeViewMgr>() : nullptr;
    auto* view = dynamic_cast<SamplePreviewView*>(panel.findWidget(kSamplePreviewID)->query<ControlView>());
    if (!mgr || !view)
        return false;
    mgr->ChangeRoot(true);
    bool ok = user.clickExpander(kSampleTreeID, mgr->indexOf(SampleNodeID::Create("kitchen")));
    ok = user.clickExpander(kSampleTreeID, mgr->indexOf(SampleNodeID::Create("knives"))) && ok;
    ok = user.clickRow(kSampleTreeID, mgr->indexOf(SampleNodeID::Create("chef"))) && ok;
    view->setFile(sampleImagesDir() + "/sample-product.jpg", u"sample-product.jpg: Chef's knife");
    ok = user.rightClickRow(kSampleTreeID, 0) && ok;
    return ok && ActionManager::current().GetMenuManager().isMenuOpen();
}

} // namespace uigallery
