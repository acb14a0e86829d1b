#include "kovaWSHotReaders.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "kovaWSArena.h"
#include "kovaWSContext.h"
#include "kovaWSH.h"

// The generated readers of the two records, renamed when the bindings are generated
// (kovaWSGeneratedReaders.cmake): the readers below fall back on them.
SOAP_FMAC3 obj__ComplexTable* SOAP_FMAC4 kovaWS_generated_in_obj__ComplexTable(struct soap*, const char*,
                                                                               obj__ComplexTable*, const char*);
SOAP_FMAC3 obj__AttributeValue* SOAP_FMAC4 kovaWS_generated_in_obj__AttributeValue(struct soap*, const char*,
                                                                                   obj__AttributeValue*, const char*);
SOAP_FMAC3 conv__ConvDetailArray* SOAP_FMAC4 kovaWS_generated_in_conv__ConvDetailArray(struct soap*, const char*,
                                                                                       conv__ConvDetailArray*,
                                                                                       const char*);

namespace {

std::atomic<bool> gEnabled{true};
std::atomic<size_t> gQuickReads{0};

// Deeper than any record the quick readers build below the one they start at.
constexpr unsigned kQuickDepth = 4;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct Name {
    const char* at = nullptr;
    size_t length = 0;

    template <size_t N>
    bool is(const char (&literal)[N]) const
    {
        return length == N - 1 && std::memcmp(at, literal, N - 1) == 0;
    }
};

struct Attribute {
    Name name;
    Name value;
};

// A start tag as read from the buffer.
struct StartTag {
    static constexpr int kMaxAttributes = 8;
    Name name;
    Attribute attributes[kMaxAttributes];
    int count = 0;
    bool empty = false;  // "<name/>"
};

// The records that one quick read creates below the record it reads: created in the context's
// arena like the generated readers' records, but linked to the context as one entry rather than
// one each, so that a table of thousands of cells costs one link and one deletion callback
// instead of thousands of small allocations. The entry's callback destroys them all when the
// context's objects are deleted; as the entry is linked after the record being read, it goes
// before that record, and no record's destructor reaches another record.
class Group {
public:
    explicit Group(struct soap* soap) : soap(soap) {}

    struct soap* const soap;

    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // A new record of type T, or null when out of memory.
    template <class T>
    T* create()
    {
        if (!entry && !link())
            return nullptr;
        Node* node = kovaWSArena::create<Node>(soap);
        T* record = node ? kovaWSArena::create<T>(soap) : nullptr;
        if (!record) {
            destroy(node);
            return nullptr;
        }
        node->record = record;
        node->inArena = kovaWSArena::attached(soap);
        node->destroy = [](struct soap* soap, void* p, bool inArena) {
            T* record = static_cast<T*>(p);
            // In the arena only the destructor runs; its memory goes with the arena's.
            if (inArena)
                record->~T();
            else
                kovaWSArena::destroy(soap, record);
        };
        node->next = static_cast<Node*>(entry->ptr);
        entry->ptr = node;
        return record;
    }

private:
    struct Node {
        void* record = nullptr;
        void (*destroy)(struct soap*, void*, bool inArena) = nullptr;
        Node* next = nullptr;
        // Whether the record and the node lie in the arena (the context had one when they were
        // created, so `allocate` took them from it).
        bool inArena = false;
    };

    void destroy(Node* node) { kovaWSArena::destroy(soap, node); }

    bool link()
    {
        // Linking marks the type last allocated; the generated readers' own marks stay.
        const int alloced = soap->alloced;
        entry = soap_link(soap, 0, -1, destroyAll);
        soap->alloced = alloced;
        if (entry)
            entry->ptr = nullptr;
        return entry != nullptr;
    }

    static int destroyAll(struct soap* soap, struct soap_clist* entry)
    {
        for (Node* node = static_cast<Node*>(entry->ptr); node;) {
            Node* const next = node->next;
            const bool inArena = node->inArena;
            node->destroy(soap, node->record, inArena);
            if (!inArena)
                kovaWSArena::destroy(soap, node);
            node = next;
        }
        entry->ptr = nullptr;
        return SOAP_OK;
    }

    struct soap_clist* entry = nullptr;
};

// Reads plain XML from the bytes the context has received and not yet read. Every method
// returns false when the bytes end or hold anything outside the plain form described in the
// header; the caller then gives up and leaves the context's position as it was.
class Scanner {
public:
    explicit Scanner(struct soap* soap)
        : soap(soap), p(soap->buf + soap->bufidx), end(soap->buf + soap->buflen),
          utf8((soap->mode & SOAP_C_UTFSTRING) != 0)
    {
    }

    struct soap* const soap;
    // The records created while reading.
    Group group{soap};

