/*
 * Defines the wide constants that the class declares, in two broad groups: type names for
 * documents and templates, and names for pseudo attributes. They are std::wstring objects in a
 * file of their own, so C++ gives no fixed order between their construction and that of statics in
 * other files; a static initialiser elsewhere should not read them. Nothing here changes them
 * after construction.
 */
#include "goxKOVAStringSupport.h"

const std::wstring goxKOVAStringSupport::DOCUMENT_STR = L"varlo.InDesignDocument";
const std::wstring goxKOVAStringSupport::PRODUCT_TEMPLATE_STR = L"varlo.ProductTemplate.InDesign";
const std::wstring goxKOVAStringSupport::PAGE_TEMPLATE_STR = L"varlo.PageTemplate.InDesign";
const std::wstring goxKOVAStringSupport::PRICE_TEMPLATE_STR = L"varlo.PriceTemplate.InDesign";
// This one holds a space between its second and third word, unlike the template names above;
// tidying it would give a different text.
const std::wstring goxKOVAStringSupport::MASTER_DOCUMENT_STR = L"varlo.Master Document.InDesign";
// From here to PLANNED_PAGE_USERTYPE the texts carry no "varlo." prefix, so INDESIGN_DOCUMENT and
// DOCUMENT_STR are different strings and cannot stand in for each other.
const std::wstring goxKOVAStringSupport::INDESIGN_DOCUMENT = L"InDesign Document";
const std::wstring goxKOVAStringSupport::QUARK_DOCUMENT = L"Quark Document";
const std::wstring goxKOVAStringSupport::PLANNED_PAGE_USERTYPE = L"Planned Page";
const std::wstring goxKOVAStringSupport::OBJ_ID_PSEUDO_ATTR = L"varlo.pseudoObjectID";
const std::wstring goxKOVAStringSupport::OBJ_NAME_PSEUDO_ATTR = L"varlo.pseudoObjectName";
const std::wstring goxKOVAStringSupport::KEYLETTER_PSEUDO_ATTR = L"varlo.pseudoKeyletter";
const std::wstring goxKOVAStringSupport::ATTRVALUE_PSEUDO_ATTR = L"varlo.pseudoAttrValue";
const std::wstring goxKOVAStringSupport::VARIANTINFO_PSEUDO_ATTR = L"varlo.pseudoVariantInfo";
const std::wstring goxKOVAStringSupport::EXPORT_PSEUDO_ATTR = L"varlo.pseudoExportData";
const std::wstring goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF = L"varlo.pseudoTemplateSectionReference";
const std::wstring goxKOVAStringSupport::GROUP_PSEUDO_ATTR = L"varlo.pseudoAttrGrp";
const std::wstring goxKOVAStringSupport::TABLE_PSEUDO_ATTR = L"varlo.pseudoTableGrp";
const std::wstring goxKOVAStringSupport::REFERENCETYPES_PSEUDO_ATTR = L"varlo.pseudoRefTypesGrp";
// This and the next four lack the "pseudo" part that the neighbouring names have, so a test for
// "varlo.pseudo" would miss them.
const std::wstring goxKOVAStringSupport::ASSETREF_PSEUDO_ATTR = L"varlo.assetRefGrp";
const std::wstring goxKOVAStringSupport::PRODUCTREF_PSEUDO_ATTR = L"varlo.productRefGrp";
const std::wstring goxKOVAStringSupport::CLASSIFICATIONREF_PSEUDO_ATTR = L"varlo.classificationRefGrp";
const std::wstring goxKOVAStringSupport::ENTITYREF_PSEUDO_ATTR = L"varlo.entityRefGrp";
const std::wstring goxKOVAStringSupport::TABLETYPE_PSEUDO_ATTR = L"varlo.tableTypeGrp";
const std::wstring goxKOVAStringSupport::PRICE_GROUP_PSEUDO_ATTR = L"varlo.pseudoPriceAttrGrp";
