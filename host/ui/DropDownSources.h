#pragma once
// Entries the host offers for drop-downs: its user-interface colour names (from the swatch
// utilities, in the host's order) and its stroke types, set with a selection, read back as the
// chosen stroke type and given back (emptied) when the dialog is done with them.
#include <string>
#include <utility>
#include <vector>

#include "host/HostTypes.h"
#include "host/ui/Widget.h"

namespace host::ui {

// Fills the drop-down with the UI colour names (replacing its entries) without telling anyone;
// false when it is no drop-down or the swatch utilities are unavailable.
bool fillUIColorNames(Widget* dropDown);

class StrokeTypeSource {
public:
    // The stroke types: class and name, in the host's order.
    static const std::vector<std::pair<ClassID, std::u16string>>& types();
    // Fills the drop-down with the stroke types' names and selects `selected` (none when unknown).
    static bool Fill(Widget* dropDown, ClassID selected);
    // The stroke type of the selected entry; kInvalidClass when none is selected.
    static ClassID GetSelected(const Widget* dropDown);
    // Empties the drop-down.
    static void GiveBack(Widget* dropDown);
};

} // namespace host::ui
