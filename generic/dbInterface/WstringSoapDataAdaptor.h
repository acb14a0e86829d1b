#pragma once
// A wide string as the UTF-8 string a request carries.
#include <string>

#include "goxDBAdaptorTemplate.h"

class WstringSoapDataAdaptor : public SoapDataAdaptor<std::wstring, std::string> {
public:
    explicit WstringSoapDataAdaptor(const std::wstring* value) : SoapDataAdaptor(value) {}
    void buildData() override;
};
