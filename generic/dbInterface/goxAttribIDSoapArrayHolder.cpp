/*
 * Gives an adaptor to each ID that is not one of the two pseudo attributes, so the request may
 * hold fewer elements than the set.
 */
#include "goxAttribIDSoapArrayHolder.h"

#include "goxKOVAStringSupport.h"

goxAttribIDSoapArrayHolder::goxAttribIDSoapArrayHolder(const std::set<goxAttribID>& ids) {
    adaptors.reserve(ids.size());
    for (const goxAttribID& id : ids) {
        const std::wstring& text = id.getID();
        if (text == goxKOVAStringSupport::OBJ_NAME_PSEUDO_ATTR || text == goxKOVAStringSupport::OBJ_ID_PSEUDO_ATTR)
            continue;
        adaptors.push_back(new WstringSoapDataAdaptor(&text));
    }
}
