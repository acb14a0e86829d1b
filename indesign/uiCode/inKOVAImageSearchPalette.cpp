/*
 * Drives the image search palette from registration to display. registerWith sets up the grid's
 * and the palette's widget classes, the menu actions and a layout written as a table. The observer
 * binds the widgets in AutoAttach; button presses then go through Update to the grid's data, and
 * messages about changed data come back through Update to refresh the texts and the attribute
 * list. The search options live in the application data holder, which the menu actions write and a
 * search reads afresh. A reset asked for while the grid is unbound waits in fResetPending for the
 * next attach.
 */
#include "inKOVAImageSearchPalette.h"

#include <algorithm>
#include <memory>
#include <set>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/PMString.h"
#include "host/PlugInManager.h"
#include "host/ui/Dialog.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "inKOVAImageSearchWidgetData.h"
#include "inKOVAImageSearchWidgetEH.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAStringUtils.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIUtils.h"

namespace inKOVAImageSearchPaletteLocal {

// The object kind whose attributes selectionChanged lists; a selected object of a different kind
// shows its path but no attribute rows.
constexpr int32_t kAssetKind = 2;

// Whether no palette observer has attached yet.
bool gFirstShow = true;

std::wstring translated(const char* key)
{
    return inKOVAStringUtils::toStdWstring(host::PMString(key), true);
}

// "/" and the names of the first path, root first, joined by "/".
std::wstring pathText(const std::vector<std::vector<goxObjectDetail>>& paths)
{
    // Only the first path is used, so an object reached in several ways shows one of them. The
    // size test below puts a separator before later names but not before the first: A and B give
    // "/A/B", and no path gives "/".
    std::wstring path = L"/";
    if (paths.empty())
        return path;
    for (const goxObjectDetail& element : paths.front()) {
        if (path.size() > 1)
            path += L"/";
        path += element.name;
    }
    return path;
}

} // namespace inKOVAImageSearchPaletteLocal

namespace isp = inKOVAImageSearchPaletteLocal;

// ---- observer ----

inKOVAImagePaletteObserver::inKOVAImagePaletteObserver()
    : fSearchButton(kinKOVAISSearchButtonWidgetID),
      fResetButton(kinKOVAISResetButtonWidgetID),
      fUpButton(kinKOVAISUpButtonWidgetID),
      fSearchText(kinKOVAISSearchTextWidgetID),
      fGrid(kinKOVAISGridWidgetID),
      fScrollBar(kinKOVAISScrollBarWidgetID),
      fStatus(kinKOVAISStatusWidgetID),
      fScale(kinKOVAISScaleWidgetID),
      fSelectionPath(kinKOVAISSelectionPathWidgetID),
      fClassificationPath(kinKOVAISClassificationPathWidgetID)
{
    // Registered here and not in AutoAttach, so that a change is heard while the palette is
    // closed. update() then calls resetPalette, which keeps the request until the widgets are
    // bound.
    addSubject(&DbConnectionChange::it);
    addSubject(&DbContextWorkspaceChange::it);
}

inKOVAImagePaletteObserver::~inKOVAImagePaletteObserver()
{
    // The subjects are global objects, so a registration left behind would have them notify a
    // destroyed observer.
    removeSubject(&DbConnectionChange::it);
    removeSubject(&DbContextWorkspaceChange::it);
}

void inKOVAImagePaletteObserver::resetFirstShow()
{
    isp::gFirstShow = true;
}

