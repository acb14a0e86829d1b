#pragma once
// Text attributes by class: a value per attribute class (a number, a text or a list of tab stops),
// as a style defines them or a run of text overrides them, plus opaque overrides: Tagged Text tags
// the host does not model, kept by their tag name so that an export writes them back.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/Component.h"
#include "host/HostIDs.h"

namespace host {

// Attribute classes.
constexpr ClassID kTextAttrPointSizeBoss = 0x1b01;
constexpr ClassID kTextAttrLeadingBoss = 0x1b02;
constexpr ClassID kTextAttrFontStyleBoss = 0x1b03;
constexpr ClassID kTextAttrLeftIndentBoss = 0x1b16;
constexpr ClassID kTextAttrFirstLineIndentBoss = 0x1b17;
constexpr ClassID kTextAttrRightIndentBoss = 0x1b18;
constexpr ClassID kTextAttrIndentFlagBoss = 0x1a401;
constexpr ClassID kTextAttrTabListBoss = 0x1b29;
constexpr ClassID kTextAttrBreakBeforeBoss = 0x1b37;  // paragraph: where the paragraph starts
constexpr ClassID kTextAttrBreakAfterBoss = 0x1b6a;   // character: where the text after it starts
// The value interfaces of the attributes that carry a break mode and a tab list.
constexpr InterfaceID IID_IBREAKBEFOREMODE = 0x1b0e;
constexpr InterfaceID IID_ITABLIST = 0x1b05;

// Break modes: 0 none, 1 anywhere, 2 next column (parcel), 3 next frame, 4 next frame on a later page.
constexpr int kBreakNextColumn = 2;
constexpr int kBreakNextFrame = 3;
constexpr int kBreakNextPage = 4;

using TextAttrValue = std::variant<double, std::u16string, std::vector<double>>;
using AttributeList = std::map<ClassID, TextAttrValue>;
// Opaque overrides by Tagged Text tag name (without "<" and ":"), value as written.
using TaggedOverrides = std::map<std::u16string, std::u16string>;

struct TextAttributeInfo {
    ClassID attrClass;
    const char16_t* tagName;  // the Tagged Text name of its override
    bool paragraph;           // a paragraph attribute (else a character attribute)
    int kind;                 // 0 number, 1 text, 2 tab list
};

class TextAttributes : public ComponentOf<TextAttributes, IID_ITEXTATTRIBUTES> {
public:
    AttributeList attributes;
    TaggedOverrides tagged;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;

    // The attribute classes the host knows, in the order an export writes them.
    static const std::vector<TextAttributeInfo>& known();
    static const TextAttributeInfo* findClass(ClassID attrClass);
    static const TextAttributeInfo* findTag(const std::u16string& tagName);

    // Attribute values in a Tagged Text tag's form and back; false when the text is no value of
    // the attribute's kind.
    static std::u16string valueText(const TextAttrValue& value);
    static bool parseValue(const TextAttributeInfo& info, const std::u16string& text, TextAttrValue& out);
    static std::u16string numberText(double value);

    // Lists in document files: {"attributes": {"0x1b01": 12, ...}, "tagged": {"name": "value"}}.
    static void writeList(const AttributeList& list, const TaggedOverrides& tagged, nlohmann::json& out);
    static bool readList(const nlohmann::json& in, AttributeList& list, TaggedOverrides& tagged, std::string& error);
};

// Defaults of text without any attribute.
constexpr double kDefaultPointSize = 12.0;
constexpr double kLeadingFactor = 1.2;
constexpr double kDefaultTabInterval = 36.0;

} // namespace host
