/*
 * Shows the stored preferences in a dialog, writes them back on OK and can export the current
 * field values to a text file. The controller fills the widgets from a goxKOVAAppDataHolder and
 * remembers the values whose change is costly; on OK it stores the new holder and then refreshes
 * only what differs from those remembered values. The observer handles the folder and export
 * buttons: a chosen folder goes into its text field and reaches the preferences only through OK,
 * while an export goes through the controller, which reads the fields. The registration at the end
 * lays out the widgets whose IDs both classes use.
 */
#include "inKOVAUIPreferencesDialog.h"

#include <memory>

#include "IinKOVALogicCmd.h"
#include "goxKOVATreeViewUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxProcessFolderChange.h"
#include "goxReportError.h"
#include "goxKOVAStringUtils.h"
#include "goxUIDBFacade.h"
#include "host/Graphics.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ui/DropDownSources.h"
#include "host/ui/Layout.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAStringUtils.h"
#include "inKOVAUIDialogSupport.h"

namespace inKOVAUIPrefsLocal {

std::u16string host16(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF16(text);
}

} // namespace inKOVAUIPrefsLocal

// ---- Controller: widget helpers ----

double inKOVAUIPreferencesDialogController::number(host::ui::WidgetID id) const
{
    // A missing widget, or one without a text value, reads as 0, so the result alone does not tell
    // an absent field from a zero.
    const host::ui::Widget* widget = findDialogWidget(id);
    const auto* value = widget ? widget->query<host::ui::TextValue>() : nullptr;
    return value ? value->GetTextValue() : 0;
}

void inKOVAUIPreferencesDialogController::setNumber(host::ui::WidgetID id, double value)
{
    host::ui::Widget* widget = findDialogWidget(id);
    if (auto* data = widget ? widget->query<host::ui::TextValue>() : nullptr)
        data->SetTextValue(value, true, false);
}

void inKOVAUIPreferencesDialogController::select(host::ui::WidgetID id, int32_t index)
{
    // A missing drop-down is skipped silently. The index is passed on unchecked, and
    // InitializeDialogFields can pass -1 when the colour list is absent.
    host::ui::Widget* widget = findDialogWidget(id);
    if (auto* controller = widget ? widget->query<host::ui::DropDownListController>() : nullptr)
        controller->Select(index, true, false);
}

// Answers -1 when the widget or its list controller is absent, which callers must tell apart from
// the first entry, 0.
int32_t inKOVAUIPreferencesDialogController::selected(host::ui::WidgetID id) const
{
    const host::ui::Widget* widget = findDialogWidget(id);
    const auto* controller = widget ? widget->query<host::ui::DropDownListController>() : nullptr;
    return controller ? controller->GetSelected() : -1;
}

void inKOVAUIPreferencesDialogController::setText(host::ui::WidgetID id, const std::wstring& text)
{
    SetTextControlData(id, inKOVAUIPrefsLocal::host16(text));
}

std::wstring inKOVAUIPreferencesDialogController::text(host::ui::WidgetID id) const
{
    return goxKOVAStringUtils::fromUTF16(GetTextControlData(id));
}

// ---- Controller ----

void inKOVAUIPreferencesDialogController::setShowAttributeControls(goxKOVAAppDataHolder::ShowAttributesOption option)
{
    // Entries 0 and 2 stand for SHOW_ATTRIBUTES_0 and SHOW_ATTRIBUTES_2; every other option
    // selects the middle entry, 1. getAttributeInTreeControlData is the inverse, so the two must
    // change together with the entry order in registerWith.
    select(kinKOVAPrefsShowAttributesWidgetID, option == goxKOVAAppDataHolder::SHOW_ATTRIBUTES_0   ? 0
                                               : option == goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2 ? 2
                                                                                                   : 1);
}

goxKOVAAppDataHolder::ShowAttributesOption inKOVAUIPreferencesDialogController::getAttributeInTreeControlData()
{
    // Anything but entry 0 or 2 gives SHOW_ATTRIBUTES_1, including the -1 that selected() returns
    // for a missing drop-down.
    switch (selected(kinKOVAPrefsShowAttributesWidgetID)) {
    case 0:
        return goxKOVAAppDataHolder::SHOW_ATTRIBUTES_0;
    case 2:
        return goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2;
    default:
        return goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1;
    }
}

void inKOVAUIPreferencesDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    // Works on one copy of the preferences for the whole fill. The AtOpen members are taken from
    // it along the way and are the baseline ApplyDialogFields compares against, so a setting that
    // triggers a refresh on OK needs its baseline recorded here.
    const goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    setNumber(kinKOVAPrefsMultiGapWidgetID, preferences.multiGap);
    setNumber(kinKOVAPrefsCommitCountWidgetID, preferences.multiDropCommitCount);
    fProcessFolderAtOpen = preferences.getProcessFolder();
    setText(kinKOVAPrefsProcessFolderWidgetID, fProcessFolderAtOpen);
    fTemplatePathAtOpen = preferences.templatePath;
    setText(kinKOVAPrefsTemplatePathWidgetID, fTemplatePathAtOpen);
    setNumber(kinKOVAPrefsCacheSizeWidgetID, preferences.cacheSize);
    SetTriStateControlData(kinKOVAPrefsGalleyWidgetID, preferences.galleyPlace);
    SetTriStateControlData(kinKOVAPrefsFreeSpaceWidgetID, preferences.freeSpace);
    SetTriStateControlData(kinKOVAPrefsTableFitWidgetID, preferences.tableFit);
    select(kinKOVAPrefsSourceWidgetID, preferences.presentationSource);
    SetTriStateControlData(kinKOVAPrefsDefaultAssetPathWidgetID, preferences.useDefaultAssetPath);
    fAssetLocationAtOpen = preferences.assetLocation;
    setText(kinKOVAPrefsAssetLocationWidgetID, fAssetLocationAtOpen);
    setText(kinKOVAPrefsNoteLayerWidgetID, preferences.noteLayer);
    SetTriStateControlData(kinKOVAPrefsExcludeDoneWidgetID, preferences.excludeDoneNotes);
    SetTriStateControlData(kinKOVAPrefsPromptVersionWidgetID, preferences.promptVersion);

    // These settings decide how the structure tree looks. They are kept apart because a change in
    // them makes ApplyDialogFields rebuild or reload the tree.
    fShowAttributesAtOpen = preferences.showAttributes;
    fShowTablesAtOpen = preferences.showTables;
    fShowImagesAtOpen = preferences.showImages;
    fShowIDAtOpen = preferences.showIDAfterName;
    setShowAttributeControls(fShowAttributesAtOpen);
    SetTriStateControlData(kinKOVAPrefsShowTablesWidgetID, fShowTablesAtOpen);
    SetTriStateControlData(kinKOVAPrefsShowImagesWidgetID, fShowImagesAtOpen);
    SetTriStateControlData(kinKOVAPrefsShowIDWidgetID, fShowIDAtOpen);

    // The colour list is filled at run time, as its layout has no entries. Clearing it first keeps
    // the names from piling up when the fields are initialised again.
    host::ui::Widget* colours = findDialogWidget(kinKOVAPrefsNoteColourWidgetID);
    if (auto* list = colours ? colours->query<host::ui::StringListControlData>() : nullptr)
        list->Clear(true, false);
    host::ui::fillUIColorNames(colours);
    setNumber(kinKOVAPrefsCurlTimeoutWidgetID, preferences.curlTimeout);
    setNumber(kinKOVAPrefsSoapTimeoutWidgetID, preferences.soapTimeout);
    const auto* list = colours ? colours->query<host::ui::StringListControlData>() : nullptr;
    // The stored colour is a name, so its index must be looked up, and only after the list has
    // been filled above. Without a list the selection is -1.
    select(kinKOVAPrefsNoteColourWidgetID, list ? list->GetIndex(inKOVAUIPrefsLocal::host16(preferences.noteColour)) : -1);
    SetTriStateControlData(kinKOVAPrefsShowVersionUpdateWidgetID, preferences.autoShowVersionUpdate);
    SetTriStateControlData(kinKOVAPrefsSaveBeforeDBWidgetID, preferences.autoSaveBeforeDB);
    SetTriStateControlData(kinKOVAPrefsRelinkWidgetID, preferences.autoRelinkAssets);
}

