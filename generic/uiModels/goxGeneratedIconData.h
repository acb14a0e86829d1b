#pragma once
// The icons built into the UI plug-in: 30 images (27 GIFs, 3 PNGs) embedded from the files of
// generic/uiModels/icons when the plug-in builds. Each file's bytes are StemIconData (Adaptor.gif:
// AdaptorIconData) and are copied into StemDataVector when the plug-in is loaded. Their file names
// name them in the icon cache, and double as the server's standard icon names.
#include <map>
#include <string>
#include <vector>

#include "goxUIDBFacade.h"

class goxGeneratedIconData {
public:
    struct Icon {
        const wchar_t* name;
        const std::vector<unsigned char>* data;
    };
    // The built-in icons in cache order ("Adaptor.gif" first).
    static const std::vector<Icon>& icons();

    // Appends the built-in icons to the cache entries in table order, each made by the factory
    // from a copy of its bytes, and indexes each by its name at its new position.
    static void getGeneratedIcons(goxUIDBFacade::UIDataFactory& factory, std::map<std::wstring, unsigned long>& index,
                                  std::vector<goxUIDBFacade::UIData*>& entries);

#include "goxGeneratedIconDataMembers.inc"
};
