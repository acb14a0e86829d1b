/*
 * Turns small elements into one-line text and back, with every attribute held as text in one
 * sorted map that the typed setters and getters convert on the way in and out. Two readers fill
 * that state. setString makes one flat pass over the first start tag, while the tree reader
 * recurses, readElement calling readChildren for its content and readChildren calling readElement
 * for each child. toEntity on writing and fromEntity on reading are counterparts and have to
 * change together. The content offsets are indexes into the text last read, which is not kept, so
 * a caller must use them with that same text.
 */
#include "goxXMLElement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string_view>

#include "goxAttribID.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"

const wchar_t* const goxXMLElement::LEGACY_NODE_FILTER = L"Limit to Section Object Types";
const wchar_t* const goxXMLElement::SECTIONS_NODE_FILTER = L"Sections Only - Sort by Section Name";

namespace {

// The lengths of these five texts are repeated as plain numbers in the table of fromEntity, so a
// changed text needs its number changed there too.
const wchar_t* const QUOTE_STR = L"&quot;";
const wchar_t* const SINGLE_QUOTE_STR = L"&apos;";
const wchar_t* const LT_STR = L"&lt;";
const wchar_t* const GT_STR = L"&gt;";
const wchar_t* const AMP_STR = L"&amp;";

constexpr wchar_t LEFT_GUILLEMET = 0x00AB;
constexpr wchar_t RIGHT_GUILLEMET = 0x00BB;
constexpr wchar_t LEFT_DOUBLE_QUOTE = 0x201C;
constexpr wchar_t RIGHT_DOUBLE_QUOTE = 0x201D;

// Deeper elements are kept without their children: the tree reader recurses once per level
// and must not run out of stack on hostile text.
constexpr unsigned kMaxDepth = 256;

// Both ends belong to the range. The binary search in isNameChar needs the table sorted by first
// and free of overlaps.
struct CodePointRange {
    uint32_t first, last;
};

// Letters, marks and digits above U+007F, from a fixed Unicode table so that a name such as
// "Größe" reads the same whatever the process locale is.
constexpr CodePointRange kNameChars[] = {
#include "goxXMLNameChars.inc"
};

// Below U+0080 only letters and digits count, so a name or key ends at an underscore, hyphen or
// colon. Above it, upper_bound finds the first range that starts after cp, which leaves the range
// before it as the only candidate. With ranges 10 to 20 and 30 to 40, the value 25 stops at the
// second, and 25 <= 20 then fails for the first.
bool isNameChar(wchar_t c)
{
    const auto cp = static_cast<uint32_t>(c);
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
    const auto* end = std::end(kNameChars);
    const auto* it = std::upper_bound(std::begin(kNameChars), end, cp,
                                      [](uint32_t v, const CodePointRange& r) { return v < r.first; });
    // A code point below the first range leaves it at the beginning, where it - 1 would point
    // before the table.
    return it != std::begin(kNameChars) && cp <= (it - 1)->last;
}

// White space as the C locale knows it.
bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The quote characters of the start-tag reader.
bool isAnyQuote(wchar_t c)
{
    return c == L'"' || c == LEFT_GUILLEMET || c == RIGHT_GUILLEMET || c == LEFT_DOUBLE_QUOTE || c == RIGHT_DOUBLE_QUOTE;
}

// The quote characters of the tree reader.
bool isTreeQuote(wchar_t c)
{
    // Guillemets are left out, so unlike in the start-tag reader they neither open nor close a
    // value here.
    return c == L'"' || c == LEFT_DOUBLE_QUOTE || c == RIGHT_DOUBLE_QUOTE;
}

// Searches the half-open range [from, end), so a reader working on one element's content does not
// run on into the text behind it. An empty or reversed range gives npos.
size_t findIn(const std::wstring& text, wchar_t c, size_t from, size_t end)
{
    for (size_t i = from; i < end; ++i)
        if (text[i] == c)
            return i;
    return std::wstring::npos;
}

// The match has to lie wholly inside the range: an end tag that is cut off by end is not found.
// The result is an index into text, not into the range.
size_t findIn(const std::wstring& text, const std::wstring& what, size_t from, size_t end)
{
    // Without this test, end - from would wrap to a huge length when from lies past end.
    if (from >= end)
        return std::wstring::npos;
    const std::wstring_view range(text.data() + from, end - from);
    const size_t at = range.find(what);
    return at == std::wstring_view::npos ? std::wstring::npos : from + at;
}

// Reads [sign] digits after leading white space, as far as they go. False when no digit is
// there or the value leaves [min, max].
bool readInteger(const std::wstring& v, bool allowSign, long long min, unsigned long long max,
                 unsigned long long& magnitude, bool& negative)
{
    // Whatever follows the digits is ignored, so "12abc" reads as 12. Sign and magnitude are
    // handed back separately, which lets the signed and unsigned getters share this code.
    size_t i = 0;
    while (i < v.size() && isSpace(v[i]))
        ++i;
    negative = false;
    if (allowSign && i < v.size() && (v[i] == L'+' || v[i] == L'-')) {
        negative = v[i] == L'-';
        ++i;
    }
    if (i >= v.size() || v[i] < L'0' || v[i] > L'9')
        return false;
    magnitude = 0;
    for (; i < v.size() && v[i] >= L'0' && v[i] <= L'9'; ++i) {
        const unsigned digit = static_cast<unsigned>(v[i] - L'0');
        // Tested before multiplying, because unsigned arithmetic would wrap without notice and a
        // far too long number could come out as a small valid one.
        if (magnitude > (ULLONG_MAX - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // Gives the size of min without negating min itself, which would overflow for the lowest long
    // long. For min = -128 it is -(-127) + 1 = 128, so -128 is accepted and -129 is not.
    if (negative)
        return magnitude <= static_cast<unsigned long long>(-(min + 1)) + 1;
    return magnitude <= max;
}

// Gives 0 for text that is no number or lies out of range; values are not clamped to the nearest
// limit. A caller cannot tell this from a stored 0.
template <typename T>
T readSigned(const std::wstring& v, long long min, long long max)
{
    unsigned long long magnitude = 0;
    bool negative = false;
    if (!readInteger(v, true, min, static_cast<unsigned long long>(max), magnitude, negative))
        return 0;
    // Negates in two steps so that the lowest value is reached without overflow: magnitude 128
    // gives -127 - 1 = -128. Zero, as in "-0", is taken out first because magnitude - 1 would
    // wrap.
    if (negative)
        return magnitude == 0 ? 0 : static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
    return static_cast<T>(magnitude);
}

}  // namespace

bool goxXMLElement::isNameCharacter(wchar_t c)
{
    return isNameChar(c);
}

// wchar_t is signed on some platforms and unsigned on others, so the characters are compared as
// uint32_t to give one order everywhere. writeStartTag walks the map in this order, so a change
// here would also change the written text of elements.
bool goxXMLElement::KeyLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<uint32_t>(a[i]);
        const auto cb = static_cast<uint32_t>(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

void goxXMLElement::setElement(const std::wstring& name, bool clearAttributes)
{
    fName = name;
    if (clearAttributes)
        fAttributes.clear();
}

// The readers do store an empty value given between quotes, so this can answer true where
// getAttrValue returns an empty string.
bool goxXMLElement::hasAttrKey(const std::wstring& key) const
{
    return fAttributes.find(key) != fAttributes.end();
}

void goxXMLElement::eraseKey(const std::wstring& key)
{
    fAttributes.erase(key);
}

void goxXMLElement::addChild(const goxXMLElement& child)
{
    fChildren.push_back(child);
}

// ---- typed setters ----

void goxXMLElement::setAttrValue(const std::wstring& key, const std::wstring& value)
{
    if (value.empty())
        fAttributes.erase(key);
    else
        fAttributes[key] = value;
}

void goxXMLElement::setAttrValue(const std::wstring& key, const wchar_t* value)
{
    // A null pointer counts as empty text and so removes the key.
    setAttrValue(key, value ? std::wstring(value) : std::wstring());
}

void goxXMLElement::setAttrValue(const std::wstring& key, const goxDB_ID& id)
{
    setAttrValue(key, id.getID());
}

void goxXMLElement::setAttrValue(const std::wstring& key, int value)
{
    setAttrValue(key, static_cast<long>(value));
}

void goxXMLElement::setAttrValue(const std::wstring& key, long value)
{
    if (value == 0)
        fAttributes.erase(key);
    else
        fAttributes[key] = std::to_wstring(value);
}

void goxXMLElement::setAttrValue(const std::wstring& key, unsigned long value)
{
    if (value == 0)
        fAttributes.erase(key);
    else
        fAttributes[key] = std::to_wstring(value);
}

void goxXMLElement::setAttrValue(const std::wstring& key, double value)
{
    if (value == 0.0)  // -0.0 too
        fAttributes.erase(key);
    else
        fAttributes[key] = goxKOVAStringUtils::toStdWstring(value);
}

void goxXMLElement::setAttrValue(const std::wstring& key, bool value, bool storeFalse)
{
    // A stored "0" and a missing key both read back as false; only hasAttrKey tells them apart.
    if (!value && !storeFalse)
        fAttributes.erase(key);
    else
        fAttributes[key] = value ? L"1" : L"0";
}

void goxXMLElement::setAttrValue(const std::wstring& objectIdKey, const std::wstring& typeKey,
                                 const goxKOVAObjectRef& ref)
{
    setAttrValue(objectIdKey, ref.getObjectID());
    setAttrValue(typeKey, ref.getObjectTypeID());
}

// ---- typed getters ----

const std::wstring& goxXMLElement::getAttrValue(const std::wstring& key) const
{
    // Static, so that the reference returned for a missing key outlives the call. A reference to a
    // value that is present points into the map and ends when that key is erased or the element is
    // read anew.
    static const std::wstring kEmpty;
    const auto it = fAttributes.find(key);
    return it == fAttributes.end() ? kEmpty : it->second;
}

void goxXMLElement::getAttrValue(const std::wstring& key, std::wstring& out) const
{
    out = getAttrValue(key);
}

void goxXMLElement::getAttrValue(const std::wstring& key, int& out) const
{
    // With a 32-bit int, "2147483647" is read whole, while "2147483648" gives 0.
    out = readSigned<int>(getAttrValue(key), INT_MIN, INT_MAX);
}

void goxXMLElement::getAttrValue(const std::wstring& key, long& out) const
{
    out = readSigned<long>(getAttrValue(key), LONG_MIN, LONG_MAX);
}

void goxXMLElement::getAttrValue(const std::wstring& key, unsigned long& out) const
{
    unsigned long long magnitude = 0;
    bool negative = false;
    // No sign is accepted here, so "-1" and "+1" both give 0 instead of wrapping to a large
    // number.
    out = readInteger(getAttrValue(key), false, 0, ULONG_MAX, magnitude, negative)
              ? static_cast<unsigned long>(magnitude) : 0;
}

void goxXMLElement::getAttrValue(const std::wstring& key, double& out) const
{
    const std::wstring& v = getAttrValue(key);
    size_t i = 0;
    while (i < v.size() && isSpace(v[i]))
        ++i;
    const double value = goxKOVAStringUtils::doubleFromString(v.substr(i));
    // Infinity and NaN become 0.0, so callers can calculate with the result without testing it
    // first.
    out = std::isfinite(value) ? value : 0.0;
}

void goxXMLElement::getAttrValue(const std::wstring& key, bool& out) const
{
    int value = 0;
    getAttrValue(key, value);
    // Goes through the integer reader, so "1" and "01" are true, while "2" and the word "true" are
    // false.
    out = value == 1;
}

void goxXMLElement::getNodeFilterAttrValue(const std::wstring& key, std::wstring& out) const
{
    out = getAttrValue(key);
    // Only the returned copy is changed. The attribute keeps the old name and is written out with
    // it again unless someone sets it.
    if (out == LEGACY_NODE_FILTER)
        out = SECTIONS_NODE_FILTER;
}

goxContextID goxXMLElement::getContextID(const std::wstring& key) const
{
    return goxContextID(getAttrValue(key));
}

void goxXMLElement::getContextID(const std::wstring& key, goxContextID& out) const
{
    out = goxContextID(getAttrValue(key));
}

goxWorkspaceID goxXMLElement::getWorkspaceID(const std::wstring& key) const
{
    return goxWorkspaceID(getAttrValue(key));
}

void goxXMLElement::getWorkspaceID(const std::wstring& key, goxWorkspaceID& out) const
{
    out = goxWorkspaceID(getAttrValue(key));
}

void goxXMLElement::getOverrideWorkspaceID(const std::wstring& key, goxWorkspaceID& out) const
{
    getWorkspaceID(key, out);
}

goxKOVAObjectRef goxXMLElement::getKOVAObjectRef(const std::wstring& objectIdKey, const std::wstring& typeKey) const
{
    return goxKOVAObjectRef(getAttrValue(objectIdKey), getAttrValue(typeKey));
}

void goxXMLElement::getKOVAObjectRef(const std::wstring& objectIdKey, const std::wstring& typeKey,
                                     goxKOVAObjectRef& out) const
{
    out = getKOVAObjectRef(objectIdKey, typeKey);
}

goxAttribID goxXMLElement::getAttribID(const std::wstring& key) const
{
    goxAttribID id;
    id.setID(getAttrValue(key));
    return id;
}

goxAttribID goxXMLElement::getPageItemDataHolderAttribID(const std::wstring& idKey, const std::wstring& priceNumberKey,
                                                         const std::wstring& transformationKey,
                                                         const std::wstring& sourceRefKey,
                                                         const std::wstring& nodeFilterKey) const
{
    int priceNumber = 0;
    getAttrValue(priceNumberKey, priceNumber);
    goxAttribID id(getAttrValue(idKey), priceNumber, goxTransformation::ID(getAttrValue(transformationKey)));
    // An empty source reference is not passed on, so the ID then keeps what its constructor gave
    // it.
    const std::wstring& sourceRef = getAttrValue(sourceRefKey);
    if (!sourceRef.empty())
        id.setSourceRef(goxAttribID::SourceRefID(sourceRef), std::wstring());
    // This tests the name of the key, not its value: an empty name means the caller has no filter
    // attribute. With a name given, the filter is set even when its value is empty.
    if (!nodeFilterKey.empty()) {
        std::wstring nodeFilter;
        getNodeFilterAttrValue(nodeFilterKey, nodeFilter);
        // The setter takes the source reference and the filter together, so the reference set
        // above is passed back in to survive this call.
        id.setSourceRef(id.getSourceRef(), nodeFilter);
    }
    return id;
}

// ---- written form ----

std::wstring goxXMLElement::toEntity(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        // The tree reader ends a value at any of these three quotes, so none may stand in it
        // unescaped. All become the same entity and come back as U+0022, so the typographic forms
        // are not kept over a round trip.
        case L'"':
        case LEFT_DOUBLE_QUOTE:
        case RIGHT_DOUBLE_QUOTE: out += QUOTE_STR; break;
        case L'&': out += AMP_STR; break;
        case L'\'': out += SINGLE_QUOTE_STR; break;
        case L'<': out += LT_STR; break;
        case L'>': out += GT_STR; break;
        default: out += c; break;
        }
    }
    return out;
}

// Decodes in a single pass and does not look again at what it has produced. An escaped ampersand
// followed by "lt;" therefore comes back as the literal text "&lt;" and not as "<", which is what
// makes toEntity reversible for it.
std::wstring goxXMLElement::fromEntity(const std::wstring& text, size_t first, size_t end)
{
    static const struct {
        const wchar_t* entity;
        size_t length;
        wchar_t character;
    } kEntities[] = {{QUOTE_STR, 6, L'"'}, {SINGLE_QUOTE_STR, 6, L'\''}, {LT_STR, 4, L'<'}, {GT_STR, 4, L'>'},
                     {AMP_STR, 5, L'&'}};
    end = std::min(end, text.size());
    std::wstring out;
    if (first >= end)
        return out;
    out.reserve(end - first);
    for (size_t i = first; i < end; ++i) {
        if (text[i] != L'&') {
            out += text[i];
            continue;
        }
        bool matched = false;
        for (const auto& e : kEntities) {
            // The length test comes first so that an entity cut off by end is not matched with
            // characters from behind the range.
            if (end - i >= e.length && text.compare(i, e.length, e.entity) == 0) {
                out += e.character;
                // One less than the length, since the loop's own ++i steps over the last
                // character.
                i += e.length - 1;
                matched = true;
                break;
            }
        }
        // An ampersand that starts none of the five entities is kept as it stands, and so is the
        // text after it.
        if (!matched)
            out += L'&';
    }
    return out;
}

// Leaves the tag open, ending in a space, so that the caller can finish it with "/>" or ">".
void goxXMLElement::writeStartTag(std::wstring& out) const
{
    out += L'<';
    out += fName;
    out += L' ';
    for (const auto& [key, value] : fAttributes) {
        out += key;
        out += L"=\"";
        out += toEntity(value);
        out += L"\" ";
    }
}

void goxXMLElement::writeHierarchy(std::wstring& out) const
{
    writeStartTag(out);
    if (fChildren.empty()) {
        out += L"/>";
        return;
    }
    out += L'>';
    for (const auto& child : fChildren)
        child.writeHierarchy(out);
    out += L"</" + fName + L">";
}

std::wstring goxXMLElement::toString(StringForm form) const
{
    std::wstring out;
    switch (form) {
    case EMPTY_ELEMENT:
        writeStartTag(out);
        out += L"/>";
        break;
    case START_TAG:
        writeStartTag(out);
        out += L'>';
        break;
    case END_TAG:
        out = L"</" + fName + L">";
        break;
    case HIERARCHY:
        writeHierarchy(out);
        break;
    case START_END_TAGS:
        writeStartTag(out);
        out += L"></" + fName + L">";
        break;
    }
    return out;
}

// At depth 0 the result can be read back by parseHierarchy, which trims the last line feed and
// skips the white space between children. A greater depth puts tabs before the first "<", and that
// reader then takes nothing.
void goxXMLElement::writePretty(std::wstring& out, unsigned depth) const
{
    const std::wstring indent(depth, L'\t');
    if (fChildren.empty()) {
        out += indent + toString(EMPTY_ELEMENT) + L"\n";
        return;
    }
    out += indent + toString(START_TAG) + L"\n";
    for (const auto& child : fChildren)
        child.writePretty(out, depth + 1);
    out += indent + toString(END_TAG) + L"\n";
}

std::wstring goxXMLElement::toPrettyString(unsigned depth) const
{
    std::wstring out;
    writePretty(out, depth);
    return out;
}

// ---- start-tag reader ----

void goxXMLElement::setString(const std::wstring& text)
{
    // Cleared before the text is checked, so refused text leaves an element with no name and no
    // attributes rather than those of an earlier read.
    fName.clear();
    fAttributes.clear();
    fContentStart = fContentEnd = 0;
    const size_t n = text.size();
    // Indexes are kept in 32 bits; no stored element comes near that size.
    if (n < 3 || n > static_cast<size_t>(INT32_MAX) || text[0] != L'<' || text[n - 1] != L'>')
        return;

    size_t i = 1;
    while (i < n && isNameChar(text[i]))
        ++i;
    fName = text.substr(1, i - 1);

    // For k="v" the scan goes IN_KEY at k, AFTER_KEY at the equals sign, IN_VALUE at the first
    // quote and back OUTSIDE at the second, where the pair is stored. A raw ">" ends the scan in
    // any state and drops an unfinished value; toEntity escapes that character, so written values
    // do not contain it.
    enum { OUTSIDE, IN_KEY, AFTER_KEY, IN_VALUE } state = OUTSIDE;
    size_t keyStart = 0, valueStart = 0;
    std::wstring key;
    bool openedByPlainQuote = false;
    // The text ends with ">", so the loop always stops at a ">".
    for (; i < n && text[i] != L'>'; ++i) {
        const wchar_t c = text[i];
        switch (state) {
        case OUTSIDE:
            if (isNameChar(c)) {
                keyStart = i;
                state = IN_KEY;
            }
            break;
        case IN_KEY:
            if (!isNameChar(c)) {
                // The character that ends the key is used up here. Some character, normally the
                // equals sign, must therefore stand between key and quote, whereas the tree reader
                // lets a quote follow the key directly.
                key = text.substr(keyStart, i - keyStart);
                state = AFTER_KEY;
            }
            break;
        case AFTER_KEY:
            if (isAnyQuote(c)) {
                openedByPlainQuote = c == L'"';
                valueStart = i + 1;
                state = IN_VALUE;
            }
            break;
        case IN_VALUE:
            // A value opened by U+0022 ends only at U+0022: the written form leaves « and » in
            // values, and they must come back whole. Typographic openers keep the wider rule.
            if (openedByPlainQuote ? c == L'"' : isAnyQuote(c)) {
                // Assigning means that a key given twice keeps its last value, as in the tree
                // reader.
                fAttributes[key] = fromEntity(text, valueStart, i);
                state = OUTSIDE;
            }
            break;
        }
    }
    fContentStart = static_cast<int32_t>(i + 1);
    // The end tag's "<" when the text ends with the element's end tag; below contentStart for
    // a lone empty element (and negative when the name only occurs at index 1).
    const size_t last = text.rfind(fName);
    // Steps back over the "</" in front of the name. A last occurrence at index 9 gives 7, the "<"
    // of the end tag; a name found only at index 1 gives -1.
    fContentEnd = static_cast<int32_t>(static_cast<long long>(last == std::wstring::npos ? 0 : last) - 2);
}

// ---- tree reader ----

void goxXMLElement::parseHierarchy(const std::wstring& text)
{
    readHierarchy(text, nullptr);
}

void goxXMLElement::parseHierarchy(const std::wstring& text, const ChildVisit& visit)
{
    readHierarchy(text, &visit);
}

void goxXMLElement::readHierarchy(const std::wstring& text, const ChildVisit* visit)
{
    fName.clear();
    fAttributes.clear();
    fChildren.clear();
    fContentStart = fContentEnd = 0;
    size_t end = text.size();
    // Only white space at the end is forgiven. The first character has to be "<", so leading
    // blanks make the whole text unreadable here.
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    if (end < 3 || end > static_cast<size_t>(INT32_MAX) || text[0] != L'<' || text[end - 1] != L'>')
        return;
    size_t position = 0;
    // The final position is dropped, so anything after the first element is ignored. No cache is
    // passed because only one end tag is searched for at this level.
    readElement(text, position, end, 0, nullptr, visit);
}

void goxXMLElement::parseHierarchyContent(size_t& position, const std::wstring& text)
{
    // Returns with both the element and position untouched, so a caller that loops has to stop
    // when position no longer moves.
    if (text.size() > static_cast<size_t>(INT32_MAX))
        return;
    readElement(text, position, text.size(), 0);
}

void goxXMLElement::parseHierarchyContent(const std::wstring& content)
{
    // Replaces the children only; name, attributes and content offsets stay as they were. Text
    // that is too long still leaves the element without children.
    fChildren.clear();
    if (content.size() > static_cast<size_t>(INT32_MAX))
        return;
    readChildren(content, 0, content.size(), 0);
}

// Where the siblings of one content range found (or did not find) their end tags. Searches
// only move forward within the same range, so an answer stays good for later siblings of the
// same name as long as it lies at or after their position; without this, many unclosed
// siblings would each scan the rest of the range.
struct goxXMLElement::EndTagCache {
    std::map<std::wstring, size_t> found;  // end tag -> index, or npos when absent

    size_t find(const std::wstring& text, const std::wstring& endTag, size_t from, size_t end)
    {
        const auto it = found.find(endTag);
        // An end tag found at 50 also serves a sibling whose content starts at 20, but from 60 on
        // it has to be searched for again. The end of the range is not part of the key, so one
        // cache must not serve two ranges.
        if (it != found.end() && (it->second == std::wstring::npos || it->second >= from))
            return it->second;
        const size_t at = findIn(text, endTag, from, end);
        found[endTag] = at;
        return at;
    }
};

// Position tells the caller what happened. It stays put when no "<" is left, which readChildren
// takes as its signal to stop, and jumps to end for an unclosed start tag. It moves just past the
// start tag when the element is empty or has no end tag, and otherwise past the end tag.
void goxXMLElement::readElement(const std::wstring& text, size_t& position, size_t end, unsigned depth,
                                EndTagCache* cache, const ChildVisit* visit)
{
    fName.clear();
    // The attributes of an earlier read are set aside and their entries reused for the keys that
    // come again, so that one element read again and again (siblings of one kind handed to a
    // visit) allocates nothing for them; entries not met again go with `previous`.
    AttributeMap previous;
    previous.swap(fAttributes);
    fChildren.clear();
    fContentStart = fContentEnd = 0;

    const size_t lt = findIn(text, L'<', position, end);
    if (lt == std::wstring::npos)
        return;
    size_t i = lt + 1;
    while (i < end && isNameChar(text[i]))
        ++i;
    // The first ">" closes the start tag even between quotes, which works for written text because
    // toEntity escapes it in values.
    const size_t gt = findIn(text, L'>', i, end);
    if (gt == std::wstring::npos) {
        // An unclosed start tag: nothing is read, and nothing follows it.
        position = end;
        return;
    }
    fName.assign(text, lt + 1, i - lt - 1);

    // Only used before the children are read, so one buffer serves every level.
    thread_local std::wstring key;
    key.clear();
    bool inKey = true;
    for (; i < gt; ++i) {
        const wchar_t c = text[i];
        if (inKey) {
            if (isNameChar(c)) {
                key += c;
                continue;
            }
            // White space does not end a key, so the blank written before each key and any before
            // the equals sign are passed over.
            if (isSpace(c))
                continue;
            inKey = false;  // the completing character may itself open the value
        }
        if (!isTreeQuote(c))
            continue;
        const size_t valueStart = i + 1;
        size_t close = valueStart;
        // Any of the tree quotes closes the value, whichever one opened it.
        while (close < gt && !isTreeQuote(text[close]))
            ++close;
        if (close >= gt)
            break;  // a value left open is not stored
        // A quoted value with no key before it is read over but not stored.
        if (!key.empty())
            setReadAttribute(previous, key, fromEntity(text, valueStart, close));
        key.clear();
        inKey = true;
        // Continues from the closing quote; the loop's ++i then moves on to the next key.
        i = close;
    }

    position = gt + 1;
    // Equal offsets mark the element as having no content, which holds for both early returns
    // below.
    fContentStart = fContentEnd = static_cast<int32_t>(position);
    if (text[gt - 1] == L'/')
        return;
    // The first end tag with this name is taken and nesting is not counted, so an element must not
    // contain another of its own name at any depth.
    const std::wstring endTag = L"</" + fName + L">";
    const size_t endTagAt = cache ? cache->find(text, endTag, position, end) : findIn(text, endTag, position, end);
    // Without an end tag the element stays childless, and what follows its start tag is read as
    // its siblings.
    if (endTagAt == std::wstring::npos)
        return;
    fContentEnd = static_cast<int32_t>(endTagAt);
    // The root has depth 0, so elements at depth 256 are the deepest ones kept. Content offsets
    // and position are set even when the children are skipped, so reading goes on correctly behind
    // the element.
    if (depth < kMaxDepth)
        readChildren(text, position, endTagAt, depth + 1, visit);
    position = endTagAt + endTag.size();
}

void goxXMLElement::setReadAttribute(AttributeMap& previous, const std::wstring& key, std::wstring&& value)
{
    // A key given twice keeps its last value.
    const auto given = fAttributes.find(key);
    if (given != fAttributes.end()) {
        given->second = std::move(value);
        return;
    }
    const auto reused = previous.find(key);
    if (reused == previous.end()) {
        fAttributes.emplace(key, std::move(value));
        return;
    }
    // The node moves from one map to the other with its key, which is already the right one, so
    // only the value needs replacing.
    AttributeMap::node_type entry = previous.extract(reused);
    entry.mapped() = std::move(value);
    fAttributes.insert(std::move(entry));
}

void goxXMLElement::readChildren(const std::wstring& text, size_t begin, size_t end, unsigned depth,
                                 const ChildVisit* visit)
{
    // Content without a complete tag leaves here, before a cache and a child element are built for
    // nothing.
    const size_t first = findIn(text, L'<', begin, end);
    if (first == std::wstring::npos || findIn(text, L'>', first + 1, end) == std::wstring::npos)
        return;
    size_t position = first;
    EndTagCache cache;
    // Handed to a visit, the children are read one after the other into this one element.
    goxXMLElement child;
    while (position < end) {
        const size_t before = position;
        // The visit is not passed down, so a child keeps its own children and is complete when it
        // is handed over.
        child.readElement(text, position, end, depth, &cache);
        if (position <= before)
            break;  // no further element
        // A stray end tag, or a tag starting with "<?" or "<!", has no name. It is dropped, but
        // position has moved, so the loop goes on behind it.
        if (child.fName.empty())
            continue;
        // After the move the child's state is unspecified, which does no harm because readElement
        // clears name, attributes and children before it fills them again.
        if (visit)
            (*visit)(static_cast<const goxXMLElement&>(child));
        else
            fChildren.push_back(std::move(child));
    }
}

// ---- cutting one element out of a text ----

std::wstring goxXMLElement::getChildElement(const std::wstring& text, size_t& position)
{
    if (position >= text.size())
        return {};
    const size_t lt = text.find(L'<', position);
    if (lt == std::wstring::npos)
        return {};
    const size_t gt = text.find(L'>', lt + 1);
    if (gt == std::wstring::npos)
        return {};
    std::wstring element;
    // The second test makes sure that the "/>" belongs to this tag. If another "<" comes first,
    // the slash closes a later tag, and this element is searched for by its end tag instead.
    if (text[gt - 1] == L'/' && findIn(text, L'<', lt + 1, gt) == std::wstring::npos) {
        element = text.substr(lt, gt - lt + 1);
    } else {
        size_t i = lt + 1;
        while (i < text.size() && isNameChar(text[i]))
            ++i;
        const std::wstring endTag = L"</" + text.substr(lt + 1, i - lt - 1) + L">";
        const size_t endTagAt = text.find(endTag, lt + 1);
        if (endTagAt == std::wstring::npos)
            return {};
        element = text.substr(lt, endTagAt + endTag.size() - lt);
    }
    // Set only on success, so after an empty result the caller's position is unchanged.
    position = lt;
    return element;
}

int32_t goxXMLElement::getIntValue(const std::wstring& key) const
{
    int value = 0;
    getAttrValue(key, value);
    return value;
}

double goxXMLElement::getDoubleValue(const std::wstring& key) const
{
    double value = 0.0;
    getAttrValue(key, value);
    return value;
}

bool goxXMLElement::getBoolValue(const std::wstring& key) const
{
    bool value = false;
    getAttrValue(key, value);
    return value;
}
