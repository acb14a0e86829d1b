#pragma once
// Place-data rows: each row wraps a main widget and up to two labels, decides from a place data
// record's tag type whether it is hidden (0), shown disabled (1) or shown enabled (2), loads one
// value of the record into its main widget without notifying, and stores the widget's value back
// when it is asked with no changed view or with its own main widget's view. Rows never touch the
// document; their owner (a panel or a dialog) decides what happens to the record.
#include <string>
#include <vector>

#include "goxPlaceData.h"
#include "goxRepeatOptionsData.h"
#include "goxTransformation.h"
#include "inKOVAServerListWidgets.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

class goxAttribID;
class inKOVAAttribTreeWidget;
class IinKOVAUISuite;

namespace KOVACTemplate {

class WidgetRow {
public:
    // 0 hidden, 1 shown and disabled, 2 shown and enabled.
    using ViewState = int32_t;

    WidgetRow(inKOVAWidget& main, inKOVAWidget* second = nullptr, inKOVAWidget* third = nullptr);
    virtual bool checkTagType(goxPlaceData::TagType type) const { return type == goxPlaceData::None; }
    virtual void loadValue(const goxPlaceData&) {}
    virtual ~WidgetRow() = default;
    WidgetRow(const WidgetRow&) = delete;
    WidgetRow& operator=(const WidgetRow&) = delete;
    virtual void activate(const inKOVAPanelControlDataAdaptor& adaptor);
    virtual void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    // Bound widgets shown for 1 and 2, enabled only for 2; an unbound widget with a real ID is
    // logged. True when the state is not 0.
    virtual bool setViewState(ViewState state);
    // Loads and shows enabled when the tag type is the row's, else hides (the widgets keep what
    // they showed). True when shown.
    virtual bool adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree, host::ui::ControlView* view);
    // Writes only when `changed` is null or the main widget's view.
    virtual void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const = 0;

    // Moves every bound widget's top to `top`; the largest bottom among them, 0 when none is bound.
    double setTop(double top);
    // Whether a bound widget of the row is visible.
    bool isShown() const;
    const std::vector<inKOVAWidget*>& widgets() const { return fWidgets; }

protected:
    // The changed view is none or the main widget's.
    bool mayStore(host::ui::ControlView* changed) const;
    inKOVAWidget& main() const { return *fWidgets.front(); }

private:
    std::vector<inKOVAWidget*> fWidgets;
};

class TextEntryRow : public WidgetRow {
public:
    using Getter = const std::wstring& (goxPlaceData::*)() const;
    using Setter = void (goxPlaceData::*)(const std::wstring&);
    TextEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID textID, Getter getter, Setter setter);
    bool checkTagType(goxPlaceData::TagType type) const override { return type != goxPlaceData::Condition; }
    void loadValue(const goxPlaceData& record) override;
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

protected:
    inKOVATextWidget fText;
    inKOVAWidget fLabel;

private:
    Getter fGetter;
    Setter fSetter;
};

// The attribute default text: shown disabled, not loaded, while a delete count is above 0.
class FailTextRow : public TextEntryRow {
public:
    FailTextRow(host::ui::WidgetID labelID, host::ui::WidgetID textID);
    bool checkTagType(goxPlaceData::TagType) const override { return true; }
    bool adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree, host::ui::ControlView* view) override;
};

// A whole number (the delete counts): shown disabled, not loaded, while a default text is set.
class PlaceDataNumberEntryRow : public WidgetRow {
public:
    using Getter = int (goxPlaceData::*)() const;
    using Setter = void (goxPlaceData::*)(int);
    PlaceDataNumberEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID numberID, Getter getter, Setter setter);
    bool checkTagType(goxPlaceData::TagType) const override { return true; }
    void loadValue(const goxPlaceData& record) override;
    bool adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree, host::ui::ControlView* view) override;
    // The field's value truncated toward zero.
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

private:
    inKOVANumberEditWidget fNumber;
    inKOVATextWidget fLabel;
    Getter fGetter;
    Setter fSetter;
};

inline constexpr host::ui::WidgetID kTransformationLabelWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kTransformationTextWidgetID = kinKOVAUIPrefix + 0x32;

// The transformation of the record's current item, shown by name; the candidates come from the
// attribute tree controller.
class TransformationRow : public WidgetRow {
public:
    TransformationRow();
    void loadValue(const goxPlaceData& record) override;
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

