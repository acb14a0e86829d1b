#pragma once
// An attribute (its ID text) with the transformation applied to it, ordered by both.
#include <string>
#include <tuple>

class AttributeTransformation {
public:
    AttributeTransformation() = default;
    AttributeTransformation(const std::wstring& attribute, const std::wstring& transformation)
        : attribute(attribute), transformation(transformation)
    {
    }
    bool operator<(const AttributeTransformation& other) const
    {
        return std::tie(attribute, transformation) < std::tie(other.attribute, other.transformation);
    }
    bool operator==(const AttributeTransformation& other) const = default;

    std::wstring attribute;
    std::wstring transformation;
};
