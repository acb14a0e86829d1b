#pragma once
// The frame template palette: the frame settings of the selected frames of a template document, as
// a column of frame template rows. Its observer keeps the rows in line with the selection, the
// server connection and the document's template type, stacks the shown rows, and writes a change
// of one row to the selected frames.
#include <vector>

#include "Observer.h"
#include "host/ui/Selection.h"
#include "inKOVAFTemplateRows.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

// The palette's panel, its widget class and layout, and the text naming the template type.
inline constexpr host::ui::WidgetID kinKOVATemplateFramePaletteWidgetID = kinKOVAUIPrefix + 0xb7;
inline constexpr host::ClassID kinKOVATemplateFramePaletteBoss = kinKOVAUIPrefix + 0xb7;
inline constexpr uint32_t kinKOVATemplateFramePaletteRsrcID = 4740;
inline constexpr host::ui::WidgetID kinKOVATemplateTypeTextWidgetID = kinKOVAUIPrefix + 0xe0;

class inKOVAUITemplateFramePaletteObserver : public host::ui::ActiveSelectionObserver, private ::Observer {
public:
    inKOVAUITemplateFramePaletteObserver();
    ~inKOVAUITemplateFramePaletteObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    // Writes the changed row's value into the holder (the workspace ID cleared).
    void storeValues(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed);
    // Whether the front document is a template document (data choice 1, 4, 6 or 7).
    static bool isTemplateDoc();
    void setTemplateTypeText(IinKOVAUISuite* suite, host::ui::ControlView* changed);
    const std::vector<KOVAFTemplate::WidgetRow*>& rows() const { return fRows; }

    static bool registerWith(host::PlugInRegistrar& registrar);

protected:
    void HandleSelectionUpdate(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                               void* changedBy) override;

private:
    void update(::Subject* subject) override;
    void storePath(KOVAFTemplate::StateInfo& state);
    void adaptAndStack(const KOVAFTemplate::StateInfo& state);

    KOVAFTemplate::FrameTypeRow fFrameType;
    KOVAFTemplate::FrameIDRow fFrameID;
    KOVAFTemplate::DeleteNoContentRow fDeleteNoContent;
    KOVAFTemplate::KeepWithNextRow fKeepWithNext;
    KOVAFTemplate::FitHeightToContentRow fFitHeight;
    KOVAFTemplate::AlignMountBottomRow fAlignMountBottom;
    KOVAFTemplate::RightToLeftRow fRightToLeft;
    KOVAFTemplate::SplitSettingsRow fSplit;
    KOVAFTemplate::FrameContextRow fContext;
    KOVAFTemplate::AssetReferenceRow fAssetReference;
    KOVAFTemplate::AssetOptionRow fAssetOption;
    KOVAFTemplate::AssetScaleRow fAssetScale;
    KOVAFTemplate::FitFrameToAssetRow fFitFrameToAsset;
    KOVAFTemplate::AssetAlignmentRow fAssetAlignment;
    KOVAFTemplate::DataSourceRow fDataSource;
    KOVAFTemplate::DataFilterRow fDataFilter;
    KOVAFTemplate::TileAcrossRow fTileAcross;
    KOVAFTemplate::MaxDistanceRow fMaxDistance;
    KOVAFTemplate::GapRow fGap;
    KOVAFTemplate::GroupAlignRow fGroupAlign;
    std::vector<KOVAFTemplate::WidgetRow*> fRows;
    inKOVATextWidget fTemplateType;
};
