#pragma once
// The data interfaces of the widget kinds. Each setter takes an invalidate flag (redraw the
// widget) and a notify flag (tell the widget's subject, for the interface's protocol); setting the
// value a widget already shows draws nothing and tells nobody. The user's own changes come through
// the event handlers (UIDriver), which refuse disabled or hidden widgets.
#include <string>
#include <vector>

#include "host/IDFile.h"
#include "host/StringData.h"
#include "host/ui/Widget.h"

namespace host::ui {

// Redraws the widget of an interface and tells its subject: the helpers every setter shares.
void invalidateWidget(const WidgetInterface& data);
void notifyWidget(const WidgetInterface& data, ClassID message, InterfaceID protocol);

// Text of static texts, edit boxes, number edits, button and box labels (0x603). A drop-down's
// answers its selected entry's text.
class TextControlData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITEXTCONTROLDATA;
    virtual std::u16string GetString() const { return fText; }
    // Sets the text; a notified change sends kTextChangeMessage.
    virtual void SetString(const std::u16string& text, bool invalidate = true, bool notify = true);
    // The user's edit: the text changes and kTextChangeStateMessage goes out once.
    void userEdit(const std::u16string& text);

protected:
    std::u16string fText;
};

// The attributes of an edit box (0x62F): a read-only box refuses the user's typing; a password
// box shows its text as bullets.
class EditBoxAttributes : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IEDITBOXATTRIBUTES;
    bool GetReadOnlyAttr() const { return fReadOnly; }
    void SetReadOnlyAttr(bool readOnly) { fReadOnly = readOnly; }
    bool GetPasswordAttr() const { return fPassword; }
    void SetPasswordAttr(bool password) { fPassword = password; }

private:
    bool fReadOnly = false;
    bool fPassword = false;
};

// Whether the widget is a password box; the text as the user sees it there (one bullet per
// character in a password box, the text itself elsewhere).
bool isPasswordBox(const Widget* widget);
std::u16string shownText(const Widget* widget, const std::u16string& text);

// The number of a number edit, kept as its text (so the user's typing and the value agree): the
// text shows the value times the scale; a blank field (state 1) shows nothing and reads 0.
class TextValue : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITEXTVALUE;
    // The value; `isBlank`, when given, tells whether the field shows nothing, `isValid` whether
    // its text is a number.
    double GetTextValue(bool* isBlank = nullptr, bool* isValid = nullptr) const;
    void SetTextValue(double value, bool invalidate = true, bool notify = true);
    int32_t GetState() const;
    // State 1 (kTextValueBlank) empties the field; 0 leaves it.
    void SetState(int32_t state, bool invalidate = true, bool notify = false);
    double GetScale() const { return fScale; }
    void SetScale(double scale) { fScale = scale == 0 ? 1 : scale; }
    // The text a value shows as (no trailing zeros, at most four decimals).
    static std::u16string format(double value);

private:
    double fScale = 1;
};

// Check boxes and radio buttons (0x62B): 0 unselected, 1 mixed, 2 selected. Selecting a radio
// button unselects the radio buttons beside it (its siblings), with the same flags.
class TriStateControlData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITRISTATECONTROLDATA;
    int32_t GetState() const { return fState; }
    bool IsSelected() const { return fState == kSelected; }
    void SetState(int32_t state, bool invalidate = true, bool notify = true);
    void Select(bool invalidate = true, bool notify = true) { SetState(kSelected, invalidate, notify); }
    void Deselect(bool invalidate = true, bool notify = true) { SetState(kUnselected, invalidate, notify); }
    void SetUnknown(bool invalidate = true, bool notify = true) { SetState(kUnknown, invalidate, notify); }

private:
    int32_t fState = kUnselected;
};

// Buttons (0x602): pressing sends kTrueStateMessage; a button keeps no pressed state of its own
// unless set (a toggle).
class BooleanControlData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IBOOLEANCONTROLDATA;
    bool IsSelected() const { return fSelected; }
    void Select(bool invalidate = true, bool notify = true);
    void Deselect(bool invalidate = true, bool notify = true);
    // A press by the user (or by code): tells the observers, changes nothing.
    void press();

