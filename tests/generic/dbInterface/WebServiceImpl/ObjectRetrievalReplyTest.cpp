// Replies of the object retrieval service, written by hand from the message tables: each
// operation's reply read into the expected records, with nil entries, unknown elements, absent
// optional attributes, members out of wire order and repeated single elements; and the replies
// that must fail the call.

#include "ObjectRetrievalExchange.h"

#include <cmath>
#include <functional>

namespace ObjectRetrievalReplyTest {

using namespace objws_test;

namespace
{

// Concatenates the decoded pieces in document order and skips a piece without a buffer, so an
// empty content element adds nothing. The asset in kObjectListReply sends its data in three
// separately padded base64 elements, which join to the seven bytes of "Hello!!". The append takes
// an explicit length because binary data has no terminator and may hold zero bytes.
std::string bytesOf(const std::vector<xsd__base64Binary> &pieces)
{
    std::string joined;
    for (const xsd__base64Binary &piece : pieces)
        if (piece.__ptr)
            joined.append(reinterpret_cast<const char *>(piece.__ptr), static_cast<size_t>(piece.__size));
    return joined;
}

// An object detail with assets, attributes, term values and nested details two levels deep, and a
// table; the return element bears a name and an xsi:type the client never heard of, and a second
// child of the response element is ignored.
const char *const kObjectListReply = R"XML(<ns1:getObjectListResponse>
<whatever xsi:type="ns1:SomethingElse">
 <value objectType="Product" baseObjectType="Base" isMarketPublication="1" isModule="false" unknownAttr="x">
  <status>OK</status>
  <attributes termItem="2" valueMode="1" refTargetObjectTypeID="Asset">
   <attribID>Price</attribID><attribValue>9.99</attribValue><attribValue/>
   <termValues number="1"><value>9.99</value></termValues>
   <termValues xsi:nil="true"/>
   <termValues><value>t</value><asset refObjectTypeID="Asset" refObjectVersion="1" editDate="" width="1" height="2"><name>a.png</name><referenceType>r</referenceType><refObjectID>X1</refObjectID></asset></termValues>
   <transformation>tr</transformation><refTypeID>src</refTypeID><paraStyleName>ps</paraStyleName>
   <referenceID>rid</referenceID><refTargetObjectID>T1</refTargetObjectID>
  </attributes>
  <assets needsDownload="true" sizeString="4096" size="5" transformation="thumb" refObjectTypeID="Asset"
          refObjectVersion="3" editDate="01.02.24 10:11:12" width="1e2" height="-INF">
   <name>pic.jpg</name><referenceType>Image</referenceType><refObjectID>A1</refObjectID>
   <relativePath>img/pic.jpg</relativePath><content>SGVs</content><content>bG8=</content><content>ISE=</content>
  </assets>
  <attributes xsi:nil="true"/>
  <attributes><futureField><deep>1</deep></futureField><attribID>Name</attribID><attribValue>Cam&#233;ra</attribValue></attributes>
  <contextID>C1</contextID><documentPrefix>dp</documentPrefix>
  <name>First</name><name>Second</name>
  <nameParaStyleName>nps</nameParaStyleName><objectID>P1</objectID><baseObjectID>B1</baseObjectID>
  <workspaceID>W1</workspaceID><defaultTemplate xsi:nil="true"/><userTypeID>UT</userTypeID>
  <objectDetail>
   <status>OK</status><objectID>C1</objectID><nodeFilter>NF</nodeFilter>
   <refObjects>
    <status>OK</status><objectID>R1</objectID><refTypeID>Accessory</refTypeID>
    <attributes><attribID>Depth2</attribID><attribValue>deep</attribValue></attributes>
    <defaultTemplate refObjectTypeID="GOXDocument" refObjectVersion="" editDate="" width="0" height="0"><name>tpl</name><referenceType>Template</referenceType><refObjectID>D9</refObjectID></defaultTemplate>
   </refObjects>
  </objectDetail>
  <tables>
   <tableType>Sizes</tableType>
   <width size="500" unit="3" noGrow="true"/>
   <columns><width size="100" unit="3"/><columnTypeID>c1</columnTypeID></columns>
   <rows keepWithNext="1" type="1">
    <height size="12.5" unit="3"><junk>skipped</junk></height>
    <cells rowSpan="2" colSpan="0" vjust="1" rotation="90" storyDirection="1" imageScale="50">
     <content>Size 10 cm</content><textStyle>bold</textStyle><backgroupColor>red</backgroupColor>
     <backgroundColor>blue</backgroundColor><ruleAbove>a</ruleAbove><ruleBelow>b</ruleBelow>
     <ruleLeft>l</ruleLeft><ruleRight>r</ruleRight>
     <references refType="2" objectTypeID="Product" endPos="7" startPos="3" priceN="1" termItem="0" valueMode="1" targetObjectTypeID="Asset">
      <objectID>P9</objectID><attribID>Len</attribID>
      <assetReferences refObjectTypeID="Asset" refObjectVersion="" editDate="" width="0" height="0"><name>n</name><referenceType>t</referenceType><refObjectID>A9</refObjectID></assetReferences>
      <transformation>tf</transformation><targetObjectID>T9</targetObjectID><referenceID>ref9</referenceID>
     </references>
     <processingFlags>pf</processingFlags>
    </cells>
    <cells xsi:nil="true"/>
    <cells/>
    <rowTypeID>hdr</rowTypeID>
   </rows>
   <columns><columnTypeID>c2</columnTypeID></columns>
   <rows type="99"><cells vjust="0" rotation="0" storyDirection="0" imageScale="0"><content/></cells></rows>
   <tableType>ignored</tableType>
   <mountPlugin>mp</mountPlugin><mountPluginData>data</mountPluginData>
   <strokeDrawingOrder>2</strokeDrawingOrder><includeRulesInWidth>1</includeRulesInWidth>
  </tables>
  <attributeGroupValues><attributeID>G1</attributeID><attributes><attribID>Color</attribID><attribValue>red</attribValue></attributes></attributeGroupValues>
  <refObjects><status>OK</status><objectID>R2</objectID><refTypeID>Spare</refTypeID></refObjects>
  <autoPage><objects objectTypeID="Product"><objectID>AP1</objectID></objects><objects><objectID>AP2</objectID></objects></autoPage>
  <versionObjectID>V1</versionObjectID>
 </value>
 <value/>
</whatever>
<second><value><status>never read</status></value></second>
</ns1:getObjectListResponse>)XML";

// Reads kObjectListReply once and then walks the resulting object tree from the outside in: scalar
// members, attributes, assets, nested details, groups, the automatic page, the table and finally
// the empty second value. The expectations depend on positions in the XML constant, so inserting
// or moving a repeated element there shifts the indexes used here.
TEST(ObjectRetrievalReply, ObjectListWithNestedDetailsAndATableReadsWhole)
{
    // The proxy stands first so that it outlives the exchange built on it. It must also stay alive
    // while the result is read, because gSOAP manages the deserialized objects through the proxy's
    // context.
    ObjectRetrievalWSBinding proxy;
    // The canned reply has to be in place before the operation is called, since the call both
    // sends the request and parses the answer.
    CannedCall exchange(proxy, envelope(kObjectListReply));
    obj__getObjectListResponse out;
    // The request arguments are null because the reply is fixed in advance; what counts here is
    // how the answer is parsed.
    ASSERT_EQ(SOAP_OK, proxy.obj__getObjectList(nullptr, nullptr, nullptr, out));
    // ASSERT is used where later lines dereference the pointer or index the list: it leaves the
    // test at once, while EXPECT would carry on into a null access.
    ASSERT_NE(nullptr, out._return);
    // The two entries are the filled value and the empty one after it. The value inside the
    // sibling element "second" must not be added, which would make three.
    ASSERT_EQ(2u, out._return->value.size());

    const obj__ObjectDetail *d = out._return->value[0];
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("OK", d->status);
    ASSERT_NE(nullptr, d->objectType);
    EXPECT_EQ("Product", *d->objectType);
    ASSERT_NE(nullptr, d->baseObjectType);
    EXPECT_EQ("Base", *d->baseObjectType);
    ASSERT_NE(nullptr, d->isMarketPublication);
    // The reply spells one boolean as 1 and the other as false, so both the numeric and the word
    // form of an XML Schema boolean are covered.
    EXPECT_TRUE(*d->isMarketPublication);
    ASSERT_NE(nullptr, d->isModule);
    // The pointer tells whether the attribute was sent and the pointee gives its value: a sent
    // false is a non-null pointer to false, while the empty second value below leaves the pointer
    // null.
    EXPECT_FALSE(*d->isModule);
    ASSERT_NE(nullptr, d->name);
    EXPECT_EQ("First", *d->name) << "a repeated single element keeps its first value";
    EXPECT_EQ("C1", *d->contextID);
    EXPECT_EQ("dp", *d->documentPrefix);
    EXPECT_EQ("nps", *d->nameParaStyleName);
    // The nested details, the references and the page objects carry object IDs too. P1 shows that
    // the outer detail keeps its own and is not overwritten by an inner one.
    EXPECT_EQ("P1", *d->objectID);
    EXPECT_EQ("B1", *d->baseObjectID);
    EXPECT_EQ("W1", *d->workspaceID);
    EXPECT_EQ("UT", *d->userTypeID);
    EXPECT_EQ("V1", *d->versionObjectID);
    EXPECT_EQ(nullptr, d->defaultTemplate) << "nil default template";
    // No page plan element occurs in this value, so the pointer stays null. An empty page plan
    // element would instead give an object at its defaults, as ObjectListWithPagePlans shows.
    EXPECT_EQ(nullptr, d->pagePlan);
    // refTypeID does occur in the reply, but inside an attribute value and inside referenced
    // objects; nodeFilter occurs inside the child detail. Neither may surface on the outer object.
    EXPECT_EQ(nullptr, d->refTypeID);
    EXPECT_EQ(nullptr, d->nodeFilter);

    // Attributes before and after the assets land in one list in document order, the nil one
    // as a null entry; an unknown element inside an attribute value is skipped.
    ASSERT_EQ(3u, d->attributes.size());
    const obj__AttributeValue *price = d->attributes[0];
    ASSERT_NE(nullptr, price);
    EXPECT_EQ("Price", price->attribID);
    // The second attribValue element is empty and still counts, giving an empty string at index 1
    // instead of being dropped.
    EXPECT_EQ((std::vector<std::string>{"9.99", ""}), price->attribValue);
    ASSERT_NE(nullptr, price->termItem);
    EXPECT_EQ(2, *price->termItem);
    EXPECT_EQ(1, *price->valueMode);
    EXPECT_EQ("Asset", *price->refTargetObjectTypeID);
    EXPECT_EQ("tr", *price->transformation);
    EXPECT_EQ("src", *price->refTypeID);
    EXPECT_EQ("ps", *price->paraStyleName);
    EXPECT_EQ("rid", *price->referenceID);
    EXPECT_EQ("T1", *price->refTargetObjectID);
    // The nil term value occupies a place in the list, so the one with the asset is found at index
    // 2, not 1.
    ASSERT_EQ(3u, price->termValues.size());
    EXPECT_EQ(1, price->termValues[0]->number);
    EXPECT_EQ("9.99", price->termValues[0]->value);
    // This term value has no asset element, which reads as a null pointer. Index 2 below covers
    // the case where text and asset occur together.
    EXPECT_EQ(nullptr, price->termValues[0]->asset);
    EXPECT_EQ(nullptr, price->termValues[1]);
    EXPECT_EQ(0, price->termValues[2]->number) << "a term value without number reads 0";
    EXPECT_EQ("t", price->termValues[2]->value) << "a term value with an asset keeps its text";
    ASSERT_NE(nullptr, price->termValues[2]->asset);
    EXPECT_EQ("X1", price->termValues[2]->asset->refObjectID);
    // A caller that loops over the attributes has to expect null entries, because a nil element
    // keeps its position between its neighbours.
    EXPECT_EQ(nullptr, d->attributes[1]);
    ASSERT_NE(nullptr, d->attributes[2]);
    EXPECT_EQ("Name", d->attributes[2]->attribID);
    // The reply writes the accented letter as a numeric character reference, 233, which is U+00E9
    // and takes the two bytes C3 A9 in UTF-8. The hex escape ends at the letter r, which is not a
    // hex digit.
    EXPECT_EQ((std::vector<std::string>{"Cam\xC3\xA9ra"}), d->attributes[2]->attribValue);
    // This attribute value was sent without termItem, so the pointer is null; in the first one the
    // same member points to 2.
    EXPECT_EQ(nullptr, d->attributes[2]->termItem);
    EXPECT_TRUE(d->attributes[2]->termValues.empty());

    ASSERT_EQ(1u, d->assets.size());
    const obj__AssetDetail *asset = d->assets[0];
    EXPECT_EQ("Asset", asset->refObjectTypeID);
    EXPECT_EQ("3", asset->refObjectVersion);
    // The edit date is kept as the text that was sent and is not parsed. Other assets in this
    // reply send it empty, which is accepted as well.
    EXPECT_EQ("01.02.24 10:11:12", asset->editDate);
    // The width is written as 1e2, so the exponent form of a double has to be understood: 1 times
    // 10 squared is 100.
    EXPECT_EQ(100.0, asset->width);
    // The height is sent as -INF, the XML Schema spelling of negative infinity. Checking isinf
    // alone would also accept positive infinity, hence the comparison with zero.
    EXPECT_TRUE(std::isinf(asset->height) && asset->height < 0);
    ASSERT_NE(nullptr, asset->needsDownload);
    EXPECT_TRUE(*asset->needsDownload);
    // size and sizeString are read independently of each other and of the content: the reply gives
    // 5 and 4096 while the content is seven bytes long, and no value is adjusted to fit another.
    EXPECT_EQ(5, *asset->size);
    EXPECT_EQ("4096", *asset->sizeString);
    EXPECT_EQ("thumb", *asset->transformation);
    EXPECT_EQ("pic.jpg", asset->name);
    EXPECT_EQ("Image", asset->referenceType);
    EXPECT_EQ("A1", asset->refObjectID);
    EXPECT_EQ("img/pic.jpg", *asset->relativePath);
    // Repeated content elements stay separate pieces in the list; bytesOf joins them for the
    // comparison that follows.
    ASSERT_EQ(3u, asset->content.size());
    EXPECT_EQ("Hello!!", bytesOf(asset->content));

    // Two levels of nesting: a child under the object, a referenced object under the child.
    ASSERT_EQ(1u, d->objectDetail.size());
    const obj__ObjectDetail *child = d->objectDetail[0];
    // The child's ID equals the outer contextID by coincidence of the test data; it is read from
    // the child's own objectID element.
    EXPECT_EQ("C1", *child->objectID);
    EXPECT_EQ("NF", *child->nodeFilter);
    // The reference type Accessory belongs to the object one level further down and must not climb
    // up to the child.
    EXPECT_EQ(nullptr, child->refTypeID);
    ASSERT_EQ(1u, child->refObjects.size());
    const obj__ObjectDetail *grandChild = child->refObjects[0];
    EXPECT_EQ("R1", *grandChild->objectID);
    EXPECT_EQ("Accessory", *grandChild->refTypeID);
    ASSERT_EQ(1u, grandChild->attributes.size());
    EXPECT_EQ("Depth2", grandChild->attributes[0]->attribID);
    EXPECT_EQ((std::vector<std::string>{"deep"}), grandChild->attributes[0]->attribValue);
    // The outer detail has a nil default template while this inner one is filled, so the same
    // member is covered in both forms at different depths.
    ASSERT_NE(nullptr, grandChild->defaultTemplate);
    EXPECT_EQ("GOXDocument", grandChild->defaultTemplate->refObjectTypeID);
    EXPECT_EQ("D9", grandChild->defaultTemplate->refObjectID);
    // R1 sits under the child detail and R2 directly under the outer object. A count of one shows
    // that the two levels fill separate lists.
    ASSERT_EQ(1u, d->refObjects.size());
    EXPECT_EQ("R2", *d->refObjects[0]->objectID);
    EXPECT_EQ("Spare", *d->refObjects[0]->refTypeID);

    ASSERT_EQ(1u, d->attributeGroupValues.size());
    EXPECT_EQ("G1", d->attributeGroupValues[0]->attributeID);
    // An attribute inside a group lands in the group's own list. The outer attribute list above
    // still counts three, so Color was not added to it.
    ASSERT_EQ(1u, d->attributeGroupValues[0]->attributes.size());
    EXPECT_EQ("Color", d->attributeGroupValues[0]->attributes[0]->attribID);

    ASSERT_NE(nullptr, d->autoPage);
    ASSERT_EQ(2u, d->autoPage->objects.size());
    EXPECT_EQ("Product", d->autoPage->objects[0]->objectTypeID);
    EXPECT_EQ("AP1", d->autoPage->objects[0]->objectID);
    // The second object was sent without objectTypeID. The member is a plain string, so absence
    // reads as an empty string and can't be told apart from an attribute sent empty.
    EXPECT_EQ("", d->autoPage->objects[1]->objectTypeID);
    EXPECT_EQ("AP2", d->autoPage->objects[1]->objectID);

    // The table, whole.
    ASSERT_EQ(1u, d->tables.size());
    // The table mixes columns, rows and single elements in an order of its own, so the checks
    // below also show that members are assigned by element name and not by position.
    const obj__ComplexTable *t = d->tables[0];
    EXPECT_EQ("Sizes", t->tableType) << "a second tableType is skipped";
    ASSERT_NE(nullptr, t->width);
    EXPECT_EQ(500.0, t->width->size);
    EXPECT_EQ(3, t->width->unit);
    ASSERT_NE(nullptr, t->width->noGrow);
    EXPECT_TRUE(*t->width->noGrow);
    // The table itself has no height element. The 12.5 belongs to its first row and must stay
    // there.
    EXPECT_EQ(nullptr, t->height);
    EXPECT_EQ("mp", *t->mountPlugin);
    EXPECT_EQ("data", *t->mountPluginData);
    EXPECT_EQ(2, t->strokeDrawingOrder);
    // The same boolean rule applies to element text as to attributes: the element holds 1, which
    // reads as true.
    EXPECT_TRUE(t->includeRulesInWidth);

    ASSERT_EQ(2u, t->columns.size()) << "columns and rows interleaved fill both lists";
    ASSERT_NE(nullptr, t->columns[0]->width);
    EXPECT_EQ(100.0, t->columns[0]->width->size);
    // The first column's width omits noGrow and gives null, whereas the table's own width sends it
    // and gives a pointer to true.
    EXPECT_EQ(nullptr, t->columns[0]->width->noGrow);
    EXPECT_EQ("c1", *t->columns[0]->columnTypeID);
    EXPECT_EQ(nullptr, t->columns[1]->width);
    EXPECT_EQ("c2", *t->columns[1]->columnTypeID);

    ASSERT_EQ(2u, t->rows.size());
    const obj__TableRow *header = t->rows[0];
    EXPECT_TRUE(header->keepWithNext);
    ASSERT_NE(nullptr, header->type);
    EXPECT_EQ(1, *header->type);
    ASSERT_NE(nullptr, header->height);
    // The height element contains an unknown child. It is skipped together with its text, and the
    // attributes of the height are unaffected.
    EXPECT_EQ(12.5, header->height->size);
    EXPECT_EQ(3, header->height->unit);
    EXPECT_EQ(nullptr, header->height->noGrow);
    EXPECT_EQ("hdr", *header->rowTypeID);
    // The count includes the nil cell and the empty cell, so a row's cell count can be higher than
    // its number of usable cells.
    ASSERT_EQ(3u, header->cells.size());
    const obj__TableCell *cell = header->cells[0];
    EXPECT_EQ(2, cell->rowSpan);
    EXPECT_EQ(0, cell->colSpan) << "spans are not corrected";
    EXPECT_EQ(1, cell->vjust);
    EXPECT_EQ(90, cell->rotation);
    EXPECT_EQ(1, cell->storyDirection);
    EXPECT_EQ(50, cell->imageScale);
    EXPECT_EQ("Size 10 cm", cell->content);
    EXPECT_EQ("bold", *cell->textStyle);
    EXPECT_EQ("red", *cell->backgroupColor) << "the background colour travels only as backgroupColor";
    EXPECT_EQ("a", *cell->ruleAbove);
    EXPECT_EQ("b", *cell->ruleBelow);
    EXPECT_EQ("l", *cell->ruleLeft);
    EXPECT_EQ("r", *cell->ruleRight);
    EXPECT_EQ("pf", *cell->processingFlags);
    ASSERT_EQ(1u, cell->references.size());
    const obj__Reference *ref = cell->references[0];
    EXPECT_EQ(2, *ref->refType);
    EXPECT_EQ("Product", ref->objectTypeID);
    // The reply writes endPos before startPos. Attributes are matched by name, so the start is 3
    // and the end is 7 regardless of their order.
    EXPECT_EQ(3, ref->startPos);
    EXPECT_EQ(7, ref->endPos);
    EXPECT_EQ(1, *ref->priceN);
    // A termItem of 0 that was sent is a valid pointer to 0, which differs from the null that an
    // absent termItem gives.
    EXPECT_EQ(0, *ref->termItem);
    EXPECT_EQ(1, *ref->valueMode);
    EXPECT_EQ("Asset", *ref->targetObjectTypeID);
    EXPECT_EQ("P9", *ref->objectID);
    EXPECT_EQ("Len", *ref->attribID);
    // A reference can carry whole assets of its own; this one belongs to the cell's reference and
    // is not counted among the assets of the object.
    ASSERT_EQ(1u, ref->assetReferences.size());
    EXPECT_EQ("A9", ref->assetReferences[0]->refObjectID);
    EXPECT_EQ("tf", *ref->transformation);
    EXPECT_EQ("T9", *ref->targetObjectID);
    EXPECT_EQ("ref9", *ref->referenceID);
    EXPECT_EQ(nullptr, header->cells[1]) << "a nil cell stays a null entry";
    // The last cell is an empty element, which gives an object at its defaults, unlike the nil
    // cell before it, which gives no object.
    const obj__TableCell *bare = header->cells[2];
    ASSERT_NE(nullptr, bare);
    // An absent span reads as 1, so a plain cell covers one row and one column. That default is
    // applied only when the attribute is missing: the first cell's explicit 0 stays 0.
    EXPECT_EQ(1, bare->rowSpan);
    EXPECT_EQ(1, bare->colSpan);
    // Unlike the spans, the vertical justification starts at 0 when it is not sent.
    EXPECT_EQ(0, bare->vjust);
    EXPECT_EQ("", bare->content);
    EXPECT_EQ(nullptr, bare->textStyle);
    EXPECT_TRUE(bare->references.empty());

    const obj__TableRow *footer = t->rows[1];
    EXPECT_FALSE(footer->keepWithNext);
    // A row type is passed on as the number received. 99 shows that reading does not restrict it
    // to a set of known values.
    EXPECT_EQ(99, *footer->type);
    EXPECT_EQ(nullptr, footer->height);
    // The footer's cell sends an empty content element and zeros for its attributes; it is still a
    // real entry in the list.
    ASSERT_EQ(1u, footer->cells.size());

    // An empty value element reads as a detail at its defaults.
    const obj__ObjectDetail *empty = out._return->value[1];
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ("", empty->status);
    EXPECT_EQ(nullptr, empty->objectType);
    // An absent optional boolean is null and not false, so callers have to test the pointer before
    // reading the value.
    EXPECT_EQ(nullptr, empty->isModule);
    EXPECT_EQ(nullptr, empty->objectID);
    EXPECT_EQ(nullptr, empty->defaultTemplate);
    EXPECT_TRUE(empty->attributes.empty());
    EXPECT_TRUE(empty->tables.empty());
    EXPECT_TRUE(empty->objectDetail.empty());
    // Even an object created from an empty element is tied to the gSOAP context of the proxy that
    // read it, and its lifetime follows from that.
    EXPECT_EQ(proxy.soap, empty->soap);
}

// Covers the page plan branch of an object detail: the plan's own members, cells with mounts, and
// plan variants nested in each other. The second value has an empty plan so that the defaults can
// be compared with the filled one. The plan also bears an unknown attribute, "extra", which must
// not disturb the rest.
TEST(ObjectRetrievalReply, ObjectListWithPagePlans)
{
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy, envelope(R"XML(<ns1:getObjectListResponse><return>
<value><status>OK</status>
 <pagePlan width="595.5" height="842" documentPageCount="12" pubTemplateSpreadIndexForLeftPage="1"
           pubTemplateSpreadIndexForRightPage="2" useMarkets="0" extra="ignored">
  <status>planned</status>
  <versionObjectIDList>V1</versionObjectIDList><versionObjectIDList>V2</versionObjectIDList>
  <cells l="10" t="20" r="110.5" b="220" offer="O1" mode="1" noteStatus="true" cellId="cell-1" cellPickup="false">
   <text>marker</text>
   <mounts placeVersion="pv" isTemplate="1">
    <objectID objectTypeID="Product"><objectID>M1</objectID></objectID><placeObjectID>DOC</placeObjectID>
    <filterVersionObjectIDList>F1</filterVersionObjectIDList><filterVersionObjectIDList>F2</filterVersionObjectIDList>
    <priceTemplate objectTypeID="GOXDocument"><objectID>PT</objectID></priceTemplate>
   </mounts>
   <mounts isTemplate="false"><objectID xsi:nil="true"/></mounts>
   <mounts/>
  </cells>
  <cells l="0" t="0" r="1" b="1"/>
  <publicationTemplateObjectID>PTO</publicationTemplateObjectID><actualPageObjectID>AP</actualPageObjectID>
  <pageTemplateObjectID>PGT</pageTemplateObjectID><pickupPageID>PU</pickupPageID><pubPageID>PP</pubPageID>
  <pubPageVersionID>PPV</pubPageVersionID><pubSectionObjectID>PS</pubSectionObjectID>
  <planVariants isDefault="true">
   <name>base</name><name>ignored</name><versionObjectID>V</versionObjectID><contextID>C</contextID>
   <mountLayers>L1</mountLayers>
   <priceVariants><name>p1</name><priceVariants><name>p2</name><priceVariants><name>p3</name></priceVariants></priceVariants></priceVariants>
   <mountLayers>L2</mountLayers><info>i</info>
  </planVariants>
 </pagePlan>
</value>
<value><status>OK</status><pagePlan/></value>
</return></ns1:getObjectListResponse>)XML"));
    obj__getObjectListResponse out;
    ASSERT_EQ(SOAP_OK, proxy.obj__getObjectList(nullptr, nullptr, nullptr, out));
    ASSERT_NE(nullptr, out._return);
    ASSERT_EQ(2u, out._return->value.size());

    const obj__PagePlan *plan = out._return->value[0]->pagePlan;
    ASSERT_NE(nullptr, plan);
    // The page size is a double: 595.5 keeps its fraction and 842, sent without one, is read by
    // the same rule.
    EXPECT_EQ(595.5, plan->width);
    EXPECT_EQ(842.0, plan->height);
    EXPECT_EQ(12, plan->documentPageCount);
    EXPECT_EQ(1, plan->pubTemplateSpreadIndexForLeftPage);
    EXPECT_EQ(2, plan->pubTemplateSpreadIndexForRightPage);
    ASSERT_NE(nullptr, plan->useMarkets);
    // Sent as 0, useMarkets is a non-null pointer to false. The empty plan at the end leaves it
    // null, so sent and absent remain distinguishable.
    EXPECT_FALSE(*plan->useMarkets);
    EXPECT_EQ("planned", plan->status);
    // Unlike repeated single elements, which keep the first value, a list element collects its
    // repetitions in document order.
    EXPECT_EQ((std::vector<std::string>{"V1", "V2"}), plan->versionObjectIDList);
    EXPECT_EQ("PTO", *plan->publicationTemplateObjectID);
    EXPECT_EQ("AP", *plan->actualPageObjectID);
    EXPECT_EQ("PGT", *plan->pageTemplateObjectID);
    EXPECT_EQ("PU", *plan->pickupPageID);
    EXPECT_EQ("PP", *plan->pubPageID);
    EXPECT_EQ("PPV", *plan->pubPageVersionID);
    EXPECT_EQ("PS", *plan->pubSectionObjectID);

    ASSERT_EQ(2u, plan->cells.size());
    const obj__PageCell *cell = plan->cells[0];
    EXPECT_EQ(10.0, cell->l);
    EXPECT_EQ(20.0, cell->t);
    EXPECT_EQ(110.5, cell->r);
    EXPECT_EQ(220.0, cell->b);
    EXPECT_EQ("O1", *cell->offer);
    EXPECT_EQ(1, cell->mode);
    EXPECT_TRUE(*cell->noteStatus);
    EXPECT_EQ("cell-1", *cell->cellId);
    EXPECT_FALSE(*cell->cellPickup);
    EXPECT_EQ("marker", *cell->text);
    // The three mounts cover three forms: filled, with a nil object reference, and an empty
    // element without a reference.
    ASSERT_EQ(3u, cell->mounts.size());
    const obj__CellMount *mount = cell->mounts[0];
    EXPECT_EQ("pv", *mount->placeVersion);
    EXPECT_TRUE(mount->isTemplate);
    ASSERT_NE(nullptr, mount->objectID);
    EXPECT_EQ("Product", mount->objectID->objectTypeID);
    // The mount's objectID is a structure of type and ID, whose inner element has the same name.
    // The outer name selects the structure and the inner one the text.
    EXPECT_EQ("M1", mount->objectID->objectID);
    EXPECT_EQ("DOC", *mount->placeObjectID);
    EXPECT_EQ((std::vector<std::string>{"F1", "F2"}), mount->filterVersionObjectIDList);
    ASSERT_NE(nullptr, mount->priceTemplate);
    EXPECT_EQ("PT", mount->priceTemplate->objectID);
    EXPECT_EQ(nullptr, cell->mounts[1]->objectID) << "a nil object reference";
    // This mount sends isTemplate as the word false, while the first one sends 1, which reads as
    // true.
    EXPECT_FALSE(cell->mounts[1]->isTemplate);
    EXPECT_EQ(nullptr, cell->mounts[2]->objectID) << "an absent object reference";
    EXPECT_EQ(nullptr, cell->mounts[2]->placeVersion);

    // The second cell has the four edges and nothing else, which shows what the remaining members
    // hold when they are not sent.
    const obj__PageCell *edges = plan->cells[1];
    // mode is a plain number, so an absent one reads as 0, the same as a sent 0. The members
    // checked next are pointers and become null instead.
    EXPECT_EQ(0, edges->mode);
    EXPECT_EQ(nullptr, edges->offer);
    EXPECT_EQ(nullptr, edges->noteStatus);
    EXPECT_EQ(nullptr, edges->cellId);
    EXPECT_EQ(nullptr, edges->cellPickup);
    EXPECT_EQ(nullptr, edges->text);
    EXPECT_TRUE(edges->mounts.empty());

    ASSERT_EQ(1u, plan->planVariants.size());
    const obj__PlanVariant *variant = plan->planVariants[0];
    EXPECT_TRUE(*variant->isDefault);
    // The variant sends two names and keeps the first, base.
    EXPECT_EQ("base", variant->name);
    EXPECT_EQ("V", variant->versionObjectID);
    EXPECT_EQ("C", variant->contextID);
    EXPECT_EQ("i", variant->info);
    // The two mount layers stand on either side of the price variants. The interruption neither
    // starts a new list nor loses the first entry.
    EXPECT_EQ((std::vector<std::string>{"L1", "L2"}), variant->mountLayers);
    // Price variants are plan variants themselves, so the type nests in itself. The reply goes
    // three levels down, p1 holding p2 and p2 holding p3, with one entry per level.
    ASSERT_EQ(1u, variant->priceVariants.size());
    const obj__PlanVariant *p1 = variant->priceVariants[0];
    EXPECT_EQ("p1", p1->name);
    EXPECT_EQ(nullptr, p1->isDefault);
    ASSERT_EQ(1u, p1->priceVariants.size());
    // This is the list inside p2. Its size is checked before the next line indexes it for p3.
    ASSERT_EQ(1u, p1->priceVariants[0]->priceVariants.size());
    EXPECT_EQ("p3", p1->priceVariants[0]->priceVariants[0]->name);

    const obj__PagePlan *empty = out._return->value[1]->pagePlan;
    // The empty element still creates a plan, so a non-null pagePlan does not mean that the server
    // filled it.
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0.0, empty->width);
    EXPECT_EQ(0, empty->documentPageCount);
    EXPECT_EQ(0, empty->pubTemplateSpreadIndexForRightPage);
    EXPECT_EQ(nullptr, empty->useMarkets);
    EXPECT_EQ("", empty->status);
    EXPECT_TRUE(empty->cells.empty());
    EXPECT_TRUE(empty->planVariants.empty());
    EXPECT_EQ(nullptr, empty->pubPageID);
}

