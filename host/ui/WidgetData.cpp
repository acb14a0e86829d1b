/*
 * Changes the state behind widgets and tells the rest of the toolkit about it. Most setters follow
 * one path: refuse or clamp bad input, return early if nothing would change, store the new state,
 * then redraw and notify as the flags ask. The classes find each other through query on the shared
 * widget, so a number edit reads and writes its text data, and a drop-down's text, entries and
 * selection are three interfaces that must agree. State is stored before observers run, so an
 * observer that reads back gets the new value.
 */
#include "host/ui/WidgetData.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/HostText.h"

namespace host::ui {

// A null widget, or one without edit box attributes, counts as an ordinary box.
bool isPasswordBox(const Widget* widget)
{
    const auto* attributes = widget ? widget->query<EditBoxAttributes>() : nullptr;
    return attributes && attributes->GetPasswordAttr();
}

std::u16string shownText(const Widget* widget, const std::u16string& text)
{
    // The bullets match the text's UTF-16 length, so an index into the text also fits the shown
    // string.
    return isPasswordBox(widget) ? std::u16string(text.size(), u'\u2022') : text;
}

void invalidateWidget(const WidgetInterface& data)
{
    if (auto* view = data.query<ControlView>())
        view->Invalidate();
}

void notifyWidget(const WidgetInterface& data, ClassID message, InterfaceID protocol)
{
    if (auto* subject = data.query<Subject>())
        subject->Change(message, protocol);
}

namespace {

// Runs after the new state is stored. The redraw is requested before observers are told.
void afterWidgetChange(const WidgetInterface& data, bool invalidate, bool notify, ClassID message, InterfaceID protocol)
{
    if (invalidate)
        invalidateWidget(data);
    if (notify)
        notifyWidget(data, message, protocol);
}

} // namespace

// ---- Text ----

void TextControlData::SetString(const std::u16string& text, bool invalidate, bool notify)
{
    if (text == fText)
        return;
    fText = text;
    afterWidgetChange(*this, invalidate, notify, kTextChangeMessage, IID_ITEXTCONTROLDATA);
}

// The setter is called with notify off so that kTextChangeMessage stays out. The state message
// then goes out even when the text is unchanged.
void TextControlData::userEdit(const std::u16string& text)
{
    SetString(text, true, false);
    notifyWidget(*this, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
}

// ---- Number edit ----

std::u16string TextValue::format(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    // The decimal point stops the stripping, so whole numbers keep their own zeros: 100 prints as
    // "100.0000", shrinks to "100." and ends as "100".
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    // Tiny negatives round to zero but keep their sign: -0.00001 prints as "-0.0000" and is
    // stripped to "-0".
    if (text == "-0")
        text = "0";
    return HostText::fromUTF8(text);
}

double TextValue::GetTextValue(bool* isBlank, bool* isValid) const
{
    const auto* text = query<TextControlData>();
    const std::string shown = text ? HostText::toUTF8(text->GetString()) : std::string();
    // Only spaces are trimmed, and from_chars skips no leading whitespace itself. Text made of
    // spaces alone counts as blank.
    size_t start = shown.find_first_not_of(' ');
    size_t end = shown.find_last_not_of(' ');
    const std::string trimmed = start == std::string::npos ? std::string() : shown.substr(start, end - start + 1);
    if (isBlank)
        *isBlank = trimmed.empty();
    double value = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    const auto [ptr, error] = std::from_chars(first, last, value);
    // The whole text must be consumed, so "12pt" is invalid although 12 parses. The isfinite test
    // is needed because from_chars also accepts "inf" and "nan".
    const bool valid = !trimmed.empty() && error == std::errc() && ptr == last && std::isfinite(value);
    if (isValid)
        *isValid = valid;
    // Undoes the scale applied when writing: with scale 100, the text "50" reads as 0.5. SetScale
    // turns 0 into 1, so the divisor is not zero. Blank and invalid text both read as 0, and only
    // the two flags tell them apart from a real 0.
    return valid ? value / fScale : 0;
}

void TextValue::SetTextValue(double value, bool invalidate, bool notify)
{
    auto* text = query<TextControlData>();
    if (!text)
        return;
    bool blank = false;
    bool valid = false;
    const double current = GetTextValue(&blank, &valid);
    // An equal value leaves the text as typed, so "1.50" is not rewritten to "1.5". Blank or
    // invalid text also reads 0, so the flags are checked to let setting 0 write "0" there.
    if (!blank && valid && current == value)
        return;
    text->SetString(format(value * fScale), invalidate, notify);
}

// Text that is not a number still counts as normal; only an empty or all-space field is blank.
int32_t TextValue::GetState() const
{
    bool blank = false;
    GetTextValue(&blank);
    return blank ? kTextValueBlank : kTextValueNormal;
}

void TextValue::SetState(int32_t state, bool invalidate, bool notify)
{
    if (state != kTextValueBlank)
        return;
    if (auto* text = query<TextControlData>())
        text->SetString(u"", invalidate, notify);
}

// ---- Check boxes and radio buttons ----

void TriStateControlData::SetState(int32_t state, bool invalidate, bool notify)
{
    // Selecting a radio button that is already selected stops here, so its siblings are not
    // visited.
    if (state < kUnselected || state > kSelected || state == fState)
        return;
    fState = state;
    Widget* widget = GetWidget();
    // Siblings are switched off through this same method, but with kUnselected, so the call does
    // not come back into this branch. Their messages go out before this button's own, and those
    // already unselected send none.
    if (state == kSelected && widget && widget->kind() == WidgetKind::RadioButton && widget->parent()) {
        for (const auto& sibling : widget->parent()->children()) {
            if (sibling.get() == widget || sibling->kind() != WidgetKind::RadioButton)
                continue;
            if (auto* other = sibling->query<TriStateControlData>())
                other->SetState(kUnselected, invalidate, notify);
        }
    }
    const ClassID message = state == kSelected ? kTrueStateMessage : state == kUnknown ? kUnknownStateMessage : kFalseStateMessage;
    afterWidgetChange(*this, invalidate, notify, message, IID_ITRISTATECONTROLDATA);
}

// ---- Buttons ----

void BooleanControlData::Select(bool invalidate, bool notify)
{
    if (fSelected)
        return;
    fSelected = true;
    afterWidgetChange(*this, invalidate, notify, kTrueStateMessage, IID_IBOOLEANCONTROLDATA);
}

void BooleanControlData::Deselect(bool invalidate, bool notify)
{
    if (!fSelected)
        return;
    fSelected = false;
    afterWidgetChange(*this, invalidate, notify, kFalseStateMessage, IID_IBOOLEANCONTROLDATA);
}

void BooleanControlData::press()
{
    // No state is compared or stored, so every press notifies, even when the button is already
    // selected.
    notifyWidget(*this, kTrueStateMessage, IID_IBOOLEANCONTROLDATA);
}

// ---- Drop-downs ----

std::u16string StringListControlData::GetString(int32_t index) const
{
    return index >= 0 && index < Length() ? fEntries[static_cast<size_t>(index)].text : std::u16string();
}

int32_t StringListControlData::GetIndex(const std::u16string& text) const
{
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].text == text)
            return static_cast<int32_t>(i);
    return -1;
}