    void skipBlanks()
    {
        while (p < end && isBlank(*p))
            ++p;
    }

    // After blanks: whether an end tag follows (not consumed).
    bool atEndTag()
    {
        skipBlanks();
        return end - p >= 2 && p[0] == '<' && p[1] == '/';
    }

    // A start tag with plain attributes; false at an end tag, comment or anything else.
    bool startTag(StartTag& tag)
    {
        skipBlanks();
        if (p >= end || *p != '<')
            return false;
        ++p;
        if (!name(tag.name))
            return false;
        tag.count = 0;
        tag.empty = false;
        for (;;) {
            const char* before = p;
            skipBlanks();
            if (p >= end)
                return false;
            if (*p == '>') {
                ++p;
                return read(tag);
            }
            if (*p == '/') {
                if (end - p < 2 || p[1] != '>')
                    return false;
                p += 2;
                tag.empty = true;
                return read(tag);
            }
            // Attributes are separated by blanks.
            if (p == before || tag.count == StartTag::kMaxAttributes)
                return false;
            Attribute& attribute = tag.attributes[tag.count++];
            if (!name(attribute.name) || attribute.name.is("xmlns"))
                return false;
            skipBlanks();
            if (p >= end || *p != '=')
                return false;
            ++p;
            skipBlanks();
            if (p >= end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            attribute.value.at = p;
            while (p < end && *p != quote) {
                // Entities and blanks would need the runtime's normalisation.
                if (*p == '&' || *p == '<' || isBlank(*p))
                    return false;
                ++p;
            }
            if (p >= end)
                return false;
            attribute.value.length = static_cast<size_t>(p - attribute.value.at);
            ++p;
            for (int i = 0; i + 1 < tag.count; ++i)
                if (tag.attributes[i].name.length == attribute.name.length &&
                    std::memcmp(tag.attributes[i].name.at, attribute.name.at, attribute.name.length) == 0)
                    return false;
        }
    }

    // The end tag of `element`.
    bool endTag(const Name& element)
    {
        skipBlanks();
        if (end - p < static_cast<std::ptrdiff_t>(element.length + 3) || p[0] != '<' || p[1] != '/' ||
            std::memcmp(p + 2, element.at, element.length) != 0)
            return false;
        p += 2 + element.length;
        skipBlanks();
        if (p >= end || *p != '>')
            return false;
        ++p;
        return true;
    }

    // The text content of `element` up to and with its end tag, or nothing when the tag was
    // empty; the element has no attributes.
    bool text(const StartTag& element, std::string& out)
    {
        if (element.count != 0)
            return false;
        if (element.empty) {
            out.clear();
            return true;
        }
        return content(out) && endTag(element.name);
    }

    // Plain text up to the next end tag (not consumed): no child element, comment or CDATA.
    bool content(std::string& out)
    {
        const char* start = p;
        bool entities = false;
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 0x20 && c < 0x7F && c != '<' && c != '&') {
                ++p;
                continue;
            }
            if (c == '<')
                break;
            if (c == '&') {
                entities = true;
                if (!entity(nullptr))
                    return false;
                continue;
            }
            if (c < 0x80 || !utf8 || !utf8Sequence())
                return false;
        }
        if (end - p < 2 || p[1] != '/')
            return false;
        const char* stop = p;
        if (!entities)
            out.assign(start, stop);
        else {
            out.clear();
            for (const char* q = start; q < stop;) {
                if (*q != '&') {
                    const char* run = q;
                    while (q < stop && *q != '&')
                        ++q;
                    out.append(run, q);
                    continue;
                }
                p = q;
                char decoded = 0;
                entity(&decoded);
                q = p;
                out.push_back(decoded);
            }
            p = stop;
        }
        return true;
    }

    // Whether the end tag of `element` follows (not consumed).
    bool endTagFollows(const Name& element)
    {
        const char* at = p;
        const bool follows = endTag(element);
        p = at;
        return follows;
    }

    // Gives the bytes read back to the context, and leaves the runtime's list of attributes as
    // its own reading of the same start tags would have left it.
    void commit()
    {
        noteAttributes();
        soap->bufidx = static_cast<size_t>(p - soap->buf);
    }

private:
    // A start tag read whole: its attributes are kept until the read is committed.
    bool read(const StartTag& tag)
    {
        tagsRead = true;
        lastTag = attributesRead.size();
        attributesRead.insert(attributesRead.end(), tag.attributes, tag.attributes + tag.count);
        return true;
    }

