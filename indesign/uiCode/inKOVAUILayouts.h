#pragma once
// The UI plug-in's dialog layouts ('VIEW' resources of the plug-in, for every locale). The connect
// (2100) and alert (2350) dialogs have stand-in layouts until their own are built: a text naming
// the dialog, OK and Cancel, and in the alert the second and third buttons.
namespace host {
class PlugInRegistrar;
}

class inKOVAUILayouts {
public:
    // False when a layout of the plug-in is registered already.
    static bool registerWith(host::PlugInRegistrar& registrar);
};
