#pragma once
// Relinking the server images of a document: walks the document, has every image frame re-read
// its images' current files from the server and re-import them, and keeps the tally. Image
// frames tell it which image objects they are about to relink and which ones they relinked;
// the objects never reported relinked are the walk's problem objects.
#include <memory>
#include <set>
#include <string>

#include "goxKOVAObjectRef.h"
#include "goxPageItemIDData.h"
#include "goxPageItemFilter.h"

class goxDocument;
class goxPageItem;
class goxPageItemIterator;

class goxRelinkAssetHandler {
public:
    // The one handler of the process, made on first use.
    static goxRelinkAssetHandler& it();

    static const wchar_t* getElementName() { return L"relinkAssets"; }
    // Relinks every image of the document (with openingDocument only frames with a missing file)
    // and answers the "relinkAssets" reply; tells the user, or the log when opening a document.
    std::wstring perform(goxDocument& document, bool openingDocument);
    void relinkIteratorItems(std::unique_ptr<goxPageItemIterator> iterator, bool openingDocument);
    void relinkPageItem(std::unique_ptr<goxPageItem> item, bool openingDocument);

    // Notes an image object that is about to be relinked; an empty reference is ignored, and an
    // object is noted once.
    void addImageToProcess(const goxKOVAObjectRef& object);
    // Counts one relinked image and drops its object from those still to process.
    void imageProcessed(const goxKOVAObjectRef& object);

    int getDoneCount() const { return fDoneCount; }
    const std::set<goxKOVAObjectRef>& getImagesToProcess() const { return fImagesToProcess; }

private:
    goxRelinkAssetHandler();

    goxPageItemFilter fFilter;
    int fDoneCount = 0;
    std::set<goxKOVAObjectRef> fImagesToProcess;
    // Images that an image frame of the walk left waiting: a later frame that relinks the same
    // object does not hide that this one failed.
    std::set<goxKOVAObjectRef> fFailed;
    // The image frames relinked by the walk: a frame anchored in text is reached by the document
    // walk, as a child of its text frame and as a child of its table cell, and is relinked (and
    // counted) once.
    std::set<goxPageItemIDData> fRelinkedFrames;
};