void StringListControlData::AddString(const std::u16string& text, int32_t index, bool invalidate, bool notify)
{
    auto* controller = query<DropDownListController>();
    // An index equal to the length appends too. Appending cannot move the selected entry, so the
    // selection needs no shift.
    if (index < 0 || index >= Length()) {
        fEntries.push_back({text, true});
    } else {
        fEntries.insert(fEntries.begin() + index, Entry{text, true});
        // Keeps the same entry selected: with 2 selected, inserting at 1 makes it 3. A selection
        // of -1 is below any valid index and stays. The field is written directly, so no selection
        // message goes out.
        if (controller && controller->fSelected >= index)
            ++controller->fSelected;
    }
    afterWidgetChange(*this, invalidate, notify, kListChangedMessage, IID_ISTRINGLISTCONTROLDATA);
}

void StringListControlData::RemoveString(int32_t index, bool invalidate, bool notify)
{
    if (index < 0 || index >= Length())
        return;
    fEntries.erase(fEntries.begin() + index);
    // The selection follows its entry: with 3 selected, removing 1 gives 2, while removing 3
    // itself gives -1. This happens before the list message, so observers do not see a stale
    // index.
    if (auto* controller = query<DropDownListController>()) {
        if (controller->fSelected == index)
            controller->fSelected = -1;
        else if (controller->fSelected > index)
            --controller->fSelected;
    }
    afterWidgetChange(*this, invalidate, notify, kListChangedMessage, IID_ISTRINGLISTCONTROLDATA);
}

void StringListControlData::Clear(bool invalidate, bool notify)
{
    if (fEntries.empty())
        return;
    fEntries.clear();
    if (auto* controller = query<DropDownListController>())
        controller->fSelected = -1;
    afterWidgetChange(*this, invalidate, notify, kListChangedMessage, IID_ISTRINGLISTCONTROLDATA);
}