private:
    bool fSelected = false;
};

// The entries of a drop-down (0x637), each enabled or not.
class StringListControlData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ISTRINGLISTCONTROLDATA;
    int32_t Length() const { return static_cast<int32_t>(fEntries.size()); }
    std::u16string GetString(int32_t index) const;
    // The first entry with the text; -1 when none has it.
    int32_t GetIndex(const std::u16string& text) const;
    // Inserts at the index (-1: at the end).
    void AddString(const std::u16string& text, int32_t index = -1, bool invalidate = true, bool notify = true);
    void RemoveString(int32_t index, bool invalidate = true, bool notify = true);
    void Clear(bool invalidate = true, bool notify = true);
    bool isEnabled(int32_t index) const;
    void setEnabled(int32_t index, bool enabled);

private:
    struct Entry {
        std::u16string text;
        bool enabled = true;
    };
    std::vector<Entry> fEntries;
};

// A drop-down's selection (-1 none, else 0 to n-1) and the enabling of its entries. A selection
// change is told for the string list's protocol (kPopupChangeStateMessage).
class DropDownListController : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IDROPDOWNLISTCONTROLLER;
    int32_t GetSelected() const { return fSelected; }
    // Selects the entry (-1 or an index beyond the list: nothing). Code may select a disabled
    // entry; the user may not.
    void Select(int32_t index, bool invalidate = true, bool notify = true);
    bool IsItemEnabled(int32_t index) const;
    void EnableItem(int32_t index, bool invalidate = true, bool notify = true);
    void DisableItem(int32_t index, bool invalidate = true, bool notify = true);

private:
    friend class StringListControlData;
    int32_t fSelected = -1;
};

// A drop-down's text is its selected entry's (empty when nothing is selected); setting it selects
// the entry with that text.
class DropDownTextControlData : public TextControlData {
public:
    std::u16string GetString() const override;
    void SetString(const std::u16string& text, bool invalidate = true, bool notify = true) override;
};

// Scroll bars (0x60E): a value kept within its minimum and maximum.
class CounterControlData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ICOUNTERCONTROLDATA;
    int32_t GetValue() const { return fValue; }
    void SetValue(int32_t value, bool invalidate = true, bool notify = true);
    int32_t GetMinimum() const { return fMinimum; }
    int32_t GetMaximum() const { return fMaximum; }
    void SetMinimum(int32_t minimum, bool invalidate = true);
    void SetMaximum(int32_t maximum, bool invalidate = true);

private:
    int32_t fValue = 0;
    int32_t fMinimum = 0;
    int32_t fMaximum = 100;
};

// An icon: the name of the image it shows.
class IconData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IICONDATA;
    const std::u16string& GetImageName() const { return fName; }
    void SetImageName(const std::u16string& name, bool invalidate = true);

private:
    std::u16string fName;
};

// A flag on a widget (0x1003): the dialog's panel carries one that its opener sets.
class BoolData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IBOOLDATA;
    bool Get() const { return fValue; }
    void Set(bool value) { fValue = value; }

private:
    bool fValue = false;
};

// String data on a widget (0x1007), the host's string data.
class WidgetStringData : public WidgetInterface, public StringData {};

// A file on a widget (0xE03, the host's system-file data): what a file-backed view (a preview)
// shows. Only the widget classes that add it carry it.
class WidgetSysFileData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IWIDGETSYSFILEDATA;
    const IDFile& GetSysFile() const { return fFile; }
    void Set(const IDFile& file) { fFile = file; }

private:
    IDFile fFile;
};

// The base of a widget's stored data (what its resource gives it, streamed through IPMStream).
// PreDirty marks the data changed before a change, for undo and saving; widgets live outside
// documents, so the toolkit only counts the marks.
class PersistentWidgetData : public WidgetInterface {
public:
    void PreDirty() { ++fDirtyMarks; }
    int32_t dirtyMarks() const { return fDirtyMarks; }

private:
    int32_t fDirtyMarks = 0;
};

} // namespace host::ui
