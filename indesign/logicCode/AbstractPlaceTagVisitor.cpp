/*
 * Drives a two-level walk, over the root's children and then over the members of each accepted
 * one, with the derived class choosing through processPlaceTag and acting through processContent.
 * Between hook calls the walk relies on references and indexes, not on element pointers.
 */
#include "AbstractPlaceTagVisitor.h"

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"

AbstractPlaceTagVisitor::AbstractPlaceTagVisitor(const host::UIDRef& document)
    : fDatabase(document.GetDataBase()), fDocument(document.GetUID()),
      fPlaceTag(acquireTag(document.GetDataBase(), goxKOVAPlaceDataHolder::getTagName()))
{
}

bool AbstractPlaceTagVisitor::visitItems()
{
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    // Without utilities or database the reference is the invalid one, so all these cases end in
    // the one failure exit below.
    const host::XMLReference rootRef = xmlUtils && fDatabase ? xmlUtils->QueryRootElement(fDatabase) : host::kInvalidXMLReference;
    if (!rootRef.Instantiate()) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return false;
    }
    // The hooks may change the document: elements are looked up afresh by their references.
    const int pageItemContent = inKOVACompatUtils::getPageItemContentType();
    for (int32_t i = 0;; ++i) {
        const host::XMLElement* rootXMLElement = rootRef.Instantiate();
        if (!rootXMLElement || i >= rootXMLElement->GetChildCount())
            break;
        const host::XMLReference elementRef = rootXMLElement->GetNthChild(i);
        const host::XMLElement* element = elementRef.Instantiate();
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return false;
        }
        // The tag is compared first, so processPlaceTag is asked about place tag elements only.
        if (element->GetTagUID() != fPlaceTag || !processPlaceTag(*element))
            continue;
        // Going backwards keeps the remaining indexes valid when a hook deletes the member it was
        // handed: removing member 2 of 0 to 2 leaves 1 and 0 in place.
        for (int32_t j = element->GetChildCount() - 1; j >= 0; --j) {
            element = elementRef.Instantiate();
            const host::XMLElement* childElem = element ? element->GetNthChild(j).Instantiate() : nullptr;
            if (!childElem) {
                goxAssert::method(GOX_SITE, "childElem");
                return false;
            }
            if (childElem->GetContentKind() != pageItemContent)
                continue;
            const host::UIDRef content(fDatabase, childElem->GetContentItem());
            // A UID without a class has no item behind it, so no hook is called with it.
            if (fDatabase->GetClass(content.GetUID()) == host::kInvalidClass) {
                goxAssert::method(GOX_SITE, "unknown");
                return false;
            }
            processContent(content, *element);
        }
    }
    return true;
}
