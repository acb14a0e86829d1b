#pragma once
// The convert-to-links dialog (4730): the options of turning existing content into content linked
// to the server. A text range or frame becomes a reference to the attribute chosen in the
// structure tree (the text placement options, the frame template settings of the frame), or the
// document becomes a product template of the chosen object (a background colour). The dialog hands
// its result back through statics of its controller, which the caller fills before opening it
// (initializeSettings) and reads afterwards.
#include <optional>
#include <string>
#include <vector>

#include "goxKOVAPageItemDataHolder.h"
#include "goxPlaceData.h"
#include "goxXMLElement.h"
#include "host/ui/Dialog.h"
#include "inKOVAUIControllerDialogObserver.h"
#include "inKOVACTemplateRows.h"
#include "inKOVAFTemplateRows.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}
class goxNodeValue;
class IinKOVAUISuite;

inline constexpr host::ClassID kinKOVAConvertToLinksDialogBoss = kinKOVAUIPrefix + 0xb8;

class inKOVAUIConvertToKOVALinksDialogController : public host::ui::CDialogController {
public:
    // What the dialog converts, or that the user cancelled.
    enum Mode : int32_t { kSelectionConversion = 0, kObjectConversion = 1, kCancelled = 2 };

    // Widget IDs: the colour, then the text rows (label, value).
    static constexpr host::ui::WidgetID kColourLabel = kinKOVAUIPrefix + 0x100, kColour = kinKOVAUIPrefix + 0x101;
    static constexpr host::ui::WidgetID kDeleteBeforeLabel = kinKOVAUIPrefix + 0xe0, kDeleteBefore = kinKOVAUIPrefix + 0x2a;
    static constexpr host::ui::WidgetID kDeleteAfterLabel = kinKOVAUIPrefix + 0x2b, kDeleteAfter = kinKOVAUIPrefix + 0x2c;
    static constexpr host::ui::WidgetID kDefaultTextLabel = kinKOVAUIPrefix + 0x2d, kDefaultText = kinKOVAUIPrefix + 0x2e;
    static constexpr host::ui::WidgetID kSeparatorLabel = kinKOVAUIPrefix + 0x2f, kSeparator = kinKOVAUIPrefix + 0x30;

    // The repeat separator, shown only while the conversion's item is an attribute text.
    class ConvertRepeatSepRow : public KOVACTemplate::TextEntryRow {
    public:
        ConvertRepeatSepRow(host::ui::WidgetID labelID, host::ui::WidgetID textID);
        bool checkTagType(goxPlaceData::TagType type) const override;
    };
    // The transformation, shown only while the conversion's item is an attribute text.
    class ConvertTransformationRow : public KOVACTemplate::TransformationRow {
    public:
        bool checkTagType(goxPlaceData::TagType type) const override;
    };

    // Shared with the caller for the life of the process.
    static inline IinKOVAUISuite* sUISuite = nullptr;
    static inline goxKOVAPageItemDataHolder sPageItemData;
    static inline goxPlaceData sPlaceData;
    static inline std::wstring sBGColour;
    static inline int32_t sMode = kSelectionConversion;

    // Prepares the statics for a conversion of the selection (a suite) or of the node's object
    // (no suite).
    static void initializeSettings(IinKOVAUISuite* suite, const goxNodeValue& node);
    // The request of the conversion after OK: for a selection the place data named
    // "convertToKOVALinks" with the frame data of a whole frame ("pageItemData"), the item
    // ("pageItemID") and a text selection's range ("start", "end"); for an object the place data
    // with the current version and "bgColour".
    static goxXMLElement getConvertRequest();
    // Hands the request to the front document's xmlAction through the script runner, as the
    // script's data (never as its source); the document's answer, nothing when the run failed.
    static std::optional<std::wstring> runConvertRequest(const goxXMLElement& request);

    inKOVAUIConvertToKOVALinksDialogController();
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;
    void doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    void doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    void doUpdate(host::ClassID message, host::ui::ControlView* changedView);

    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    std::optional<KOVAFTemplate::StateInfo> fSnapshot;
    inKOVAWidget fColourLabel;
    inKOVADropDownListWidget fColour;
    KOVACTemplate::PlaceDataNumberEntryRow fDeleteBeforeRow;
    KOVACTemplate::PlaceDataNumberEntryRow fDeleteAfterRow;
    KOVACTemplate::FailTextRow fDefaultTextRow;
    ConvertTransformationRow fTransformationRow;
    ConvertRepeatSepRow fSeparatorRow;
    KOVAFTemplate::DeleteNoContentRow fDeleteNoContent;
    KOVAFTemplate::KeepWithNextRow fKeepWithNext;
    KOVAFTemplate::FitHeightToContentRow fFitHeight;
    KOVAFTemplate::AlignMountBottomRow fAlignMountBottom;
    KOVAFTemplate::RightToLeftRow fRightToLeft;
    KOVAFTemplate::SplitSettingsRow fSplit;
    KOVAFTemplate::AssetOptionRow fAssetOption;
    KOVAFTemplate::AssetScaleRow fAssetScale;
    KOVAFTemplate::FitFrameToAssetRow fFitFrameToAsset;
    KOVAFTemplate::AssetAlignmentRow fAssetAlignment;
    KOVAFTemplate::TileAcrossRow fTileAcross;
    KOVAFTemplate::MaxDistanceRow fMaxDistance;
    std::vector<KOVACTemplate::WidgetRow*> fTextRows;
    std::vector<KOVAFTemplate::WidgetRow*> fFrameRows;
};

class inKOVAUIConvertToKOVALinksDialogObserver : public inKOVAUIControllerDialogObserver<inKOVAUIConvertToKOVALinksDialogController> {};
