/*
 * Writes a panel as one static HTML page that shows its widgets in their present state. renderPage
 * builds the head, window and title bar and hands the panel's children to renderWidget, which
 * recurses through the tree and nests a box in its parent's box for each visible widget. What a
 * view draws itself is caught by a fresh GraphicsPort and embedded as SVG. An open pop-up menu
 * comes last, outside the window's box. The output grows in one string, which writeHTML can save
 * to a file.
 */
#include "host/ui/HtmlRenderer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/HostText.h"
#include "host/StringData.h"
#include "host/ui/Appearance.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

namespace {

std::string htmlEscaped(const std::u16string& text)
{
    return HostText::markupEscaped(text, true);
}

std::string cssColour(uint32_t rgb)
{
    char buffer[8];
    // The mask keeps the number to six digits, which is what the buffer holds beside "#" and the
    // closing zero: 0xff123456 gives "#123456".
    std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xffffff);
    return buffer;
}

std::string pixels(double value)
{
    char buffer[32];
    // "%g" leaves out trailing zeros: 12 gives "12px" and 0.5 gives "0.5px".
    std::snprintf(buffer, sizeof buffer, "%gpx", value);
    return buffer;
}

// The style sheet, with names between percent signs that pageStyle replaces by the host's colours
// and sizes. The order of the last rules matters: the selected, read-only and disabled rules weigh
// the same in CSS, so the later one wins and a disabled widget looks disabled whatever else it is.
const char* kPageStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;background:%BG%;font:12px sans-serif;color:#111}"
    ".window{position:absolute;left:0;top:0;background:%BG%;overflow:hidden}"
    ".title{position:absolute;left:0;top:0;right:0;height:%TH%;background:%TB%;color:#fff;"
    "line-height:%TH%;padding-left:8px;white-space:nowrap;overflow:hidden}"
    ".w{position:absolute;overflow:hidden;white-space:nowrap}"
    ".panel{}"
    ".static-text{line-height:20px;text-overflow:ellipsis}"
    ".edit-box,.number-edit,.drop-down{background:#fff;border:1px solid #7a7a7a;padding:0 4px;line-height:18px}"
    ".number-edit{text-align:right}"
    ".drop-down .arrow{position:absolute;right:0;top:0;bottom:0;width:16px;background:#d6d6d6;"
    "border-left:1px solid #7a7a7a;text-align:center}"
    ".check-box,.radio-button{line-height:20px;padding-left:18px}"
    ".check-box .mark,.radio-button .mark{position:absolute;left:2px;top:4px;width:12px;height:12px;"
    "border:1px solid #555;background:#fff;font-size:10px;line-height:10px;text-align:center}"
    ".radio-button .mark{border-radius:6px}"
    ".button{background:#dcdcdc;border:1px solid #666;border-radius:4px;text-align:center;line-height:22px}"
    ".scroll-bar{background:#d0d0d0;border:1px solid #888}"
    ".scroll-bar .thumb{position:absolute;top:0;bottom:0;width:14px;background:#8a8a8a}"
    ".icon{border:1px solid #8a8a8a;background:#f6f6f6;text-align:center;font-size:10px;color:#555}"
    ".custom-view{border:1px dashed #8a8a8a}"
    ".custom-view.drawn{border:none}"
    ".drawing{position:absolute;left:0;top:0}"
    ".menu{position:absolute;background:#fff;border:1px solid #555;box-shadow:2px 2px 4px rgba(0,0,0,.35)}"
    ".menu .entry{position:relative;height:%MH%;line-height:%MH%;padding-left:18px;white-space:nowrap}"
    ".menu .entry.disabled{color:#9a9a9a}"
    ".menu .check{position:absolute;left:4px;top:0}"
    ".tree-view,.list-box{background:#fff;border:1px solid #7a7a7a}"
    ".w.selected-row{background:%SEL%;color:#fff}"
    ".w.selected-row .mark{color:#111}"
    ".expander{text-align:center;font-size:10px;line-height:14px}"
    ".w.read-only{background:#f3f3f3}"
    ".w.disabled{background:%DIS%;color:#7a7a7a}";