    // The runtime keeps the attributes of the start tags it reads in a list of its own, an entry
    // per name with a buffer for its value, and reads later start tags through it: an input that
    // ends within the value of a name it has seen is answered otherwise than one that ends within
    // a new one. So the list takes what the runtime's reading of the tags would have put there:
    // each name read gets its entry (a new one goes first), holding its last value in a buffer
    // of the runtime's label buffer's size when the old one was too small, and only the
    // attributes of the last tag read are visible.
    void noteAttributes()
    {
        if (!tagsRead)
            return;
        for (struct soap_attribute* tp = soap->attributes; tp; tp = tp->next)
            tp->visible = 0;
        for (size_t i = 0; i < attributesRead.size(); ++i) {
            const Attribute& a = attributesRead[i];
            struct soap_attribute* tp = soap->attributes;
            while (tp && (std::strncmp(tp->name, a.name.at, a.name.length) != 0 || tp->name[a.name.length] != '\0'))
                tp = tp->next;
            if (!tp) {
                tp = static_cast<struct soap_attribute*>(
                    SOAP_MALLOC(soap, sizeof(struct soap_attribute) + a.name.length));
                if (!tp)
                    return;
                std::memcpy(tp->name, a.name.at, a.name.length);
                tp->name[a.name.length] = '\0';
                tp->value = nullptr;
                tp->size = 0;
                tp->ns = nullptr;
                tp->flag = 0;
                tp->next = soap->attributes;
                soap->attributes = tp;
            }
            if (a.value.length >= tp->size) {
                if (soap_store_lab(soap, a.value.at, a.value.length) || soap_append_lab(soap, "", 1))
                    return;
                char* value = static_cast<char*>(SOAP_MALLOC(soap, soap->lablen));
                if (!value)
                    return;
                if (tp->value)
                    SOAP_FREE(soap, tp->value);
                tp->value = value;
                tp->size = soap->lablen;
            }
            std::memcpy(tp->value, a.value.at, a.value.length);
            tp->value[a.value.length] = '\0';
            tp->visible = i >= lastTag ? 2 : 0;
        }
    }

    // An unprefixed name.
    bool name(Name& out)
    {
        out.at = p;
        while (p < end) {
            const char c = *p;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                c == '.')
                ++p;
            else
                break;
        }
        out.length = static_cast<size_t>(p - out.at);
        return out.length > 0 && p < end;
    }

    // One of the five predefined entities at p; passes it and sets `decoded` when given.
    bool entity(char* decoded)
    {
        static const struct {
            const char* text;
            size_t length;
            char value;
        } known[] = {{"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
        for (const auto& k : known)
            if (end - p >= static_cast<std::ptrdiff_t>(k.length) && std::memcmp(p, k.text, k.length) == 0) {
                p += k.length;
                if (decoded)
                    *decoded = k.value;
                return true;
            }
        return false;
    }

    // A well-formed two- or three-byte UTF-8 sequence at p of a character other than a
    // surrogate or a noncharacter; passes it.
    bool utf8Sequence()
    {
        const unsigned char c = static_cast<unsigned char>(p[0]);
        auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || !continuation(static_cast<unsigned char>(p[1])))
                return false;
            p += 2;
            return true;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (end - p < 3)
                return false;
            const unsigned char c1 = static_cast<unsigned char>(p[1]), c2 = static_cast<unsigned char>(p[2]);
            if (!continuation(c1) || !continuation(c2))
                return false;
            const unsigned code = ((c & 0x0Fu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu);
            if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0xFDD0 && code <= 0xFDEF) ||
                code >= 0xFFFE)
                return false;
            p += 3;
            return true;
        }
        return false;
    }

    const char* p;
    const char* const end;
    const bool utf8;
    // The attributes of the start tags read, and where those of the last one begin.
    std::vector<Attribute> attributesRead;
    size_t lastTag = 0;
    bool tagsRead = false;
};

// Attribute values are converted by the runtime's own converters, as the generated readers do.
bool copyValue(const Name& value, char (&buffer)[64])
{
    if (value.length == 0 || value.length >= sizeof buffer)
        return false;
    std::memcpy(buffer, value.at, value.length);
    buffer[value.length] = '\0';
    return true;
}

bool toInt(struct soap* soap, const Name& value, int& out)
{
    char buffer[64];
    return copyValue(value, buffer) && soap_s2int(soap, buffer, &out) == SOAP_OK;
}

bool toDouble(struct soap* soap, const Name& value, double& out)
{
    char buffer[64];
    return copyValue(value, buffer) && soap_s2double(soap, buffer, &out) == SOAP_OK;
}

bool toLong64(struct soap* soap, const Name& value, LONG64& out)
{
    char buffer[64];
    return copyValue(value, buffer) && soap_s2LONG64(soap, buffer, &out) == SOAP_OK;
}

