/*
 * Resolves the colours, fonts and tip text that widgets show. A colour lookup asks the session
 * workspace's preferences first and falls back to a fixed table of defaults; SetUIPrefsCmd is the
 * command that edits those preferences, and registerUIPrefs makes both known to the class
 * registry. UIColorSpec and UIFontSpec hold a normal and a hilited choice for a widget and pick
 * between them by the state of its ControlView at the moment they are asked. Their setters end by
 * invalidating the widget.
 */
#include "host/ui/Appearance.h"

#include <cmath>

#include "host/HostIDs.h"
#include "host/HostText.h"
#include "host/Session.h"
#include "host/StringData.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

uint32_t RGBColor::packed() const
{
    // Clamping keeps a part out of its neighbour's bits: 1.2 counts as 1 and gives 255, not 306.
    // Halves round up, so 0.5 becomes 127.5 and then 128, and (0.5, 0, 1) packs to 0x8000ff.
    const auto part = [](double value) {
        const double clamped = value < 0 ? 0 : value > 1 ? 1 : value;
        return static_cast<uint32_t>(std::lround(clamped * 255));
    };
    return (part(red) << 16) | (part(green) << 8) | part(blue);
}

// Bits above the low 24 are ignored. Dividing by 255 mirrors packed(), so unpacking and packing
// again gives the same number.
RGBColor RGBColor::fromPacked(uint32_t rgb)
{
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

namespace {

struct NumberedColour {
    int32_t index;
    uint32_t rgb;
};
// The host's interface colours: the page's colours of the pictures (HtmlRenderer.h) where they meet.
constexpr NumberedColour kInterfaceColourTable[] = {
    {InterfaceColors::kPreviewBackground, 0xffffff}, {InterfaceColors::kPanelBackground, 0xececec},
    {InterfaceColors::kShadow, 0x8a8a8a},           {InterfaceColors::kText, 0x111111},
    {InterfaceColors::kHighlightBackground, 0x3875d7}, {InterfaceColors::kHighlightText, 0xffffff},
};

// Values follow the field order of InterfaceFont. Both rows have a line height of 8.5 + 2.5 + 1 =
// 12. The dialog font must stay first, because interfaceFont falls back to row 0.
constexpr InterfaceFont kInterfaceFontTable[] = {
    {kDialogFontID, "sans-serif", false, 11, 8.5, 2.5, 1, 6},
    {kDialogBoldFontID, "sans-serif", true, 11, 8.5, 2.5, 1, 6.5},
};

} // namespace

bool InterfaceColors::has(int32_t index)
{
    for (const auto& entry : kInterfaceColourTable)
        if (entry.index == index)
            return true;
    return false;
}

// Black can be the answer for an unknown number; has() tells whether the number exists.
RGBColor InterfaceColors::defaultColor(int32_t index)
{
    for (const auto& entry : kInterfaceColourTable)
        if (entry.index == index)
            return RGBColor::fromPacked(entry.rgb);
    return {};
}

IInterfaceColors& IInterfaceColors::application()
{
    static IInterfaceColors colours;
    return colours;
}

RGBColor InterfaceColors::get(int32_t index)
{
    Session& session = Session::current();
    if (const auto* prefs = session.appDatabase().query<UIColorPrefs>(session.GetSessionWorkspace().GetUID())) {
        const auto set = prefs->colours.find(index);
        if (set != prefs->colours.end())
            return RGBColor::fromPacked(set->second);
    }
    return defaultColor(index);
}

SetUIPrefsCmd::SetUIPrefsCmd() : Command(kSetUIPrefsCmdBoss)
{
    SetCreatorID(kUIPrefsCreatorID);
    SetName(kSetUIPrefsCmdName);
}

void SetUIPrefsCmd::Do()
{
    Session& session = Session::current();
    const auto* data = query<UIPrefsCmdData>();
    if (!data) {
        host::fail(u"The user-interface preferences command has no data.");
        return;
    }
    // All numbers are checked before modify() is called, so one bad number leaves every colour as
    // it was.
    for (const auto& [index, colour] : data->colours) {
        if (!InterfaceColors::has(index)) {
            host::fail(u"No interface colour " + HostText::fromUTF8(std::to_string(index)) + u".");
            return;
        }
    }
    auto* prefs = session.appDatabase().modify<UIColorPrefs>(session.GetSessionWorkspace().GetUID());
    if (!prefs) {
        host::fail(u"The session has no user-interface preferences.");
        return;
    }
    for (const auto& [index, colour] : data->colours) {
        // Compared in packed form, since that is what gets stored: 0.067 in each part of kText
        // rounds to 0x111111, its default, and drops the entry although the doubles differ.
        if (colour.packed() == InterfaceColors::defaultColor(index).packed())
            prefs->colours.erase(index);
        else
            prefs->colours[index] = colour.packed();
    }
}

void registerUIPrefs(ClassRegistry& registry)
{
    registry.registerInterface<UIColorPrefs>("UIColorPrefs", false);
    registry.addInterfaces(kSessionWorkspaceBoss, {IID_IUICOLORPREFS});
    registry.registerInterface<UIPrefsCmdData>("UIPrefsCmdData", false);
    registry.registerCommand(kSetUIPrefsCmdBoss, "SetUIPrefsCmd", [] { return std::make_unique<SetUIPrefsCmd>(); },
                             {IID_IUIPREFSCMDDATA});
}

const InterfaceFont& interfaceFont(int32_t id)
{
    for (const auto& font : kInterfaceFontTable)
        if (font.id == id)
            return font;
    return kInterfaceFontTable[0];
}

bool isInterfaceFont(int32_t id)
{
    for (const auto& font : kInterfaceFontTable)
        if (font.id == id)
            return true;
    return false;
}

void UIFontSpec::SetFontID(int32_t font, int32_t hiliteFont)
{
    // The normal font is settled first because the hilited one falls back to it: (264, 0) gives
    // 264 for both, while (5, 264) gives 263 and 264.
    fFont = isInterfaceFont(font) ? font : kDialogFontID;
    fHilite = isInterfaceFont(hiliteFont) ? hiliteFont : fFont;
    invalidateWidget(*this);
}

const InterfaceFont& UIFontSpec::current() const
{
    const auto* view = query<ControlView>();
    return interfaceFont(view && view->GetHilite() ? fHilite : fFont);
}

void UIColorSpec::SetInterfaceColor(int32_t index)
{
    // The index is not checked here. Only the number is kept, so a later change of preferences
    // shows in the next rgb() call.
    fNormal.interface = true;
    fNormal.index = index;
    invalidateWidget(*this);
}

void UIColorSpec::SetRGBColor(const RGBColor& colour)
{
    fNormal.interface = false;
    fNormal.colour = colour;
    invalidateWidget(*this);
}

void UIColorSpec::SetHiliteInterfaceColor(int32_t index)
{
    fHiliteSet = true;
    fHilite.interface = true;
    fHilite.index = index;
    invalidateWidget(*this);
}

void UIColorSpec::SetHiliteRGBColor(const RGBColor& colour)
{
    fHiliteSet = true;
    fHilite.interface = false;
    fHilite.colour = colour;
    invalidateWidget(*this);
}

const UIColorSpec::Colour& UIColorSpec::current() const
{
    const auto* view = query<ControlView>();
    // A widget without a view counts as not hilited.
    return view && view->GetHilite() ? hilite() : fNormal;
}

RGBColor UIColorSpec::currentRGBColor() const
{
    return current().rgb();
}

// Compares the choice, not the resulting shade: an RGB colour equal to the interface colour still
// answers false.
bool UIColorSpec::currentIsInterfaceColor(int32_t index) const
{
    return current().interface && current().index == index;
}

std::u16string tipOf(Widget* widget, const PMPoint& window)
{
    if (!widget)
        return {};
    // A widget's own tip is final, even when its text is empty.
    if (auto* tip = widget->query<Tip>())
        return tip->GetTipText(window);
    if (const auto* data = widget->query<StringData>(); data && !data->Get().empty())
        return data->Get();
    // Reached when the widget's own string is missing or empty, so a widget that is itself the row
    // has nothing more to offer.
    if (Widget* row = rowOf(widget); row && row != widget)
        if (const auto* data = row->query<StringData>())
            return data->Get();
    return {};
}

} // namespace host::ui