bool StringListControlData::isEnabled(int32_t index) const
{
    return index >= 0 && index < Length() && fEntries[static_cast<size_t>(index)].enabled;
}

// Changes the flag silently; EnableItem and DisableItem add the redraw and the message.
void StringListControlData::setEnabled(int32_t index, bool enabled)
{
    if (index >= 0 && index < Length())
        fEntries[static_cast<size_t>(index)].enabled = enabled;
}

void DropDownListController::Select(int32_t index, bool invalidate, bool notify)
{
    const auto* list = query<StringListControlData>();
    // Without a list the length is 0, so every index falls back to -1.
    const int32_t length = list ? list->Length() : 0;
    if (index < -1 || index >= length)
        index = -1;
    if (index == fSelected)
        return;
    fSelected = index;
    afterWidgetChange(*this, invalidate, notify, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
}

bool DropDownListController::IsItemEnabled(int32_t index) const
{
    const auto* list = query<StringListControlData>();
    return list && list->isEnabled(index);
}

void DropDownListController::EnableItem(int32_t index, bool invalidate, bool notify)
{
    auto* list = query<StringListControlData>();
    // The range is tested separately because isEnabled answers false both for a disabled entry and
    // for an index outside the list.
    if (!list || index < 0 || index >= list->Length() || list->isEnabled(index))
        return;
    list->setEnabled(index, true);
    afterWidgetChange(*this, invalidate, notify, kListChangedMessage, IID_ISTRINGLISTCONTROLDATA);
}

void DropDownListController::DisableItem(int32_t index, bool invalidate, bool notify)
{
    auto* list = query<StringListControlData>();
    if (!list || index < 0 || index >= list->Length() || !list->isEnabled(index))
        return;
    list->setEnabled(index, false);
    afterWidgetChange(*this, invalidate, notify, kListChangedMessage, IID_ISTRINGLISTCONTROLDATA);
}

std::u16string DropDownTextControlData::GetString() const
{
    const auto* list = query<StringListControlData>();
    const auto* controller = query<DropDownListController>();
    return list && controller ? list->GetString(controller->GetSelected()) : std::u16string();
}

void DropDownTextControlData::SetString(const std::u16string& text, bool invalidate, bool notify)
{
    const auto* list = query<StringListControlData>();
    auto* controller = query<DropDownListController>();
    // Comparing with the current text first matters for duplicates: in A, B, A with index 2
    // selected, setting "A" keeps 2, whereas GetIndex would return 0. Text that matches no entry
    // gives -1 and clears the selection. Observers get the selection message, not
    // kTextChangeMessage.
    if (list && controller && text != GetString())
        controller->Select(list->GetIndex(text), invalidate, notify);
}

// ---- Scroll bars and icons ----

void CounterControlData::SetValue(int32_t value, bool invalidate, bool notify)
{
    // Clamping comes before the comparison, so a value beyond a limit already reached changes
    // nothing: at 100 with maximum 100, setting 150 is silent.
    if (value < fMinimum)
        value = fMinimum;
    if (value > fMaximum)
        value = fMaximum;
    if (value == fValue)
        return;
    fValue = value;
    afterWidgetChange(*this, invalidate, notify, kCounterChangeStateMessage, IID_ICOUNTERCONTROLDATA);
}

void CounterControlData::SetMinimum(int32_t minimum, bool invalidate)
{
    fMinimum = minimum;
    // The newest bound wins and pushes the other along, keeping minimum at or below maximum as the
    // clamp needs. With range 0 to 100, a minimum of 150 makes the maximum 150 and the value 150.
    if (fMaximum < fMinimum)
        fMaximum = fMinimum;
    // Setting the value again pulls it into the new range. Notify is off, so observers are not
    // told, and a redraw is requested only if the value moved.
    SetValue(fValue, invalidate, false);
}

void CounterControlData::SetMaximum(int32_t maximum, bool invalidate)
{
    fMaximum = maximum;
    // Mirrors SetMinimum: lowering the maximum below the minimum drags the minimum down with it.
    if (fMinimum > fMaximum)
        fMinimum = fMaximum;
    SetValue(fValue, invalidate, false);
}

// There is no notify flag here, so a new image name only redraws.
void IconData::SetImageName(const std::u16string& name, bool invalidate)
{
    if (name == fName)
        return;
    fName = name;
    if (invalidate)
        invalidateWidget(*this);
}

} // namespace host::ui
