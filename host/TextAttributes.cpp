/*
 * Converts attribute values between three forms: the variant held in an AttributeList, the text
 * inside a Tagged Text tag and the JSON of a document file. One static table ties a class ID to
 * its tag name and value kind, and both lookups scan it. valueText goes by the alternative the
 * variant holds, while parseValue goes by the table's kind. The JSON pair writeList and readList
 * does not consult the table, so attribute classes outside it survive in documents; the
 * component's own write and read hand their two maps to that pair.
 */
#include "host/TextAttributes.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "host/HostText.h"

namespace host {

const std::vector<TextAttributeInfo>& TextAttributes::known()
{
    // The kind must agree with the variant alternative parseValue produces: 0 a double, 1 a
    // u16string, 2 a vector of stops. The list is static, so the pointers findClass and findTag
    // return into it stay valid.
    static const std::vector<TextAttributeInfo> list = {
        {kTextAttrLeftIndentBoss, u"pLeftIndent", true, 0},
        {kTextAttrFirstLineIndentBoss, u"pFirstLineIndent", true, 0},
        {kTextAttrRightIndentBoss, u"pRightIndent", true, 0},
        {kTextAttrIndentFlagBoss, u"pIndentToTab", true, 0},
        {kTextAttrTabListBoss, u"pTabRuler", true, 2},
        {kTextAttrBreakBeforeBoss, u"pBreakBefore", true, 0},
        {kTextAttrFontStyleBoss, u"cTypeface", false, 1},
        {kTextAttrPointSizeBoss, u"cSize", false, 0},
        {kTextAttrLeadingBoss, u"cLeading", false, 0},
        {kTextAttrBreakAfterBoss, u"cBreakAfter", false, 0},
    };
    return list;
}

const TextAttributeInfo* TextAttributes::findClass(ClassID attrClass)
{
    for (const TextAttributeInfo& info : known())
        if (info.attrClass == attrClass)
            return &info;
    return nullptr;
}

const TextAttributeInfo* TextAttributes::findTag(const std::u16string& tagName)
{
    for (const TextAttributeInfo& info : known())
        if (tagName == info.tagName)
            return &info;
    return nullptr;
}

std::u16string TextAttributes::numberText(double value)
{
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // whatever the locale: 12.0 becomes "12" and 14.4 becomes "14.4".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return HostText::fromUTF8(std::string(buffer, result.ptr));
}

std::u16string TextAttributes::valueText(const TextAttrValue& value)
{
    if (auto* number = std::get_if<double>(&value))
        return numberText(*number);
    if (auto* text = std::get_if<std::u16string>(&value))
        return *text;
    // Separators go only between stops: {36, 72.5} gives "36;72.5". An empty list gives an empty
    // text, which parseValue turns back into an empty list.
    std::u16string out;
    for (double stop : std::get<std::vector<double>>(value)) {
        if (!out.empty())
            out += u';';
        out += numberText(stop);
    }
    return out;
}

namespace {

bool parseNumber(const std::u16string& text, double& out)
{
    std::string narrow;
    for (char16_t c : text) {
        // Refused before the cast, which would otherwise cut a wider unit down to an unrelated
        // character: U+0131 would turn into the digit "1".
        if (c > 0x7f)
            return false;
        narrow += static_cast<char>(c);
    }
    if (narrow.empty())
        return false;
    auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), out);
    // The whole text must be consumed, so "12pt" is refused although its start is a number.
    // from_chars also accepts "inf" and "nan"; isfinite keeps those out.
    return result.ec == std::errc() && result.ptr == narrow.data() + narrow.size() && std::isfinite(out);
}

} // namespace

bool TextAttributes::parseValue(const TextAttributeInfo& info, const std::u16string& text, TextAttrValue& out)
{
    if (info.kind == 1) {
        out = text;
        return true;
    }
    if (info.kind == 0) {
        double number = 0;
        if (!parseNumber(text, number))
            return false;
        out = number;
        return true;
    }
    std::vector<double> stops;
    size_t begin = 0;
    // With "36;72" the pieces end at 2 and 5, and begin then becomes 6, past the size, which ends
    // the loop. With "36;" begin becomes 3, equal to the size, so one more, empty piece is read
    // and the text is refused. An empty text skips the loop and yields no stops.
    while (!text.empty() && begin <= text.size()) {
        size_t end = text.find(u';', begin);
        if (end == std::u16string::npos)
            end = text.size();
        double stop = 0;
        if (!parseNumber(text.substr(begin, end - begin), stop))
            return false;
        stops.push_back(stop);
        begin = end + 1;
    }
    out = std::move(stops);
    return true;
}

