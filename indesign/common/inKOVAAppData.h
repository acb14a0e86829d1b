#pragma once
// The application preferences as both plug-ins read and store them: the holder kept in the
// application persistent data on the session workspace (its interface is the logic plug-in's),
// changed only through the set-application-data command. Each plug-in's goxKOVAUtils bodies call
// these; the logic plug-in makes sure its data interfaces are registered first.
class goxKOVAAppDataHolder;

class inKOVAAppData {
public:
    // The live preferences; while a recording plays back, the playback's (the recorded ones, in
    // the live process folder); while recording, the preferences are also written into the
    // recording folder. The default holder, after the assertion "workspace" or "logicAppData",
    // when the data interface is not there.
    static const goxKOVAAppDataHolder& read();
    // Stores the preferences through the set-application-data command (assertions "workspace",
    // "setDataCmd", "setData" when something is missing; nothing stored then); while a recording
    // plays back, as the playback's preferences only.
    static void store(const goxKOVAAppDataHolder& holder);
};
