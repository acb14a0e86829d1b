// The attribute group service against the sample server: groups and paths, the attribute name
// caches, the transformation check and its cache, and how every operation fails.
#include <gtest/gtest.h>

#include <functional>

#include "goxAttributeGroupInterface.h"
#include "goxKOVAStringSupport.h"
#include "support/DataSetCopy.h"
#include "support/SampleLogin.h"

namespace goxAttributeGroupInterfaceTest {

using kovatest::DataSetCopy;

namespace {

// The fixed 0 goes to the constructor and the term property is set afterwards. With the defaults
// the result is a plain ID without transformation, which most tests here use.
goxAttribID attr(const wchar_t* id, const wchar_t* transformation = L"", int32_t termProperty = 0) {
    goxAttribID result(id, 0, goxTransformation::ID(transformation));
    result.setTermProperty(termProperty);
    return result;
}

// Flattens a group tree into one string, so that a single comparison covers IDs, names, nesting
// and order. A group's own attributes come first, each closed by ";", then the child groups by
// recursion inside the same braces. An empty detail therefore gives "={}", which the failure test
// relies on. The status is not part of the text and has to be checked separately.
std::wstring describe(const goxAttributeGroupDetail& group) {
    std::wstring out = group.getID().getID() + L"=" + group.getName() + L"{";
    for (const goxAttributeDetail& a : group.getAttributes())
        out += a.getName() + L";";
    for (const goxAttributeGroupDetail& g : group.getChildGroups())
        out += describe(g);
    return out + L"}";
}

// The fixture only supplies the service and the IDs. Each test calls startAndLogin itself, because
// some must first edit a copy of the data set, add strings or switch the edition.
class AttributeGroups : public kovatest::SampleLoginTest {
protected:
    goxAttributeGroupInterface* groups = goxAttributeGroupInterface::it();
    const goxContextID english{L"1"}, german{L"2"};
    const goxWorkspaceID main{L"Main"}, autumn{L"Autumn2026"};
};

}  // namespace

TEST_F(AttributeGroups, GroupsAndPathsThreeLevelsDeep) {
    startAndLogin();
    // The last argument decides the depth: true brings the groups below with their attributes down
    // to the lowest level.
    goxAttributeGroupDetail root = groups->getAttributeGroupDetail(attr(L"grp.root"), german, main, true);
    EXPECT_EQ(root.status, L"OK");
    EXPECT_EQ(describe(root),
              L"grp.root=Katalogattribute{grp.general=Allgemein{Produktname;Beschreibung;Keywords;Webadresse;}"
              L"grp.technical=Technische Daten{Werkstoff;grp.dimensions=Abmessungen{Breite;Höhe;Gewicht;}}"
              L"grp.media=Medien{Hauptbild;Datenblatt;grp.assetdata=Asset-Daten{Bildunterschrift;Urheberrecht;}}"
              L"grp.commercial=Kaufmännisch{Bestellnummer;Preis;Lagerbestand;}}");
    // With false the child groups are still listed by ID and name but come back empty:
    // grp.dimensions shows "{}" here, while the full tree above gives it three attributes.
    goxAttributeGroupDetail flat = groups->getAttributeGroupDetail(attr(L"grp.technical"), english, main, false);
    EXPECT_EQ(describe(flat), L"grp.technical=Technical data{Material;grp.dimensions=Dimensions{}}");

    // The flag says what the ID names, false an attribute and true a group. The answer is a chain
    // from the root to the target in which each group holds only the next step, so Material is
    // absent from "Technical data" here.
    goxAttributeGroupDetail toAttribute = groups->getPath(L"attr.weight", false, english, main);
    EXPECT_EQ(describe(toAttribute),
              L"grp.root=Catalogue attributes{grp.technical=Technical data{grp.dimensions=Dimensions{Weight;}}}");
    goxAttributeGroupDetail toGroup = groups->getPath(L"grp.dimensions", true, english, main);
    EXPECT_EQ(describe(toGroup), L"grp.root=Catalogue attributes{grp.technical=Technical data{grp.dimensions=Dimensions{}}}");
    // The flag also picks the server operation, so the two getPath calls count as one request each
    // under different names.
    EXPECT_EQ(calls("getPathToAttribute"), 1);
    EXPECT_EQ(calls("getPathToAttributeGroup"), 1);
    // Has to be taken before the next service call, since back() is simply the latest request,
    // here the path to grp.dimensions.
    const std::string lastRequest = server->requests().back();
    EXPECT_NE(lastRequest.find("<workspaceID_3>Main</workspaceID_3><searchID_4>grp.dimensions</searchID_4></attrib:"),
              std::string::npos)
        << lastRequest;

    // The attributes of a reference type, named in the context.
    std::vector<goxAttributeDetail> refAttributes = groups->getReferenceAttributes(german, main, attr(L"ref.mainImage"));
    // An assertion rather than an expectation, because the next line reads the second element.
    ASSERT_EQ(refAttributes.size(), 2u);
    EXPECT_EQ(refAttributes[1].getName(), L"Urheberrecht");
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttributeGroups, AGroupStatusOtherThanOkIsPassedOn) {
    DataSetCopy data;
    // The edit works on a copy of the sample data and must come before startAndLogin, which is
    // given the path of that copy.
    data.edit("attributes.xml", "<group id=\"grp.media\">", "<group id=\"grp.media\" status=\"ERROR: archived\">");
    startAndLogin(data.path());
    goxAttributeGroupDetail media = groups->getAttributeGroupDetail(attr(L"grp.media"), english, main, false);
    // The status does not suppress the content: the name, attributes and child group arrive along
    // with it, as the next check shows.
    EXPECT_EQ(media.status, L"ERROR: archived");
    EXPECT_EQ(describe(media), L"grp.media=Media{Main image;Data sheet;grp.assetdata=Asset data{}}");
    // For an ID the server does not know, the caller learns of it only through the status text.
    goxAttributeGroupDetail unknown = groups->getPath(L"grp.nope", true, english, main);
    EXPECT_EQ(unknown.status, L"Unknown attribute group grp.nope");
    EXPECT_EQ(alertCount(), 0u);  // passed on, not reported
}

TEST_F(AttributeGroups, NamesAreFetchedOncePerContextAndWorkspace) {
    startAndLogin();
    // attr.unknown is included on purpose, to show that an ID without a name on the server is
    // remembered as well and not asked for again.
    const std::set<goxAttribID> ids = {attr(L"attr.name"), attr(L"attr.width"), attr(L"attr.unknown")};
    // One call sends two requests, one for the names of the given IDs and one for the list of
    // asset reference types.
    groups->cacheAttributeNames(english, main, ids);
    EXPECT_EQ(calls("getAttributeDetails"), 1);
    EXPECT_EQ(calls("getAssetReferenceTypeDetailList"), 1);
    EXPECT_EQ(groups->getAttributeName(english, main, attr(L"attr.name")), L"Product name");
    EXPECT_EQ(groups->getAttributeName(english, main, attr(L"attr.width")), L"Width");
    EXPECT_EQ(groups->getAttributeName(english, main, attr(L"attr.unknown")), L"attr.unknown");
    // The asset reference types came along, asked for or not.
    EXPECT_EQ(groups->getAttributeName(english, main, attr(L"ref.gallery")), L"Gallery");
    // The same set again sends nothing, not even for attr.unknown, whose own ID was kept as its
    // name.
    groups->cacheAttributeNames(english, main, ids);
    EXPECT_EQ(calls("getAttributeDetails"), 1);

    // Another workspace, another context: asked for again, each once.
    EXPECT_EQ(groups->getAttributeName(english, autumn, attr(L"attr.name")), L"Product name (autumn)");
    EXPECT_EQ(groups->getAttributeName(english, autumn, attr(L"attr.name")), L"Product name (autumn)");
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.name")), L"Produktname");
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.keywords")), L"Keywords");
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.nope")), L"attr.nope");
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.nope")), L"attr.nope");
    // One request came from the first fill. Four more follow: attr.name in the autumn workspace,
    // then attr.name, attr.keywords and attr.nope in German. The repeated lookups add none, which
    // makes 5.
    EXPECT_EQ(calls("getAttributeDetails"), 5);

    // One request for all missing IDs; none at all when nothing is missing.
    groups->cacheAttributeNames(german, main, {attr(L"attr.name"), attr(L"attr.width"), attr(L"attr.height")});
    EXPECT_EQ(calls("getAttributeDetails"), 6);
    std::string sent;
    // Keeps the last match, because earlier requests of the same operation are in the list too. Of
    // the three IDs only two are expected in it, as the German attr.name was already cached, and
    // they stand in the order of the set, height before width.
    for (const std::string& request : server->requests())
        if (request.find("attrib:getAttributeDetails>") != std::string::npos)
            sent = request;
    EXPECT_NE(sent.find("<attribIDArray_4><value>attr.height</value><value>attr.width</value></attribIDArray_4>"),
              std::string::npos)
        << sent;
    groups->cacheAttributeNames(german, main, {attr(L"attr.name"), attr(L"attr.width")});
    EXPECT_EQ(calls("getAttributeDetails"), 6);

    // Another subject changes nothing; the connection's clearing (a new login) empties the names.
    Subject other;
    // The service must compare the subject it is notified by. If it cleared its names for this
    // one, the lookup on the next line would send a seventh request.
    groups->update(&other);
    groups->getAttributeName(german, main, attr(L"attr.width"));
    EXPECT_EQ(calls("getAttributeDetails"), 6);
    // From here the names are gone, so attr.width is fetched once more and the count goes from 6
    // to 7.
    ASSERT_TRUE(login(L"editor", "edit & publish"));
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.width")), L"Breite");
    EXPECT_EQ(calls("getAttributeDetails"), 7);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttributeGroups, AQualifiedIDTakesTheNameOfItsPlainID) {
    startAndLogin();
    goxAttribID thumb = attr(L"attr.image", L"tr.thumb");
    // This ID is qualified twice, by a term property and by a price number. Neither may keep it
    // from getting the name of plain attr.price.
    goxAttribID price = attr(L"attr.price", L"", goxAttribID::TERM_CURRENCY);
    price.setPriceNumber(2);
    // Two of the three IDs share the plain ID attr.image. All three are served by a single
    // request, and the lookups below must find their names in the cache, each under the ID as it
    // was passed in.
    groups->cacheAttributeNames(german, main, {thumb, price, attr(L"attr.image")});
    EXPECT_EQ(calls("getAttributeDetails"), 1);
    EXPECT_EQ(groups->getAttributeName(german, main, thumb), L"Hauptbild");
    EXPECT_EQ(groups->getAttributeName(german, main, price), L"Preis");
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.image")), L"Hauptbild");
    EXPECT_EQ(calls("getAttributeDetails"), 1);
    // As getAttributeName alone names it.
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.width", L"tr.web")), L"Breite");
}

TEST_F(AttributeGroups, PseudoNamesComeFromTheStringTableWithoutARequest) {
    const std::pair<const char*, const char16_t*> strings[] = {
        {"0xa7a00kinKOVAObjIDPseudoAttrKey", u"Object ID"},
        {"0xa7a00kinKOVAObjNamePseudoAttrKey", u"Object name"},
        {"0xa7a00kKOVAKeyletterPseudoAttrKey", u"Key letter"},
        {"0xa7a00kKOVAExportDataPseudoAttrKey", u"Export data"},
    };
    // The keys are plain ASCII, so building the UTF-16 string from the char range widens each
    // character to the right code unit.
    for (const auto& [key, text] : strings)
        host::Session::current().addString("en", std::u16string(key, key + std::strlen(key)), text);
    groups->getAttributeName(english, main, attr(L"attr.name"));  // made before the login: no names yet
    startAndLogin();
    // The texts were added for "en" alone, yet both contexts expect them: the context does not
    // choose the language of a pseudo name, and neither does the workspace.
    for (const goxContextID& context : {english, german}) {
        EXPECT_EQ(groups->getAttributeName(context, main, attr(goxKOVAStringSupport::KEYLETTER_PSEUDO_ATTR.c_str())),
                  L"Key letter");
        EXPECT_EQ(groups->getAttributeName(context, autumn, attr(goxKOVAStringSupport::OBJ_NAME_PSEUDO_ATTR.c_str())),
                  L"Object name");
    }
    // Pseudo and cached names are not asked for, nor are the asset reference types.
    groups->cacheAttributeNames(english, main,
                                {attr(goxKOVAStringSupport::OBJ_ID_PSEUDO_ATTR.c_str()),
                                 attr(goxKOVAStringSupport::EXPORT_PSEUDO_ATTR.c_str())});
    // Covers the four lookups in the loop as well as the cacheAttributeNames call.
    EXPECT_EQ(server->counts()["requests"], 0);
}

TEST_F(AttributeGroups, TheServerEditionAsksForPseudoNamesWithAnEmptyArray) {
    host::Session::current().setServerEdition(true);
    // The string is present in the table, so the different name expected below proves that this
    // edition does not take it from there.
    host::Session::current().addString("en", u"0xa7a00kinKOVAObjNamePseudoAttrKey", u"Object name");
    startAndLogin();
    EXPECT_EQ(groups->getAttributeName(english, main, attr(goxKOVAStringSupport::OBJ_NAME_PSEUDO_ATTR.c_str())),
              L"varlo.pseudoObjectName");
    // The assertion also guarantees that back() on the next line has a request to return.
    ASSERT_EQ(calls("getAttributeDetails"), 1);
    const std::string sent = server->requests().back();
    // The pseudo ID itself is not sent. The array element is there but empty, and the name still
    // comes from the reply.
    EXPECT_NE(sent.find("<workspaceID_3>Main</workspaceID_3><attribIDArray_4></attribIDArray_4>"), std::string::npos)
        << sent;
    host::Session::current().setServerEdition(false);
}

TEST_F(AttributeGroups, TransformationValidity) {
    startAndLogin();
    // The term property decides how the first part of the ID is read. tr.crop is valid for
    // "Product" with term property 4, where "Product" is an object type, and invalid with 0, where
    // it would have to be an attribute.
    struct Case {
        goxAttribID id;
        bool valid;
    } cases[] = {
        {attr(L"attr.image"), true},                    // no transformation
        {attr(L"attr.nope", L"tr.thumb"), true},        // applies to every type
        {attr(L"attr.image", L"tr.thumb", 1), true},
        {attr(L"attr.image", L"tr.print"), true},
        {attr(L"attr.image", L"tr.web"), true},         // no typeIsAttr: an attribute
        {attr(L"attr.image", L"tr.grey"), false},
        {attr(L"attr.datasheet", L"tr.grey"), true},
        {attr(L"attr.image", L"tr.print", 1), false},   // a term property looks under the object type
        {attr(L"Product", L"tr.crop", 4), true},
        {attr(L"Product", L"tr.crop"), false},
        {attr(L"attr.image", L"tr.gone"), false},
    };
    // The second round must repeat the verdicts of the first from the cache. Both rounds together
    // ask 22 questions and load the list of transformations once.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(groups->isTransformValid(english, main, c.id), c.valid) << c.id.toString() << " " << round;
    EXPECT_EQ(calls("getAllTransformations"), 1);

    // Clearing the connection's cache drops the list too, so the next question loads it a second
    // time.
    goxDBInterface::it()->clearCache();
    EXPECT_FALSE(groups->isTransformValid(english, main, attr(L"attr.image", L"tr.grey")));
    EXPECT_EQ(calls("getAllTransformations"), 2);

    // Logged out: false with a transformation, true without; nothing sent.
    goxDBInterface::it()->clearUserDetailForTesting();
    // The same ID was valid while logged in, so the answer now depends on the missing user detail
    // and not on the list loaded just before.
    EXPECT_FALSE(groups->isTransformValid(english, main, attr(L"attr.image", L"tr.print")));
    EXPECT_TRUE(groups->isTransformValid(english, main, attr(L"attr.image")));
    EXPECT_EQ(calls("getAllTransformations"), 2);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttributeGroups, AFailedTransformationFetchKeepsTheTransformationAndIsRetried) {
    DataSetCopy data;
    // The status of the list is not looked at.
    data.edit("attributes.xml", "<transformations>", "<transformations status=\"PARTIAL\">");
    startAndLogin(data.path());
    // Set after the login and for one time only, so it hits the first fetch of the list and leaves
    // the second alone.
    ASSERT_TRUE(server->injectFault("getAllTransformations", "kind=fault&string=busy&times=1"));
    // tr.grey is not valid for attr.image, so true can only be the answer given when the list
    // could not be loaded.
    EXPECT_TRUE(groups->isTransformValid(english, main, attr(L"attr.image", L"tr.grey")));
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), "SOAP FAULT: SOAP-ENV:Server busy");
    // The next question loads again and gets the true verdict; then the cache answers.
    EXPECT_FALSE(groups->isTransformValid(english, main, attr(L"attr.image", L"tr.grey")));
    EXPECT_TRUE(groups->isTransformValid(english, main, attr(L"attr.image", L"tr.print")));
    // The failed fetch and the successful one. The third question was answered from the cache.
    EXPECT_EQ(calls("getAllTransformations"), 2);
}

