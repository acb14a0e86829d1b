#pragma once
// Relinking the server images of a document: the process-wide tally of one relink walk. Image
// frames tell it which image objects they are about to relink and which ones they relinked;
// the objects never reported relinked are the walk's problem objects.
#include <set>

#include "goxKOVAObjectRef.h"

class goxRelinkAssetHandler {
public:
    // The one handler of the process, made on first use.
    static goxRelinkAssetHandler& it();

    // Notes an image object that is about to be relinked; an empty reference is ignored, and an
    // object is noted once.
    void addImageToProcess(const goxKOVAObjectRef& object);
    // Counts one relinked image and drops its object from those still to process.
    void imageProcessed(const goxKOVAObjectRef& object);

    int getDoneCount() const { return fDoneCount; }
    const std::set<goxKOVAObjectRef>& getImagesToProcess() const { return fImagesToProcess; }

private:
    goxRelinkAssetHandler() = default;

    int fDoneCount = 0;
    std::set<goxKOVAObjectRef> fImagesToProcess;
};
