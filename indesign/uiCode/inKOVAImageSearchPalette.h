#pragma once
// The image search palette: browse the server's classifications and search for images below the
// one browsed, shown as a grid of thumbnails that can be dragged onto pages. Its observer runs
// searches, goes up and resets on the buttons, redraws the grid when the scroll bar or the scale
// changes, keeps the found count, the two paths and the selected image's attributes up to date,
// and resets the palette when the server connection or the current version changes. Its menu
// toggles the search options and the attribute list and saves a template as a document. The
// palette's widget classes, layout (the plug-in's resources, as C++ tables) and registration.
#include <string>
#include <utility>
#include <vector>

#include "Observer.h"
#include "goxObjectDetail.h"
#include "host/ui/Menus.h"
#include "host/ui/Widget.h"
#include "inKOVAImageSearchView.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}
class IinKOVAImageSearchWidgetData;

// The palette's layout, its widget class and its menu with its actions.
inline constexpr uint32_t kinKOVAImageSearchPaletteRsrcID = 4750;
inline constexpr host::ClassID kinKOVAImageSearchPaletteBoss = kinKOVAImageSearchPanelControlViewImpl;
inline constexpr const char16_t* kinKOVAImageSearchPaletteMenuPath = u"KOVA Image Search Menu";
inline constexpr host::ui::ActionID kinKOVAISCaseSensitiveActionID = kinKOVAUIPrefix + 0x13;
inline constexpr host::ui::ActionID kinKOVAISFullTextActionID = kinKOVAUIPrefix + 0x14;
inline constexpr host::ui::ActionID kinKOVAISShowDetailsActionID = kinKOVAUIPrefix + 0x5b;
inline constexpr host::ui::ActionID kinKOVAISSaveTemplateAsDocumentActionID = kinKOVAUIPrefix + 0x6a;

class inKOVAImagePaletteObserver : public host::ui::CObserver, private ::Observer {
public:
    // A name and a value of the attribute list.
    using Row = std::pair<std::wstring, std::wstring>;

    // Hears connection and version changes from now on, shown or not.
    inKOVAImagePaletteObserver();
    ~inKOVAImagePaletteObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

    // The up button, the selection's path and the attribute list, from the grid's selection.
    void selectionChanged(IinKOVAImageSearchWidgetData& data);
    // The found count and the path of the classification browsed.
    void dataChanged(IinKOVAImageSearchWidgetData& data);
    // The classification above the detail's object; empty at the top.
    static goxObjectDetail getParent(const goxObjectDetail& detail);
    // Sorts the rows (by name, then value) and shows them as "name=value" lines.
    void setAttributes(std::vector<Row>& rows);
    // Browses from the top and empties the search text; only marks the reset while the palette
    // is not attached.
    void resetPalette();
    bool isResetPending() const { return fResetPending; }

    // The name an attribute is listed with: one that starts with "asset" loses that word and the
    // character after it ("asset.width" is listed as "width", "asset" itself with no name).
    static std::wstring rowName(const std::wstring& attributeName);
    // The first attach of the process lays out the attribute list (set again when the plug-in loads).
    static void resetFirstShow();

private:
    void update(::Subject* subject) override;
    // The grid's data; null after the assertion "widgetData".
    IinKOVAImageSearchWidgetData* gridData() const;

    inKOVAButtonWidget fSearchButton;
    inKOVAButtonWidget fResetButton;
    inKOVAButtonWidget fUpButton;
    inKOVATextWidget fSearchText;
    inKOVAWidget fGrid;
    inKOVAScrollBarWidget fScrollBar;
    inKOVATextWidget fStatus;
    inKOVANumberEditWidget fScale;
    inKOVATextWidget fSelectionPath;
    inKOVATextWidget fClassificationPath;
    bool fResetPending = true;
};

class inKOVAImageSearchActionComponent : public host::ui::CActionComponent {
public:
    void DoAction(host::ActiveContext* context, host::ui::ActionID action, const host::PMPoint& where,
                  host::ui::Widget* widget) override;
    void UpdateActionStates(host::ActiveContext* context, host::ui::ActionStateList* list, const host::PMPoint& where,
                            host::ui::Widget* widget) override;
};

class inKOVAImageSearchPalette {
public:
    // Gives the result grid its view, event handler and drag source, defines the palette's class,
    // registers its layout, names it to the panel manager and its actions to the action manager;
    // false when a class, layout or action is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
    // The palette when it exists; null otherwise.
    static host::ui::Widget* find();
};
