#pragma once
// The values of one attribute group of one server object: the group's ID and one value per
// attribute the server sent for it, in the server's order.
#include <vector>

#include "goxAttribID.h"
#include "goxAttributeValue.h"

class goxAttributeGroupValue {
public:
    goxAttributeGroupValue() = default;
    goxAttributeGroupValue(const goxAttributeGroupValue&) = default;
    goxAttributeGroupValue& operator=(const goxAttributeGroupValue&) = default;
    goxAttributeGroupValue(goxAttributeGroupValue&&) = default;
    goxAttributeGroupValue& operator=(goxAttributeGroupValue&&) = default;
    ~goxAttributeGroupValue() = default;

    goxAttribID group;
    std::vector<goxAttributeValue> values;
};