void inKOVAImagePaletteObserver::AutoAttach()
{
    // Widgets that Update reacts to are attached with the interface whose changes they report. The
    // text widgets are only activated, which is enough for this class to read and write them.
    const ObserverIPanelControlDataAdaptor panel(this);
    fSearchButton.attachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    fResetButton.attachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    fUpButton.attachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    fSearchText.activate(panel);
    fStatus.activate(panel);
    fGrid.attachObserver(panel, IinKOVAImageSearchWidgetData::kIID);
    fScrollBar.attachObserver(panel, host::ui::IID_ICOUNTERCONTROLDATA);
    fScale.attachObserver(panel, host::ui::IID_ITEXTCONTROLDATA);
    fSelectionPath.activate(panel);
    fClassificationPath.activate(panel);
    // With the layout as registered, the first attach measures the gap between the grid's bottom
    // at 316 and the separator's top at 320, which gives 4. This has to happen before the list is
    // hidden, because hiding stretches the grid down past the separator.
    if (isp::gFirstShow) {
        inKOVAImageSearchPaletteUtils::showAttributes(goxKOVAUtils::getKOVAAppDataHolder().isShowDetails, true);
        isp::gFirstShow = false;
    }
    // Comes last because resetPalette needs the grid bound and writes to the search text. The flag
    // starts as true, so a new observer's first attach loads the top level.
    if (fResetPending)
        resetPalette();
}

void inKOVAImagePaletteObserver::AutoDetach()
{
    // Undoes AutoAttach widget by widget with the same interface IDs; a widget added there needs
    // its counterpart here.
    const ObserverIPanelControlDataAdaptor panel(this);
    fSearchButton.detachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    fResetButton.detachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    fUpButton.detachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    fSearchText.deactivate();
    fStatus.deactivate();
    fGrid.detachObserver(panel, IinKOVAImageSearchWidgetData::kIID);
    fScrollBar.detachObserver(panel, host::ui::IID_ICOUNTERCONTROLDATA);
    fScale.detachObserver(panel, host::ui::IID_ITEXTCONTROLDATA);
    fSelectionPath.deactivate();
    fClassificationPath.deactivate();
}

IinKOVAImageSearchWidgetData* inKOVAImagePaletteObserver::gridData() const
{
    // Looked up on each call through the bound grid, so no pointer to the data is kept. The result
    // is null when the grid has no view or its view lacks the interface, and callers have to test
    // for it.
    host::ui::ControlView* grid = fGrid.getControlView();
    auto* data = grid ? grid->query<IinKOVAImageSearchWidgetData>() : nullptr;
    if (!data)
        goxAssert::method(GOX_SITE, "widgetData");
    return data;
}

void inKOVAImagePaletteObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID,
                                        void*)
{
    // The sender is told apart by its widget ID, so a subject without a control view can't be
    // handled.
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "cv");
        return;
    }
    IinKOVAImageSearchWidgetData* data = gridData();
    if (!data)
        return;
    const host::ui::WidgetID widgetID = view->GetWidgetID();
    // No value is passed on here: the grid's Draw reads the scale and the scroll position itself
    // when it repaints.
    if (widgetID == kinKOVAISScrollBarWidgetID || widgetID == kinKOVAISScaleWidgetID)
        fGrid.invalidate();
    if (change == kinKOVAImageSearchSelectionChangedMessage)
        selectionChanged(*data);
    if (change == kinKOVAImageSearchItemsChangedMessage)
        dataChanged(*data);
    const goxObjectDetail location = data->getHierarchyLocation();
    // The messages handled above depend on the kind of change, whatever widget sent them. From
    // here on only a control switched to true counts, which is how a button reports a press.
    if (change != host::ui::kTrueStateMessage)
        return;
    switch (widgetID) {
    case kinKOVAISResetButtonWidgetID:
        resetPalette();
        break;
    case kinKOVAISUpButtonWidgetID:
        // At the top there is nowhere to go.
        if (!location.object.empty()) {
            // For a top-level classification getParent gives an empty detail, and
            // showClassification takes that as the top, just as in resetPalette.
            data->showClassification(getParent(location));
            fGrid.invalidate();
        }
        break;
    case kinKOVAISSearchButtonWidgetID: {
        // An empty search text leaves the grid's present content alone; the reset button is the
        // way back to browsing from the top.
        const std::wstring text = fSearchText.getString();
        if (text.empty())
            break;
        // The options as they are now: a change in the menu takes effect with the next search.
        const goxKOVAAppDataHolder options = goxKOVAUtils::getKOVAAppDataHolder();
        data->search(text, options.isCaseSensitive, options.isUseFullTextIndex);
        fGrid.invalidate();
        break;
    }
    default:
        break;
    }
}