bool toBool(struct soap* soap, const Name& value, bool& out)
{
    char buffer[64];
    return copyValue(value, buffer) && soap_s2bool(soap, buffer, &out) == SOAP_OK;
}

template <class T>
T* optional(struct soap* soap, T*& member)
{
    if (!member)
        member = static_cast<T*>(soap_malloc(soap, sizeof(T)));
    return member;
}

// A record of the bindings with its default values, as the generated readers create it.
template <class T>
T* newRecord(Group& group)
{
    T* record = group.template create<T>();
    if (record) {
        record->soap = group.soap;
        record->soap_default(group.soap);
    }
    return record;
}

// An optional text child: read once, a repeat is not the plain form.
bool optionalText(Scanner& in, const StartTag& tag, std::string*& member)
{
    if (member)
        return false;
    std::string* text = in.group.create<std::string>();
    if (!text)
        return false;
    member = text;
    return in.text(tag, *text);
}

// A required text child: read once.
bool onceText(Scanner& in, const StartTag& tag, std::string& member, bool& seen)
{
    if (seen)
        return false;
    seen = true;
    return in.text(tag, member);
}

// The text of a child that holds a number or a truth value: short, without blanks or entities.
bool valueText(Scanner& in, const StartTag& tag, std::string& text)
{
    if (tag.count != 0 || tag.empty || !in.text(tag, text) || text.empty() || text.size() >= 64)
        return false;
    for (char c : text)
        if (isBlank(c) || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'')
            return false;
    return true;
}

Name nameOf(const std::string& text)
{
    Name n;
    n.at = text.data();
    n.length = text.size();
    return n;
}

bool readDimension(Scanner& in, const StartTag& tag, obj__TableDimension*& member)
{
    if (member)
        return false;
    obj__TableDimension* d = newRecord<obj__TableDimension>(in.group);
    if (!d)
        return false;
    member = d;
    for (int i = 0; i < tag.count; ++i) {
        const Attribute& a = tag.attributes[i];
        bool ok = false;
        if (a.name.is("size"))
            ok = toDouble(in.soap, a.value, d->size);
        else if (a.name.is("unit"))
            ok = toInt(in.soap, a.value, d->unit);
        else if (a.name.is("noGrow"))
            ok = optional(in.soap, d->noGrow) && toBool(in.soap, a.value, *d->noGrow);
        if (!ok)
            return false;
    }
    return tag.empty || in.endTag(tag.name);
}

template <class T>
bool roomFor(struct soap* soap, const std::vector<T>& list)
{
    return list.size() <= soap->maxoccurs;
}

bool readColumn(Scanner& in, const StartTag& tag, obj__ComplexTable* table)
{
    if (tag.count != 0 || !roomFor(in.soap, table->columns))
        return false;
    obj__TableColumn* column = newRecord<obj__TableColumn>(in.group);
    if (!column)
        return false;
    table->columns.push_back(column);
    if (tag.empty)
        return true;
    StartTag child;
    while (!in.atEndTag()) {
        if (!in.startTag(child))
            return false;
        bool ok = false;
        if (child.name.is("width"))
            ok = readDimension(in, child, column->width);
        else if (child.name.is("columnTypeID"))
            ok = optionalText(in, child, column->columnTypeID);
        if (!ok)
            return false;
    }
    return in.endTag(tag.name);
}

bool readCell(Scanner& in, const StartTag& tag, obj__TableRow* row)
{
    if (!roomFor(in.soap, row->cells))
        return false;
    obj__TableCell* cell = newRecord<obj__TableCell>(in.group);
    if (!cell)
        return false;
    row->cells.push_back(cell);
    for (int i = 0; i < tag.count; ++i) {
        const Attribute& a = tag.attributes[i];
        int* target = a.name.is("rowSpan")          ? &cell->rowSpan
                      : a.name.is("colSpan")        ? &cell->colSpan
                      : a.name.is("vjust")          ? &cell->vjust
                      : a.name.is("rotation")       ? &cell->rotation
                      : a.name.is("storyDirection") ? &cell->storyDirection
                      : a.name.is("imageScale")     ? &cell->imageScale
                                                    : nullptr;
        if (!target || !toInt(in.soap, a.value, *target))
            return false;
    }
    if (tag.empty)
        return true;
    bool content = false;
    StartTag child;
    while (!in.atEndTag()) {
        if (!in.startTag(child))
            return false;
        const Name& n = child.name;
        bool ok = false;
        // References and unknown children are left to the generated reader.
        if (n.is("content"))
            ok = onceText(in, child, cell->content, content);
        else if (n.is("textStyle"))
            ok = optionalText(in, child, cell->textStyle);
        else if (n.is("backgroupColor"))
            ok = optionalText(in, child, cell->backgroupColor);
        else if (n.is("ruleAbove"))
            ok = optionalText(in, child, cell->ruleAbove);
        else if (n.is("ruleBelow"))
            ok = optionalText(in, child, cell->ruleBelow);
        else if (n.is("ruleLeft"))
            ok = optionalText(in, child, cell->ruleLeft);
        else if (n.is("ruleRight"))
            ok = optionalText(in, child, cell->ruleRight);
        else if (n.is("processingFlags"))
            ok = optionalText(in, child, cell->processingFlags);
        if (!ok)
            return false;
    }
    return in.endTag(tag.name);
}

