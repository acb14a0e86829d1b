#include "goxAssetDetail.h"

#include "goxKOVAStringUtils.h"

goxAssetDetail::goxAssetDetail() : editDate{} {}

std::wstring goxAssetDetail::toString() const
{
    std::wstring s;
    auto item = [&s](const std::wstring& text) {
        s += text;
        s += L", ";
    };
    item(name);
    item(referenceType.getID());
    item(object.getObjectID());
    item(object.getObjectTypeID());
    item(version);
    item(relativePath);
    item(extraFlag ? L"true" : L"false");
    item(extraText);
    item(goxKOVAStringUtils::toStdWstring(width));
    item(goxKOVAStringUtils::toStdWstring(height));
    item(transformation);
    return s;
}

int goxAssetDetail::compareKey(const goxAssetDetail& other) const
{
    if (int c = referenceType.compare(other.referenceType))
        return c;
    if (int c = object.compare(other.object))
        return c;
    if (int c = name.compare(other.name))
        return c;
    return relativePath.compare(other.relativePath);
}

bool goxAssetDetail::operator==(const goxAssetDetail& other) const
{
    return compareKey(other) == 0;
}

bool goxAssetDetail::operator<(const goxAssetDetail& other) const
{
    return compareKey(other) < 0;
}
