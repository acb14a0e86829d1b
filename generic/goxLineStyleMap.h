#pragma once
// The named line styles of a document's tables (rule weight, colour, tint and type, gap colour
// and tint, cell insets) and the document's default cell insets. Stored as the text of an "IN"
// element inside the document data holder.
#include <string>
#include <vector>

#include "goxXMLElement.h"

class goxLineStyleMap {
public:
    // One style: an "ST" element whose attributes are its properties.
    class LineStyle : public goxXMLElement {
    public:
        enum StyleString { Name = 0, Colour = 1, GapColour = 2 };
        enum StyleDouble { Weight = 0, LeftInset = 1, RightInset = 2, AboveInset = 3, BelowInset = 4,
                           ColourTint = 5, GapTint = 6 };
        enum StyleUnsignedLong { LineType = 0 };

        LineStyle();
        // Copies the attributes of an "ST" element; any other element gives a style without any.
        explicit LineStyle(const goxXMLElement& element);

        double get(StyleDouble which) const;
        unsigned long get(StyleUnsignedLong which) const;
        const std::wstring& get(StyleString which) const;

        // Same name and the same attributes with the same texts.
        bool operator==(const LineStyle& other) const;
        bool operator!=(const LineStyle& other) const { return !(*this == other); }
        // By name.
        bool operator<(const LineStyle& other) const;

        // The key of a property, or null outside the enumeration.
        static const wchar_t* keyOf(StyleString which);
        static const wchar_t* keyOf(StyleDouble which);
        static const wchar_t* keyOf(StyleUnsignedLong which);
    };

    using StyleList = std::vector<LineStyle>;

    static const wchar_t* const INSET_ELEMENT;
    static const wchar_t* const STYLE_ELEMENT;
    static const wchar_t* const VERS;
    static const wchar_t* const NAME_ATTRIB;
    static const wchar_t* const COLOUR_ATTRIB;
    static const wchar_t* const GAP_COLOUR_ATTRIB;
    static const wchar_t* const WEIGHT_ATTRIB;
    static const wchar_t* const LEFTINSET_ATTRIB;
    static const wchar_t* const RIGHTINSET_ATTRIB;
    static const wchar_t* const ABOVEINSET_ATTRIB;
    static const wchar_t* const BELOWINSET_ATTRIB;
    static const wchar_t* const COLOUR_TINT_ATTRIB;
    static const wchar_t* const GAP_TINT_ATTRIB;
    static const wchar_t* const LINE_TYPE_ATTRIB;

    goxLineStyleMap() = default;
    goxLineStyleMap(const goxLineStyleMap&) = default;
    goxLineStyleMap& operator=(const goxLineStyleMap&) = default;
    goxLineStyleMap(goxLineStyleMap&&) = default;
    goxLineStyleMap& operator=(goxLineStyleMap&&) = default;

    // Same styles in the same order and the same insets; the version takes no part.
    bool operator==(const goxLineStyleMap& other) const;
    bool operator!=(const goxLineStyleMap& other) const { return !(*this == other); }

    // The first style of exactly this name, or the end of the styles.
    StyleList::const_iterator find(const std::wstring& name) const;
    StyleList::iterator findInternal(const std::wstring& name);

    // Overrides value with the named style's property when that is not 0.
    void assign(const std::wstring& name, LineStyle::StyleDouble which, double& value) const;

    // Set a property of an existing style (a 0 or empty value removes it); nothing happens
    // when no style has the name. Only Colour and GapColour can be set as strings.
    void set(const std::wstring& name, LineStyle::StyleUnsignedLong which, unsigned long value);
    void set(const std::wstring& name, LineStyle::StyleDouble which, double value);
    void set(const std::wstring& name, LineStyle::StyleString which, const std::wstring& value);
    // Adds a style with only its name and sorts the styles by name; an existing style of the
    // name is not looked for.
    void insert(const std::wstring& name);
    // Replaces styles of the same name, appends the others, and sorts by name when it appended.
    void importLineStyles(const goxLineStyleMap& other);

    std::wstring toString() const;
    // Never fails: unreadable text gives no styles and zero insets.
    void fromString(const std::wstring& text);

    StyleList styles;
    // 0 writes the flat format, 1 the nested one.
    int version = 1;
    double leftInset = 0.0;
    double rightInset = 0.0;
    double aboveInset = 0.0;
    double belowInset = 0.0;
};