// The lower-case update comes from the ::Observer base and serves the two database subjects, while
// messages from the host's widgets arrive in Update.
void inKOVAImagePaletteObserver::update(::Subject* subject)
{
    if (subject == &DbConnectionChange::it || subject == &DbContextWorkspaceChange::it)
        resetPalette();
}

void inKOVAImagePaletteObserver::resetPalette()
{
    // Without a bound grid there is no data to reset, so AutoAttach carries the request out later.
    // Several requests before that attach collapse into one.
    if (!fGrid.isBound()) {
        fResetPending = true;
        return;
    }
    IinKOVAImageSearchWidgetData* data = gridData();
    if (!data)
        return;
    // An empty detail stands for the top level. The flag is cleared only at the end, so a pending
    // reset that finds no grid data stays pending.
    data->showClassification(goxObjectDetail());
    fGrid.invalidate();
    fSearchText.setString(std::wstring(), false);
    fResetPending = false;
}

void inKOVAImagePaletteObserver::dataChanged(IinKOVAImageSearchWidgetData& data)
{
    // With a limit of 100, for example, 99 images show as "99" between the two translated texts
    // and 100 images as "100+".
    const int32_t n = data.count();
    std::wstring status = isp::translated("0xa7b00kinKOVAISFoundKey") + std::to_wstring(n);
    // As many as a search asks for: there may be more.
    if (n == data.getSearchLimit())
        status += L"+";
    status += isp::translated("0xa7b00kinKOVAISImagesKey");
    fStatus.setString(status, true);

    // At the top level the path stays "/" and the database isn't asked.
    std::wstring path = L"/";
    const goxObjectDetail location = data.getHierarchyLocation();
    if (!location.object.empty())
        path = isp::pathText(
            goxUIDBInterface::getPathsToObject(goxUIDBFacade::it()->createObjectDetailRequest(location.object)));
    fClassificationPath.setString(path, true);
}

std::wstring inKOVAImagePaletteObserver::rowName(const std::wstring& attributeName)
{
    // compare looks at no more than the first five characters, so a shorter name such as "as"
    // simply differs and is returned whole. The length test below keeps substr(6) away from the
    // five-character "asset", where it would throw std::out_of_range.
    if (attributeName.compare(0, 5, L"asset") != 0)
        return attributeName;
    // The word and the one character after it; a name that is only the word has none left.
    return attributeName.size() > 6 ? attributeName.substr(6) : std::wstring();
}

void inKOVAImagePaletteObserver::selectionChanged(IinKOVAImageSearchWidgetData& data)
{
    const goxObjectDetail location = data.getHierarchyLocation();
    // The button depends on the classification browsed and not on the selected image, so it can be
    // enabled with nothing selected.
    fUpButton.setEnable(!location.object.empty());
    const int32_t selection = data.getSelection();
    const goxObjectDetail object = data.getObject(selection);
    // Both stay empty without a selection (-1), and the two calls at the end then clear what the
    // previous selection left on display.
    std::wstring path;
    std::vector<Row> rows;
    if (selection != -1) {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        // The request carries the selected object's own workspace and context, unlike the one in
        // dataChanged, which is made from the object alone.
        const goxObjectDetailRequest request(object.workspace, object.context, object.object,
                                             facade->getDisplayContextID(), L"", L"");
        path = isp::pathText(goxUIDBInterface::getPathsToObject(request));
        if (goxUIDBInterface::getObjectTypeKind(object.object) == isp::kAssetKind) {
            // The names are requested together before the loop below asks for them one by one. The
            // set keeps an ID that occurs twice from being requested twice.
            std::set<goxAttribID> ids;
            for (const goxAttributeValue& value : object.attributeValues)
                ids.insert(value.attribute);
            facade->cacheAttributeNames(ids);
            for (const goxAttributeValue& value : object.attributeValues)
                rows.emplace_back(rowName(facade->getAttributeName(value.attribute)), value.getValueString(L", "));
        }
    }
    fSelectionPath.setString(path, true);
    setAttributes(rows);
}

