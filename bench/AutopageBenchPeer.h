#pragma once
// Reaches the pagination engine's members for the benchmarks (one definition for every
// benchmark file of the program).
#include <memory>
#include <string>
#include <vector>

#include "goxAutoPlaceHandler2.h"
#include "goxKOVAPageItemDataHolder.h"
#include "host/Geometry.h"
#include "host/LayoutModel.h"
#include "host/TextFrames.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"

// Reaches the engine's members for the benchmarks.
class goxAutoPlaceHandler2TestPeer {
public:
    using Engine = goxAutoPlaceHandler2;
    static void startSection(Engine& e, int sectionStart)
    {
        e.fParams.fFirstPage = 0;
        e.fCurrentSectionData.fEmpty = false;
        e.fCurrentSectionData.fSection = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1");
        e.fCurrentSectionData.fLeftPageSpread = 1;
        e.fCurrentSectionData.fRightPageSpread = 2;
        e.fCurrentSectionData.fSectionStart = sectionStart;
    }
    static void createDocFromPubTemplate(Engine& e) { e.createDocFromPubTemplate(); }
    static goxDocument& destination(Engine& e) { return e.fDestDoc; }
    static void mounting(Engine& e) { e.fMountPhase = 2; }
    static void rollbackDocument(Engine& e, int pageCountBefore, const goxMount::Request& request)
    {
        e.rollbackDocument(pageCountBefore, request);
    }
    static goxPlaceData& placeData(Engine& e) { return e.fPlaceData; }
    static Engine::ColumnBalanceControl& balance(Engine& e) { return e.fBalanceControl; }
    static bool doColumnBalancing(Engine& e, goxPagePlaceData& page)
    {
        return e.doColumnBalancing(e.fDestDoc, e.fPlaceData, page);
    }
};

namespace autopagebench {

inline host::Database* databaseOf(goxDocument& document)
{
    return static_cast<inKOVADocumentHelper*>(document.getHelper())->getDocumentRef().GetDataBase();
}

// Puts mounted text frames with the boxes (pasteboard coordinates) on the page, marked placed in
// one go and given the place data; answers their UIDs.
inline std::vector<host::UID> mountBoxes(host::Database* d, int page, const std::vector<host::PMRect>& boxes,
                                         const goxKOVAPlaceDataHolder& place)
{
    using namespace host;
    inKOVADocumentHelper helper(d->GetRootRef());
    goxPagePlaceData model;
    if (!helper.getBasicPagePlaceData(model, page))
        return {};
    const SpreadList* spreads = d->query<SpreadList>(d->GetRootUID());
    const UID spreadUID = spreads->GetNthSpreadUID(model.fSpreadIndex);
    const Spread* spread = d->query<Spread>(spreadUID);
    // A new document's layer, or the template's products layer in a document made from it.
    const LayerList* layers = d->query<LayerList>(d->GetRootUID());
    UID layer = kInvalidUID;
    for (const std::u16string& name : {std::u16string(u"Layer 1"), std::u16string(u"Products EN")})
        if (const SpreadLayer* l = spread && layer == kInvalidUID ? spread->QueryLayer(layers->FindByName(name)) : nullptr)
            layer = l->GetUID();
    const PMMatrix toInner = d->query<Geometry>(spreadUID)->GetInnerToPasteboardMatrix().inverse();
    std::vector<UID> uids;
    std::vector<std::unique_ptr<goxPageItem>> items;
    std::vector<goxPageItem*> frames;
    for (const PMRect& box : boxes) {
        uids.push_back(TextFrames::CreateTextFrame(UIDRef(d, layer), toInner.transform(box), 1));
        items.push_back(inKOVALogicUtils::createPageItem(UIDRef(d, uids.back())));
        frames.push_back(items.back().get());
    }
    helper.markPlacedItems(goxPlaceData(), frames, {});
    for (UID uid : uids)
        inKOVAPageItemHelper::setPlaceDataHolder(UIDRef(d, uid), place);
    return uids;
}

// Puts `count` mounted text frames of the section instance on the page, in a grid.
inline void mountFrames(host::Database* d, int page, int count, const std::wstring& section, unsigned long nth,
                        const std::wstring& product)
{
    goxPagePlaceData model;
    if (!inKOVADocumentHelper(d->GetRootRef()).getBasicPagePlaceData(model, page))
        return;
    goxKOVAPlaceDataHolder place;
    place.object = goxKOVAObjectRef(product, L"Product");
    place.sectionObjectID = section;
    place.sectionNth = nth;
    place.autopageMountObject = place.object;
    std::vector<host::PMRect> boxes;
    for (int i = 0; i < count; ++i) {
        const double left = model.fLeft + 40 + (i % 5) * 100, top = model.fTop + 40 + (i / 5) * 110;
        boxes.emplace_back(left, top, left + 90, top + 100);
    }
    mountBoxes(d, page, boxes, place);
}

}  // namespace autopagebench
