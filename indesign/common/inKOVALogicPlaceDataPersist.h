#pragma once
// IinKOVALogicPlaceDataHolder: the place data holder of a page laid out from a page plan (its plan
// marking, persistent on pages), and the new holder on the set-place-data-holder command.
#include <string>

#include "goxKOVAPlaceDataHolder.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPersistentHolder.h"

class inKOVALogicPlaceDataPersist
    : public inKOVAPersistentHolder<inKOVALogicPlaceDataPersist, goxKOVAPlaceDataHolder, IID_IINKOVALOGICPLACEDATAHOLDER> {
public:
    void rebuild(const std::wstring& text) { fHolder = goxKOVAPlaceDataHolder(text); }
};
using IinKOVALogicPlaceDataHolder = inKOVALogicPlaceDataPersist;
