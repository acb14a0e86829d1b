#pragma once
// What a document knows about its place on the server: context and workspace, the object it
// was saved as and that object's parent, its version, the kind of data it was saved as, its
// table line styles, its section, product template sizes and drop versions. Stored on the
// document as the text of a "KOVADOCDATA" element.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxLineStyleMap.h"
#include "goxWorkspaceID.h"
#include "goxXMLElement.h"

class goxKOVADocDataHolder {
public:
    // The kind of data a document was saved as (the choices of the save-to-server dialog).
    enum DataChoice : int32_t {
        NO_CHOICE = 0,
        PRODUCT_TEMPLATE = 1,
        PAGE_DATA = 2,
        DOCUMENT_AND_PAGE_DATA = 3,
        PAGE_TEMPLATE = 4,
        RECORD_ONLY = 5,
        PUBLICATION_TEMPLATE = 6,
        PRICE_TEMPLATE = 7,
        DOCUMENT_ONLY = 8
    };

    static const wchar_t* const KOVADOCDATA;
    static const wchar_t* const KOVAVERSIONDATA;
    static const wchar_t* const CONTEXT_MARKER;
    static const wchar_t* const WORKSPACE_MARKER;
    static const wchar_t* const OBJ_MARKER;
    static const wchar_t* const OBJTYPE_MARKER;
    static const wchar_t* const PARENTOBJ_MARKER;
    static const wchar_t* const PARENTOBJTYPE_MARKER;
    static const wchar_t* const VERSION_MARKER;
    static const wchar_t* const DATALEVEL_MARKER;
    static const wchar_t* const SECTIONID_MARKER;
    static const wchar_t* const TEMPLATEMINWIDTH_MARKER;
    static const wchar_t* const TEMPLATEMAXWIDTH_MARKER;
    static const wchar_t* const TEMPLATEMINHEIGHT_MARKER;
    static const wchar_t* const TEMPLATEMAXHEIGHT_MARKER;
    static const wchar_t* const LINESTYLES_MARKER;
    static const wchar_t* const DROP_VERSION_MARKER;

    goxKOVADocDataHolder() = default;
    goxKOVADocDataHolder(const goxKOVADocDataHolder&) = default;
    goxKOVADocDataHolder& operator=(const goxKOVADocDataHolder&) = default;
    goxKOVADocDataHolder(goxKOVADocDataHolder&&) = default;
    goxKOVADocDataHolder& operator=(goxKOVADocDataHolder&&) = default;

    // Every member, the template sizes too, even while they are not set.
    bool operator==(const goxKOVADocDataHolder& other) const;
    bool operator!=(const goxKOVADocDataHolder& other) const { return !(*this == other); }

    // The sizes are set and the document is a product template.
    bool hasTemplateSize() const { return templateSizeSet && dataLevel == PRODUCT_TEMPLATE; }
    void setTemplateSize(double minWidth, double maxWidth, double minHeight, double maxHeight);

    // The "KOVADOCDATA" element with every attribute and no children.
    goxXMLElement getDocXMLElement() const;
    // Start tag, one tab-indented "VERS" line per drop version, end tag.
    std::wstring toString() const;
    // Replaces the members with what the text holds; the template sizes change only when the
    // text carries them for a product template.
    void fromString(const std::wstring& text);
    // The element and its children on one line, as UTF-8.
    void dump(std::ostream& out) const;

    bool templateSizeSet = false;
    goxContextID contextID;
    goxWorkspaceID workspaceID;
    goxKOVAObjectRef objectRef;
    goxKOVAObjectRef parentObjectRef;
    std::wstring versionID;
    DataChoice dataLevel = NO_CHOICE;
    int32_t sectionID = 0;
    // Meaningful only while templateSizeSet is true; a new holder starts them at 0.
    double templateMinWidth = 0.0;
    double templateMaxWidth = 0.0;
    double templateMinHeight = 0.0;
    double templateMaxHeight = 0.0;
    goxLineStyleMap lineStyles;
    std::vector<std::wstring> dropVersions;

private:
    goxXMLElement dropVersionElement(const std::wstring& dropVersion) const;
};