// The element carrying the result is called "paths" here and still fills _return, as the
// response's child is accepted whatever its name. The three values are a filled path, a nil one
// and an empty one.
TEST(ObjectRetrievalReply, PathsToObject)
{
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy, envelope(R"XML(<ns1:getPathsToObjectResponse><paths>
<value><objects><status>OK</status><objectID>Root</objectID></objects><status>OK</status>
 <objects><status>OK</status><objectID>Leaf</objectID></objects></value>
<value xsi:nil="true"/>
<value/>
</paths></ns1:getPathsToObjectResponse>)XML"));
    obj__getPathsToObjectResponse out;
    ASSERT_EQ(SOAP_OK, proxy.obj__getPathsToObject(nullptr, nullptr, out));
    ASSERT_NE(nullptr, out._return);
    ASSERT_EQ(3u, out._return->value.size());
    const obj__ObjectPath *path = out._return->value[0];
    // The status stands between the two objects in the reply, so both lists and single members
    // have to be read in mixed order.
    EXPECT_EQ("OK", *path->status);
    ASSERT_EQ(2u, path->objects.size());
    EXPECT_EQ("Root", *path->objects[0]->objectID);
    EXPECT_EQ("Leaf", *path->objects[1]->objectID);
    // The nil path is a null entry, while the empty element after it is a real path without status
    // or objects. Code looping over the paths has to handle both.
    EXPECT_EQ(nullptr, out._return->value[1]);
    EXPECT_EQ(nullptr, out._return->value[2]->status);
    EXPECT_TRUE(out._return->value[2]->objects.empty());
}