std::string pageStyle()
{
    std::string style = kPageStyle;
    const auto replace = [&style](const std::string& key, const std::string& value) {
        // The search goes on behind the inserted value, so a value that contained its own key
        // could not loop for ever.
        for (size_t at = style.find(key); at != std::string::npos; at = style.find(key, at + value.size()))
            style.replace(at, key.size(), value);
    };
    replace("%BG%", cssColour(kPageBackgroundColour));
    replace("%TB%", cssColour(kTitleBarColour));
    replace("%DIS%", cssColour(kDisabledColour));
    replace("%SEL%", cssColour(kSelectedRowColour));
    replace("%TH%", pixels(kTitleBarHeight));
    replace("%MH%", pixels(kMenuEntryHeight));
    return style;
}

std::u16string textOf(const Widget& widget)
{
    const auto* text = widget.query<TextControlData>();
    return text ? text->GetString() : std::u16string();
}

// Appends the widget's box and, inside it, its content, its own drawing and its children. Frames
// are written as they are, because the boxes nest and each is placed relative to its parent's.
void renderWidget(const Widget& widget, std::string& out, int depth)
{
    const auto* view = widget.query<ControlView>();
    // Returning here leaves out the children too, so nothing below a hidden widget appears.
    if (!view || !view->IsVisible(false))
        return;
    const PMRect& frame = view->GetFrame();
    const WidgetKind kind = widget.kind();
    std::string tooltip = "0x";
    {
        char id[16];
        // The tooltip starts with the widget's ID in hexadecimal, so that it can be read off the
        // page: 300 shows as 0x12c.
        std::snprintf(id, sizeof id, "%x", view->GetWidgetID());
        tooltip += id;
    }
    // The tip the user would see over the widget's centre (its string data when it has no tip).
    const PMPoint centre{view->globalTopLeft().x + frame.Width() / 2, view->globalTopLeft().y + frame.Height() / 2};
    // The point is in global coordinates: a widget at (100, 40) of 80 by 20 is asked for its tip
    // at (140, 50).
    if (const std::u16string tip = tipOf(const_cast<Widget*>(&widget), centre); !tip.empty())
        tooltip += " " + htmlEscaped(tip);
    // A text widget's font and colour, where they differ from the page's.
    std::string textStyle;
    if (const auto* font = widget.query<UIFontSpec>()) {
        const InterfaceFont& used = font->current();
        // The weight is written out even when normal, because CSS passes an ancestor's bold down
        // to the widgets inside it.
        if (used.id != kDialogFontID)
            textStyle += std::string(";font-weight:") + (used.bold ? "bold" : "normal");
    }
    if (const auto* colour = widget.query<UIColorSpec>(); colour && !colour->currentIsInterfaceColor(InterfaceColors::kText))
        textStyle += ";color:" + cssColour(colour->currentRGBColor().packed());
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    const auto* attributes = widget.query<EditBoxAttributes>();
    const bool readOnly = attributes && attributes->GetReadOnlyAttr();
    // A tree row whose node is selected is highlighted.
    bool selectedRow = false;
    if (const auto* node = widget.query<NodeIDData>()) {
        // The widget is only looked up from, not changed; the cast is there because treeOf takes a
        // pointer that is not const.
        const Widget* tree = treeOf(const_cast<Widget*>(&widget));
        const auto* controller = tree ? tree->query<TreeViewController>() : nullptr;
        selectedRow = controller && controller->IsSelected(node->Get());
    }
    // What the view draws itself (a custom view), as SVG in its place.
    GraphicsPort port;
    const_cast<ControlView*>(view)->Draw(&port);
    // Any recorded operation counts as drawing, even one that leaves no mark. Such a widget gets
    // the "drawn" class, which takes the dashed border off a custom view.
    const bool drawn = !port.operations().empty();
    out += indent + "<div class=\"w " + kindName(kind) + (readOnly ? " read-only" : "") +
           (selectedRow ? " selected-row" : "") + (drawn ? " drawn" : "") +
           (view->IsEnabled(false) ? "" : " disabled") + "\" style=\"left:" +
           pixels(frame.left) + ";top:" + pixels(frame.top) + ";width:" + pixels(frame.Width()) +
           ";height:" + pixels(frame.Height()) + textStyle + "\" title=\"" + tooltip + "\">";
    switch (kind) {
    case WidgetKind::StaticText:
    case WidgetKind::EditBox:
    case WidgetKind::NumberEdit:
    case WidgetKind::Button:
        out += htmlEscaped(shownText(&widget, textOf(widget)));
        break;
    case WidgetKind::CheckBox:
    case WidgetKind::RadioButton: {
        const auto* state = widget.query<TriStateControlData>();
        // A box without state data is shown as unselected. The unknown state gets a dash rather
        // than the tick or dot.
        const int32_t value = state ? state->GetState() : kUnselected;
        const char* mark = value == kSelected ? (kind == WidgetKind::CheckBox ? "&#10003;" : "&#9679;")
                           : value == kUnknown ? "&#8211;"
                                               : "";
        out += std::string("<span class=\"mark\">") + mark + "</span>" + htmlEscaped(textOf(widget));
        break;
    }
    case WidgetKind::DropDown:
        out += htmlEscaped(textOf(widget)) + "<span class=\"arrow\">&#9662;</span>";
        break;
    case WidgetKind::ScrollBar:
        // The thumb runs along the bar: across a horizontal bar, down a vertical one (taller than
        // wide), where it is as wide as the bar and 14 high.
        if (const auto* counter = widget.query<CounterControlData>()) {
            const double range = counter->GetMaximum() - counter->GetMinimum();
            // The value's place in the range, from 0 to 1. A bar whose minimum and maximum are
            // equal keeps its thumb at the start instead of dividing by zero.
            const double at = range > 0 ? (counter->GetValue() - counter->GetMinimum()) / range : 0;
            // The 16 taken off is the thumb's 14 plus the bar's border of 1 on either side, so the
            // thumb ends flush at the maximum. A bar 116 high at half its range puts it at (116 -
            // 16) * 0.5 = 50. For a bar shorter than 16 the limit of 0 keeps the thumb from
            // starting outside.
            if (frame.Height() > frame.Width())
                out += "<span class=\"thumb\" style=\"left:0;right:0;width:auto;bottom:auto;height:14px;top:" +
                       pixels(std::max(0.0, (frame.Height() - 16) * at)) + "\"></span>";
            else
                out += "<span class=\"thumb\" style=\"left:" + pixels(std::max(0.0, (frame.Width() - 16) * at)) +
                       "\"></span>";
        }
        break;
    case WidgetKind::Expander:
        if (const auto* state = widget.query<BooleanControlData>())
            out += state->IsSelected() ? "&#9662;" : "&#9656;";
        break;
    case WidgetKind::Icon:
        if (const auto* icon = widget.query<IconData>())
            out += htmlEscaped(icon->GetImageName());
        break;
    default:
        break;
    }
    // The drawing comes after the text and before the children, so it covers the widget's own text
    // and lies under the widgets inside it. The viewBox equals the frame's size, which makes one
    // port unit one pixel.
    if (drawn)
        out += "<svg class=\"drawing\" width=\"" + portNumber(frame.Width()) + "\" height=\"" + portNumber(frame.Height()) +
               "\" viewBox=\"0 0 " + portNumber(frame.Width()) + " " + portNumber(frame.Height()) + "\">\n" + port.svg() +
               "</svg>";
    const auto& children = widget.children();
    if (!children.empty()) {
        out += "\n";
        for (const auto& child : children)
            renderWidget(*child, out, depth + 1);
        out += indent;
    }
    out += "</div>\n";
}

