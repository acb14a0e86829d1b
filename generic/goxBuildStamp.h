#pragma once
// The build stamp of the plug-ins: the date and time of the build as the Unix `date` command
// prints it. The build puts this same stamp into both plug-ins; the UI plug-in refuses to log in
// through a logic plug-in whose stamp differs, and the server publishes the stamp of the build it
// expects. Compared as an opaque byte string.
namespace goxBuildStamp {

inline constexpr const char* kPluginBuild = "Thu Sep 21 05:22:48 PDT 2017";

} // namespace goxBuildStamp