TEST_F(AttributeGroups, TransformationsOfAType) {
    DataSetCopy data;
    data.edit("attributes.xml", "<attribute id=\"attr.datasheet\">",
              "<attribute id=\"attr.datasheet\" transformStatus=\"ERROR: no renditions\">");
    startAndLogin(data.path());
    // The last argument tells whether the type is an attribute, as here, or an object type such as
    // "Product" below.
    std::vector<goxTransformation> image = groups->getTransformations(german, main, L"attr.image", true);
    std::wstring listed;
    for (const goxTransformation& t : image)
        listed += t.status + L":" + t.getID().getID() + L"=" + t.getName() + L" ";
    EXPECT_EQ(listed, L"OK:tr.thumb=Vorschaubild OK:tr.print=Druckqualität OK:tr.web=Web OK:tr.webshop=Webshop "
                      L"OK:tr.websmall=web small OK:tr.weblarge=Web large OK:tr.printweb=Print for Web ");
    EXPECT_EQ(groups->getTransformations(english, main, L"Product", false).size(), 2u);
    // A status other than "OK" (a marked attribute, an unknown type) gives nothing, unreported.
    EXPECT_TRUE(groups->getTransformations(english, main, L"attr.datasheet", true).empty());
    EXPECT_TRUE(groups->getTransformations(english, main, L"Pallet", false).empty());
    // Each of the four calls sent its own request, including the two that gave nothing.
    EXPECT_EQ(calls("getTransformations"), 4);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttributeGroups, EveryOperationFailsOnceWithItsDefault) {
    startAndLogin();
    // Each row pairs the operation name used to inject a fault with a call that tells whether the
    // default came back. The calls are kept as functions because they run once per kind of fault
    // and again without a complete user detail.
    struct Operation {
        const char* soapName;
        std::function<bool()> answeredDefault;
    } operations[] = {
        {"getAttributeGroup",
         [&] { return describe(groups->getAttributeGroupDetail(attr(L"grp.root"), english, main, true)) == L"={}"; }},
        {"getAttributeDetails", [&] { return groups->getAttributeList(english, main, {attr(L"attr.name")}).empty(); }},
        {"getRefAttributes",
         [&] { return groups->getReferenceAttributes(english, main, attr(L"ref.mainImage")).empty(); }},
        {"getTransformations", [&] { return groups->getTransformations(english, main, L"attr.image", true).empty(); }},
        {"getPathToAttribute", [&] { return groups->getPath(L"attr.name", false, english, main).status.empty(); }},
        {"getPathToAttributeGroup",
         [&] { return groups->getPath(L"grp.media", true, english, main).status.empty(); }},
    };
    for (const char* kind : {"fault", "malformed", "truncated"})
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(kind) + " " + op.soapName);
            // Alerts add up in the session, so they are cleared in each pass for the count of 1 to
            // belong to this operation alone.
            host::Session::current().clearAlerts();
            // The fault applies once. If the service repeated the request by itself, it would get
            // the real answer and the check for the default would fail.
            ASSERT_TRUE(server->injectFault(op.soapName, std::string("kind=") + kind + "&times=1"));
            EXPECT_TRUE(op.answeredDefault());
            EXPECT_EQ(alertCount(), 1u);
        }

    // A name whose fetch failed is its ID until the next clearing; the asset reference types
    // are still cached.
    host::Session::current().clearAlerts();
    ASSERT_TRUE(server->injectFault("getAttributeDetails", "kind=fault&times=1"));
    groups->cacheAttributeNames(english, main, {attr(L"attr.name")});
    // The alert belongs to the names request alone, as the list of reference types was fetched
    // without error.
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_EQ(groups->getAttributeName(english, main, attr(L"attr.name")), L"attr.name");
    EXPECT_EQ(groups->getAttributeName(english, main, attr(L"ref.mainImage")), L"Main image");

    // Without a complete user detail nothing is sent and nothing reported.
    server->reset();
    host::Session::current().clearAlerts();
    // The password is empty, which makes the detail incomplete. The address is that of the running
    // server, so a request sent in spite of this would be counted.
    goxDBInterface::it()->setUserDetailForTesting(
        goxUserDetail(L"demo", "", goxKOVAStringUtils::fromUTF8(server->httpServer()), L"", 0, L"", ""));
    for (const Operation& op : operations)
        EXPECT_TRUE(op.answeredDefault()) << op.soapName;
    EXPECT_EQ(groups->getAttributeName(german, main, attr(L"attr.width")), L"attr.width");
    EXPECT_EQ(server->counts()["requests"], 0);
    EXPECT_EQ(alertCount(), 0u);
}

} // namespace goxAttributeGroupInterfaceTest
