#pragma once
// IinKOVAPlaceData: place data in memory only, carried by drag data and the user interface's place
// command. Whoever makes the drag data or the command fills the held place data in place.
#include "goxPlaceData.h"
#include "host/Component.h"
#include "inKOVALogicDataIDs.h"

class inKOVAPlaceData : public host::ComponentOf<inKOVAPlaceData, IID_IINKOVAPLACEDATA> {
public:
    goxPlaceData& getData() { return fData; }
    const goxPlaceData& getData() const { return fData; }

    friend bool operator==(const inKOVAPlaceData& a, const inKOVAPlaceData& b) { return a.fData == b.fData; }

private:
    goxPlaceData fData;
};
using IinKOVAPlaceData = inKOVAPlaceData;