void inKOVAImagePaletteObserver::setAttributes(std::vector<Row>& rows)
{
    // This reorders the caller's vector. The rows ("width", "20") and ("height", "10") end up as
    // the lines "height=10" and "width=20".
    std::sort(rows.begin(), rows.end());
    const ObserverIPanelControlDataAdaptor panel(this);
    host::ui::PanelControlData* pcd = panel.getPanelControlData();
    if (!pcd) {
        goxAssert::method(GOX_SITE, "pcd");
        return;
    }
    host::ui::Widget* list = pcd->FindWidget(kinKOVAISAttributeListWidgetID);
    auto* strings = list ? list->query<host::ui::StringListData>() : nullptr;
    if (!strings) {
        goxAssert::method(GOX_SITE, "listCV");
        return;
    }
    std::vector<std::u16string> lines;
    lines.reserve(rows.size());
    for (const Row& row : rows)
        lines.push_back(goxKOVAStringUtils::toUTF16(row.first + L"=" + row.second));
    // The new lines have to be in place before the tree view gets its root again, since it shows
    // this data. An empty vector therefore empties the list.
    strings->SetStringList(lines);
    inKOVATreeViewWidget(kinKOVAISAttributeListWidgetID, panel).changeRoot(true);
}

goxObjectDetail inKOVAImagePaletteObserver::getParent(const goxObjectDetail& detail)
{
    if (detail.object.empty())
        return goxObjectDetail();
    const std::vector<std::vector<goxObjectDetail>> paths =
        goxUIDBInterface::getPathsToObject(goxUIDBFacade::it()->createObjectDetailRequest(detail.object));
    // A path runs from the root to the object itself, so the parent is the last element but one:
    // in A, B, C the parent of C is at index 3 - 2 = 1, which is B. With a single element the
    // unsigned subtraction would wrap around, so that case returns early.
    if (paths.empty() || paths.front().size() < 2)
        return goxObjectDetail();
    return paths.front()[paths.front().size() - 2];
}

// ---- menu actions ----

void inKOVAImageSearchActionComponent::UpdateActionStates(host::ActiveContext* context,
                                                          host::ui::ActionStateList* list, const host::PMPoint&,
                                                          host::ui::Widget*)
{
    if (!list)
        return;
    // Read once for the whole list, so that the marks set in one pass agree with each other.
    const goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    const auto marked = [](bool on) { return on ? host::ui::kEnabledAndSelected : host::ui::kEnabledAction; };
    // Actions without a case here keep the state they came with.
    for (int32_t n = 0; n < list->Length(); ++n) {
        switch (list->GetNthAction(n)) {
        case kinKOVAISCaseSensitiveActionID:
            list->SetNthActionState(n, marked(settings.isCaseSensitive));
            break;
        case kinKOVAISFullTextActionID:
            list->SetNthActionState(n, marked(settings.isUseFullTextIndex));
            break;
        case kinKOVAISShowDetailsActionID:
            list->SetNthActionState(n, marked(settings.isShowDetails));
            break;
        // Can be chosen only with a document in the context; a null context counts as no document.
        case kinKOVAISSaveTemplateAsDocumentActionID:
            list->SetNthActionState(n, context && context->GetContextDocument() ? host::ui::kEnabledAction
                                                                                : host::ui::kDisabled_Unselected);
            break;
        default:
            break;
        }
    }
}

