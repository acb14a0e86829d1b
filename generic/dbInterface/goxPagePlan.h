#pragma once
// The server's layout of one planned page: its size and templates, the cells that hold objects,
// text markers, notes or galleys, the objects to mount into each cell, and the variants
// (versions, contexts, layers) in which the page exists.
#include <cstdint>
#include <string>
#include <vector>

#include "goxCell.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"

class goxPagePlan {
public:
    // One object to mount into a cell.
    class MountObject {
    public:
        // By object, then by place object.
        bool operator<(const MountObject& other) const;

        goxKOVAObjectRef object;
        goxKOVAObjectRef placeObject;
        std::wstring placeVersion;
        bool isTemplate = false;
        std::vector<std::wstring> filterVersionObjectIDs;
        goxKOVAObjectRef priceTemplate;
    };

    // One cell of the plan. Modes: 0 objects, 1 text marker, 2 note, 3 galley.
    class CellArea {
    public:
        enum Mode { kObjectCell = 0, kTextMarkerCell = 1, kNoteCell = 2, kGalleyCell = 3 };

        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        std::wstring cellID;
        int32_t mode = kObjectCell;
        bool cellPickup = false;
        std::vector<MountObject> mounts;
        std::wstring offer;
        std::wstring markerText;
        bool noteStatus = false;
    };

    // One plan variant; price variants nest.
    class Variant {
    public:
        // Every member but the price variants, which keep their value.
        void copyNoPrice(const Variant& other);
        bool operator==(const Variant& other) const;
        bool operator!=(const Variant& other) const { return !(*this == other); }

        std::wstring versionObjectID;
        std::wstring name;
        goxContextID context;
        bool isDefault = false;
        std::vector<Variant> priceVariants;
        std::vector<std::wstring> mountLayers;
        std::wstring info;
    };

    // The cell's values at an index; past the last cell the empty value.
    std::wstring getCellID(unsigned long index) const;
    std::wstring getMarkerContent(unsigned long index) const;
    std::wstring getOffer(unsigned long index) const;
    goxCell getCell(unsigned long index) const;

    std::wstring status;
    goxKOVAObjectRef publicationTemplate;
    goxKOVAObjectRef actualPage;
    goxKOVAObjectRef pageTemplate;
    goxKOVAObjectRef pickupPage;
    double width = 0.0;
    double height = 0.0;
    int32_t documentPageCount = 2;
    int32_t pubTemplateSpreadIndexForLeftPage = 1;
    int32_t pubTemplateSpreadIndexForRightPage = 1;
    goxKOVAObjectRef pubPage;
    std::wstring pubPageVersionID;
    bool useMarkets = false;
    goxKOVAObjectRef pubSection;
    std::vector<std::wstring> versionObjectIDs;
    std::vector<CellArea> cells;
    std::vector<Variant> variants;
};
