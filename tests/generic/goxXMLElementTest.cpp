/*
 * Checks the XML element's writer, its two kinds of reader and its typed attribute values.
 * Elements are built with setElement, setAttrValue and addChild, written by toString or
 * toPrettyString, and read back either by setString, which takes the start tag and locates the
 * content, or by the parseHierarchy family, which builds children or hands them to a visitor. Many
 * cases feed malformed text and pin exactly what is still read from it. Values are held as text,
 * so the typed getters parse that text again and follow lenient rules of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>
#include <vector>

#include "goxXMLElement.h"

namespace goxXMLElementTest {

namespace {

goxXMLElement named(const std::wstring& name)
{
    goxXMLElement e;
    e.setElement(name);
    return e;
}

// Name, attributes and children, recursively.
bool sameTree(const goxXMLElement& a, const goxXMLElement& b)
{
    // Comparing the child counts here keeps the index below valid for both lists. Child order
    // matters, since children are compared place by place.
    if (a.getElementName() != b.getElementName() || a.getAttributes() != b.getAttributes() ||
        a.getChildren().size() != b.getChildren().size())
        return false;
    for (size_t i = 0; i < a.getChildren().size(); ++i)
        if (!sameTree(a.getChildren()[i], b.getChildren()[i]))
            return false;
    return true;
}

}  // namespace

TEST(XMLElementWrite, ExactForms)
{
    // OT is set before O, yet O is written first: the output follows key order, not the order of
    // the calls.
    goxXMLElement ref = named(L"objectref");
    ref.setAttrValue(L"OT", L"Product");
    ref.setAttrValue(L"O", L"123");
    const goxXMLElement n = named(L"N");

    // This tree shows which forms include children: HIERARCHY writes a, b and c, while
    // EMPTY_ELEMENT and START_END_TAGS write R alone. Node c goes into b before b goes into the
    // tree, as children are held by value.
    goxXMLElement tree = named(L"R");
    goxXMLElement b = named(L"b");
    b.addChild(named(L"c"));
    tree.addChild(named(L"a"));
    tree.addChild(b);
    tree.setAttrValue(L"k", L"v");

    struct Case {
        const goxXMLElement* element;
        goxXMLElement::StringForm form;
        const wchar_t* expected;
    } cases[] = {
        {&ref, goxXMLElement::HIERARCHY, L"<objectref O=\"123\" OT=\"Product\" />"},
        {&ref, goxXMLElement::EMPTY_ELEMENT, L"<objectref O=\"123\" OT=\"Product\" />"},
        {&ref, goxXMLElement::START_TAG, L"<objectref O=\"123\" OT=\"Product\" >"},
        {&ref, goxXMLElement::END_TAG, L"</objectref>"},
        {&n, goxXMLElement::HIERARCHY, L"<N />"},
        {&n, goxXMLElement::EMPTY_ELEMENT, L"<N />"},
        {&n, goxXMLElement::START_END_TAGS, L"<N ></N>"},
        {&tree, goxXMLElement::HIERARCHY, L"<R k=\"v\" ><a /><b ><c /></b></R>"},
        {&tree, goxXMLElement::EMPTY_ELEMENT, L"<R k=\"v\" />"},
        {&tree, goxXMLElement::START_END_TAGS, L"<R k=\"v\" ></R>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.element->toString(c.form), c.expected) << c.form;
}

TEST(XMLElementWrite, KeysInCodePointOrder)
{
    // A shorter key comes before a longer one that it begins, so A precedes AB. Capitals precede
    // small letters, and U+00C4 comes last because its code is above that of b. Sorting by the
    // rules of a language would give another order.
    goxXMLElement e = named(L"E");
    e.setAttrValue(L"b", L"1");
    e.setAttrValue(L"B", L"2");
    e.setAttrValue(L"AB", L"3");
    e.setAttrValue(L"A", L"4");
    e.setAttrValue(L"\u00C4", L"5");
    EXPECT_EQ(e.toString(goxXMLElement::EMPTY_ELEMENT), L"<E A=\"4\" AB=\"3\" B=\"2\" b=\"1\" \u00C4=\"5\" />");
}

TEST(XMLElementWrite, PrettyString)
{
    goxXMLElement tree = named(L"R");
    goxXMLElement b = named(L"b");
    b.setAttrValue(L"x", 1);
    b.addChild(named(L"c"));
    tree.addChild(named(L"a"));
    tree.addChild(b);
    // The argument is the starting depth in tabs, and one tab is added per level. An element
    // without children takes a single line, one with children gets its end tag on a line of its
    // own.
    EXPECT_EQ(tree.toPrettyString(1), L"\t<R >\n\t\t<a />\n\t\t<b x=\"1\" >\n\t\t\t<c />\n\t\t</b>\n\t</R>\n");
    EXPECT_EQ(named(L"a").toPrettyString(0), L"<a />\n");
}

TEST(XMLElementEntities, EscapeAndDecode)
{
    // Typographic double quotes are written as the plain quote entity, which loses their shape.
    // Guillemets, tab and line break pass through unchanged.
    const std::wstring value = L"&<>\"'\u201C\u201D \u00AB\u00BB\t\n";
    EXPECT_EQ(goxXMLElement::toEntity(value), L"&amp;&lt;&gt;&quot;&apos;&quot;&quot; \u00AB\u00BB\t\n");

    // Decoding is a single pass: the escaped ampersand followed by "lt;" becomes the text of an
    // entity and is not decoded again. Numeric references, unknown names and a lone ampersand stay
    // as they are.
    const std::wstring text = L"&quot;&apos;&lt;&gt;&amp;&amp;lt;&#65;&nbsp;&";
    EXPECT_EQ(goxXMLElement::fromEntity(text, 0, text.size()), L"\"'<>&&lt;&#65;&nbsp;&");
    // Only the range is decoded; an entity cut by the range end stays text; ranges are clamped.
    EXPECT_EQ(goxXMLElement::fromEntity(L"x&amp;y", 1, 4), L"&am");
    // The end 100 is cut to the text length 7, so the entity is complete and decodes.
    EXPECT_EQ(goxXMLElement::fromEntity(L"x&amp;y", 1, 100), L"&y");
    EXPECT_EQ(goxXMLElement::fromEntity(L"abc", 5, 2), L"");
}

TEST(XMLElementEntities, ValueRoundTripThroughBothReaders)
{
    // The text is written once and read by both readers, which must decode it alike.
    goxXMLElement e = named(L"KOVAREF");
    e.setAttrValue(L"A", L"&<>\"'\u201C");
    const std::wstring text = e.toString(goxXMLElement::HIERARCHY);
    EXPECT_EQ(text, L"<KOVAREF A=\"&amp;&lt;&gt;&quot;&apos;&quot;\" />");
    goxXMLElement viaStartTag, viaTree;
    viaStartTag.setString(text);
    viaTree.parseHierarchy(text);
    // The typographic quote comes back as a plain one.
    EXPECT_EQ(viaStartTag.getAttrValue(L"A"), L"&<>\"'\"");
    EXPECT_EQ(viaTree.getAttrValue(L"A"), L"&<>\"'\"");
}

// Guillemets are written unescaped; a value written between U+0022 must come back whole.
TEST(XMLElementEntities, GuillemetsInValuesSurviveTheStartTagReader)
{
    goxXMLElement e = named(L"KOVAREF");
    e.setAttrValue(L"A", L"\u00ABquoted\u00BB and \u00BB");
    // B shows that reading continues in the right place: a value cut at the first guillemet would
    // leave the reader in the middle of A's text.
    e.setAttrValue(L"B", L"2");
    const std::wstring text = e.toString(goxXMLElement::EMPTY_ELEMENT);
    goxXMLElement back;
    back.setString(text);
    EXPECT_EQ(back.getAttrValue(L"A"), L"\u00ABquoted\u00BB and \u00BB");
    EXPECT_EQ(back.getAttrValue(L"B"), L"2");
    back.parseHierarchy(text);
    EXPECT_EQ(back.getAttrValue(L"A"), L"\u00ABquoted\u00BB and \u00BB");
}

TEST(XMLElementRead, TypographicQuotesAsDelimiters)
{
    // The readers agree on curly quotes but not on guillemets as delimiters: setString takes the
    // value 1, parseHierarchy reads the element name and drops the attribute.
    const std::wstring curly = L"<KOVAREF A=\u201C1\u201D>";
    const std::wstring guillemets = L"<KOVAREF A=\u00AB1\u00BB>";
    goxXMLElement e;
    e.setString(curly);
    EXPECT_EQ(e.getAttrValue(L"A"), L"1");
    e.parseHierarchy(curly);
    EXPECT_EQ(e.getAttrValue(L"A"), L"1");
    e.setString(guillemets);
    EXPECT_EQ(e.getAttrValue(L"A"), L"1");
    e.parseHierarchy(guillemets);
    EXPECT_EQ(e.getElementName(), L"KOVAREF");
    EXPECT_FALSE(e.hasAttrKey(L"A"));
    // A value opened by a typographic quote still closes at any of the five quote characters.
    e.setString(L"<KOVAREF A=\u00AB1\" B=\"2\">");
    EXPECT_EQ(e.getAttrValue(L"A"), L"1");
    EXPECT_EQ(e.getAttrValue(L"B"), L"2");
}

TEST(XMLElementRead, StartTagReaderFindsContent)
{
    const std::wstring text = L"<KOVAREF A=\"1\" B=\"x&amp;y\">content</KOVAREF>";
    goxXMLElement e;
    e.addChild(named(L"kept"));
    e.setString(text);
    EXPECT_EQ(e.getElementName(), L"KOVAREF");
    EXPECT_EQ(e.getAttrValue(L"B"), L"x&y");
    EXPECT_EQ(e.getChildren().size(), 1u);  // setString leaves children alone
    // This must stop the test on failure: with the end before the start, the difference below
    // would turn into a huge length.
    ASSERT_GT(e.getContentEnd(), e.getContentStart());
    EXPECT_EQ(text.substr(e.getContentStart(), e.getContentEnd() - e.getContentStart()), L"content");

    // The start index is 11, the length of the text, just past the closing bracket, and the end
    // lies before it. A caller has to compare the two before cutting out content.
    e.setString(L"<N A=\"1\" />");
    EXPECT_EQ(e.getContentStart(), 11);
    EXPECT_LT(e.getContentEnd(), e.getContentStart());
    // The name found only at index 1: the end index is negative and stays so.
    e.setString(L"<N>");
    // This agrees with taking the last place of the name less the two characters that open an end
    // tag: 1 - 2 = -1.
    EXPECT_EQ(e.getContentEnd(), -1);
}

TEST(XMLElementRead, StartTagReaderRejectsMalformedText)
{
    // setString wants the opening bracket as first character and the closing bracket as last, so
    // even one trailing space is rejected. The element starts with a name and an attribute to show
    // that a rejected text clears both instead of leaving old values.
    for (const wchar_t* text : {L"", L"<>", L"<a", L"a>", L"x<a/>", L"<a/> ", L"<"}) {
        goxXMLElement e = named(L"old");
        e.setAttrValue(L"k", L"v");
        e.setString(text);
        EXPECT_EQ(e.getElementName(), L"") << text;
        EXPECT_TRUE(e.getAttributes().empty()) << text;
        EXPECT_EQ(e.getContentStart(), 0);
        EXPECT_EQ(e.getContentEnd(), 0);
    }
    goxXMLElement e;
    e.setString(L"<a k=\"unclosed>");  // the first ">" ends the tag, even inside a value
    EXPECT_EQ(e.getElementName(), L"a");
    EXPECT_FALSE(e.hasAttrKey(L"k"));
    e.setString(L"<a k=v m=\"2\">");  // the key k waits for a quote and takes m's value
    EXPECT_EQ(e.getAttrValue(L"k"), L"2");
}

TEST(XMLElementRead, TreeRoundTripWithSameNamedChildren)
{
    goxXMLElement root = named(L"R");
    root.setAttrValue(L"v", L"1");
    // The first item is written as an empty element, the second with an end tag. The reader must
    // not take that end tag for the first item, or the siblings would end up nested.
    goxXMLElement first = named(L"item");
    first.setAttrValue(L"n", 1);
    goxXMLElement second = named(L"item");
    second.setAttrValue(L"n", 2);
    goxXMLElement grand = named(L"leaf");
    grand.setAttrValue(L"t", L"a \u00AB\u00BB \u201Cq\u201D");
    second.addChild(grand);
    root.addChild(first);
    root.addChild(second);

    goxXMLElement back;
    // The tree reader accepts white space after the element, whereas setString rejects it.
    back.parseHierarchy(root.toString(goxXMLElement::HIERARCHY) + L" \n\t");
    // The two texts match although the values differ: the curly quotes had already become plain
    // entities in the first write.
    EXPECT_EQ(back.toString(goxXMLElement::HIERARCHY), root.toString(goxXMLElement::HIERARCHY));
    ASSERT_EQ(back.getChildren().size(), 2u);
    EXPECT_EQ(back.getChildren()[1].getChildren()[0].getAttrValue(L"t"), L"a \u00AB\u00BB \"q\"");
}

TEST(XMLElementRead, TreeReaderOnMalformedText)
{
    // In the case of a nested in a, the outer content ends at the first end tag. The inner a is
    // then left without one and becomes an empty child, and b becomes its sibling instead of its
    // child.
    struct Case {
        const wchar_t* text;
        const wchar_t* name;     // expected top-level name
        // An element without a name is written as empty brackets, which marks the cases where
        // nothing was read.
        const wchar_t* written;  // expected HIERARCHY form of what was read
    } cases[] = {
        {L"", L"", L"< />"},
        {L"  ", L"", L"< />"},
        {L"<a", L"", L"< />"},
        {L"x<a/>", L"", L"< />"},
        {L"<a><b></a>", L"a", L"<a ><b /></a>"},                 // child without end tag
        {L"<a></b></a>", L"a", L"<a />"},                       // stray end tag
        {L"<a><b x=\"1></b></a>", L"a", L"<a ><b /></a>"},      // missing closing quote
        {L"<a><b</a>", L"a", L"<a />"},                         // unclosed start tag inside
        {L"<a><b/><c</a>", L"a", L"<a ><b /></a>"},
        {L"<a>text<b/>more</a>", L"a", L"<a ><b /></a>"},       // text between elements ignored
        {L"<a><b/></a><c/>", L"a", L"<a ><b /></a>"},            // what follows the element
        {L"<a ><a ><b /></a></a>", L"a", L"<a ><a /><b /></a>"},  // content ends at the first end tag
        {L"<a =\"x\" k=\"1\">", L"a", L"<a k=\"1\" />"},
        {L"</a>", L"", L"< />"},
    };
    for (const auto& c : cases) {
        // The old name and the stale child must vanish even when the text yields nothing.
        goxXMLElement e = named(L"old");
        e.addChild(named(L"stale"));
        e.parseHierarchy(c.text);
        EXPECT_EQ(e.getElementName(), c.name) << c.text;
        EXPECT_EQ(e.toString(goxXMLElement::HIERARCHY), c.written) << c.text;
    }
}

// The visiting reader hands over, one by one, the children the tree reader keeps: siblings with
// other keys, fewer keys, a key given twice and keys met again (whose entries it reuses) lose or
// keep nothing of the sibling before them.
TEST(XMLElementRead, TheVisitingReaderSeesTheChildrenTheTreeReaderKeeps)
{
    // For the key given twice, the comparison pins only that both readers agree, not which value
    // wins.
    const wchar_t* texts[] = {
        L"<r v=\"1\"><a k=\"1\" m=\"2\"/><a k=\"3\"/><a m=\"4\" k=\"5\" k=\"6\"/><a/><b n=\"&amp;\"><c k=\"7\"/></b>"
        L"<a k=\"8\" m=\"2\"><c/><c z=\"9\"/></a></r>",
        L"<a><b></a>",
        L"<a><b x=\"1></b></a>",
        L"<a><b/><c</a>",
        L"<a>text<b/>more</a>",
        L"<a ><a ><b /></a></a>",
        L"<a =\"x\" k=\"1\">",
        L"<a",
    };
    for (const wchar_t* text : texts) {
        goxXMLElement kept;
        kept.parseHierarchy(text);
        std::vector<std::wstring> children;
        for (const goxXMLElement& child : kept.getChildren())
            children.push_back(child.toString(goxXMLElement::HIERARCHY));
        goxXMLElement visiting = named(L"old");
        visiting.addChild(named(L"stale"));
        std::vector<std::wstring> visited;
        std::wstring rootWhenVisited;
        // The child is turned into text during the call, because the reader reuses its entries for
        // the next sibling.
        visiting.parseHierarchy(text, [&](const goxXMLElement& child) {
            visited.push_back(child.toString(goxXMLElement::HIERARCHY));
            // The root's own attributes must be complete by the time a child is handed over, so a
            // visitor can rely on them.
            rootWhenVisited = visiting.toString(goxXMLElement::START_TAG);
        });
        EXPECT_EQ(visited, children) << text;
        EXPECT_EQ(visiting.toString(goxXMLElement::START_TAG), kept.toString(goxXMLElement::START_TAG)) << text;
        // The stale child is gone and visited children are not stored, so the list ends empty.
        EXPECT_TRUE(visiting.getChildren().empty()) << text;
        // Without children the callback does not run and this text stays empty, so there is
        // nothing to compare.
        if (!visited.empty()) {
            EXPECT_EQ(rootWhenVisited, kept.toString(goxXMLElement::START_TAG)) << text;
        }
    }
}

TEST(XMLElementRead, DeepNestingDoesNotExhaustTheStack)
{
    // The number in the name makes it unique per level, so an end tag can close only its own
    // element.
    const int depth = 20000;
    std::wstring text;
    for (int i = 0; i < depth; ++i)
        text += L"<e" + std::to_wstring(i) + L">";
    for (int i = depth - 1; i >= 0; --i)
        text += L"</e" + std::to_wstring(i) + L">";
    goxXMLElement e;
    e.parseHierarchy(text);
    EXPECT_EQ(e.getElementName(), L"e0");
    int levels = 0;
    // Follows the first child in a loop, since a recursive walk would itself need stack for every
    // level.
    for (const goxXMLElement* p = &e; !p->getChildren().empty(); p = &p->getChildren()[0])
        ++levels;
    EXPECT_GT(levels, 100);
    EXPECT_LT(levels, depth);
}

TEST(XMLElementRead, ManyUnclosedSiblings)
{
    // No end tag for a or b occurs in the text, so these become childless siblings: 2 * 50000 plus
    // c gives 100001. Searching the remaining text anew for each missing end tag would take time
    // that grows with the square of the count.
    std::wstring text = L"<r>";
    for (int i = 0; i < 50000; ++i)
        text += L"<a><b>";
    text += L"<c><a /></c></r>";
    goxXMLElement e;
    e.parseHierarchy(text);
    ASSERT_EQ(e.getChildren().size(), 100001u);
    EXPECT_TRUE(e.getChildren()[0].getChildren().empty());
    // Index 99999 is the last b and 100000 is c, whose own end tag lets it keep its child.
    EXPECT_EQ(e.getChildren()[99999].getElementName(), L"b");
    EXPECT_EQ(e.getChildren()[100000].getChildren().at(0).getElementName(), L"a");
}

TEST(XMLElementRead, ParseHierarchyContentForms)
{
    // The position moves past what was read: "junk" takes 4 characters, the start tag 9, b 5 and
    // the end tag 4, which gives 22. The next call reads c, 5 more characters, and reaches the end
    // at 27.
    const std::wstring text = L"junk<a k=\"1\"><b /></a><c />";
    size_t position = 0;
    goxXMLElement e;
    e.parseHierarchyContent(position, text);
    EXPECT_EQ(e.toString(goxXMLElement::HIERARCHY), L"<a k=\"1\" ><b /></a>");
    EXPECT_EQ(position, 22u);
    e.parseHierarchyContent(position, text);
    EXPECT_EQ(e.getElementName(), L"c");
    EXPECT_EQ(position, text.size());
    // With nothing left, the name is cleared and the position stays put, so a loop can use the
    // empty name to stop.
    const size_t before = position;
    e.parseHierarchyContent(position, text);
    EXPECT_EQ(e.getElementName(), L"");
    EXPECT_EQ(position, before);

    // This form fills the children of the element it is called on. Text between elements and the
    // stray end tag are passed over, and a later call replaces the earlier children, even with
    // none.
    goxXMLElement parent = named(L"p");
    parent.parseHierarchyContent(L"x<a/>y<b></b>z</q>");
    ASSERT_EQ(parent.getChildren().size(), 2u);
    EXPECT_EQ(parent.getChildren()[1].getElementName(), L"b");
    parent.parseHierarchyContent(L"<a");
    EXPECT_TRUE(parent.getChildren().empty());
}

TEST(XMLElementRead, GetChildElement)
{
    const std::wstring text = L"x<a b=\"1\" /><c ></c>";
    size_t position = 0;
    const std::wstring a = goxXMLElement::getChildElement(text, position);
    EXPECT_EQ(a, L"<a b=\"1\" />");
    EXPECT_EQ(a.size(), 11u);
    EXPECT_EQ(position, 1u);
    // The position is left at the start of the element found, not behind it, so the caller adds
    // the length: 1 + 11 = 12. Without this step the next call would return the same element
    // again.
    position += a.size();
    EXPECT_EQ(position, 12u);
    EXPECT_EQ(goxXMLElement::getChildElement(text, position), L"<c ></c>");
    EXPECT_EQ(position, 12u);

    // Failure gives an empty string and leaves the position alone. A start tag without its end tag
    // counts as failure here, while parseHierarchy keeps such a child as an empty element.
    for (const wchar_t* bad : {L"", L"none", L"<a", L"<a>no end", L"</a>", L"<a <b/>"}) {
        size_t p = 0;
        EXPECT_EQ(goxXMLElement::getChildElement(bad, p), L"") << bad;
        EXPECT_EQ(p, 0u) << bad;
    }
    // A position beyond the end is accepted and comes back unchanged.
    size_t far = 100;
    EXPECT_EQ(goxXMLElement::getChildElement(text, far), L"");
    EXPECT_EQ(far, 100u);
}

TEST(XMLElementRead, NamesAreAlphanumericWhateverTheLocale)
{
    // The name is copied because a later setlocale call may overwrite the string that the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        // A locale the system does not have is skipped.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        goxXMLElement e;
        // In the "C" locale the library's own character tests may know ASCII letters only, so a
        // reader that relied on them would cut these names short.
        e.setString(L"<Gr\u00F6\u00DFe Ma\u00DF=\"1\" \u0394x=\"2\" k\u00B2=\"3\">");
        EXPECT_EQ(e.getElementName(), L"Gr\u00F6\u00DFe") << locale;
        EXPECT_EQ(e.getAttrValue(L"Ma\u00DF"), L"1") << locale;
        EXPECT_EQ(e.getAttrValue(L"\u0394x"), L"2") << locale;
        e.parseHierarchy(L"<Gr\u00F6\u00DFe Ma\u00DF=\"1\"><\u4E2D\u6587 /></Gr\u00F6\u00DFe>");
        EXPECT_EQ(e.getElementName(), L"Gr\u00F6\u00DFe") << locale;
        EXPECT_EQ(e.getAttrValue(L"Ma\u00DF"), L"1") << locale;
        ASSERT_EQ(e.getChildren().size(), 1u) << locale;
        EXPECT_EQ(e.getChildren()[0].getElementName(), L"\u4E2D\u6587") << locale;
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    // Punctuation and symbols end a name everywhere.
    goxXMLElement e;
    e.setString(L"<a-b\u00A7c>");
    EXPECT_EQ(e.getElementName(), L"a");
}

TEST(XMLElementValues, SparseStorage)
{
    goxXMLElement e;
    // Storing a value first matters: a setter that merely ignored zero would leave "old" in place.
    // The setters must erase the key instead, so that absent, zero and empty read alike.
    auto reset = [&] { e.setAttrValue(L"k", L"old"); ASSERT_TRUE(e.hasAttrKey(L"k")); };
    reset(); e.setAttrValue(L"k", std::wstring());  EXPECT_FALSE(e.hasAttrKey(L"k"));
    reset(); e.setAttrValue(L"k", L"");             EXPECT_FALSE(e.hasAttrKey(L"k"));
    reset(); e.setAttrValue(L"k", 0);               EXPECT_FALSE(e.hasAttrKey(L"k"));
    reset(); e.setAttrValue(L"k", 0L);              EXPECT_FALSE(e.hasAttrKey(L"k"));
    reset(); e.setAttrValue(L"k", 0UL);             EXPECT_FALSE(e.hasAttrKey(L"k"));
    reset(); e.setAttrValue(L"k", 0.0);             EXPECT_FALSE(e.hasAttrKey(L"k"));
    // Negative zero compares equal to zero and is dropped as well, not stored with its sign.
    reset(); e.setAttrValue(L"k", -0.0);            EXPECT_FALSE(e.hasAttrKey(L"k"));
    reset(); e.setAttrValue(L"k", false);           EXPECT_FALSE(e.hasAttrKey(L"k"));
    reset(); e.setAttrValue(L"k", goxContextID());  EXPECT_FALSE(e.hasAttrKey(L"k"));
    // The extra true forces the value to be stored, which keeps an explicit false distinct from an
    // absent key.
    reset(); e.setAttrValue(L"k", false, true);     EXPECT_EQ(e.getAttrValue(L"k"), L"0");
    e.eraseKey(L"k");
    e.eraseKey(L"absent");
    EXPECT_FALSE(e.hasAttrKey(L"k"));
    EXPECT_EQ(e.getAttrValue(L"absent"), L"");
}

TEST(XMLElementValues, TypedRoundTrips)
{
    goxXMLElement e;
    for (int v : {1, -1, 42, INT_MAX, INT_MIN}) {
        e.setAttrValue(L"i", v);
        // The start value 7 is none of the tested numbers, so a getter that leaves its argument
        // untouched is noticed.
        int back = 7;
        e.getAttrValue(L"i", back);
        EXPECT_EQ(back, v);
    }
    for (long v : {1L, -5L, LONG_MAX, LONG_MIN}) {
        e.setAttrValue(L"l", v);
        long back = 7;
        e.getAttrValue(L"l", back);
        EXPECT_EQ(back, v);
    }
    for (unsigned long v : {1UL, ULONG_MAX}) {
        e.setAttrValue(L"u", v);
        unsigned long back = 7;
        e.getAttrValue(L"u", back);
        EXPECT_EQ(back, v);
    }
    // These values need at most six significant digits, so the stored text loses nothing.
    for (double v : {1.5, -2.25, 1e-7, 123456.0, 1e20}) {
        e.setAttrValue(L"d", v);
        double back = 7;
        e.getAttrValue(L"d", back);
        EXPECT_DOUBLE_EQ(back, v);
    }
    e.setAttrValue(L"b", true);
    EXPECT_EQ(e.getAttrValue(L"b"), L"1");
    bool flag = false;
    e.getAttrValue(L"b", flag);
    EXPECT_TRUE(flag);
    // Values are held unescaped; entities appear only when the element is written.
    const std::wstring text = L"\U0001F600 \u00E9 & \"x\" <y>";
    e.setAttrValue(L"s", text);
    std::wstring s;
    e.getAttrValue(L"s", s);
    EXPECT_EQ(s, text);
    e.setAttrValue(L"ws", goxWorkspaceID(L"Main"));
    EXPECT_EQ(e.getWorkspaceID(L"ws").getID(), L"Main");
    goxWorkspaceID ws(L"stale");
    // An absent key empties the ID passed in; the old value does not survive as a default.
    e.getOverrideWorkspaceID(L"absent", ws);
    EXPECT_TRUE(ws.empty());
    e.setAttrValue(L"ctx", goxContextID(L"C1"));
    goxContextID ctx;
    e.getContextID(L"ctx", ctx);
    EXPECT_EQ(ctx.getID(), L"C1");

    goxXMLElement back;
    // The attributes come back equal only because they hold no typographic double quotes, which
    // would return as plain ones.
    back.parseHierarchy(e.toString(goxXMLElement::HIERARCHY));
    EXPECT_EQ(back.getAttributes(), e.getAttributes());
}

TEST(XMLElementValues, DoublesKeepSixSignificantDigits)
{
    goxXMLElement e;
    // The last digit is rounded, and large or small numbers switch to an exponent. So 1234567 is
    // stored as 1.23457e+06 and would read back as 1234570.
    const struct {
        double value;
        const wchar_t* stored;
    } cases[] = {{123.4567, L"123.457"}, {0.5, L"0.5"}, {-2.0, L"-2"}, {1234567.0, L"1.23457e+06"}, {1e-5, L"1e-05"}};
    for (const auto& c : cases) {
        e.setAttrValue(L"d", c.value);
        EXPECT_EQ(e.getAttrValue(L"d"), c.stored);
    }
}

TEST(XMLElementValues, LenientNumberReading)
{
    // Reading takes the number at the start and ignores the rest, so "42px" gives 42 and "x42"
    // gives 0. What does not fit the type gives 0, not the nearest limit, and the unsigned reader
    // refuses a sign, even a plus. The bool is true when the whole number read is 1, which makes
    // "1.5e3" true. The long column needs a type wider than 32 bits.
    const struct {
        const wchar_t* text;
        int asInt;
        long asLong;
        unsigned long asUnsigned;
        double asDouble;
        bool asBool;
    } cases[] = {
        {L"1", 1, 1, 1, 1.0, true},
        {L" 1", 1, 1, 1, 1.0, true},
        {L"2", 2, 2, 2, 2.0, false},
        {L"true", 0, 0, 0, 0.0, false},
        {L"42px", 42, 42, 42, 42.0, false},
        {L"x42", 0, 0, 0, 0.0, false},
        {L"-7", -7, -7, 0, -7.0, false},
        {L"+3", 3, 3, 0, 3.0, false},
        {L"2147483648", 0, 2147483648L, 2147483648UL, 2147483648.0, false},
        {L"-2147483649", 0, -2147483649L, 0, -2147483649.0, false},
        {L"99999999999999999999999", 0, 0, 0, 1e23, false},
        {L"1.5e3", 1, 1, 1, 1500.0, true},
        {L"1e999", 1, 1, 1, 0.0, true},
        {L"", 0, 0, 0, 0.0, false},
        {L"-", 0, 0, 0, 0.0, false},
    };
    for (const auto& c : cases) {
        goxXMLElement e;
        // Setting the empty text stores nothing, so that row in effect reads an absent key.
        e.setAttrValue(L"v", c.text);
        // The 9s appear in no expected column, so a getter that skips its output would fail.
        int i = 9;
        long l = 9;
        unsigned long u = 9;
        double d = 9;
        bool b = true;
        e.getAttrValue(L"v", i);
        e.getAttrValue(L"v", l);
        e.getAttrValue(L"v", u);
        e.getAttrValue(L"v", d);
        e.getAttrValue(L"v", b);
        EXPECT_EQ(i, c.asInt) << c.text;
        EXPECT_EQ(l, c.asLong) << c.text;
        EXPECT_EQ(u, c.asUnsigned) << c.text;
        EXPECT_DOUBLE_EQ(d, c.asDouble) << c.text;
        EXPECT_EQ(b, c.asBool) << c.text;
    }
}

TEST(XMLElementValues, NodeFilterAndElementReset)
{
    goxXMLElement e = named(L"a");
    e.setAttrValue(L"NF", L"Limit to Section Object Types");
    std::wstring nf;
    // The translation happens on reading only: the stored text stays as it was, and other texts
    // pass through unchanged.
    e.getNodeFilterAttrValue(L"NF", nf);
    EXPECT_EQ(nf, L"Sections Only - Sort by Section Name");
    EXPECT_EQ(e.getAttrValue(L"NF"), L"Limit to Section Object Types");
    e.setAttrValue(L"NF", L"Other");
    e.getNodeFilterAttrValue(L"NF", nf);
    EXPECT_EQ(nf, L"Other");

    e.addChild(named(L"c"));
    // Renaming keeps the attributes unless the second argument is true, and the children survive
    // in both cases.
    e.setElement(L"b");
    EXPECT_TRUE(e.hasAttrKey(L"NF"));
    e.setElement(L"c", true);
    EXPECT_EQ(e.getElementName(), L"c");
    EXPECT_TRUE(e.getAttributes().empty());
    EXPECT_EQ(e.getChildren().size(), 1u);

    // Changing the copy's child proves that the copy has children of its own.
    goxXMLElement copy(e);
    copy.getChildren()[0].setElement(L"changed");
    EXPECT_EQ(e.getChildren()[0].getElementName(), L"c");  // deep copy
    EXPECT_TRUE(sameTree(e, goxXMLElement(e)));
}

} // namespace goxXMLElementTest
