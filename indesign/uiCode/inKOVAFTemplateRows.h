#pragma once
// Frame template rows: each row shows one setting of a frame's page item data holder. A row decides
// from a snapshot (StateInfo) of the current selection whether it is hidden (0), shown disabled (1)
// or shown enabled (2), loads its value into its main widget without notifying, and writes the
// widget's value back into a holder only when the changed view is one of its own value widgets.
// Rows never write to the document; the palette or dialog that owns them applies the holder.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "goxKOVADocDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "inKOVAServerListWidgets.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

class IinKOVAUISuite;

namespace KOVAFTemplate {

// What the rows decide from: the front document's data, the selection's suite, the palette widget
// whose change caused the notification and the selected frame's data.
class StateInfo {
public:
    // The frame data is read from the suite when one of the four frame kinds applies (asked in the
    // order active item, asset, text, group; the first that applies decides).
    StateInfo(IinKOVAUISuite* suite, host::ui::ControlView* changedView);

    int32_t dataChoice() const { return docData.dataLevel; }
    // Each is false without a suite.
    bool isProductTemplate() const;
    bool isPageTemplate() const;
    bool isTextOnProdTemplate() const;
    bool isGroupOnProductTemplate() const;
    bool isRTLEnabled() const;
    bool isAssetOnProdOrPageTemplate() const;
    // The suite's frame kind questions; false without a suite.
    bool assetApplies() const;
    bool textApplies() const;
    bool groupApplies() const;
    bool activeItemApplies() const;

    goxKOVADocDataHolder docData;
    IinKOVAUISuite* suite = nullptr;
    host::ui::ControlView* changedView = nullptr;
    goxKOVAPageItemDataHolder frameData;
};

// The suite of the host's current selection; null without a window or suite.
IinKOVAUISuite* currentSuite();

// Fills, once, the lists whose entries the panel resource gives: split, asset option and asset
// alignment, and group alignment when asked.
void fillResourceLists(const inKOVAPanelControlDataAdaptor& adaptor, bool groupAlignment);

// While one lives, rows keep their alerts and field resets to themselves: the same edit replayed on
// further frames tells the user nothing new.
class QuietRows {
public:
    QuietRows() { ++sDepth; }
    ~QuietRows() { --sDepth; }
    QuietRows(const QuietRows&) = delete;
    QuietRows& operator=(const QuietRows&) = delete;
    static bool active() { return sDepth > 0; }

private:
    static inline int sDepth = 0;
};

class WidgetRow {
public:
    // 0 hidden, 1 shown and disabled, 2 shown and enabled.
    using ViewState = int32_t;
    using ShowTest = bool (StateInfo::*)() const;

    WidgetRow(inKOVAWidget& main, inKOVAWidget* second = nullptr, inKOVAWidget* third = nullptr);
    virtual void loadValue(const goxKOVAPageItemDataHolder& holder) = 0;
    virtual ShowTest getShowTest() const { return &StateInfo::isProductTemplate; }
    virtual bool enableTest(const StateInfo&) const { return true; }
    virtual ~WidgetRow() = default;
    WidgetRow(const WidgetRow&) = delete;
    WidgetRow& operator=(const WidgetRow&) = delete;
    // Binds every widget with a valid ID.
    virtual void activate(const inKOVAPanelControlDataAdaptor& adaptor);
    // The main widget carries the observer; the others are only bound.
    virtual void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    // Bound widgets hidden for 0, shown for 1 and 2 and enabled only for 2; unbound ones skipped.
    virtual bool setViewState(ViewState state);
    // Hidden when the show test fails; else loaded (only when enabled) and shown.
    virtual bool adaptToState(const StateInfo& state);
    // Writes only when `changed` is one of the row's own value widgets.
    virtual void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) = 0;

    // Whether a bound widget of the row is visible.
    bool isShown() const;
    // Moves every bound widget's top to `top`; the largest bottom among them, `top` when none is
    // bound (so an empty row takes no room).
    double shiftTopTo(double top);
    const std::vector<inKOVAWidget*>& widgets() const { return fWidgets; }

protected:
    static bool isView(const inKOVAWidget& widget, host::ui::ControlView* changed)
    {
        return changed && widget.isBound() && widget.getControlView() == changed;
    }

private:
    std::vector<inKOVAWidget*> fWidgets;
};

// ---- intermediate kinds ----

class DropDownListRow : public WidgetRow {
public:
    DropDownListRow(host::ui::WidgetID labelID, host::ui::WidgetID listID);
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;
    bool setViewState(ViewState state) override;
    virtual void storeValueImpl(goxKOVAPageItemDataHolder& holder) = 0;

protected:
    inKOVADropDownListWidget fList;
    inKOVAWidget fLabel;
};

