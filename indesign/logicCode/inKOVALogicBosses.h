#pragma once
// What the logic plug-in adds to the host's object model: its persistent data interfaces on the
// session workspace, documents and frames, and its commands. The plug-in's entry registers them
// when the host loads it; a program that links the host layer directly (tests, tools) gets them
// at the first use of the layer's preferences (ensureRegistered).
namespace host {
class Session;
}

class inKOVALogicBosses {
public:
    // Registers everything once per session; true when all of it is (or was already) in place.
    static bool registerWith(host::Session& session);
    static void ensureRegistered();
};
