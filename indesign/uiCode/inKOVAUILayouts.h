#pragma once
// The UI plug-in's dialog layouts ('VIEW' resources of the plug-in, for every locale). These
// dialogs have stand-in layouts until their own are built, each a text naming the dialog, its
// widgets by the IDs its code uses, OK and Cancel: variants (4800) with its title text; type-ahead
// search (251) with the search text, the ten kind boxes and the list of the search result model's
// matches (rows 4820).
namespace host {
class PlugInRegistrar;
}

class inKOVAUILayouts {
public:
    // False when a layout of the plug-in is registered already.
    static bool registerWith(host::PlugInRegistrar& registrar);
};
