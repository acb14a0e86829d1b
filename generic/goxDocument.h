#pragma once
// The host-independent model of one open host document, reached only through its owned helper.
// A goxDocument is a short-lived view made for one operation; destroying it deletes the helper but
// leaves the host document open (close closes it). Without helper every forwarding member answers
// its empty result.
#include <memory>
#include <string>
#include <vector>

#include "goxBaseClass.h"
#include "goxContextID.h"
#include "goxDocumentNS.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxLocation.h"
#include "goxPagePlaceData.h"
#include "goxPagePlanState.h"
#include "goxVersionDetailList.h"

class goxDocumentHelper;
class goxPageItem;

class goxDocument : public goxBaseClass {
public:
    // Takes the helper over (null allowed).
    explicit goxDocument(goxDocumentHelper* helper = nullptr);
    ~goxDocument() override;
    goxDocument(const goxDocument&) = delete;
    // Holds a clone of the other's helper (none when it has none).
    goxDocument& operator=(const goxDocument& other);

    // Closes the host document and forgets the helper; nothing without one.
    void close(bool deleteFile);

    // The document data; without helper one process-wide empty holder. The reference dies with
    // the next change of the document data: callers that keep it copy it.
    const goxKOVADocDataHolder& getDocDataHolder() const;
    void setDocDataHolder(const goxKOVADocDataHolder& data);
    bool getColumnData(goxPagePlaceData& data, const goxLocation& location, bool withUsedSpace);
    bool getNextColumnData(goxPagePlaceData& data, bool withUsedSpace, const std::vector<goxPageItem*>& ignored,
                           bool& pageAdded);
    bool canCreateOnLayer(const std::wstring& layer, bool answerIfNoSuchLayer) const;
    void displayErrorsOnDocument();
    // Saves the document to the server through the save handler; false until that handler is
    // part of the plug-in.
    bool saveToKOVADB(goxKOVADocDataHolder::DataChoice choice, const goxKOVAObjectRef& object,
                      const goxContextID& context, const std::vector<goxPagePlanState>& planStates,
                      const std::wstring text, bool flag);

    // Per document layer: the version that owns it and every version mapped onto it. One version
    // without layer mappings owns the layers of the given frames.
    static goxDocumentNS::LayerDataMap getLayerDataMap(const goxVersionDetailList& versions,
                                                       std::vector<goxPageItem*>& frames);

    goxDocumentHelper* getHelper() const { return fHelper; }

private:
    goxDocumentHelper* fHelper = nullptr;  // owned
};
