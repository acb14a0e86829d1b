#pragma once
// The preferences dialog: the application preferences a user may set, stored on OK, with the
// parts that keep state derived from them told once each (template drop-down and template cache,
// process-folder observers, structure tree, server facade). The preferences shown can be exported
// to a text file that the logic plug-in's LoadPreferences reads back.
#include <string>

#include "goxKOVAAppDataHolder.h"
#include "host/IDFile.h"
#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the dialog.
inline constexpr host::ui::WidgetID kinKOVAPrefsMultiGapWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVAPrefsCommitCountWidgetID = kinKOVAUIPrefix + 0x3d;
inline constexpr host::ui::WidgetID kinKOVAPrefsGalleyWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVAPrefsFreeSpaceWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVAPrefsTableFitWidgetID = kinKOVAUIPrefix + 0x39;
inline constexpr host::ui::WidgetID kinKOVAPrefsProcessFolderWidgetID = kinKOVAUIPrefix + 0x3f;
inline constexpr host::ui::WidgetID kinKOVAPrefsProcessFolderButtonWidgetID = kinKOVAUIPrefix + 0x40;
inline constexpr host::ui::WidgetID kinKOVAPrefsTemplatePathWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVAPrefsTemplateButtonWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::WidgetID kinKOVAPrefsCacheSizeWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kinKOVAPrefsSourceWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVAPrefsDefaultAssetPathWidgetID = kinKOVAUIPrefix + 0x3b;
inline constexpr host::ui::WidgetID kinKOVAPrefsAssetLocationWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVAPrefsAssetButtonWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVAPrefsPromptVersionWidgetID = kinKOVAUIPrefix + 0x36;
inline constexpr host::ui::WidgetID kinKOVAPrefsExcludeDoneWidgetID = kinKOVAUIPrefix + 0x43;
inline constexpr host::ui::WidgetID kinKOVAPrefsNoteLayerWidgetID = kinKOVAUIPrefix + 0x35;
inline constexpr host::ui::WidgetID kinKOVAPrefsNoteColourWidgetID = kinKOVAUIPrefix + 0x37;
inline constexpr host::ui::WidgetID kinKOVAPrefsShowVersionUpdateWidgetID = kinKOVAUIPrefix + 0x3a;
inline constexpr host::ui::WidgetID kinKOVAPrefsSaveBeforeDBWidgetID = kinKOVAUIPrefix + 0x42;
inline constexpr host::ui::WidgetID kinKOVAPrefsRelinkWidgetID = kinKOVAUIPrefix + 0x44;
inline constexpr host::ui::WidgetID kinKOVAPrefsCurlTimeoutWidgetID = kinKOVAUIPrefix + 0xff;
inline constexpr host::ui::WidgetID kinKOVAPrefsSoapTimeoutWidgetID = kinKOVAUIPrefix + 0xfe;
inline constexpr host::ui::WidgetID kinKOVAPrefsShowImagesWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVAPrefsShowAttributesWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAPrefsShowTablesWidgetID = kinKOVAUIPrefix + 0x3e;
inline constexpr host::ui::WidgetID kinKOVAPrefsShowIDWidgetID = kinKOVAUIPrefix + 0x41;
inline constexpr host::ui::WidgetID kinKOVAPrefsExportButtonWidgetID = kinKOVAUIPrefix + 0x38;
// The dialog's panel class.
inline constexpr host::ClassID kinKOVAPrefsDialogBoss = kinKOVAUIPrefix + 0xe3;

class inKOVAUIPreferencesDialogController : public host::ui::CDialogController {
public:
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    // The twenty dialog fields into the holder; no other key is touched.
    void readDialogFields(goxKOVAAppDataHolder& holder);
    // The default preferences with the twenty fields shown, as one UTF-8 "KOVAAPPDATA" element.
    void exportPreferences(const host::IDFile& file);
    void setShowAttributeControls(goxKOVAAppDataHolder::ShowAttributesOption option);
    goxKOVAAppDataHolder::ShowAttributesOption getAttributeInTreeControlData();

    // The dialog's class and layout; false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    double number(host::ui::WidgetID id) const;
    void setNumber(host::ui::WidgetID id, double value);
    void select(host::ui::WidgetID id, int32_t index);
    int32_t selected(host::ui::WidgetID id) const;
    void setText(host::ui::WidgetID id, const std::wstring& text);
    std::wstring text(host::ui::WidgetID id) const;

    std::wstring fTemplatePathAtOpen;
    std::wstring fAssetLocationAtOpen;
    std::wstring fProcessFolderAtOpen;
    goxKOVAAppDataHolder::ShowAttributesOption fShowAttributesAtOpen = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1;
    bool fShowTablesAtOpen = true;
    bool fShowImagesAtOpen = true;
    bool fShowIDAtOpen = false;
};

class inKOVAUIPreferencesDialogObserver : public host::ui::CDialogObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    void saveTemplateData(const std::wstring& path);
    void saveAssetLocationData(const std::wstring& path);
    void saveProcessLocationData(const std::wstring& path);
};
