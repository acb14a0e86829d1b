/*
 * Builds the UTF-8 form as a new heap string.
 */
#include "WstringSoapDataAdaptor.h"

#include "goxKOVAStringUtils.h"

void WstringSoapDataAdaptor::buildData() {
    data = new std::string(goxKOVAStringUtils::toUTF8(*value));
}