class DropDownListWithIDRow : public WidgetRow {
public:
    DropDownListWithIDRow(host::ui::WidgetID labelID, host::ui::WidgetID listID);
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;
    bool setViewState(ViewState state) override;
    virtual void storeValueImpl(goxKOVAPageItemDataHolder& holder) = 0;

protected:
    inKOVADropDownListWithIDWidget fList;
    inKOVAWidget fLabel;
};

// A flag of the holder; a disabled box is clear, and a hidden or clear one stores false.
class ProductTemplateCheckBoxRow : public WidgetRow {
public:
    explicit ProductTemplateCheckBoxRow(host::ui::WidgetID boxID);
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;
    bool setViewState(ViewState state) override;
    virtual bool* getField(goxKOVAPageItemDataHolder& holder) const = 0;

protected:
    inKOVACheckBoxWidget fBox;
};

// A number of the holder; a disabled field keeps what it showed.
class NumberEntryRow : public WidgetRow {
public:
    NumberEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID fieldID, inKOVAWidget* third = nullptr);
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;
    virtual double* getField(goxKOVAPageItemDataHolder& holder) const = 0;

protected:
    inKOVANumberEditWidget fField;
    inKOVATextWidget fLabel;
};

class TextEntryRow : public WidgetRow {
public:
    TextEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID textID);

protected:
    inKOVATextWidget fText;
    inKOVAWidget fLabel;
};

// ---- the rows ----

inline constexpr host::ui::WidgetID kWidget(uint32_t offset) { return kinKOVAUIPrefix + offset; }

// The frame type ("FT") by data choice, and the frame order ("FO") of a page template.
class FrameTypeRow : public WidgetRow {
public:
    FrameTypeRow();
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool adaptToState(const StateInfo& state) override;
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;
    void buildFrameTypeDropdown(const StateInfo& state);
    // The type of the selected entry; 0 (logged) when the position maps to none.
    int32_t getFrameType() const;
    const std::map<int32_t, int32_t>& types() const { return fTypes; }

private:
    inKOVADropDownListWidget fList;
    inKOVAWidget fLabel;
    inKOVANumberEditWidget fOrder;
    std::map<int32_t, int32_t> fTypes;
};

// The frame ID ("FID") of a page template frame; an ID another frame uses is refused.
class FrameIDRow : public TextEntryRow {
public:
    FrameIDRow();
    ShowTest getShowTest() const override { return &StateInfo::isPageTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;

private:
    bool fRefused = false;
};

class DeleteNoContentRow : public ProductTemplateCheckBoxRow {
public:
    DeleteNoContentRow() : ProductTemplateCheckBoxRow(kWidget(0x33)) {}
    bool enableTest(const StateInfo& state) const override;
    bool* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.deleteIfNoContent; }
};

class KeepWithNextRow : public ProductTemplateCheckBoxRow {
public:
    KeepWithNextRow() : ProductTemplateCheckBoxRow(kWidget(0x34)) {}
    bool enableTest(const StateInfo& state) const override;
    bool* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.keepWithNext; }
};

class FitHeightToContentRow : public ProductTemplateCheckBoxRow {
public:
    FitHeightToContentRow() : ProductTemplateCheckBoxRow(kWidget(0x36)) {}
    ShowTest getShowTest() const override { return &StateInfo::isTextOnProdTemplate; }
    bool enableTest(const StateInfo& state) const override;
    bool* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.fitHeightToContent; }
};

class AlignMountBottomRow : public ProductTemplateCheckBoxRow {
public:
    AlignMountBottomRow() : ProductTemplateCheckBoxRow(kWidget(0x47)) {}
    bool enableTest(const StateInfo& state) const override;
    bool* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.alignMountBottom; }
};

class RightToLeftRow : public ProductTemplateCheckBoxRow {
public:
    RightToLeftRow() : ProductTemplateCheckBoxRow(kWidget(0x48)) {}
    ShowTest getShowTest() const override { return &StateInfo::isRTLEnabled; }
    bool* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.rightToLeft; }
};

// Can-split ("CS") by list position; 0 while the list is hidden.
class SplitSettingsRow : public DropDownListRow {
public:
    SplitSettingsRow() : DropDownListRow(kWidget(0x3f), kWidget(0x35)) {}
    bool enableTest(const StateInfo& state) const override;
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValueImpl(goxKOVAPageItemDataHolder& holder) override;
};

// The template context ("C"), chosen by name among the server's contexts.
class FrameContextRow : public WidgetRow {
public:
    FrameContextRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    bool setViewState(ViewState state) override;
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;

private:
    inKOVAContextDropDownWidget fList;
    inKOVAWidget fLabel;
};