// Each block has its own proxy and canned reply, so the second call starts from a fresh context
// and can't see results of the first.
TEST(ObjectRetrievalReply, Search)
{
    {
        ObjectRetrievalWSBinding proxy;
        CannedCall exchange(proxy, envelope(R"XML(<ns1:searchResponse><result>
<objects><status>OK</status><name>Camera</name><objectID>P1</objectID></objects>
<status>found</status>
<objects><status>OK</status><objectID>P2</objectID></objects>
</result></ns1:searchResponse>)XML"));
        obj__searchResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__search(nullptr, nullptr, out));
        ASSERT_NE(nullptr, out._return);
        EXPECT_EQ("found", *out._return->status);
        // The status element lies between the two objects; both are still collected into one list,
        // in the order sent.
        ASSERT_EQ(2u, out._return->objects.size());
        EXPECT_EQ("Camera", *out._return->objects[0]->name);
        EXPECT_EQ("P2", *out._return->objects[1]->objectID);
    }
    {
        // A result with neither status nor objects.
        ObjectRetrievalWSBinding proxy;
        CannedCall exchange(proxy, envelope("<ns1:searchResponse><result/></ns1:searchResponse>"));
        obj__searchResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__search(nullptr, nullptr, out));
        // An empty result element still yields a return object, so a search without hits shows as
        // an empty list and not as a null pointer.
        ASSERT_NE(nullptr, out._return);
        EXPECT_EQ(nullptr, out._return->status);
        EXPECT_TRUE(out._return->objects.empty());
    }
}