// Reads the fields shared by OK and export into the holder. The tree display settings (images,
// attributes, tables, ID after name) are not read here: ApplyDialogFields adds them itself, and an
// export keeps the holder's defaults for them.
void inKOVAUIPreferencesDialogController::readDialogFields(goxKOVAAppDataHolder& holder)
{
    holder.multiGap = number(kinKOVAPrefsMultiGapWidgetID);
    // Number fields deliver doubles, so the counts, sizes and timeouts pass through
    // inKOVAUITruncatedInt32, while multiGap above takes the value as it comes.
    holder.multiDropCommitCount = inKOVAUITruncatedInt32(number(kinKOVAPrefsCommitCountWidgetID));
    holder.galleyPlace = GetTriStateControlData(kinKOVAPrefsGalleyWidgetID);
    holder.freeSpace = GetTriStateControlData(kinKOVAPrefsFreeSpaceWidgetID);
    holder.tableFit = GetTriStateControlData(kinKOVAPrefsTableFitWidgetID);
    holder.setProcessFolder(text(kinKOVAPrefsProcessFolderWidgetID));
    holder.templatePath = text(kinKOVAPrefsTemplatePathWidgetID);
    holder.cacheSize = inKOVAUITruncatedInt32(number(kinKOVAPrefsCacheSizeWidgetID));
    // The entry index is cast straight to the enum, so the order of the drop-down's entries in
    // registerWith has to follow the values of PresentationSource.
    holder.presentationSource = static_cast<goxKOVAAppDataHolder::PresentationSource>(selected(kinKOVAPrefsSourceWidgetID));
    holder.useDefaultAssetPath = GetTriStateControlData(kinKOVAPrefsDefaultAssetPathWidgetID);
    holder.assetLocation = text(kinKOVAPrefsAssetLocationWidgetID);
    holder.promptVersion = GetTriStateControlData(kinKOVAPrefsPromptVersionWidgetID);
    holder.excludeDoneNotes = GetTriStateControlData(kinKOVAPrefsExcludeDoneWidgetID);
    holder.noteLayer = text(kinKOVAPrefsNoteLayerWidgetID);
    // Saved as the name shown, not as an index, which matches the lookup by name in
    // InitializeDialogFields and does not depend on the order of the colour list.
    holder.noteColour = text(kinKOVAPrefsNoteColourWidgetID);
    holder.autoShowVersionUpdate = GetTriStateControlData(kinKOVAPrefsShowVersionUpdateWidgetID);
    holder.autoSaveBeforeDB = GetTriStateControlData(kinKOVAPrefsSaveBeforeDBWidgetID);
    holder.autoRelinkAssets = GetTriStateControlData(kinKOVAPrefsRelinkWidgetID);
    holder.curlTimeout = inKOVAUITruncatedInt32(number(kinKOVAPrefsCurlTimeoutWidgetID));
    holder.soapTimeout = inKOVAUITruncatedInt32(number(kinKOVAPrefsSoapTimeoutWidgetID));
}

void inKOVAUIPreferencesDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    // Starts from the stored preferences rather than an empty holder, so settings that have no
    // field in this dialog survive an OK.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    readDialogFields(preferences);
    preferences.showImages = GetTriStateControlData(kinKOVAPrefsShowImagesWidgetID);
    preferences.showAttributes = getAttributeInTreeControlData();
    preferences.showTables = GetTriStateControlData(kinKOVAPrefsShowTablesWidgetID);
    preferences.showIDAfterName = GetTriStateControlData(kinKOVAPrefsShowIDWidgetID);
    // The dynamic setting under this key is dropped on every OK, whether or not the relink box was
    // changed, before the new preferences are stored.
    goxLog::it()->removeDynamicConfigSetting("relinkAssetsWhenOpeningDocument");
    // Stored before the refreshes below, so that whatever they read from the preferences is
    // already the new state.
    goxKOVAUtils::setKOVAAppDataHolder(preferences);

    // Compares with the values at opening, not with each edit: a path changed from "/a" to "/b"
    // and back to "/a" refreshes nothing. A change to either path rebuilds the template drop-down
    // and flushes the template cache. Without the logic command the flush is replaced by an
    // assertion, and the rest of the method still runs.
    if (preferences.templatePath != fTemplatePathAtOpen || preferences.assetLocation != fAssetLocationAtOpen) {
        goxKOVATreeViewUtils::buildTemplateDropDown();
        if (IinKOVALogicCmd* logic = IinKOVALogicCmd::query())
            logic->flushTemplateCache();
        else
            goxAssert::method(GOX_SITE, "logicCmd");
    }
    if (preferences.getProcessFolder() != fProcessFolderAtOpen)
        goxProcessFolderChange::it()->notify();
    // What the tree contains has changed, so it is emptied and built anew. One rebuild covers any
    // combination of the three settings.
    if (preferences.showAttributes != fShowAttributesAtOpen || preferences.showTables != fShowTablesAtOpen ||
        preferences.showImages != fShowImagesAtOpen) {
        goxKOVATreeViewUtils::emptyTree();
        goxKOVATreeViewUtils::createView();
    }
    // The ID after the name has its own, separate refresh. If it changes together with the images
    // setting, the rebuild above runs first and this reload follows.
    if (preferences.showIDAfterName != fShowIDAtOpen)
        goxUIDBFacade::it()->reload();
}

// Exports what the fields show now, including edits not yet confirmed with OK, and leaves the
// stored preferences untouched.
void inKOVAUIPreferencesDialogController::exportPreferences(const host::IDFile& file)
{
    // A default holder, not the stored one: values without a field that readDialogFields covers go
    // out as defaults rather than as the user's settings.
    goxKOVAAppDataHolder defaults;
    std::unique_ptr<host::FileStreamWrite> stream =
        host::StreamUtil::CreateFileStreamWrite(file, 0, 0x54455854 /* 'TEXT' */, 0x43574945 /* 'CWIE' */);
    // Stays false when the stream cannot be created and takes the result of Close otherwise, so a
    // failed creation and a failed close end in the same error report.
    bool written = false;
    if (stream) {
        readDialogFields(defaults);
        // UTF-8, as LoadPreferences reads it: a file of ASCII text is the same either way.
        stream->Write(goxKOVAStringUtils::toUTF8(defaults.toString()));
        written = stream->Close();
    }
    if (!written)
        goxReportError::method(GOX_SITE, "Couldn't write to '%ls'", inKOVAStringUtils::toPosixPath(file).c_str());
}

// ---- Observer ----

namespace inKOVAUIPrefsLocal {

// AutoAttach and AutoDetach both walk this table, which keeps the attachments paired. A new button
// needs an entry here and a branch in Update; without the entry it is not attached here.
constexpr host::ui::WidgetID kButtons[] = {kinKOVAPrefsProcessFolderButtonWidgetID, kinKOVAPrefsTemplateButtonWidgetID,
                                           kinKOVAPrefsAssetButtonWidgetID, kinKOVAPrefsExportButtonWidgetID};

// A folder the user chooses under the titled chooser; empty when cancelled.
std::wstring chosenFolder(const char16_t* titleKey)
{
    std::string path;
    if (!host::ui::Alerts::ChooseFolder(host::Session::current().translate(titleKey), path))
        return {};
    // The chooser's path is turned into POSIX form before it is shown, so the text field, and
    // later the stored preference, holds that form.
    return inKOVAStringUtils::toPosixPath(host::IDFile(path));
}

} // namespace inKOVAUIPrefsLocal

