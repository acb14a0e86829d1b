/*
 * Tracks the spread, page and layer that a layout window shows. In LayoutView the spread and page
 * are changed together: setCurrentSpread derives the page from the spread and scrollToPage the
 * spread from the page, both by adding up page counts along the spread list. Presentation joins a
 * view, a selection manager and a context pointing at both, and SetSpreadCmd reaches the view
 * through its command data.
 */
#include "host/Presentation.h"

#include "host/Database.h"
#include "host/ClassRegistry.h"
#include "host/Geometry.h"
#include "host/LayoutCommands.h"
#include "host/Session.h"
#include "host/LayoutModel.h"
#include "host/ui/Selection.h"

namespace host {

namespace presentationView {

const SpreadList* spreadsOf(const Database* document)
{
    return document ? document->query<SpreadList>(document->GetRootUID()) : nullptr;
}

// The index in the page list of the first page of each spread, up to the spread.
int32_t firstPageOf(const Database* document, UID spread)
{
    const SpreadList* spreads = spreadsOf(document);
    int32_t first = 0;
    // Without a spread list the loop has nothing to visit, so a null document is not dereferenced.
    // With spreads of 1, 2 and 2 pages, the third one's first page has index 3.
    for (UID each : spreads ? spreads->spreads : std::vector<UID>()) {
        if (each == spread)
            return first;
        const Spread* data = document->query<Spread>(each);
        first += data ? data->GetNumPages() : 0;
    }
    return -1;
}

} // namespace presentationView

LayoutView::LayoutView(Database* document) : fDocument(document)
{
    // The control data points back at this view, so the view must stay at its address while
    // commands hold copies of that data.
    fControl.view = this;
    const SpreadList* spreads = presentationView::spreadsOf(document);
    if (spreads && !spreads->spreads.empty())
        fSpread = spreads->spreads.front();
    const LayerList* layers = document ? document->query<LayerList>(document->GetRootUID()) : nullptr;
    // The first layer is the pages layer; new items go on the first content layer.
    if (layers && !layers->layers.empty())
        fActiveLayer = layers->layers.size() > 1 ? layers->layers[1] : layers->layers.front();
}

UIDRef LayoutView::currentSpread() const
{
    return fSpread == kInvalidUID ? UIDRef() : UIDRef(fDocument, fSpread);
}

bool LayoutView::setCurrentSpread(UID spread)
{
    const int32_t first = presentationView::firstPageOf(fDocument, spread);
    if (first < 0)
        return false;
    // Choosing the spread already shown keeps the page, so a view scrolled to a spread's second
    // page does not jump back to its first.
    if (spread != fSpread) {
        fSpread = spread;
        fPage = first;
    }
    return true;
}

int32_t LayoutView::pageIndex() const
{
    const PageList* pages = fDocument ? fDocument->query<PageList>(fDocument->GetRootUID()) : nullptr;
    // fPage starts at 0 and is not adjusted when pages are removed, so it is checked against the
    // current count at each call.
    return pages && fPage < pages->GetPageCount() ? fPage : -1;
}

std::u16string LayoutView::pageNumberText() const
{
    std::u16string text;
    const PageList* pages = fDocument ? fDocument->query<PageList>(fDocument->GetRootUID()) : nullptr;
    if (pages && pageIndex() >= 0)
        pages->GetPageString(pages->GetNthPageUID(fPage), &text, true);
    return text;
}

bool LayoutView::scrollToPage(int32_t index)
{
    const SpreadList* spreads = presentationView::spreadsOf(fDocument);
    if (!spreads || index < 0)
        return false;
    int32_t first = 0;
    for (UID spread : spreads->spreads) {
        const Spread* data = fDocument->query<Spread>(spread);
        const int32_t count = data ? data->GetNumPages() : 0;
        // With spreads of 1, 2 and 2 pages, index 2 fails 2 < 1, then passes 2 < 1 + 2, so the
        // second spread is shown. A spread without data counts as 0 pages and cannot match.
        if (index < first + count) {
            fSpread = spread;
            fPage = index;
            fScrolled.push_back(index);
            return true;
        }
        first += count;
    }
    return false;
}

const SpreadLayer* LayoutView::activeSpreadLayer() const
{
    // fSpread is set only from the document's own spread list, so a valid one implies a document
    // and this test guards fDocument as well.
    const Spread* spread = fSpread == kInvalidUID ? nullptr : fDocument->query<Spread>(fSpread);
    return spread ? spread->QueryLayer(fActiveLayer) : nullptr;
}

PMPoint LayoutView::viewToPasteboard(const PMPoint& viewPoint) const
{
    const Geometry* geometry = fSpread == kInvalidUID ? nullptr : fDocument->query<Geometry>(fSpread);
    // Without geometry the point comes back unchanged.
    return geometry ? geometry->GetInnerToPasteboardMatrix().transform(viewPoint) : viewPoint;
}

Presentation::Presentation(Database* document)
    : fView(document), fSelection(std::make_unique<ui::SelectionManager>(document, &fView))
{
    // The context holds plain pointers into this object. The view is declared before the selection
    // manager, so it exists when the manager receives its address and outlives it on destruction.
    fContext = ActiveContext(document, fSelection.get(), &fView);
}

// Defined here because the header only declares SelectionManager, and deleting it through the
// unique_ptr needs the full type.
Presentation::~Presentation() = default;

ActiveContext ActiveContext::current()
{
    Session& session = Session::current();
    if (session.frontPresentation())
        return session.activeContext();
    return ActiveContext(session.frontDocument());
}

void SetSpreadCmd::Do()
{
    auto* layout = query<LayoutCmdData>();
    auto* uidData = query<UIDData>();
    LayoutView* view = layout ? layout->control.GetLayoutView() : nullptr;
    // The spread is the item list's; without an item list the UID data names it (with an item
    // list the UID data names the page to show).
    const UIDRef spread = !GetItemList().empty() ? GetItemList().GetRef(0) : uidData ? uidData->GetRef() : UIDRef::gNull;
    // The databases are compared first because a UID has meaning only within its own: the same
    // number from another document could match a spread here. Failure is reported through the
    // session's global error code, with the view unchanged.
    if (!view || spread.GetDataBase() != view->document() || !view->setCurrentSpread(spread.GetUID()))
        Session::current().SetGlobalErrorCode(kFailure, u"No spread of the view's document to show.");
}

void registerPresentationCommands(ClassRegistry& registry)
{
    registry.registerInterface<LayoutCmdData>("LayoutCmdData", false);
    registry.registerInterface<LayoutControlData>("LayoutControlData", false);
    registry.registerCommand(kSetSpreadCmdBoss, "SetSpreadCmd", [] { return std::make_unique<SetSpreadCmd>(); },
                             {IID_ILAYOUTCMDDATA, IID_IUIDDATA, IID_IBOOLDATA});
}

} // namespace host
