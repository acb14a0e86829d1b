#pragma once
// What the demo's placing steps share: the host layer's factories installed for a step, the walk
// over a document's frames, the place request of the sample module and drawing spreads.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "goxPageFactory.h"
#include "goxCachedDocHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxPlaceData.h"
#include "host/HostTypes.h"

class goxDocument;
class goxPageItem;
class goxPageItemFilter;

namespace host {
class Database;
}

// Installs the host layer's page factory and cached document helper, as the plug-in does when it
// starts, and has images downloaded (the server's shared asset folder is not mounted here), for
// the life of one demo step; at its end the document cache is flushed and what was installed and
// set before is put back.
class DemoHostLayer {
public:
    DemoHostLayer();
    ~DemoHostLayer();
    DemoHostLayer(const DemoHostLayer&) = delete;
    DemoHostLayer& operator=(const DemoHostLayer&) = delete;

private:
    goxPageFactory::Implementation* fPages;
    goxCachedDocHelper::Factory::Implementation* fCached;
    goxKOVAAppDataHolder fPreferences;
};

// One frame of a document walk: the page item, the index of its page and of its spread.
struct DemoFrame {
    struct Bounds {
        double left, top, right, bottom;
    };

    goxPageItem& item;
    int page;
    int spread;

    // The frame's bounds on the pasteboard, in points.
    Bounds bounds() const;
};

// Walks the frames of the document that pass the filter, in the host's order, and hands each to
// visit; positions the factory makes no page item for are skipped.
void forEachFrame(goxDocument& document, const goxPageItemFilter& filter,
                  const std::function<void(const DemoFrame&)>& visit);

// The place request of the sample product P110 through its module template, the server document
// D10, in version V-100 of context 1 and the main workspace, at the given location.
goxPlaceData sampleModulePlaceData(const goxLocation& at);

// Writes the SVG of a spread into the file and says so ("  WHAT drawn into FILE"), or says why it
// could not; true when it was written.
bool drawSpread(const host::Database& db, host::UID spread, const std::string& file, const std::string& what);

// Draws each of the given spreads (by index) into DIR/STEM-N.svg, N counted from 1; false when
// any cannot be written.
bool drawSpreads(const host::Database& db, const std::set<int>& spreads, const std::string& outDir,
                 const std::string& stem);

// The versions whose frames each layer holds (each frame's main version, from its place data);
// layers without placed frames are left out.
std::map<std::wstring, std::set<std::wstring>> versionsOnLayers(goxDocument& document);

// Draws the spreads as drawSpreads does with the given layers hidden (saying "  WHAT, the layers
// ... hidden:" first), then shows the layers as they were.
bool drawSpreadsHiding(goxDocument& document, const host::Database& db, const std::set<int>& spreads,
                       const std::string& outDir, const std::string& stem, const std::set<std::wstring>& hidden,
                       const std::string& what);

// Where two versions' layers hold frames at the same places, a drawing of both shows their texts
// one over the other: draws the spreads once per version named, into DIR/STEM-N.svg with that
// version's stem, each with the layers hidden that hold frames of the other versions named and
// none of its own.
bool drawSpreadsByVersion(goxDocument& document, const host::Database& db, const std::set<int>& spreads,
                          const std::string& outDir, const std::vector<std::pair<std::wstring, std::string>>& stems);
