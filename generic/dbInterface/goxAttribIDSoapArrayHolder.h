#pragma once
// A set of attribute IDs as the vector of UTF-8 ID texts a request carries: only each ID's own
// text is sent (price number, transformation, references and the other parts are not), in the
// set's order, and the object-name and object-ID pseudo attributes, which the system computes
// itself, are left out.
#include <set>
#include <string>

#include "WstringSoapDataAdaptor.h"
#include "goxAttribID.h"

class goxAttribIDSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
public:
    // The set must outlive the holder, unchanged.
    explicit goxAttribIDSoapArrayHolder(const std::set<goxAttribID>& ids);
};