void inKOVAImageSearchActionComponent::DoAction(host::ActiveContext* context, host::ui::ActionID action,
                                                const host::PMPoint&, host::ui::Widget*)
{
    // The cases change a copy, which is stored as a whole at the end, so a new toggle needs no
    // store of its own.
    goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    switch (action) {
    case kinKOVAISCaseSensitiveActionID:
        settings.isCaseSensitive = !settings.isCaseSensitive;
        break;
    case kinKOVAISFullTextActionID:
        settings.isUseFullTextIndex = !settings.isUseFullTextIndex;
        break;
    case kinKOVAISShowDetailsActionID:
        settings.isShowDetails = !settings.isShowDetails;
        // The new value is passed in because the setting isn't stored yet. Measuring is off: with
        // the list hidden the grid ends at the list's bottom, and in the registered layout the gap
        // would come out as 320 - 440 = -120.
        inKOVAImageSearchPaletteUtils::showAttributes(settings.isShowDetails, false);
        break;
    case kinKOVAISSaveTemplateAsDocumentActionID:
        inKOVAUIUtils::saveTemplateAsDocument(context);
        break;
    default:
        break;
    }
    goxKOVAUtils::setKOVAAppDataHolder(settings);
}

// ---- registration ----

namespace inKOVAImageSearchPaletteLocal {

using host::ui::WidgetEntry;

// The palette: the search line, the way up with the path browsed, the count and the thumbnail
// size, the selection's path, then the grid with its scroll bar and, below a separator, the
// attribute list of the selected image.
WidgetEntry paletteLayout()
{
    using namespace host::ui;
    WidgetEntry palette(kinKOVAImageSearchPaletteBoss, kinKOVAImageSearchPaletteWidgetID, {0, 0, 260, 440},
                        u"0xa7b00kinKOVAImageSearchPaletteTitleKey");
    palette.withMenu(kinKOVAImageSearchPaletteMenuPath);
    // Frames are left, top, right, bottom. A widget that should follow the palette's size also
    // needs a row in the table of inKOVAImageSearchPanelControlView::Resize; the up button has
    // none and keeps its place. The scale starts at 50, which puts four columns into the grid's
    // width of 244.
    palette.with({
        {kEditBoxWidgetBoss, kinKOVAISSearchTextWidgetID, {4, 4, 148, 24}},
        {kButtonWidgetBoss, kinKOVAISSearchButtonWidgetID, {152, 4, 204, 24}, u"0xa7b00kinKOVAISSearchKey"},
        {kButtonWidgetBoss, kinKOVAISResetButtonWidgetID, {206, 4, 256, 24}, u"0xa7b00kinKOVAISResetKey"},
        {kButtonWidgetBoss, kinKOVAISUpButtonWidgetID, {4, 28, 40, 48}, u"0xa7b00kinKOVAISUpKey"},
        {kStaticTextWidgetBoss, kinKOVAISClassificationPathWidgetID, {44, 30, 256, 48}},
        {kStaticTextWidgetBoss, kinKOVAISStatusWidgetID, {4, 52, 160, 70}},
        {kStaticTextWidgetBoss, kinKOVAISScaleLabelWidgetID, {164, 52, 206, 70}, u"0xa7b00kinKOVAISScaleKey"},
        {kNumberEditBoxWidgetBoss, kinKOVAISScaleWidgetID, {208, 50, 256, 70}, u"50"},
        {kStaticTextWidgetBoss, kinKOVAISSelectionPathWidgetID, {4, 74, 256, 92}},
        {kinKOVAImageSearchResultsBoss, kinKOVAISGridWidgetID, {0, 96, 244, 316}},
        {kScrollBarWidgetBoss, kinKOVAISScrollBarWidgetID, {244, 96, 260, 316}},
        {kGenericPanelWidgetBoss, kinKOVAISSeparatorWidgetID, {0, 320, 260, 322}},
        {kListBoxWidgetBoss, kinKOVAISAttributeListWidgetID, {0, 324, 260, 440}},
    });
    return palette;
}

struct Action {
    host::ui::ActionID id;
    const char16_t* name;
};
// The order here is the order in the menu, as registerActions numbers the entries from 1.0 to 4.0.
// A new ID also needs its case in DoAction and in UpdateActionStates.
constexpr Action kActions[] = {
    {kinKOVAISCaseSensitiveActionID, u"0xa7b00kinKOVAISCaseSensitiveKey"},
    {kinKOVAISFullTextActionID, u"0xa7b00kinKOVAISFullTextKey"},
    {kinKOVAISShowDetailsActionID, u"0xa7b00kinKOVAISShowDetailsKey"},
    {kinKOVAISSaveTemplateAsDocumentActionID, u"0xa7b00kinKOVAISSaveTemplateAsDocumentKey"},
};

bool registerActions()
{
    host::ui::ActionManager& actions = host::ui::ActionManager::current();
    // The component goes first because the actions are registered under its ID. A refusal returns
    // at once, and registerWith then stops before the layout.
    if (!actions.AddComponent(kinKOVAImageSearchActionComponentImpl,
                              std::make_unique<inKOVAImageSearchActionComponent>()))
        return false;
    double position = 1.0;
    for (const Action& action : kActions) {
        if (!actions.RegisterAction(action.id, kinKOVAImageSearchActionComponentImpl, action.name))
            return false;
        actions.GetMenuManager().AddMenuItem(action.id, kinKOVAImageSearchPaletteMenuPath, position);
        position += 1.0;
    }
    return true;
}

// registerWith uses this key for the layout and again for the panel; the two have to match for the
// panel to be tied to its layout.
host::ui::ResourceKey resource(uint32_t rsrcID)
{
    return {"", kinKOVAUIPrefix, host::ui::kViewRsrcType, rsrcID};
}

} // namespace inKOVAImageSearchPaletteLocal