// The pop-up menu open over a widget of the panel, at its point. As a real pop-up menu, it is as
// wide as its longest entry needs (kMenuWidth at least) and is drawn over the window rather than
// clipped by it: it stays inside the window where it fits and otherwise reaches out beyond its
// right or bottom edge. Placed in the page's coordinates (the window's content starts below the
// title bar).
void renderOpenMenu(const Widget& panel, const PMRect& frame, std::string& out)
{
    const MenuManager& menus = ActionManager::current().GetMenuManager();
    Widget* from = menus.openMenuWidget();
    // The menu manager is shared by all panels, so a menu opened from a widget of another panel
    // must not show up on this page.
    if (!from || from->root() != &panel)
        return;
    const auto& entries = menus.openMenuEntries();
    // The 2 is the border above and below, which the style sheet's border-box sizing counts as
    // part of the height.
    const double height = static_cast<double>(entries.size()) * kMenuEntryHeight + 2;
    double width = kMenuWidth;
    for (const MenuEntry& entry : entries)
        width = std::max(width, menuEntryWidth(entry.text));
    const PMPoint at = menus.openMenuPoint();
    // In a frame 300 wide, a menu of 120 opened at 250 moves back to 180. One of 400 would get
    // -100, so the outer limit puts it at 0 and it reaches out on the right.
    const double left = std::max(0.0, std::min(at.x, frame.Width() - width));
    // The title bar's height is added after the limits, because the menu's point and the frame are
    // both measured without it.
    const double top = std::max(0.0, std::min(at.y, frame.Height() - height)) + kTitleBarHeight;
    out += "<div class=\"menu\" style=\"left:" + pixels(left) + ";top:" + pixels(top) + ";width:" + pixels(width) +
           ";height:" + pixels(height) + "\">\n";
    for (const MenuEntry& entry : entries)
        out += std::string("  <div class=\"entry") + (entry.enabled ? "" : " disabled") + "\">" +
               (entry.checked ? "<span class=\"check\">&#10003;</span>" : "") + htmlEscaped(entry.text) + "</div>\n";
    out += "</div>\n";
}

