#include "host/ui/Appearance.h"

#include <cmath>

#include "host/StringData.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

uint32_t RGBColor::packed() const
{
    const auto part = [](double value) {
        const double clamped = value < 0 ? 0 : value > 1 ? 1 : value;
        return static_cast<uint32_t>(std::lround(clamped * 255));
    };
    return (part(red) << 16) | (part(green) << 8) | part(blue);
}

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

RGBColor InterfaceColors::get(int32_t index)
{
    for (const auto& entry : kInterfaceColourTable)
        if (entry.index == index)
            return RGBColor::fromPacked(entry.rgb);
    return {};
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
    fInterface = true;
    fIndex = index;
    invalidateWidget(*this);
}

void UIColorSpec::SetRGBColor(const RGBColor& colour)
{
    fInterface = false;
    fColour = colour;
    invalidateWidget(*this);
}

RGBColor UIColorSpec::GetRGBColor() const
{
    return fInterface ? InterfaceColors::get(fIndex) : fColour;
}

std::u16string tipOf(Widget* widget, const PMPoint& local)
{
    if (!widget)
        return {};
    if (auto* tip = widget->query<Tip>())
        return tip->GetTipText(local);
    if (const auto* data = widget->query<StringData>(); data && !data->Get().empty())
        return data->Get();
    if (Widget* row = rowOf(widget); row && row != widget)
        if (const auto* data = row->query<StringData>())
            return data->Get();
    return {};
}

} // namespace host::ui