bool inKOVAImageSearchPalette::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // A fresh start of the process-wide layout state.
    inKOVAImagePaletteObserver::resetFirstShow();
    // Goes together with resetFirstShow: the gap holds its start value until the next first attach
    // measures it.
    inKOVAImageSearchPaletteUtils::resetImagesGap();
    // The grid: its view, and its event handler in front of the widget's own.
    bool ok = registrar.addWidgetInterface(kinKOVAImageSearchResultsBoss, IID_ICONTROLVIEW,
                                           inKOVAUIMakeInterface<inKOVAImageSearchWidgetControlView>());
    // Keeps the handler the host supplies for this class reachable under a second interface ID,
    // because the next call puts the grid's own handler under IID_IEVENTHANDLER.
    ok = ok && registrar.addWidgetInterface(
                   kinKOVAImageSearchResultsBoss, IID_IINKOVADELEGATEEVENTHANDLER,
                   WidgetClasses::current().hostImplementation(kinKOVAImageSearchResultsBoss, IID_IEVENTHANDLER));
    ok = ok && registrar.addWidgetInterface(kinKOVAImageSearchResultsBoss, IID_IEVENTHANDLER,
                                            inKOVAUIMakeInterface<inKOVAImageSearchWidgetEH>());
    ok = ok && registrar.addWidgetInterface(kinKOVAImageSearchResultsBoss, IID_IDRAGDROPSOURCE,
                                            inKOVAUIMakeInterface<inKOVAImageSearchWidgetDragDropSource>());
    // The palette's class has to be defined before interfaces are added to it. Through the &&
    // chain a failed step skips the ones after it.
    ok = ok && registrar.defineWidgetClass(kinKOVAImageSearchPaletteBoss, kPalettePanelBoss, "inKOVAImageSearchPalette");
    ok = ok && registrar.addWidgetInterface(kinKOVAImageSearchPaletteBoss, IID_ICONTROLVIEW,
                                            inKOVAUIMakeInterface<inKOVAImageSearchPanelControlView>());
    ok = ok && registrar.addWidgetInterface(kinKOVAImageSearchPaletteBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVAImagePaletteObserver>());
    ok = ok && isp::registerActions();
    if (!ok)
        return false;
    // Reached only with the classes and actions in place, since the layout names both widget
    // classes and the menu path.
    ok = registrar.registerLayout({isp::resource(kinKOVAImageSearchPaletteRsrcID), isp::paletteLayout()});
    PanelMgr::current().registerPanel(kinKOVAImageSearchPaletteWidgetID,
                                      isp::resource(kinKOVAImageSearchPaletteRsrcID));
    return ok;
}

host::ui::Widget* inKOVAImageSearchPalette::find()
{
    return host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAImageSearchPaletteWidgetID);
}
