#pragma once
// Pictures of panels and dialogs: a self-contained HTML page (no scripts, no outside resources)
// with one box per visible widget placed by its frame and drawn by its kind, a dialog's title bar,
// drop-downs with their selection, disabled widgets greyed, hidden ones left out, each widget's ID
// and tip as its tooltip, tree rows with the selected ones highlighted, custom views' drawings as
// SVG, and the pop-up menu open over the panel. The same widgets give the same bytes every run.
#include <cstdint>
#include <string>

#include "host/ui/Dialog.h"
#include "host/ui/Widget.h"

namespace host::ui {

// Colours of the picture that a look at the page can check (0xRRGGBB).
constexpr uint32_t kPageBackgroundColour = 0xececec;
constexpr uint32_t kTitleBarColour = 0x2d5b8a;
constexpr uint32_t kDisabledColour = 0xbdbdbd;
constexpr uint32_t kSelectedRowColour = 0x3875d7;  // a selected tree or list row
// The title bar's height in pixels (a point is a pixel).
constexpr int kTitleBarHeight = 24;
// An open pop-up menu: its least width and the height of each entry. An entry's text starts
// kMenuTextLeft in (after the check mark's room) and is measured at kMenuCharacterWidth a
// character, a little more than the page font's widest common letters need, so that no entry is
// cut; kMenuTextRight is kept free after it.
constexpr double kMenuWidth = 180;
constexpr int kMenuEntryHeight = 20;
constexpr double kMenuTextLeft = 18;
constexpr double kMenuCharacterWidth = 7;
constexpr double kMenuTextRight = 12;

// The width an open pop-up menu needs for the entry's text.
double menuEntryWidth(const std::u16string& text);

// The dialog's window: its title bar over its panel.
std::string renderHTML(const Dialog& dialog);
// A panel (a palette, any widget tree) under a title bar with the title.
std::string renderHTML(const Widget& panel, const std::u16string& title);
// Writes the page, making the folder; false with a message when it cannot.
bool writeHTML(const std::string& path, const std::string& page, std::string& error);

} // namespace host::ui