    // No transformation: empty current one, the text emptied with notification.
    void setTransformation();
    // The generic (or specific) match at the index becomes the current one; its name is shown
    // without notification. An index past the list changes nothing.
    void setTransformation(unsigned long index, bool generic);
    // Shows the transformation the attribute names: searched among the generic transformations,
    // then the attribute's specific ones; none found (or none named) clears the row.
    void setTransformation(const goxAttribID& attribute);
    // The row's own text changed: the typed text matched against the candidates (one match taken,
    // several offered in the transformation select dialog, none clearing the row), and the result
    // written into the record. False for any other view.
    bool handleUpdate(host::ui::ControlView* view, goxPlaceData& record);
    // The template panel's tree selection or the typed text changed: the text matched against the
    // generic transformations and the specific ones of the tree's selected nodes, as handleUpdate
    // does; `clear` first forgets the current transformation.
    void validateTransformation(const inKOVAAttribTreeWidget& tree, bool clear);

    const goxTransformation& getTransformation() const { return fCurrent; }
    void setCurrent(const goxTransformation& transformation) { fCurrent = transformation; }
    const std::vector<goxTransformation>& getGenericMatches() const { return fGeneric; }
    const std::vector<goxTransformation>& getSpecificMatches() const { return fSpecific; }
    void setMatches(std::vector<goxTransformation> specific, std::vector<goxTransformation> generic);
    inKOVATextWidget& textWidget() { return fText; }

private:
    // One match taken (specific, or else generic), several offered in the transformation select
    // dialog, none clearing the row.
    void chooseMatch();
    inKOVATextWidget fText;
    inKOVAWidget fLabel;
    std::vector<goxTransformation> fGeneric;
    std::vector<goxTransformation> fSpecific;
    goxTransformation fCurrent;
};

// A condition's switch: unticked when shown disabled; stores visible and ticked.
class CondCheckBoxRow : public WidgetRow {
public:
    using Getter = bool (goxPlaceData::*)() const;
    using Setter = void (goxPlaceData::*)(bool);
    CondCheckBoxRow(host::ui::WidgetID boxID, Getter getter, Setter setter);
    bool checkTagType(goxPlaceData::TagType type) const override { return type == goxPlaceData::Condition; }
    void loadValue(const goxPlaceData& record) override;
    bool setViewState(ViewState state) override;
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

private:
    inKOVACheckBoxWidget fBox;
    Getter fGetter;
    Setter fSetter;
};

// Repeat options rows: the options copied out of the record, one name changed, copied back;
// position 0 of the list stores the empty name.
class RepeatOptionRow : public WidgetRow {
public:
    using Getter = const std::wstring& (goxRepeatOptionsData::*)() const;
    using Setter = void (goxRepeatOptionsData::*)(const std::wstring&);
    bool checkTagType(goxPlaceData::TagType type) const override { return type == goxPlaceData::Repeat; }
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

protected:
    RepeatOptionRow(inKOVADropDownListWidget& list, inKOVAWidget& label, Getter getter, Setter setter);
    Getter fGetter;
    Setter fSetter;

private:
    inKOVADropDownListWidget& fList;
};

// A paragraph style of the repeat options; the list of styles is rebuilt whenever it is bound.
class ROStyleRow : public RepeatOptionRow {
public:
    ROStyleRow(host::ui::WidgetID labelID, host::ui::WidgetID listID, Getter getter, Setter setter);
    void loadValue(const goxPlaceData& record) override;
    void activate(const inKOVAPanelControlDataAdaptor& adaptor) override;
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;

private:
    inKOVAParaStyleDropDownWidget fList;
    inKOVAWidget fLabel;
};

// The node filter of the repeat options: " " (no filter), then the server's node filters, read
// again at every load.
class RODataFilterRow : public RepeatOptionRow {
public:
    RODataFilterRow(host::ui::WidgetID labelID, host::ui::WidgetID listID, Getter getter, Setter setter);
    void loadValue(const goxPlaceData& record) override;

private:
    inKOVADropDownListWidget fList;
    inKOVAWidget fLabel;
};

// Stacks the shown rows from `top`, 5 points apart (trace "Row %d, %f - %f\n"); the position below
// the last one.
double stackRows(const std::vector<WidgetRow*>& rows, const std::vector<bool>& shown, double top);
// The frame's bottom set to the position plus 23 unless it lies within 1e-8 of it.
void fitBottom(host::ui::ControlView* frame, double position);

} // namespace KOVACTemplate