bool readRow(Scanner& in, const StartTag& tag, obj__ComplexTable* table)
{
    if (!roomFor(in.soap, table->rows))
        return false;
    obj__TableRow* row = newRecord<obj__TableRow>(in.group);
    if (!row)
        return false;
    table->rows.push_back(row);
    for (int i = 0; i < tag.count; ++i) {
        const Attribute& a = tag.attributes[i];
        bool ok = false;
        if (a.name.is("keepWithNext"))
            ok = toBool(in.soap, a.value, row->keepWithNext);
        else if (a.name.is("type"))
            ok = optional(in.soap, row->type) && toInt(in.soap, a.value, *row->type);
        if (!ok)
            return false;
    }
    if (tag.empty)
        return true;
    StartTag child;
    while (!in.atEndTag()) {
        if (!in.startTag(child))
            return false;
        bool ok = false;
        if (child.name.is("height"))
            ok = readDimension(in, child, row->height);
        else if (child.name.is("cells"))
            ok = readCell(in, child, row);
        else if (child.name.is("rowTypeID"))
            ok = optionalText(in, child, row->rowTypeID);
        if (!ok)
            return false;
    }
    return in.endTag(tag.name);
}

// The content of a table, up to (not with) its end tag.
bool readTable(Scanner& in, obj__ComplexTable* table)
{
    bool tableType = false, strokeDrawingOrder = false, includeRulesInWidth = false;
    StartTag child;
    std::string value;
    while (!in.atEndTag()) {
        if (!in.startTag(child))
            return false;
        const Name& n = child.name;
        bool ok = false;
        if (n.is("rows"))
            ok = readRow(in, child, table);
        else if (n.is("columns"))
            ok = readColumn(in, child, table);
        else if (n.is("tableType"))
            ok = onceText(in, child, table->tableType, tableType);
        else if (n.is("width"))
            ok = readDimension(in, child, table->width);
        else if (n.is("height"))
            ok = readDimension(in, child, table->height);
        else if (n.is("mountPlugin"))
            ok = optionalText(in, child, table->mountPlugin);
        else if (n.is("mountPluginData"))
            ok = optionalText(in, child, table->mountPluginData);
        else if (n.is("strokeDrawingOrder"))
            ok = !strokeDrawingOrder && (strokeDrawingOrder = true) && valueText(in, child, value) &&
                 toInt(in.soap, nameOf(value), table->strokeDrawingOrder);
        else if (n.is("includeRulesInWidth"))
            ok = !includeRulesInWidth && (includeRulesInWidth = true) && valueText(in, child, value) &&
                 toBool(in.soap, nameOf(value), table->includeRulesInWidth);
        if (!ok)
            return false;
    }
    return true;
}

bool readTermValue(Scanner& in, const StartTag& tag, obj__AttributeValue* attribute)
{
    if (!roomFor(in.soap, attribute->termValues))
        return false;
    obj__TermValue* term = newRecord<obj__TermValue>(in.group);
    if (!term)
        return false;
    attribute->termValues.push_back(term);
    for (int i = 0; i < tag.count; ++i) {
        const Attribute& a = tag.attributes[i];
        if (!a.name.is("number") || !toInt(in.soap, a.value, term->number))
            return false;
    }
    if (tag.empty)
        return true;
    bool value = false;
    StartTag child;
    while (!in.atEndTag()) {
        // An asset is left to the generated reader.
        if (!in.startTag(child) || !child.name.is("value") || !onceText(in, child, term->value, value))
            return false;
    }
    return in.endTag(tag.name);
}