void TextAttributes::writeList(const AttributeList& list, const TaggedOverrides& tagged, nlohmann::json& out)
{
    nlohmann::json attributes = nlohmann::json::object();
    for (const auto& [attrClass, value] : list) {
        char key[16];
        std::snprintf(key, sizeof key, "0x%x", attrClass);
        if (auto* number = std::get_if<double>(&value))
            attributes[key] = *number;
        else if (auto* text = std::get_if<std::u16string>(&value))
            attributes[key] = HostText::toUTF8(*text);
        else
            attributes[key] = nlohmann::json{{"tabs", std::get<std::vector<double>>(value)}};
    }
    nlohmann::json opaque = nlohmann::json::object();
    for (const auto& [name, value] : tagged)
        opaque[HostText::toUTF8(name)] = HostText::toUTF8(value);
    // Whatever `out` held is replaced. Empty parts are left out, so a list without any values is
    // written as {}, which readList accepts because both members are optional.
    out = nlohmann::json::object();
    if (!attributes.empty())
        out["attributes"] = std::move(attributes);
    if (!opaque.empty())
        out["tagged"] = std::move(opaque);
}

bool TextAttributes::readList(const nlohmann::json& in, AttributeList& list, TaggedOverrides& tagged,
                              std::string& error)
{
    // Cleared before any check, so after a failure the two maps hold just the entries read before
    // the error and none of their earlier contents.
    list.clear();
    tagged.clear();
    if (!in.is_object()) {
        error = "attributes must be an object";
        return false;
    }
    if (in.contains("attributes")) {
        const nlohmann::json& attributes = in["attributes"];
        if (!attributes.is_object()) {
            error = "\"attributes\" must be an object";
            return false;
        }
        for (auto it = attributes.begin(); it != attributes.end(); ++it) {
            unsigned long attrClass = 0;
            const std::string& key = it.key();
            // The prefix must be a lower-case "0x" followed by at least one digit. "0x1b01" parses
            // to its end; "0x1b01z" stops before it and is refused. Values above 0xffffffff are
            // refused too, so that the cast to ClassID cannot cut them.
            auto parsed = key.size() > 2 && key[0] == '0' && key[1] == 'x'
                              ? std::from_chars(key.data() + 2, key.data() + key.size(), attrClass, 16)
                              : std::from_chars_result{key.data(), std::errc::invalid_argument};
            if (parsed.ec != std::errc() || parsed.ptr != key.data() + key.size() || attrClass > 0xffffffffu) {
                error = "attribute class \"" + key + "\" must be a hexadecimal class ID";
                return false;
            }
            const nlohmann::json& value = it.value();
            // The JSON type alone selects the variant alternative; the table's kind is not
            // compared. A string under the point size class is therefore stored as text, and code
            // taking a value out has to test which alternative it holds.
            if (value.is_number()) {
                list[static_cast<ClassID>(attrClass)] = value.get<double>();
            } else if (value.is_string()) {
                list[static_cast<ClassID>(attrClass)] = HostText::fromUTF8(value.get<std::string>());
            } else if (value.is_object() && value.contains("tabs") && value["tabs"].is_array()) {
                std::vector<double> stops;
                for (const auto& stop : value["tabs"]) {
                    if (!stop.is_number()) {
                        error = "attribute " + key + ": tab stops must be numbers";
                        return false;
                    }
                    stops.push_back(stop.get<double>());
                }
                list[static_cast<ClassID>(attrClass)] = std::move(stops);
            } else {
                error = "attribute " + key + " must be a number, a text or {\"tabs\": [...]}";
                return false;
            }
        }
    }
    if (in.contains("tagged")) {
        const nlohmann::json& opaque = in["tagged"];
        if (!opaque.is_object()) {
            error = "\"tagged\" must be an object";
            return false;
        }
        for (auto it = opaque.begin(); it != opaque.end(); ++it) {
            if (!it.value().is_string()) {
                error = "tagged override \"" + it.key() + "\" must be a string";
                return false;
            }
            tagged[HostText::fromUTF8(it.key())] = HostText::fromUTF8(it.value().get<std::string>());
        }
    }
    return true;
}

void TextAttributes::write(nlohmann::json& out) const
{
    writeList(attributes, tagged, out);
}

bool TextAttributes::read(const nlohmann::json& in, std::string& error)
{
    return readList(in, attributes, tagged, error);
}

} // namespace host
