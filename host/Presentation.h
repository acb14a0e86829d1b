#pragma once
// Layout windows (presentations) of the stand-in host. Each window on a document has a layout view
// and an active context of its own (document, selection manager, layout view); the session's
// active context is the front window's. The selection manager is the UI toolkit's (host/ui/Selection.h). A layout view shows one spread of its document at zoom 1:
// view coordinates are the spread's inner coordinates, so converting a view point to the
// pasteboard applies the spread's own offset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/Component.h"
#include "host/HostTypes.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {

class Database;
class SpreadLayer;
class DocumentLayer;

// The change and protocol the session's active context broadcasts when the front document changes,
// and the change when another window on the same document comes to the front.
constexpr InterfaceID IID_IACTIVECONTEXT_PROTOCOL = 0x122;
inline constexpr ClassID kActiveContextDocumentChange = 0xe02;
inline constexpr ClassID kActiveContextViewChange = 0x1D00C;
// The command that makes a spread the one a layout view shows, and its data.
constexpr ClassID kSetSpreadCmdBoss = 0x53A;
constexpr InterfaceID IID_ILAYOUTCMDDATA = 0x1005;
constexpr InterfaceID IID_ILAYOUTCONTROLDATA = 0x1D00C;

class LayoutView;

// The layout view a command works on, as its layout control data.
class LayoutControlData : public ComponentOf<LayoutControlData, IID_ILAYOUTCONTROLDATA> {
public:
    LayoutView* view = nullptr;
    LayoutView* GetLayoutView() const { return view; }
    friend bool operator==(const LayoutControlData&, const LayoutControlData&) = default;
};

class LayoutView {
public:
    enum class ViewClass { Layout, Other };
    explicit LayoutView(Database* document);

    Database* document() const { return fDocument; }
    ViewClass viewClass() const { return fClass; }
    void setViewClass(ViewClass viewClass) { fClass = viewClass; }

    // The spread shown: the first one until another is made current. Setting a spread that is not
    // one of the document's is refused (false).
    UIDRef currentSpread() const;
    bool setCurrentSpread(UID spread);
    // The page shown: its index in the document's page list (-1 without pages) and its number text.
    int32_t pageIndex() const;
    std::u16string pageNumberText() const;
    // Shows the spread holding the page and records the scroll; false for an index out of range.
    bool scrollToPage(int32_t pageIndex);
    const std::vector<int32_t>& scrolledPages() const { return fScrolled; }

    // The active layer: the document layer and, on the shown spread, its spread layer.
    UID activeLayer() const { return fActiveLayer; }
    void setActiveLayer(UID documentLayer) { fActiveLayer = documentLayer; }
    const SpreadLayer* activeSpreadLayer() const;
    // The view's layout control data, for layout commands.
    const LayoutControlData* controlData() const { return &fControl; }

    // A view point (zoom 1) on the pasteboard.
    PMPoint viewToPasteboard(const PMPoint& viewPoint) const;

private:
    Database* fDocument;
    ViewClass fClass = ViewClass::Layout;
    UID fSpread = kInvalidUID;
    int32_t fPage = 0;  // the page shown, as an index in the document's page list
    UID fActiveLayer = kInvalidUID;
    std::vector<int32_t> fScrolled;
    LayoutControlData fControl;
};

namespace ui {
class SelectionManager;
}

// What the user works on: a document and, in a layout window, the window's selection manager and
// layout view. Actions, dialogs and selections are given one; the session's is the front window's.
struct ActiveContext {
    Database* document = nullptr;
    ui::SelectionManager* selectionManager = nullptr;
    LayoutView* layoutView = nullptr;

    ActiveContext() = default;
    explicit ActiveContext(Database* doc, ui::SelectionManager* selection = nullptr, LayoutView* view = nullptr)
        : document(doc), selectionManager(selection), layoutView(view)
    {
    }
    Database* GetContextDocument() const { return document; }
    LayoutView* GetContextView() const { return layoutView; }
    ui::SelectionManager* GetContextSelection() const { return selectionManager; }
    // The front window's context; without a window, one on the session's front document alone.
    static ActiveContext current();
};

// One layout window on a document, with its own layout view and selection manager.
class Presentation {
public:
    explicit Presentation(Database* document);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;
    Database* document() const { return fView.document(); }
    LayoutView& layoutView() { return fView; }
    ui::SelectionManager& selectionManager() { return *fSelection; }
    const ActiveContext& activeContext() const { return fContext; }

private:
    LayoutView fView;
    std::unique_ptr<ui::SelectionManager> fSelection;
    ActiveContext fContext;
};

class ClassRegistry;

// A layout command's document and the layout control data of its view.
class LayoutCmdData : public ComponentOf<LayoutCmdData, IID_ILAYOUTCMDDATA> {
public:
    UIDRef document;
    LayoutControlData control;
    void Set(const UIDRef& doc, const LayoutControlData* layoutControl)
    {
        document = doc;
        control = layoutControl ? *layoutControl : LayoutControlData();
    }
    friend bool operator==(const LayoutCmdData&, const LayoutCmdData&) = default;
};

// Makes the spread of its item list the one the view of its layout command data shows; its UID
// data names the page to show (without an item list, the UID data names the spread). Fails
// (nothing changed) without a view, or for a UID that is no spread of the view's document.
class SetSpreadCmd : public Command {
public:
    SetSpreadCmd() : Command(kSetSpreadCmdBoss) {}

protected:
    void Do() override;
};

void registerPresentationCommands(ClassRegistry& registry);

} // namespace host