// The content of an attribute value, up to (not with) its end tag.
bool readAttributeValue(Scanner& in, obj__AttributeValue* attribute)
{
    bool attribID = false;
    StartTag child;
    while (!in.atEndTag()) {
        if (!in.startTag(child))
            return false;
        const Name& n = child.name;
        bool ok = false;
        // Asset references and unknown children are left to the generated reader.
        if (n.is("attribValue")) {
            if (roomFor(in.soap, attribute->attribValue)) {
                attribute->attribValue.emplace_back();
                ok = in.text(child, attribute->attribValue.back());
            }
        } else if (n.is("termValues"))
            ok = readTermValue(in, child, attribute);
        else if (n.is("attribID"))
            ok = onceText(in, child, attribute->attribID, attribID);
        else if (n.is("transformation"))
            ok = optionalText(in, child, attribute->transformation);
        else if (n.is("refTypeID"))
            ok = optionalText(in, child, attribute->refTypeID);
        else if (n.is("paraStyleName"))
            ok = optionalText(in, child, attribute->paraStyleName);
        else if (n.is("referenceID"))
            ok = optionalText(in, child, attribute->referenceID);
        else if (n.is("refTargetObjectID"))
            ok = optionalText(in, child, attribute->refTargetObjectID);
        if (!ok)
            return false;
    }
    return true;
}

// One entry of a conversion table: its two numbers (both present, else the generated reader
// decides), its wrapping flag and its text children.
bool readConvDetail(Scanner& in, const StartTag& tag, conv__ConvDetailArray* table)
{
    if (!roomFor(in.soap, table->value))
        return false;
    conv__ConvDetail* entry = newRecord<conv__ConvDetail>(in.group);
    if (!entry)
        return false;
    table->value.push_back(entry);
    bool pubID = false, convNo = false;
    for (int i = 0; i < tag.count; ++i) {
        const Attribute& a = tag.attributes[i];
        bool ok = false;
        if (a.name.is("pubID"))
            ok = (pubID = true) && toInt(in.soap, a.value, entry->pubID);
        else if (a.name.is("convNo"))
            ok = (convNo = true) && toLong64(in.soap, a.value, entry->convNo);
        else if (a.name.is("wrapInTags"))
            ok = optional(in.soap, entry->wrapInTags) && toBool(in.soap, a.value, *entry->wrapInTags);
        if (!ok)
            return false;
    }
    if (!pubID || !convNo)
        return false;
    if (tag.empty)
        return true;
    bool name = false;
    StartTag child;
    while (!in.atEndTag()) {
        if (!in.startTag(child))
            return false;
        bool ok = false;
        if (child.name.is("name"))
            ok = onceText(in, child, entry->name, name);
        else if (child.name.is("convStart"))
            ok = optionalText(in, child, entry->convStart);
        else if (child.name.is("convStop"))
            ok = optionalText(in, child, entry->convStop);
        if (!ok)
            return false;
    }
    return in.endTag(tag.name);
}

// The content of a conversion table, up to (not with) its end tag: its entries.
bool readConvTable(Scanner& in, conv__ConvDetailArray* table)
{
    StartTag child;
    while (!in.atEndTag()) {
        if (!in.startTag(child) || !child.name.is("value") || !readConvDetail(in, child, table))
            return false;
    }
    return true;
}

// Whether the context's element hooks are the ones the quick way keeps to: none, or the reading
// of href as nil (an element with attributes never takes the quick way).
bool plainHooks(struct soap* soap)
{
    return (!soap->feltbegin || soap->feltbegin == kovaWSContext::referenceAsNil) && !soap->feltendin;
}

// Whether the element just peeked may be read the quick way: a plain element with content in
// a lenient context whose next byte is the content's first.
bool quickWayOpen(struct soap* soap, const char* tag, const void* record)
{
    return gEnabled.load(std::memory_order_relaxed) && plainHooks(soap) && record && soap->peeked && !soap->null &&
           soap->body &&
           !*soap->id && !*soap->href && !*soap->type && !*soap->arrayType && !(soap->mode & SOAP_XML_STRICT) &&
           !soap->ahead && !soap->cdata && soap->level + kQuickDepth < soap->maxlevel && tag && *tag != '-' &&
           soap->bufidx < soap->buflen;
}

// Reads the element the quick way with `readContent`, else with `generated`. The element is
// peeked when the generated reader would begin it; its start is taken as that reader takes it,
// and given back untouched when the quick way fails.
template <class T, class Content, class Generated>
T* readRecord(struct soap* soap, const char* tag, T* record, const char* type, Content readContent,
              Generated generated)
{
    // The element's own attributes, which the generated reader reads from the runtime's
    // attribute list, keep the quick way closed: only the records without attributes of their
    // own in the plain form (tables and conversion tables; attribute values but for termItem and
    // valueMode, which readContent's caller reads) take it. Without a tag (a reply's one child,
    // whatever its name) the element's own name stands for it.
    if (!quickWayOpen(soap, tag ? tag : soap->tag, record))
        return generated(soap, tag, record, type);
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    const size_t start = soap->bufidx;
    Scanner in(soap);
    if (readContent(in, record) && in.atEndTag()) {
        in.commit();
        if (soap_element_end_in(soap, tag))
            return nullptr;
        gQuickReads.fetch_add(1, std::memory_order_relaxed);
        return record;
    }
    // Give the element back as it was peeked, and the record as it came.
    soap->bufidx = start;
    soap->error = SOAP_OK;
    record->soap_default(soap);
    soap_revert(soap);
    return generated(soap, tag, record, type);
}