// The first block fills the settings, with values and section rules alternating and special
// floating-point texts in the gaps. The second sends an element without attributes or children and
// checks that the optional members stay null and the lists empty.
TEST(ObjectRetrievalReply, MountSettings)
{
    {
        ObjectRetrievalWSBinding proxy;
        CannedCall exchange(proxy, envelope(R"XML(<ns1:getMountSettingsResponse>
<return pubTemplateSpreadForLeftPage="1" pubTemplateSpreadForRightPage="2" continuationNotesSpread="3"
        continuationNotesPosition="1" minPages="4" justifyOption="2" docStoreSectionID="DS">
 <status>OK</status>
 <value mountOption="1" mountPosition="7" mountGap="INF" overrideGapCalcMethod="2" overrideGap="2.5"
        objectTypeID="Product" columnHandlingModel="2" balanceGap="NaN" minFirstSplitSize="10" minLastSplitSize="-1.5">
  <objectID>P1</objectID>
  <mountObject refObjectTypeID="Asset" refObjectVersion="" editDate="" width="3" height="4"><name>m</name><referenceType>rt</referenceType><refObjectID>MA</refObjectID></mountObject>
  <scriptEventHandler>onMount</scriptEventHandler>
  <objectRules><ruleName>r1</ruleName><ruleAction>a1</ruleAction></objectRules>
  <scriptEventHandler>onSplit</scriptEventHandler>
 </value>
 <sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>1</ruleAction></sectionRules>
 <value mountOption="2" mountPosition="1" overrideGapCalcMethod="0" objectTypeID=""/>
 <sectionRules><ruleName>Other</ruleName><ruleAction>x</ruleAction></sectionRules>
</return></ns1:getMountSettingsResponse>)XML"));
        obj__getMountSettingsResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__getMountSettings(nullptr, nullptr, nullptr, out));
        const obj__MountResponse *r = out._return;
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(1, *r->pubTemplateSpreadForLeftPage);
        EXPECT_EQ(2, *r->pubTemplateSpreadForRightPage);
        EXPECT_EQ(3, *r->continuationNotesSpread);
        EXPECT_EQ(1, *r->continuationNotesPosition);
        EXPECT_EQ(4, *r->minPages);
        EXPECT_EQ(2, *r->justifyOption);
        EXPECT_EQ("DS", *r->docStoreSectionID);
        EXPECT_EQ("OK", *r->status);
        // The two value elements are separated by a section rule, and the section rules by a
        // value. Each kind goes into its own list in document order.
        ASSERT_EQ(2u, r->value.size());
        const obj__MountInfo *info = r->value[0];
        EXPECT_EQ(1, info->mountOption);
        EXPECT_EQ(7, info->mountPosition);
        // INF without a sign is positive infinity; the second condition rules out the negative
        // one.
        EXPECT_TRUE(std::isinf(*info->mountGap) && *info->mountGap > 0);
        EXPECT_EQ(2, info->overrideGapCalcMethod);
        EXPECT_EQ(2.5, *info->overrideGap);
        EXPECT_EQ("Product", info->objectTypeID);
        EXPECT_EQ(2, *info->columnHandlingModel);
        // NaN never compares equal, not even to itself, so EXPECT_EQ can't be used for this value
        // and isnan is needed.
        EXPECT_TRUE(std::isnan(*info->balanceGap));
        EXPECT_EQ(10.0, *info->minFirstSplitSize);
        EXPECT_EQ(-1.5, *info->minLastSplitSize);
        EXPECT_EQ("P1", *info->objectID);
        ASSERT_NE(nullptr, info->mountObject);
        EXPECT_EQ("MA", info->mountObject->refObjectID);
        // The two handlers are separated by an object rule in the reply and still end up next to
        // each other, in the order sent.
        EXPECT_EQ((std::vector<std::string>{"onMount", "onSplit"}), info->scriptEventHandler);
        ASSERT_EQ(1u, info->objectRules.size());
        EXPECT_EQ("r1", info->objectRules[0]->ruleName);
        EXPECT_EQ("a1", info->objectRules[0]->ruleAction);
        // The second value leaves out the optional attributes, such as the gaps and the column
        // model. They must be null, not 0, because 0 is a value the server could send.
        const obj__MountInfo *plain = r->value[1];
        EXPECT_EQ(2, plain->mountOption);
        EXPECT_EQ(nullptr, plain->mountGap);
        EXPECT_EQ(nullptr, plain->columnHandlingModel);
        EXPECT_EQ(nullptr, plain->objectID);
        EXPECT_EQ(nullptr, plain->mountObject);
        ASSERT_EQ(2u, r->sectionRules.size());
        EXPECT_EQ("SectionEndPageSide", r->sectionRules[0]->ruleName);
        // A rule's action is text, so the 1 stays the string "1" and is not converted to a number.
        EXPECT_EQ("1", r->sectionRules[0]->ruleAction);
        EXPECT_EQ("Other", r->sectionRules[1]->ruleName);
    }
    {
        ObjectRetrievalWSBinding proxy;
        // The child of the response is called r, a name with no meaning to the client; its
        // presence alone is enough to create the return object.
        CannedCall exchange(proxy, envelope("<ns1:getMountSettingsResponse><r/></ns1:getMountSettingsResponse>"));
        obj__getMountSettingsResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__getMountSettings(nullptr, nullptr, nullptr, out));
        const obj__MountResponse *r = out._return;
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(nullptr, r->pubTemplateSpreadForLeftPage);
        EXPECT_EQ(nullptr, r->pubTemplateSpreadForRightPage);
        EXPECT_EQ(nullptr, r->continuationNotesSpread);
        EXPECT_EQ(nullptr, r->continuationNotesPosition);
        EXPECT_EQ(nullptr, r->minPages);
        EXPECT_EQ(nullptr, r->justifyOption);
        EXPECT_EQ(nullptr, r->docStoreSectionID);
        EXPECT_EQ(nullptr, r->status);
        EXPECT_TRUE(r->value.empty());
        EXPECT_TRUE(r->sectionRules.empty());
    }
}

