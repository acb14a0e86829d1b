#pragma once
// The text tag options dialog (3180): the options of a repeat or condition tag about to be made on
// the selected text, as place-data rows over a record of the dialog's own. OK has the logic plug-in
// create the tag on the selected range with that record.
#include <vector>

#include "goxPlaceData.h"
#include "host/ui/Dialog.h"
#include "inKOVAUIControllerDialogObserver.h"
#include "inKOVACTemplateRows.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

inline constexpr host::ClassID kinKOVATextTagOptionsDialogBoss = kinKOVAUIPrefix + 0xec;

class inKOVAUITextTagOptionsDialogController : public host::ui::CDialogController {
public:
    // Widget IDs of the rows (labels, then values).
    static constexpr host::ui::WidgetID kDeleteBeforeLabel = kinKOVAUIPrefix + 0xe0, kDeleteBefore = kinKOVAUIPrefix + 0x2a;
    static constexpr host::ui::WidgetID kDeleteAfterLabel = kinKOVAUIPrefix + 0x2b, kDeleteAfter = kinKOVAUIPrefix + 0x2c;
    static constexpr host::ui::WidgetID kDefaultTextLabel = kinKOVAUIPrefix + 0x2d, kDefaultText = kinKOVAUIPrefix + 0x2e;
    static constexpr host::ui::WidgetID kSeparatorLabel = kinKOVAUIPrefix + 0x2f, kSeparator = kinKOVAUIPrefix + 0x30;
    static constexpr host::ui::WidgetID kRequireAll = kinKOVAUIPrefix + 0x36;
    static constexpr host::ui::WidgetID kFirstLineLabel = kinKOVAUIPrefix + 0x3d, kFirstLine = kinKOVAUIPrefix + 0x3e;
    static constexpr host::ui::WidgetID kOddLineLabel = kinKOVAUIPrefix + 0x3f, kOddLine = kinKOVAUIPrefix + 0x40;
    static constexpr host::ui::WidgetID kEvenLineLabel = kinKOVAUIPrefix + 0x39, kEvenLine = kinKOVAUIPrefix + 0x3a;
    static constexpr host::ui::WidgetID kLastOddLineLabel = kinKOVAUIPrefix + 0x43, kLastOddLine = kinKOVAUIPrefix + 0x44;
    static constexpr host::ui::WidgetID kLastEvenLineLabel = kinKOVAUIPrefix + 0x45, kLastEvenLine = kinKOVAUIPrefix + 0x46;
    static constexpr host::ui::WidgetID kDataFilterLabel = kinKOVAUIPrefix + 0xe6, kDataFilter = kinKOVAUIPrefix + 0xe7;

    inKOVAUITextTagOptionsDialogController();
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    void doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    // Any change: every shown row stores, then every shown row adapts to the record (no restacking).
    void doUpdate(host::ClassID message, host::ui::ControlView* changedView);
    const goxPlaceData& record() const { return fRecord; }

    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    goxPlaceData fRecord;
    KOVACTemplate::PlaceDataNumberEntryRow fDeleteBeforeRow;
    KOVACTemplate::PlaceDataNumberEntryRow fDeleteAfterRow;
    KOVACTemplate::FailTextRow fDefaultTextRow;
    KOVACTemplate::TextEntryRow fSeparatorRow;
    KOVACTemplate::CondCheckBoxRow fRequireAllRow;
    KOVACTemplate::ROStyleRow fFirstLineRow;
    KOVACTemplate::ROStyleRow fOddLineRow;
    KOVACTemplate::ROStyleRow fEvenLineRow;
    KOVACTemplate::ROStyleRow fLastOddLineRow;
    KOVACTemplate::ROStyleRow fLastEvenLineRow;
    KOVACTemplate::RODataFilterRow fDataFilterRow;
    std::vector<KOVACTemplate::WidgetRow*> fRows;
};

class inKOVAUITextTagOptionsDialogObserver : public inKOVAUIControllerDialogObserver<inKOVAUITextTagOptionsDialogController> {};