std::string renderPage(const Widget& panel, const std::u16string& title)
{
    const auto* view = panel.query<ControlView>();
    // A panel without a view gets an empty frame, and its children are still drawn.
    const PMRect frame = view ? view->GetFrame() : PMRect{};
    const double width = frame.Width();
    const double height = frame.Height() + kTitleBarHeight;
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscaped(title) +
                      "</title>\n<style>" + pageStyle() + "</style>\n</head>\n<body>\n";
    out += "<div class=\"window\" style=\"width:" + pixels(width) + ";height:" + pixels(height) + "\">\n";
    out += "<div class=\"title\">" + htmlEscaped(title) + "</div>\n";
    out += "<div class=\"w content\" style=\"left:0px;top:" + pixels(kTitleBarHeight) + ";width:" + pixels(width) +
           ";height:" + pixels(frame.Height()) + "\">\n";
    // The panel's children, placed in the panel (its own frame places the window).
    if (!view || view->IsVisible(false))
        for (const auto& child : panel.children())
            renderWidget(*child, out, 1);
    out += "</div>\n</div>\n";
    // This must come after the window's closing tag: the window hides whatever overflows it and
    // would cut off the menu.
    renderOpenMenu(panel, frame, out);
    out += "</body>\n</html>\n";
    return out;
}

} // namespace

// An estimate from a fixed width per UTF-16 unit plus the margins on both sides, so the menu's
// size does not depend on a browser's fonts.
double menuEntryWidth(const std::u16string& text)
{
    return kMenuTextLeft + kMenuCharacterWidth * static_cast<double>(text.size()) + kMenuTextRight;
}

std::string renderHTML(const Dialog& dialog)
{
    const Widget* panel = dialog.GetDialogPanel();
    const Window* window = dialog.GetWindow();
    // Without a panel the page is an empty string; without a window the title is empty.
    return panel ? renderPage(*panel, window ? window->GetTitle() : std::u16string()) : std::string();
}

std::string renderHTML(const Widget& panel, const std::u16string& title)
{
    return renderPage(panel, title);
}

bool writeHTML(const std::string& path, const std::string& page, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path file(path);
    // A bare name such as "page.html" has no directory to create. An error from creating one is
    // not reported here, since opening the file then fails and gives the reason.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    // Cleared so that the message below cannot show an error left by an earlier call.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << page;
    // Closed before the test, because buffered text may reach the disk only now and a failure
    // would otherwise go unseen.
    out.close();
    if (!out) {
        // A stream can fail without setting errno; the message then names a general input/output
        // error instead of success.
        error = "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace host::ui