// The table in this reply uses the same type and the same reading rules as the one inside an
// object detail. It is small here, since ObjectListWithNestedDetailsAndATable checks its members
// in full.
TEST(ObjectRetrievalReply, TableMount)
{
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy, envelope(R"XML(<ns1:tableMountResponse><return action="7">
<table><tableType>T</tableType><rows><cells><content>x</content></cells></rows>
 <strokeDrawingOrder>1</strokeDrawingOrder><includeRulesInWidth>false</includeRulesInWidth></table>
<state>again</state>
</return></ns1:tableMountResponse>)XML"));
    obj__tableMountResponse out;
    ASSERT_EQ(SOAP_OK, proxy.obj__tableMount(nullptr, nullptr, nullptr, out));
    ASSERT_NE(nullptr, out._return);
    // The action is an attribute of the return element, whereas the state is a child element that
    // follows the table.
    EXPECT_EQ(7, out._return->action);
    EXPECT_EQ("again", out._return->state);
    ASSERT_NE(nullptr, out._return->table);
    EXPECT_EQ("T", out._return->table->tableType);
    EXPECT_EQ(1, out._return->table->strokeDrawingOrder);
    EXPECT_FALSE(out._return->table->includeRulesInWidth);
    ASSERT_EQ(1u, out._return->table->rows.size());
    ASSERT_EQ(1u, out._return->table->rows[0]->cells.size());
    EXPECT_EQ("x", out._return->table->rows[0]->cells[0]->content);
    // The row was sent without attributes. Its type is optional and therefore null, not 0.
    EXPECT_EQ(nullptr, out._return->table->rows[0]->type);
}

