#pragma once
// IinKOVALogicDocPersistData: a document's settings on its root object, and the new settings on
// the set-doc-data command. Its persistence writes debug trace lines under "docPersistsData".
#include "goxKOVADocDataHolder.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPersistentHolder.h"

class inKOVALogicDocPersistData
    : public inKOVAPersistentHolder<inKOVALogicDocPersistData, goxKOVADocDataHolder, IID_IINKOVALOGICDOCPERSISTDATA> {
public:
    void ReadWrite(host::IPMStream* stream);
};
using IinKOVALogicDocPersistData = inKOVALogicDocPersistData;
