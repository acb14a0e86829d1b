#pragma once
// The UI plug-in's entry as a function of its own: the module exports it as GetPlugIn, and a
// program that links the UI plug-in (its tests, the UI demo) hands it to the host's loadLinked.
namespace host {
class PlugInRegistrar;
}

bool inKOVAUIGetPlugIn(host::PlugInRegistrar& registrar);