TEST(ObjectRetrievalReply, PlanStates)
{
    {
        // Entries before and after the status; a state only where the server gave one.
        ObjectRetrievalWSBinding proxy;
        CannedCall exchange(proxy, envelope(R"XML(<ns1:checkPlansForPublicationResponse><return>
<elements state="2"><pageNumber>1</pageNumber><planID>P1</planID><planPath>/p</planPath></elements>
<status>OK</status>
<elements><pageNumber>2</pageNumber></elements>
</return></ns1:checkPlansForPublicationResponse>)XML"));
        obj__checkPlansForPublicationResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__checkPlansForPublication(nullptr, "PUB", nullptr, out));
        ASSERT_NE(nullptr, out._return);
        EXPECT_EQ("OK", out._return->status);
        ASSERT_EQ(2u, out._return->elements.size());
        // The first entry sends state 2 and the second sends none, so the pointer must be tested
        // before use. The page number is a plain integer in both.
        EXPECT_EQ(2, *out._return->elements[0]->state);
        EXPECT_EQ(1, out._return->elements[0]->pageNumber);
        EXPECT_EQ("P1", *out._return->elements[0]->planID);
        EXPECT_EQ("/p", *out._return->elements[0]->planPath);
        EXPECT_EQ(nullptr, out._return->elements[1]->state);
        EXPECT_EQ(2, out._return->elements[1]->pageNumber);
        EXPECT_EQ(nullptr, out._return->elements[1]->planID);
    }
    {
        ObjectRetrievalWSBinding proxy;
        CannedCall exchange(proxy,
                                envelope("<ns1:getPlanStateResponse><return><status>OK</status></return></ns1:getPlanStateResponse>"));
        obj__getPlanStateResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__getPlanState(nullptr, "D", "S", nullptr, out));
        ASSERT_NE(nullptr, out._return);
        EXPECT_EQ("OK", out._return->status);
        // A reply with just a status is complete: the list of elements is empty and the return
        // object exists.
        EXPECT_TRUE(out._return->elements.empty());
    }
    {
        // A nil return element gives success without a return object.
        ObjectRetrievalWSBinding proxy;
        CannedCall exchange(proxy,
                                envelope("<ns1:getPlanStateResponse><return xsi:nil=\"true\"/></ns1:getPlanStateResponse>"));
        obj__getPlanStateResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__getPlanState(nullptr, "D", "S", nullptr, out));
        // SOAP_OK alone does not guarantee a result. Callers have to check _return as well before
        // they follow it.
        EXPECT_EQ(nullptr, out._return);
    }
}

