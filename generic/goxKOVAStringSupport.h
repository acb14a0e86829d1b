#pragma once
// Texts both plug-ins, the server and stored documents must spell alike, and the lookup of
// localised user texts (whose body lives in the host layer).
#include <string>

class goxKOVAStringSupport {
public:
    static const std::wstring DOCUMENT_STR;
    static const std::wstring PRODUCT_TEMPLATE_STR;
    static const std::wstring PAGE_TEMPLATE_STR;
    static const std::wstring PRICE_TEMPLATE_STR;
    static const std::wstring MASTER_DOCUMENT_STR;
    static const std::wstring INDESIGN_DOCUMENT;
    static const std::wstring QUARK_DOCUMENT;
    static const std::wstring PLANNED_PAGE_USERTYPE;
    static const std::wstring OBJ_ID_PSEUDO_ATTR;
    static const std::wstring OBJ_NAME_PSEUDO_ATTR;
    static const std::wstring KEYLETTER_PSEUDO_ATTR;
    static const std::wstring ATTRVALUE_PSEUDO_ATTR;
    static const std::wstring VARIANTINFO_PSEUDO_ATTR;
    static const std::wstring EXPORT_PSEUDO_ATTR;
    static const std::wstring TEMPLATE_SECTION_PSEUDO_ATT_REF;
    static const std::wstring GROUP_PSEUDO_ATTR;
    static const std::wstring TABLE_PSEUDO_ATTR;
    static const std::wstring REFERENCETYPES_PSEUDO_ATTR;
    static const std::wstring ASSETREF_PSEUDO_ATTR;
    static const std::wstring PRODUCTREF_PSEUDO_ATTR;
    static const std::wstring CLASSIFICATIONREF_PSEUDO_ATTR;
    static const std::wstring ENTITYREF_PSEUDO_ATTR;
    static const std::wstring TABLETYPE_PSEUDO_ATTR;
    static const std::wstring PRICE_GROUP_PSEUDO_ATTR;

    // The user text of a string-table key in the host's current language.
    static std::wstring getLocalisedString(const std::string& key);
};
