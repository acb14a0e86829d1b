#pragma once
// What the UI plug-in adds to the host's object model: its commands (the start-up command and
// the toggle-structure-view command) and its string table. The plug-in's entry registers them
// when the host loads it.
namespace host {
class Session;
}

class inKOVAUIBosses {
public:
    // Registers everything once per session; true when all of it is (or was already) in place.
    static bool registerWith(host::Session& session);
};