// This reply declares the service namespace as the default one instead of using the ns1 prefix,
// then resets it with an empty xmlns so that the return element and its children are unqualified.
// Both spellings have to match the same response element.
TEST(ObjectRetrievalReply, NodeFilters)
{
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy, envelope(R"XML(<getNodeFiltersResponse xmlns="urn:ObjectRetrievalWS"><return xmlns="">
<unknown><a>u</a></unknown><filterIDs>F1</filterIDs><status>OK</status><filterIDs>F2</filterIDs><filterIDs/>
</return></getNodeFiltersResponse>)XML"));
    obj__getNodeFiltersResponse out;
    ASSERT_EQ(SOAP_OK, proxy.obj__getNodeFilters(nullptr, out));
    ASSERT_NE(nullptr, out._return);
    EXPECT_EQ("OK", out._return->status);
    // The unknown element in front is skipped with its child, the IDs on both sides of the status
    // join into one list, and the last, empty ID is kept as an empty string.
    EXPECT_EQ((std::vector<std::string>{"F1", "F2", ""}), out._return->filterIDs);
}

// The first match has a path of two objects and a repeated name; the second has no path and an
// empty user type. The call succeeds with both.
TEST(ObjectRetrievalReply, TypeAheadSearch)
{
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy, envelope(R"XML(<ns1:typeAheadSearchResponse><return><status>OK</status>
<matches>
 <path objectTypeID="Classification"><objectID>C1</objectID></path><path objectTypeID="Product"><objectID>P1</objectID></path>
 <name>Camera</name><name>Second</name><userType>ProductTemplate</userType>
</matches>
<matches><name>NoPath</name><userType/></matches>
</return></ns1:typeAheadSearchResponse>)XML"));
    obj__typeAheadSearchResponse out;
    ASSERT_EQ(SOAP_OK, proxy.obj__typeAheadSearch(nullptr, nullptr, out));
    ASSERT_NE(nullptr, out._return);
    EXPECT_EQ("OK", out._return->status);
    ASSERT_EQ(2u, out._return->matches.size());
    const obj__TypeAheadMatch *match = out._return->matches[0];
    // The path keeps the order sent, Classification before Product, so its position in the list
    // carries the sequence.
    ASSERT_EQ(2u, match->path.size());
    EXPECT_EQ("Classification", match->path[0]->objectTypeID);
    EXPECT_EQ("C1", match->path[0]->objectID);
    EXPECT_EQ("P1", match->path[1]->objectID);
    EXPECT_EQ("Camera", match->name);
    EXPECT_EQ("ProductTemplate", match->userType);
    // A missing path gives an empty list, not a null pointer, so it can be looped over without a
    // check.
    EXPECT_TRUE(out._return->matches[1]->path.empty());
    EXPECT_EQ("NoPath", out._return->matches[1]->name);
    EXPECT_EQ("", out._return->matches[1]->userType);
}

// ---------------------------------------------------------------------------------------------
// Replies that fail the call.

enum class Op
{
    ObjectList,
    MountSettings,
    TableMount,
    PlanState,
    NodeFilters,
};

// Runs the chosen operation with null or empty arguments and returns its result code. The response
// is local to the case and dropped, since for a failing reply just the code is compared. A new
// enumerator needs a case here before kFailureCases can use it.
int callWithNothing(ObjectRetrievalWSBinding &proxy, Op op)
{
    // The switch has no default branch, which lets a compiler warn when an enumerator has no case.
    switch (op) {
    case Op::ObjectList: {
        obj__getObjectListResponse out;
        return proxy.obj__getObjectList(nullptr, nullptr, nullptr, out);
    }
    case Op::MountSettings: {
        obj__getMountSettingsResponse out;
        return proxy.obj__getMountSettings(nullptr, nullptr, nullptr, out);
    }
    case Op::TableMount: {
        obj__tableMountResponse out;
        return proxy.obj__tableMount(nullptr, nullptr, nullptr, out);
    }
    case Op::PlanState: {
        obj__getPlanStateResponse out;
        return proxy.obj__getPlanState(nullptr, "", "", nullptr, out);
    }
    case Op::NodeFilters: {
        obj__getNodeFiltersResponse out;
        return proxy.obj__getNodeFilters(nullptr, out);
    }
    }
    // Reached if the value matches no case. No row of kFailureCases expects -1, so such a row
    // would fail and not pass unnoticed.
    return -1;
}

// An empty text where a number is expected fails as the runtime's SOAP_EMPTY rather than
// SOAP_TYPE; either way the call fails. A body that holds neither the response element nor a
// fault fails with the reply's HTTP status.
struct FailureCase
{
    // Also used as the name of the parameterized test, so it must be unique in the table and
    // consist of letters, digits and underscores, as GoogleTest requires.
    const char *name;
    Op op;
    // The content of the SOAP body without the envelope, which FailsTheCall adds. Its response
    // element has to suit op, except in the rows that test a foreign reply.
    const char *body;
    // The exact result code expected: a gSOAP error, or the plain HTTP status when the body holds
    // neither the response nor a fault.
    int error;
};

// A case prints as its name in test output.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Wraps a fragment in a response with one value. The parts are joined as adjacent string literals,
// so the argument must itself be a literal. A row that needs an attribute on the value element has
// to write out its body, as BooleanAttributeTwo does.
#define OBJECT_LIST(inner) "<ns1:getObjectListResponse><r><value>" inner "</value></r></ns1:getObjectListResponse>"
// Puts one cell with the given attributes into a row of a table. CELL("vjust=\"top\"") thus
// becomes a complete object list reply whose one cell has the word top where a number is expected.
#define CELL(attrs) OBJECT_LIST("<tables><rows><cells " attrs "/></rows></tables>")