// Whether the peeked element carries only the attributes that `allowed` names.
template <size_t N>
bool onlyAttributes(struct soap* soap, const char* const (&allowed)[N])
{
    for (const struct soap_attribute* a = soap->attributes; a; a = a->next) {
        if (!a->visible)
            continue;
        bool known = false;
        for (const char* name : allowed)
            known = known || std::strcmp(a->name, name) == 0;
        if (!known)
            return false;
    }
    return true;
}

// Reads the attribute value's own optional number attributes as the generated reader does.
bool ownNumber(struct soap* soap, const char* name, int*& member)
{
    const char* t = soap_attr_value(soap, name, 5, 0);
    if (!t)
        return soap->error == SOAP_OK;
    member = static_cast<int*>(soap_malloc(soap, sizeof(int)));
    return member && soap_s2int(soap, t, member) == SOAP_OK;
}

// A text child that a generated reader offers (kovaWSGeneratedReaders.cmake), with the flag that
// the generated reader keeps for it (1 until it is read).
struct TextChild {
    Name name;
    size_t* flag;
    std::string* value;      // a child held by value
    std::string** optional;  // or an optional child
};

template <size_t N>
TextChild child(const char (&name)[N], size_t& flag, std::string& value)
{
    return {{name, N - 1}, &flag, &value, nullptr};
}

template <size_t N>
TextChild child(const char (&name)[N], size_t& flag, std::string*& value)
{
    return {{name, N - 1}, &flag, nullptr, &value};
}

template <size_t N>
TextChild* find(TextChild (&children)[N], const char* at, size_t length)
{
    for (TextChild& c : children)
        if (c.name.length == length && std::memcmp(c.name.at, at, length) == 0)
            return *c.flag ? &c : nullptr;
    return nullptr;
}

// Stores a text read, as the generated reader of the child would: an optional child gets a new
// string. False when out of memory.
bool store(struct soap* soap, const TextChild& c, std::string& text)
{
    if (c.value) {
        *c.value = std::move(text);
        return true;
    }
    std::string* value = kovaWS_instantiate_std__string(soap, -1, "", "", nullptr);
    if (!value)
        return false;
    *value = std::move(text);
    *c.optional = value;
    return true;
}