void inKOVAUIPreferencesDialogObserver::AutoAttach()
{
    // Attaches to the boolean control data because a press arrives as kTrueStateMessage, which
    // Update tests for. The base class then makes its own attachments.
    for (host::ui::WidgetID id : inKOVAUIPrefsLocal::kButtons)
        AttachToWidget(id, host::ui::IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoAttach();
}

void inKOVAUIPreferencesDialogObserver::AutoDetach()
{
    // Mirrors AutoAttach with the same table and the same interface ID; a difference between them
    // would leave a button attached.
    for (host::ui::WidgetID id : inKOVAUIPrefsLocal::kButtons)
        DetachFromWidget(id, host::ui::IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoDetach();
}

// Only fills the text field. The preference changes when ApplyDialogFields reads the field, so
// cancelling the dialog drops the chosen folder. The two methods below work the same way for their
// fields.
void inKOVAUIPreferencesDialogObserver::saveTemplateData(const std::wstring& path)
{
    if (host::ui::Widget* field = findDialogWidget(kinKOVAPrefsTemplatePathWidgetID))
        field->query<host::ui::TextControlData>()->SetString(goxKOVAStringUtils::toUTF16(path));
}

void inKOVAUIPreferencesDialogObserver::saveAssetLocationData(const std::wstring& path)
{
    if (host::ui::Widget* field = findDialogWidget(kinKOVAPrefsAssetLocationWidgetID))
        field->query<host::ui::TextControlData>()->SetString(goxKOVAStringUtils::toUTF16(path));
}

void inKOVAUIPreferencesDialogObserver::saveProcessLocationData(const std::wstring& path)
{
    if (host::ui::Widget* field = findDialogWidget(kinKOVAPrefsProcessFolderWidgetID))
        field->query<host::ui::TextControlData>()->SetString(goxKOVAStringUtils::toUTF16(path));
}

// Routes a message by the widget it came from. The dialog's own buttons are dealt with here
// completely, and messages from other widgets go on to the base class.
void inKOVAUIPreferencesDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                               void* changedBy)
{
    using inKOVAUIPrefsLocal::chosenFolder;
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    // Messages other than a press from one of these buttons are swallowed: the branch is entered
    // by ID, does nothing and does not reach the base class.
    const bool pressed = change == host::ui::kTrueStateMessage;
    if (id == kinKOVAPrefsTemplateButtonWidgetID) {
        // An empty result means the chooser was cancelled, and the field keeps its text.
        if (pressed)
            if (const std::wstring folder = chosenFolder(u"0xa7b00kinKOVATemplateFolderSelectKey"); !folder.empty())
                saveTemplateData(folder);
    } else if (id == kinKOVAPrefsAssetButtonWidgetID) {
        if (pressed)
            if (const std::wstring folder = chosenFolder(u"0xa7b00kinKOVAPrefsAssetLocationSelectKey"); !folder.empty())
                saveAssetLocationData(folder);
    } else if (id == kinKOVAPrefsProcessFolderButtonWidgetID) {
        if (pressed)
            if (const std::wstring folder = chosenFolder(u"0xa7b00kinKOVAPrefsProcessFolderSelectKey"); !folder.empty())
                saveProcessLocationData(folder);
    } else if (id == kinKOVAPrefsExportButtonWidgetID) {
        if (!pressed)
            return;
        const std::vector<host::ui::FileFilter> filters = {
            {u"txt", host::Session::current().translate(u"0xa7b00kinKOVAPrefsExportTextFileFilterKey")}};
        std::string path;
        // Cancelling the file chooser ends the export before anything is read or written.
        if (!host::ui::Alerts::ChooseSaveFile(u"", u"prefs", filters, path))
            return;
        // Reading the fields is the controller's job, so the observer reaches it through the
        // dialog. The cast gives null for a controller of another class, which ends in the
        // assertion instead of an export.
        host::ui::Dialog* dialog = GetDialog();
        auto* controller = dialog ? dynamic_cast<inKOVAUIPreferencesDialogController*>(dialog->controller()) : nullptr;
        if (!controller) {
            goxAssert::method(GOX_SITE, "controller");
            return;
        }
        controller->exportPreferences(host::IDFile(path));
    } else {
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
}

// ---- Registration ----

bool inKOVAUIPreferencesDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // The class comes first, then its controller and observer; the first refusal skips the rest,
    // and no layout is built.
    bool ok = registrar.defineWidgetClass(kinKOVAPrefsDialogBoss, kDialogPanelBoss, "inKOVAUIPreferencesDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAPrefsDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUIPreferencesDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPrefsDialogBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUIPreferencesDialogObserver>());
    if (!ok)
        return false;

    // Two columns of labelled rows: placing and folders on the left, notes, server and the
    // structure tree on the right; OK, Cancel and Export at the bottom.
    std::vector<WidgetEntry> widgets;
    // Adds an optional label and then its field. Rectangles are left, top, right, bottom: a label
    // at 10, 10 spans {10, 10, 130, 30}. Labels carry kInvalidWidgetID because no code looks them
    // up, and a null label suits fields with their own text and browse buttons.
    const auto row = [&widgets](double left, double top, const char16_t* label, WidgetEntry field) {
        if (label)
            widgets.push_back({kStaticTextWidgetBoss, kInvalidWidgetID, {left, top, left + 120, top + 20}, label});
        widgets.push_back(std::move(field));
    };
    const auto box = [](WidgetID id, double left, double top, const char16_t* key) {
        return WidgetEntry(kCheckBoxWidgetBoss, id, {left, top, left + 250, top + 20}, key);
    };
    // Starts 125 from the column edge, 5 past the end of the label: in the left column it runs
    // from 135 to 195.
    const auto number = [](WidgetID id, double left, double top) {
        return WidgetEntry(kNumberEditBoxWidgetBoss, id, {left + 125, top, left + 185, top + 20});
    };
    // The same start with a chosen width: 150 in the left column ends at 285, which leaves room
    // for the browse button at 290.
    const auto field = [](WidgetID id, double left, double top, double width) {
        return WidgetEntry(kEditBoxWidgetBoss, id, {left + 125, top, left + 125 + width, top + 20});
    };
    const auto button = [](WidgetID id, double left, double top) {
        return WidgetEntry(kButtonWidgetBoss, id, {left, top, left + 30, top + 20}, u"...");
    };
    // The left edges of the two columns. The browse buttons end at 320, clear of the right column
    // at 340. Rows are 25 apart and the last, at 285, ends at 305, above the bottom buttons at
    // 320.
    const double l = 10, r = 340;
    row(l, 10, u"0xa7b00kinKOVAPrefsMultiGapKey", number(kinKOVAPrefsMultiGapWidgetID, l, 10));
    row(l, 35, u"0xa7b00kinKOVAPrefsCommitCountKey", number(kinKOVAPrefsCommitCountWidgetID, l, 35));
    row(l, 60, nullptr, box(kinKOVAPrefsGalleyWidgetID, l, 60, u"0xa7b00kinKOVAPrefsGalleyKey"));
    row(l, 85, nullptr, box(kinKOVAPrefsFreeSpaceWidgetID, l, 85, u"0xa7b00kinKOVAPrefsFreeSpaceKey"));
    row(l, 110, nullptr, box(kinKOVAPrefsTableFitWidgetID, l, 110, u"0xa7b00kinKOVAPrefsTableFitKey"));
    row(l, 135, u"0xa7b00kinKOVAPrefsProcessFolderKey", field(kinKOVAPrefsProcessFolderWidgetID, l, 135, 150));
    row(l, 135, nullptr, button(kinKOVAPrefsProcessFolderButtonWidgetID, 290, 135));
    row(l, 160, u"0xa7b00kinKOVAPrefsTemplatePathKey", field(kinKOVAPrefsTemplatePathWidgetID, l, 160, 150));
    row(l, 160, nullptr, button(kinKOVAPrefsTemplateButtonWidgetID, 290, 160));
    row(l, 185, u"0xa7b00kinKOVAPrefsCacheSizeKey", number(kinKOVAPrefsCacheSizeWidgetID, l, 185));
    WidgetEntry source(kDropDownListWidgetBoss, kinKOVAPrefsSourceWidgetID, {l + 125, 210, l + 310, 230});
    // The position of an entry is the stored value: readDialogFields casts the index to
    // PresentationSource, and InitializeDialogFields selects by it.
    source.withEntries({u"0xa7b00kinKOVAPrefsUseLocalKey", u"0xa7b00kinKOVAPrefsUseServerDefaultKey",
                        u"0xa7b00kinKOVAPrefsUseServerRulesKey"});
    row(l, 210, u"0xa7b00kinKOVAPrefsSourceKey", std::move(source));
    row(l, 235, nullptr, box(kinKOVAPrefsDefaultAssetPathWidgetID, l, 235, u"0xa7b00kinKOVAPrefsDefaultAssetPathKey"));
    row(l, 260, u"0xa7b00kinKOVAPrefsAssetLocationKey", field(kinKOVAPrefsAssetLocationWidgetID, l, 260, 150));
    row(l, 260, nullptr, button(kinKOVAPrefsAssetButtonWidgetID, 290, 260));
    row(l, 285, nullptr, box(kinKOVAPrefsPromptVersionWidgetID, l, 285, u"0xa7b00kinKOVAPrefsPromptVersionKey"));
    row(r, 10, nullptr, box(kinKOVAPrefsExcludeDoneWidgetID, r, 10, u"0xa7b00kinKOVAPrefsExcludeDoneKey"));
    row(r, 35, u"0xa7b00kinKOVAPrefsNoteLayerKey", field(kinKOVAPrefsNoteLayerWidgetID, r, 35, 180));
    // No entries here; InitializeDialogFields fills the list with the colour names each time.
    row(r, 60, u"0xa7b00kinKOVAPrefsNoteColourKey",
        WidgetEntry(kDropDownListWidgetBoss, kinKOVAPrefsNoteColourWidgetID, {r + 125, 60, r + 305, 80}));
    row(r, 85, nullptr, box(kinKOVAPrefsShowVersionUpdateWidgetID, r, 85, u"0xa7b00kinKOVAPrefsShowVersionUpdateKey"));
    row(r, 110, nullptr, box(kinKOVAPrefsSaveBeforeDBWidgetID, r, 110, u"0xa7b00kinKOVAPrefsSaveBeforeDBKey"));
    row(r, 135, nullptr, box(kinKOVAPrefsRelinkWidgetID, r, 135, u"0xa7b00kinKOVAPrefsRelinkKey"));
    row(r, 160, u"0xa7b00kinKOVAPrefsCurlTimeoutKey", number(kinKOVAPrefsCurlTimeoutWidgetID, r, 160));
    row(r, 185, u"0xa7b00kinKOVAPrefsSoapTimeoutKey", number(kinKOVAPrefsSoapTimeoutWidgetID, r, 185));
    row(r, 210, nullptr, box(kinKOVAPrefsShowImagesWidgetID, r, 210, u"0xa7b00kinKOVAPrefsShowImagesKey"));
    WidgetEntry attributes(kDropDownListWidgetBoss, kinKOVAPrefsShowAttributesWidgetID, {r + 125, 235, r + 305, 255});
    // None, some and all take the indexes 0, 1 and 2 that setShowAttributeControls and
    // getAttributeInTreeControlData work with.
    attributes.withEntries({u"0xa7b00kinKOVAPrefsAttributesNoneKey", u"0xa7b00kinKOVAPrefsAttributesSomeKey",
                            u"0xa7b00kinKOVAPrefsAttributesAllKey"});
    row(r, 235, u"0xa7b00kinKOVAPrefsShowAttributesKey", std::move(attributes));
    row(r, 260, nullptr, box(kinKOVAPrefsShowTablesWidgetID, r, 260, u"0xa7b00kinKOVAPrefsShowTablesKey"));
    row(r, 285, nullptr, box(kinKOVAPrefsShowIDWidgetID, r, 285, u"0xa7b00kinKOVAPrefsShowIDKey"));
    widgets.push_back({kButtonWidgetBoss, kinKOVAPrefsExportButtonWidgetID, {10, 320, 110, 345}, u"0xa7b00kinKOVAPrefsExportKey"});
    widgets.push_back({kButtonWidgetBoss, kCancelButton_WidgetID, {480, 320, 560, 345}, u"Cancel"});
    widgets.push_back({kButtonWidgetBoss, kOKButtonWidgetID, {570, 320, 650, 345}, u"OK"});
    WidgetEntry dialog(kinKOVAPrefsDialogBoss, kinKOVAPreferencesDialogRsrcID, {0, 0, 660, 355}, u"0xa7b00kinKOVAPrefsDialogTitleKey");
    // The collected widgets are moved into the dialog entry, so the row helper must not be used
    // after this point.
    dialog.with(std::move(widgets));
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAPreferencesDialogRsrcID}, std::move(dialog)});
}
