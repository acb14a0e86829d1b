// The table of the built-in icons and their bytes are generated (cmake/EmbedIcons.cmake); this is
// what is done with them.
#include "goxGeneratedIconData.h"

void goxGeneratedIconData::getGeneratedIcons(goxUIDBFacade::UIDataFactory& factory,
                                             std::map<std::wstring, unsigned long>& index,
                                             std::vector<goxUIDBFacade::UIData*>& entries)
{
    const unsigned long base = entries.size();
    const std::vector<Icon>& table = icons();
    for (size_t i = 0; i < table.size(); ++i) {
        index[table[i].name] = base + i;
        entries.push_back(factory.createUIDData(*table[i].data));
    }
}