// Reads the next child of a record when it is one of `children` whose flag is still 1 and its
// content is plain text; true when it was read (and its flag passed). Otherwise nothing is
// consumed and the generated reader reads the child.
template <size_t N>
bool quickTextChild(struct soap* soap, TextChild (&children)[N])
{
    if (!gEnabled.load(std::memory_order_relaxed) || !plainHooks(soap) || soap->ahead || soap->cdata ||
        (soap->mode & SOAP_XML_STRICT) || soap->level + kQuickDepth >= soap->maxlevel || soap->bufidx >= soap->buflen)
        return false;
    std::string text;
    if (!soap->peeked) {
        Scanner in(soap);
        StartTag tag;
        if (!in.startTag(tag) || tag.count != 0)
            return false;
        TextChild* c = find(children, tag.name.at, tag.name.length);
        if (!c || !in.text(tag, text))
            return false;
        // An empty child held by value is left as it is, as the generated reader leaves it.
        if ((!tag.empty || !c->value) && !store(soap, *c, text))
            return false;
        in.commit();
        --*c->flag;
        gQuickReads.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    // The runtime has read the child's start tag already: the child starts as the generated
    // reader starts it and ends as it ends it, and only its text is read here.
    TextChild* c = find(children, soap->tag, std::strlen(soap->tag));
    if (!c || soap->null || *soap->id || *soap->href || *soap->type)
        return false;
    if (soap_element_begin_in(soap, soap->tag, 0, nullptr)) {
        soap->error = SOAP_OK;
        soap_revert(soap);
        return false;
    }
    if (soap->null) {
        soap_revert(soap);
        return false;
    }
    if (!soap->body) {
        if (!c->value && !store(soap, *c, text)) {
            soap_revert(soap);
            return false;
        }
        --*c->flag;
        gQuickReads.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    Scanner in(soap);
    if (!in.content(text) || !in.endTagFollows(c->name) || !store(soap, *c, text)) {
        soap_revert(soap);
        return false;
    }
    in.commit();
    if (soap_element_end_in(soap, c->name.at))
        return false;
    --*c->flag;
    gQuickReads.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace

bool kovaWS_quick_child_obj__ObjectDetail(struct soap* soap, obj__ObjectDetail* a, size_t& status, size_t& contextID,
                                          size_t& documentPrefix, size_t& name, size_t& nameParaStyleName,
                                          size_t& objectID, size_t& baseObjectID, size_t& workspaceID,
                                          size_t& userTypeID, size_t& refTypeID, size_t& versionObjectID,
                                          size_t& nodeFilter)
{
    TextChild children[] = {
        child("status", status, a->status),
        child("contextID", contextID, a->contextID),
        child("name", name, a->name),
        child("objectID", objectID, a->objectID),
        child("workspaceID", workspaceID, a->workspaceID),
        child("userTypeID", userTypeID, a->userTypeID),
        child("refTypeID", refTypeID, a->refTypeID),
        child("nodeFilter", nodeFilter, a->nodeFilter),
        child("documentPrefix", documentPrefix, a->documentPrefix),
        child("nameParaStyleName", nameParaStyleName, a->nameParaStyleName),
        child("baseObjectID", baseObjectID, a->baseObjectID),
        child("versionObjectID", versionObjectID, a->versionObjectID),
    };
    return quickTextChild(soap, children);
}

bool kovaWS_quick_child_obj__AssetDetail(struct soap* soap, obj__AssetDetail* a, size_t& name, size_t& referenceType,
                                         size_t& refObjectID, size_t& relativePath)
{
    TextChild children[] = {
        child("name", name, a->name),
        child("referenceType", referenceType, a->referenceType),
        child("refObjectID", refObjectID, a->refObjectID),
        child("relativePath", relativePath, a->relativePath),
    };
    return quickTextChild(soap, children);
}

bool kovaWS_quick_child_conv__ConvDetail(struct soap* soap, conv__ConvDetail* a, size_t& name, size_t& convStart,
                                         size_t& convStop)
{
    TextChild children[] = {
        child("name", name, a->name),
        child("convStart", convStart, a->convStart),
        child("convStop", convStop, a->convStop),
    };
    return quickTextChild(soap, children);
}

SOAP_FMAC3 obj__ComplexTable* SOAP_FMAC4 soap_in_obj__ComplexTable(struct soap* soap, const char* tag,
                                                                   obj__ComplexTable* a, const char* type)
{
    static const char* const none[] = {""};
    if (!quickWayOpen(soap, tag, a) || !onlyAttributes(soap, none))
        return kovaWS_generated_in_obj__ComplexTable(soap, tag, a, type);
    return readRecord(soap, tag, a, type, readTable, kovaWS_generated_in_obj__ComplexTable);
}

SOAP_FMAC3 obj__AttributeValue* SOAP_FMAC4 soap_in_obj__AttributeValue(struct soap* soap, const char* tag,
                                                                       obj__AttributeValue* a, const char* type)
{
    static const char* const numbers[] = {"termItem", "valueMode"};
    if (!quickWayOpen(soap, tag, a) || !onlyAttributes(soap, numbers))
        return kovaWS_generated_in_obj__AttributeValue(soap, tag, a, type);
    auto content = [](Scanner& in, obj__AttributeValue* record) {
        return ownNumber(in.soap, "termItem", record->termItem) &&
               ownNumber(in.soap, "valueMode", record->valueMode) && readAttributeValue(in, record);
    };
    return readRecord(soap, tag, a, type, content, kovaWS_generated_in_obj__AttributeValue);
}

// The table is the reply's one child, read under whatever name the server gives it (the bindings
// pass no tag); the quick way reads it only when it ends under the name it began with.
SOAP_FMAC3 conv__ConvDetailArray* SOAP_FMAC4 soap_in_conv__ConvDetailArray(struct soap* soap, const char* tag,
                                                                           conv__ConvDetailArray* a, const char* type)
{
    static const char* const none[] = {""};
    if (!quickWayOpen(soap, tag ? tag : soap->tag, a) || !onlyAttributes(soap, none))
        return kovaWS_generated_in_conv__ConvDetailArray(soap, tag, a, type);
    const std::string element = soap->tag;
    auto content = [&element](Scanner& in, conv__ConvDetailArray* table) {
        return readConvTable(in, table) && in.endTagFollows(nameOf(element));
    };
    return readRecord(soap, tag, a, type, content, kovaWS_generated_in_conv__ConvDetailArray);
}

namespace kovaWSHotReaders {

void setEnabled(bool enabled)
{
    gEnabled.store(enabled, std::memory_order_relaxed);
}

bool enabled()
{
    return gEnabled.load(std::memory_order_relaxed);
}

size_t quickReads()
{
    return gQuickReads.load(std::memory_order_relaxed);
}

}  // namespace kovaWSHotReaders
