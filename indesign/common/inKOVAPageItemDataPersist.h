#pragma once
// IinKOVAPageItemData: a frame's page item data, persistent on frames; the set-page-item-data
// command carries the same body for the new value (there it is never saved). The
// fit-height-to-content flag is the holder's own "FH" value.
#include "goxKOVAPageItemDataHolder.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPersistentHolder.h"

class inKOVAPageItemDataPersist
    : public inKOVAPersistentHolder<inKOVAPageItemDataPersist, goxKOVAPageItemDataHolder, IID_IINKOVAPAGEITEMDATA> {
public:
    bool getFitHeightToContent() const { return fHolder.fitHeightToContent; }
    void setFitHeightToContent(bool fit)
    {
        if (fHolder.fitHeightToContent != fit)
            fHolder.fitHeightToContent = fit;
    }
};
using IinKOVAPageItemData = inKOVAPageItemDataPersist;