// The asset attribute ("A"): none, the asset content, or an asset reference type of the display
// context; the list is rebuilt at every load.
class AssetReferenceRow : public DropDownListWithIDRow {
public:
    AssetReferenceRow() : DropDownListWithIDRow(kWidget(0x49), kWidget(0xe5)) {}
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValueImpl(goxKOVAPageItemDataHolder& holder) override;
};

// The asset size option ("ASO") as an option (list position) and a fit-frame-to-asset flag. The
// values with the flag set, then clear, for the positions 0 to 3.
struct AssetSizePair {
    goxKOVAPageItemDataHolder::AssetSizeOption withFlag;
    goxKOVAPageItemDataHolder::AssetSizeOption withoutFlag;
};
inline constexpr AssetSizePair kAssetSizePairs[] = {
    {goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME, goxKOVAPageItemDataHolder::FIXED_SCALE},
    {goxKOVAPageItemDataHolder::SCALE_TO_FRAME_FIT_FRAME, goxKOVAPageItemDataHolder::SCALE_TO_FRAME},
    {goxKOVAPageItemDataHolder::FIT_WIDTH_FIT_FRAME, goxKOVAPageItemDataHolder::FIT_WIDTH},
    {goxKOVAPageItemDataHolder::FIT_HEIGHT_FIT_FRAME, goxKOVAPageItemDataHolder::FIT_HEIGHT},
};
// The list position of the value, and whether its flag is set; -1 for the values of no pair.
int32_t assetSizePosition(int32_t value, bool* flag = nullptr);

class AssetOptionRow : public DropDownListRow {
public:
    AssetOptionRow() : DropDownListRow(kWidget(0x37), kWidget(0x38)) {}
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValueImpl(goxKOVAPageItemDataHolder& holder) override;
};

// The fixed scale ("AS") or the maximum scale ("AMS"), by option; a scale below 25 warns.
class AssetScaleRow : public NumberEntryRow {
public:
    AssetScaleRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;
    double* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.assetScale; }

private:
    inKOVAWidget fUnit;
};

class FitFrameToAssetRow : public ProductTemplateCheckBoxRow {
public:
    FitFrameToAssetRow() : ProductTemplateCheckBoxRow(kWidget(0x3c)) {}
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed) override;
    bool* getField(goxKOVAPageItemDataHolder&) const override { return nullptr; }
};

class AssetAlignmentRow : public DropDownListRow {
public:
    AssetAlignmentRow() : DropDownListRow(kWidget(0x3d), kWidget(0x3e)) {}
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValueImpl(goxKOVAPageItemDataHolder& holder) override;
};

// The data source ("DS" with "NF", and "A" for assets): mount object, mount children, then the
// asset and product reference types behind disabled separators.
class DataSourceRow : public DropDownListWithIDRow {
public:
    DataSourceRow() : DropDownListWithIDRow(kWidget(0x2f), kWidget(0x30)) {}
    bool enableTest(const StateInfo& state) const override;
    bool adaptToState(const StateInfo& state) override;
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValueImpl(goxKOVAPageItemDataHolder& holder) override;

private:
    void buildList();
};

// The node filter ("NF") of a children source.
class DataFilterRow : public DropDownListRow {
public:
    DataFilterRow() : DropDownListRow(kWidget(0x40), kWidget(0x41)) {}
    bool enableTest(const StateInfo& state) const override;
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValueImpl(goxKOVAPageItemDataHolder& holder) override;
};

// Tiling across ("MAA"), labelled as multi-asset across for an asset frame without a source.
class TileAcrossRow : public ProductTemplateCheckBoxRow {
public:
    TileAcrossRow() : ProductTemplateCheckBoxRow(kWidget(0x42)) {}
    bool enableTest(const StateInfo& state) const override;
    bool adaptToState(const StateInfo& state) override;
    bool* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.multiAcross; }
};

class MaxDistanceRow : public NumberEntryRow {
public:
    MaxDistanceRow() : NumberEntryRow(kWidget(0x43), kWidget(0x44)) {}
    bool enableTest(const StateInfo& state) const override;
    double* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.maxDistance; }
};

class GapRow : public NumberEntryRow {
public:
    GapRow() : NumberEntryRow(kWidget(0x45), kWidget(0x46)) {}
    bool enableTest(const StateInfo& state) const override;
    double* getField(goxKOVAPageItemDataHolder& holder) const override { return &holder.gap; }
};

class GroupAlignRow : public DropDownListRow {
public:
    GroupAlignRow() : DropDownListRow(kWidget(0x31), kWidget(0x32)) {}
    ShowTest getShowTest() const override { return &StateInfo::isGroupOnProductTemplate; }
    void loadValue(const goxKOVAPageItemDataHolder& holder) override;
    void storeValueImpl(goxKOVAPageItemDataHolder& holder) override;
};

} // namespace KOVAFTemplate
