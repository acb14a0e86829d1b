/*
 * Picks the icon file name for a match in a fixed order: first the object type at the end of its
 * path, then its user type, and last the user type's own text. The first rule that applies wins,
 * so a match whose path ends in a version gets the version icon whatever its user type.
 */
#include "goxTypeAheadSearchResult.h"

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringSupport.h"

std::wstring goxTypeAheadSearchResult::getIconName() const
{
    // An empty path has no last element to ask, so the type stays empty and the user type alone
    // decides.
    const std::wstring type = path.empty() ? std::wstring() : path.back().getObjectTypeID();
    if (type == L"Version")
        return L"Version.gif";
    if (type == L"Actual Page")
        return L"FlatPlannerPage.gif";
    // The whole text must match, case included: "Table Type" would miss its row and fall through
    // to the checks below.
    static const std::pair<const wchar_t*, const wchar_t*> byUserType[] = {
        {L"varlo.normalattribute", L"Attribute.gif"},
        {L"varlo.grouping attribute", L"AttributeGroup.gif"},
        {L"table type", L"TableTypes.gif"},
        {L"referencetype.product", L"ProductReference.gif"},
        {L"referencetype.classification", L"ClassificationReference.gif"},
        {L"referencetype.asset", L"AssetReference.gif"},
        {L"referencetype.entity", L"EntityReference.gif"},
        {L"Term-list user-type root", L"TermsList.gif"},
    };
    for (const auto& [user, icon] : byUserType)
        if (userType == user)
            return icon;
    if (userType == goxKOVAStringSupport::INDESIGN_DOCUMENT || userType == goxKOVAStringSupport::QUARK_DOCUMENT)
        return L"PublicationDocument.gif";
    if (userType == goxKOVAStringSupport::PRODUCT_TEMPLATE_STR || userType == goxKOVAStringSupport::PRICE_TEMPLATE_STR)
        return L"ProductTemplate.png";
    if (userType == goxKOVAStringSupport::PAGE_TEMPLATE_STR)
        return L"PageTemplate.gif";
    if (userType == goxKOVAStringSupport::MASTER_DOCUMENT_STR)
        return L"PublicationTemplate.png";
    // The server's own text: the user interface opens it as a file name.
    return goxKOVAAssetUtils::safePathComponent(userType);
}
