#pragma once
// The sample catalogue (samples/templates/catalogue.json) as a tablet document: its button is
// placed for P100 (in the document's structure) with a go-to-URL behaviour, and its multi-state
// object has a normal state and P100's detail state. The logic plug-in's frame data, which a
// host-only file cannot carry, are given here as a tablet placement leaves them: the button a URL
// button bound to P100's web address in context 1, the second state's item a detail view of P100.
#include "goxKOVAPageItemDataHolder.h"
#include "host/Database.h"
#include "inKOVAPageItemHelper.h"

namespace kovatest {

constexpr host::UID kTabletButton = 54, kTabletDetailView = 56, kTabletDetailState = 59;

inline void giveTabletFrameData(host::Database& db)
{
    goxKOVAPageItemDataHolder button;
    button.frameType = goxKOVAPageItemDataHolder::URL_BUTTON;
    button.attribID = goxAttribID(L"attr.weburl", 0, goxTransformation::ID());
    button.templateContextID = goxContextID(L"1");
    button.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    inKOVAPageItemHelper(host::UIDRef(&db, kTabletButton)).setKOVAPageItemData(button);
    goxKOVAPageItemDataHolder detail;
    detail.frameType = goxKOVAPageItemDataHolder::DETAIL_VIEW;
    detail.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    inKOVAPageItemHelper(host::UIDRef(&db, kTabletDetailState)).setKOVAPageItemData(detail);
}

}  // namespace kovatest
