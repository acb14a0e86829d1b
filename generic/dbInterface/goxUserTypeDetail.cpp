/*
 * Supplies the two fixed user type IDs, the text form of a user type, and the special member
 * functions of the class. Those are defaulted here and not in the header because they handle the
 * vector of goxAttribID, which needs the complete type that the header only declares.
 */
#include "goxUserTypeDetail.h"

#include "goxAttribID.h"

goxUserTypeDetail::ID goxUserTypeDetail::ID::createAttributeType() {
    return ID(L"varlo.normalattribute");
}

goxUserTypeDetail::ID goxUserTypeDetail::ID::createCommercialTermRoot() {
    return ID(L"Term-list user-type root");
}

goxUserTypeDetail::goxUserTypeDetail() = default;
goxUserTypeDetail::goxUserTypeDetail(const goxUserTypeDetail&) = default;
goxUserTypeDetail& goxUserTypeDetail::operator=(const goxUserTypeDetail&) = default;
goxUserTypeDetail::goxUserTypeDetail(goxUserTypeDetail&&) noexcept = default;
goxUserTypeDetail& goxUserTypeDetail::operator=(goxUserTypeDetail&&) noexcept = default;
goxUserTypeDetail::~goxUserTypeDetail() = default;

void goxUserTypeDetail::dump(FILE* stream) const {
    writeLine(stream, toString());
}

std::wstring goxUserTypeDetail::toString() const {
    // The parenthesis opened here is closed on a line of its own after the last child and
    // attribute, so a type with neither still takes two lines.
    std::wstring text = L"goxUserTypeDetail(" + status + L", " + info.id.getID() + L", " + info.name + L"\n";
    for (const Info& child : children)
        text += L"   " + child.id.getID() + L", " + child.name + L"\n";
    for (const goxAttribID& attr : validAttr)
        text += L"   " + attr.getID() + L"\n";
    return text + L")\n";
}