// Each row breaks one thing, so the code can be traced to it. The row type 4294967296 is 2 to the
// power of 32, which cut to 32 bits would turn into 0; it must be refused instead. Unknown
// elements are normally skipped, but one marked mustUnderstand fails the call. The last two rows
// arrive with HTTP status 200, which becomes the error because no matching response element is
// found.
const FailureCase kFailureCases[] = {
    {"IntAttributeNotANumber", Op::ObjectList, OBJECT_LIST("<attributes termItem=\"x\"><attribID>a</attribID></attributes>"),
     SOAP_TYPE},
    {"TermNumberEmpty", Op::ObjectList, OBJECT_LIST("<attributes><termValues number=\"\"/></attributes>"), SOAP_EMPTY},
    {"BooleanAttributeTwo", Op::ObjectList, "<ns1:getObjectListResponse><r><value isModule=\"2\"/></r></ns1:getObjectListResponse>",
     SOAP_TYPE},
    {"CellVjustWord", Op::ObjectList, CELL("vjust=\"top\""), SOAP_TYPE},
    {"CellRowSpanFraction", Op::ObjectList, CELL("rowSpan=\"1.5\""), SOAP_TYPE},
    {"RowTypeBeyondInt", Op::ObjectList, OBJECT_LIST("<tables><rows type=\"4294967296\"/></tables>"), SOAP_TYPE},
    {"DimensionSizeEmpty", Op::ObjectList, OBJECT_LIST("<tables><width size=\"\" unit=\"3\"/></tables>"), SOAP_EMPTY},
    {"NoGrowWord", Op::ObjectList, OBJECT_LIST("<tables><height size=\"1\" unit=\"3\" noGrow=\"yes\"/></tables>"), SOAP_TYPE},
    {"IncludeRulesWord", Op::ObjectList, OBJECT_LIST("<tables><includeRulesInWidth>yes</includeRulesInWidth></tables>"),
     SOAP_TYPE},
    {"StrokeOrderFraction", Op::ObjectList, OBJECT_LIST("<tables><strokeDrawingOrder>1.5</strokeDrawingOrder></tables>"),
     SOAP_TYPE},
    {"AssetWidthWord", Op::ObjectList, OBJECT_LIST("<assets width=\"wide\"/>"), SOAP_TYPE},
    {"AssetSizeWord", Op::ObjectList, OBJECT_LIST("<assets size=\"big\"/>"), SOAP_TYPE},
    {"AssetContentTypedAsString", Op::ObjectList, OBJECT_LIST("<assets><content xsi:type=\"xsd:string\">SGVs</content></assets>"),
     SOAP_TYPE},
    {"PlanWidthEmpty", Op::ObjectList, OBJECT_LIST("<pagePlan width=\"\"/>"), SOAP_EMPTY},
    {"PageCellModeWord", Op::ObjectList, OBJECT_LIST("<pagePlan><cells mode=\"galley\"/></pagePlan>"), SOAP_TYPE},
    {"MountIsTemplateWord", Op::ObjectList, OBJECT_LIST("<pagePlan><cells><mounts isTemplate=\"maybe\"/></cells></pagePlan>"),
     SOAP_TYPE},
    {"ReferenceStartPosWord", Op::ObjectList, OBJECT_LIST("<tables><rows><cells><references startPos=\"x\"/></cells></rows></tables>"),
     SOAP_TYPE},
    {"MustUnderstandUnknown", Op::ObjectList, OBJECT_LIST("<extra SOAP-ENV:mustUnderstand=\"1\"/>"), SOAP_MUSTUNDERSTAND},
    {"MountOptionEmpty", Op::MountSettings,
     "<ns1:getMountSettingsResponse><r><value mountOption=\"\"/></r></ns1:getMountSettingsResponse>", SOAP_EMPTY},
    {"MountGapWord", Op::MountSettings,
     "<ns1:getMountSettingsResponse><r><value mountGap=\"wide\"/></r></ns1:getMountSettingsResponse>", SOAP_TYPE},
    {"TableMountActionWord", Op::TableMount, "<ns1:tableMountResponse><r action=\"next\"/></ns1:tableMountResponse>",
     SOAP_TYPE},
    {"PlanStateWord", Op::PlanState,
     "<ns1:getPlanStateResponse><r><elements state=\"abc\"/></r></ns1:getPlanStateResponse>", SOAP_TYPE},
    {"PlanPageNumberWord", Op::PlanState,
     "<ns1:getPlanStateResponse><r><elements><pageNumber>one</pageNumber></elements></r></ns1:getPlanStateResponse>",
     SOAP_TYPE},
    {"ReplyOfAnotherOperation", Op::NodeFilters, "<ns1:searchResponse><r/></ns1:searchResponse>", 200},
    {"ReplyInAnotherNamespace", Op::NodeFilters,
     "<x:getNodeFiltersResponse xmlns:x=\"urn:OtherWS\"><r/></x:getNodeFiltersResponse>", 200},
};

#undef CELL
#undef OBJECT_LIST

// The fixture adds nothing of its own; it binds the parameter type so that TEST_P can fetch a
// FailureCase with GetParam.
class ObjectRetrievalBadReply : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(ObjectRetrievalBadReply, FailsTheCall)
{
    const FailureCase &c = GetParam();
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy, envelope(c.body));
    // The exact code is compared, not just failure, so a reply that fails for a different reason
    // than the intended one is noticed.
    EXPECT_EQ(c.error, callWithNothing(proxy, c.op));
}

// The generator names each test after its case, which gives names such as
// Replies/ObjectRetrievalBadReply.FailsTheCall/CellVjustWord. GoogleTest copies the rows, and the
// copied pointers remain valid because they refer to string literals.
INSTANTIATE_TEST_SUITE_P(Replies, ObjectRetrievalBadReply, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// A fault arrives with HTTP status 500, but the caller gets the code derived from the fault in the
// body and not the number 500. Compare the last two rows of kFailureCases, where no fault is
// present and the status itself is returned.
TEST(ObjectRetrievalReply, SoapFaultKeepsItsCodeAndString)
{
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy,
                            envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                     "<faultstring>Object P1 unknown</faultstring></SOAP-ENV:Fault>"),
                            "500 Internal Server Error");
    obj__getObjectListResponse out;
    EXPECT_EQ(SOAP_SVR_FAULT, proxy.obj__getObjectList(nullptr, nullptr, nullptr, out));
    // soap_faultcode gives the address of the stored string pointer, hence the dereference. The
    // check comes first because EXPECT_STREQ on a null pointer would say less about what went
    // wrong.
    ASSERT_NE(nullptr, *soap_faultcode(proxy.soap));
    EXPECT_STREQ("SOAP-ENV:Server", *soap_faultcode(proxy.soap));
    EXPECT_STREQ("Object P1 unknown", *soap_faultstring(proxy.soap));
}

// The runtime's occurrence limit: a run of 100000 repeated elements reads, one more fails.
TEST(ObjectRetrievalReply, RepeatedElementLimit)
{
    // The two counts lie directly on either side of the limit, so a limit that is off by one in
    // either direction fails one of the passes.
    for (size_t count : {size_t(100000), size_t(100001)}) {
        std::string body = "<ns1:getObjectListResponse><r>";
        // Each empty value element takes 8 characters, so the larger pass adds 800008. The 64
        // extra characters leave room for the closing tags, and the string doesn't have to grow
        // during the loop.
        body.reserve(body.size() + count * 8 + 64);
        for (size_t i = 0; i < count; ++i)
            body += "<value/>";
        body += "</r></ns1:getObjectListResponse>";
        // A new proxy for each count keeps the objects and the error state of one pass out of the
        // next.
        ObjectRetrievalWSBinding proxy;
        CannedCall exchange(proxy, envelope(body));
        obj__getObjectListResponse out;
        int rc = proxy.obj__getObjectList(nullptr, nullptr, nullptr, out);
        if (count == 100000) {
            // ASSERT guards the next line, which follows out._return and may do so only after a
            // successful call. After a failure just the code is examined.
            ASSERT_EQ(SOAP_OK, rc);
            EXPECT_EQ(count, out._return->value.size());
        } else {
            EXPECT_EQ(SOAP_OCCURS, rc);
        }
    }
}

} // namespace

} // namespace ObjectRetrievalReplyTest

#undef OBJECT_LIST
#undef CELL
