// The object write service against the sample server: values written and read back with their
// results, the document save flow, the request as the server received it, and what a failed
// upload, a missing login or a fault answer.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "goxBase64Utils.h"
#include "goxKOVAStringSupport.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectWriteInterface.h"
#include "support/DataSetCopy.h"
#include "support/SampleLogin.h"

namespace goxObjectWriteInterfaceTest {

using kovatest::DataSetCopy;

namespace {

using Detail = goxObjectWriteDetail;

goxAttribID attr(const wchar_t* id) {
    return goxAttribID(id, 0, goxTransformation::ID());
}

// Does not start the server in SetUp, because some tests first edit a copy of the sample data and
// pass its path to startAndLogin(). Each test therefore has to make that call itself before it
// writes.
class ObjectWrites : public kovatest::SampleLoginTest {
protected:
    // A write of P100's values in context 1 and the main workspace.
    static Detail productWrite(std::vector<Detail::Attrib> attributes) {
        // The status stays empty, so an OK seen later has to come from the server's reply.
        Detail d;
        d.contextID = goxContextID(L"1");
        d.workspaceID = goxWorkspaceID(L"Main");
        d.objectRef = goxKOVAObjectRef(L"P100", L"Product");
        d.name = L"X100 Camera";
        d.attributes = std::move(attributes);
        return d;
    }
    // A first save of a new document under the section SEC1.
    static Detail newDocument() {
        Detail d;
        d.contextID = goxContextID(L"1");
        d.workspaceID = goxDBInterface::getMainWorkspaceID();
        // The reference carries the document type but no object ID yet; the server assigns one in
        // preDocumentWrite.
        d.objectRef = goxKOVAObjectRef::Factory::createDocumentType();
        d.parentRef = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1");
        d.name = L"Cameras 2026.indd";
        return d;
    }
    // The object of the store's running copy.
    pugi::xml_node storedObject(pugi::xml_document& doc, const char* id) const {
        // Asks the server anew on each call, so the node shows the writes made so far. It points
        // into the caller's doc, which must outlive it, and loading the same doc again makes
        // earlier nodes invalid.
        std::string listing = server->control("objects");
        doc.load_buffer(listing.data(), listing.size());
        // With no match this is pugixml's empty node, whose attributes and children read as empty,
        // so callers can chain on it without a check.
        return doc.child("objects").find_child_by_attribute("object", "id", id);
    }
    // Looks only at context 1 and the main workspace and returns the first match. "(none)" tells
    // an attribute that has no stored value from one stored as empty text.
    std::string storedValue(const char* id, const char* attrib) const {
        // Declared outside the loop because the nodes being walked belong to it.
        pugi::xml_document doc;
        for (pugi::xml_node v : storedObject(doc, id).children("value"))
            if (std::string(v.attribute("attrib").value()) == attrib && std::string(v.attribute("context").value()) == "1" &&
                std::string(v.attribute("workspace").value()) == "Main")
                return v.text().get();
        return "(none)";
    }
    // Adds up the three write operations and leaves the upload out, so a test can show that an
    // upload was tried and no write followed.
    int writeCalls() const { return calls("write") + calls("preDocumentWrite") + calls("documentWrite"); }
};

}  // namespace

TEST_F(ObjectWrites, ValuesAreWrittenReadBackAndJudgedOneByOne) {
    DataSetCopy data;
    // Makes the server fail when it writes this one attribute, which is how the SystemError in the
    // fifth place comes about.
    data.edit("attributes.xml", "<attribute id=\"attr.copyright\">", "<attribute id=\"attr.copyright\" writeFails=\"true\">");
    startAndLogin(data.path());
    // Each attribute is chosen to meet one outcome, and their order is that of the expected array
    // below.
    Detail reply = goxObjectWriteInterface::writeObject(productWrite({
        Detail::Attrib(attr(L"attr.weight"), {L"455 g"}),
        Detail::Attrib(attr(L"attr.stock"), {L"many"}),
        Detail::Attrib(attr(L"attr.nope"), {L"x"}),
        Detail::Attrib(attr(L"attr.ordernumber"), {L"X-1"}),
        Detail::Attrib(attr(L"attr.copyright"), {L"\u00a9 Optica"}),
        Detail::Attrib(attr(L"attr.keywords"), {L"Black", L"Gr\u00fcn"}),
    }));
    // The write as a whole is OK although four of its six values were refused. A caller that looks
    // only at the status would miss that and has to check each attribute's result.
    EXPECT_TRUE(goxDBInterface::it()->isOK(reply));
    EXPECT_EQ(reply.objectRef, goxKOVAObjectRef(L"P100", L"Product"));
    ASSERT_EQ(reply.attributes.size(), 6u);
    const Detail::Attrib::WriteResult expected[] = {Detail::Attrib::WriteOK, Detail::Attrib::ValueError,
                                                    Detail::Attrib::AttribError, Detail::Attrib::PermissionError,
                                                    Detail::Attrib::SystemError, Detail::Attrib::WriteOK};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(reply.attributes[i].result, expected[i]) << i;
    EXPECT_EQ(reply.attributes[0].values, std::vector<std::wstring>{L"455 g"});
    EXPECT_EQ(reply.attributes[5].values, (std::vector<std::wstring>{L"Black", L"Gr\u00fcn"}));

    // Stored: accepted values replace this scope's, refused ones change nothing.
    EXPECT_EQ(storedValue("P100", "attr.weight"), "455 g");
    EXPECT_EQ(storedValue("P100", "attr.stock"), "(none)");
    EXPECT_EQ(storedValue("P100", "attr.ordernumber"), "(none)");
    // storedValue() returns the first match, so if the new value were added behind the old one,
    // this would still read 455 g.
    goxObjectWriteInterface::writeObject(productWrite({Detail::Attrib(attr(L"attr.weight"), {L"460 g"})}));
    EXPECT_EQ(storedValue("P100", "attr.weight"), "460 g");

    // An unknown object: a status that is not "OK".
    Detail unknown = productWrite({Detail::Attrib(attr(L"attr.weight"), {L"1"})});
    unknown.objectRef = goxKOVAObjectRef(L"P999", L"Product");
    // Here the status holds the server's reason as text, so success has to be tested by comparing
    // with OK and not by a non-empty status.
    EXPECT_EQ(goxObjectWriteInterface::writeObject(unknown).status, L"Unknown object P999 of type Product");
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(ObjectWrites, ALengthRuleRefusesLongValuesAndARenameRenamesUnlessTheNameIsFixed) {
    DataSetCopy data;
    // Gives P101 a fixed name, for the last part of this test.
    data.edit("objects.xml", "<object id=\"P101\" type=\"Product\"", "<object id=\"P101\" type=\"Product\" fixedName=\"true\"");
    startAndLogin(data.path());
    // attr.material takes at most 40 characters (ü counts as one).
    const std::wstring forty(39, L'm');
    // The base string has 39 letters: with the ü it makes 40 and passes, with mm it makes 41 and
    // fails. In UTF-8 the ü takes two bytes, so a count of bytes would give 41 and wrongly refuse
    // the first value.
    Detail reply = goxObjectWriteInterface::writeObject(productWrite({
        Detail::Attrib(attr(L"attr.material"), {forty + L"\u00fc"}),
        Detail::Attrib(attr(L"attr.material"), {forty + L"mm"}),
    }));
    // The same attribute appears twice in one request, and each entry is judged on its own; the
    // refused second one does not undo the first.
    ASSERT_EQ(reply.attributes.size(), 2u);
    EXPECT_EQ(reply.attributes[0].result, Detail::Attrib::WriteOK);
    EXPECT_EQ(reply.attributes[1].result, Detail::Attrib::ValidationError);
    EXPECT_EQ(storedValue("P100", "attr.material"), goxKOVAStringUtils::toUTF8(forty + L"\u00fc"));

    // A rename names the stored object anew and answers the new name.
    Detail rename = productWrite({});
    rename.name = L"X100 Camera II";
    rename.renameExisting = true;
    reply = goxObjectWriteInterface::writeObject(rename);
    EXPECT_TRUE(reply.renameExisting);
    EXPECT_EQ(reply.name, L"X100 Camera II");
    pugi::xml_document doc;
    EXPECT_STREQ(storedObject(doc, "P100").attribute("name").value(), "X100 Camera II");
    // Without the flag the name travels but nothing is renamed.
    rename.name = L"Other";
    rename.renameExisting = false;
    // The answer is the name in the store, not the one sent, so a caller learns from it that
    // "Other" was not taken.
    EXPECT_EQ(goxObjectWriteInterface::writeObject(rename).name, L"X100 Camera II");

    // An object whose name is fixed keeps it and answers an empty one.
    rename.objectRef = goxKOVAObjectRef(L"P101", L"Product");
    rename.renameExisting = true;
    reply = goxObjectWriteInterface::writeObject(rename);
    EXPECT_TRUE(goxDBInterface::it()->isOK(reply));
    // An empty name in the reply means that the name could not be changed; it must not be taken
    // over as the object's new name.
    EXPECT_EQ(reply.name, L"");
    EXPECT_STRNE(storedObject(doc, "P101").attribute("name").value(), "Other");
}

// The save takes two steps. preDocumentWrite makes the object and answers its reference, and that
// reply, with bytes and pages added, goes to documentWrite, which uploads the bytes and raises the
// revision.
TEST_F(ObjectWrites, SavingADocumentValidatesStoresItsBytesAndRaisesTheRevision) {
    startAndLogin();
    // The object list is read once before the document object is made and once after: the new
    // object is found (the server's look-ups follow its writes).
    const auto fetch = [](const goxKOVAObjectRef& object) {
        const std::vector<goxObjectDetail> details = goxObjectRetrievalInterface::it()->getObjectDetail(
            {goxObjectDetailRequest(goxDBInterface::getMainWorkspaceID(), goxContextID(L"1"), object, goxContextID(L"1"),
                                    L"", L"")});
        // Any count other than one falls back to a default detail, so front() is never called on
        // an empty list.
        return details.size() == 1 ? details.front() : goxObjectDetail();
    };
    EXPECT_TRUE(goxDBInterface::it()->isOK(fetch(goxKOVAObjectRef(L"P100", L"Product"))));
    Detail request = newDocument();
    Detail validated = goxObjectWriteInterface::preDocumentWrite(request, L"InDesignDocument");
    ASSERT_TRUE(goxDBInterface::it()->isOK(validated)) << goxKOVAStringUtils::toUTF8(validated.status);
    // The request had no object ID; the reply brings the one the server gave the new document.
    // Later calls have to use this reply, since the original request still has none.
    EXPECT_EQ(validated.objectRef, goxKOVAObjectRef(L"DOC2", goxKOVAStringSupport::DOCUMENT_STR));
    const goxObjectDetail made = fetch(validated.objectRef);
    EXPECT_TRUE(goxDBInterface::it()->isOK(made)) << goxKOVAStringUtils::toUTF8(made.status);
    EXPECT_EQ(made.name, L"Cameras 2026");  // stored without its extension
    // The object exists now but has no saved bytes yet. The first documentWrite takes it to 1.
    EXPECT_EQ(validated.currentRevision, L"0");
    EXPECT_EQ(validated.parentRef, request.parentRef);  // the rest of the request comes back unchanged

    Detail save = validated;
    // The cast keeps the low eight bits: i = 36 gives 252 and i = 37 gives 259 - 256 = 3. As 7 and
    // 256 share no factor, the first 256 steps produce each byte value once, zero included, so any
    // handling of the data as text would show.
    for (int i = 0; i < 300; ++i)
        save.documentData.push_back(static_cast<unsigned char>(i * 7));
    save.pages.resize(2);
    save.pages[0].placedObjects = {{goxKOVAObjectRef(L"P100", L"Product"), {{L"SEC1", 1}}}};
    goxServiceResult saved = goxObjectWriteInterface::documentWrite(save);
    EXPECT_TRUE(goxDBInterface::it()->isOK(saved)) << goxKOVAStringUtils::toUTF8(saved.status);
    // One save is one upload followed by one write that refers to it.
    EXPECT_EQ(calls("/IntegrationAPI/documentupload"), 1);
    EXPECT_EQ(calls("documentWrite"), 1);

    pugi::xml_document doc;
    // Valid only until doc is loaded again, which the revision check further down does.
    pugi::xml_node stored = storedObject(doc, "DOC2");
    EXPECT_STREQ(stored.attribute("userType").value(), "InDesignDocument");
    EXPECT_STREQ(stored.attribute("revision").value(), "1");
    // The store lists the document as Base64; decoding it must give back all 300 bytes.
    EXPECT_EQ(goxBase64Utils::decode(stored.child("document").text().get()), save.documentData);
    EXPECT_STREQ(stored.child("document").attribute("pages").value(), "2");

    // The next validation of the same object sees the raised revision; each write uploads again.
    EXPECT_EQ(goxObjectWriteInterface::preDocumentWrite(validated, L"InDesignDocument").currentRevision, L"1");
    // Sends the same value again, still with revision 0 from the first validation, and it is
    // accepted; the store moves from 1 to 2.
    EXPECT_TRUE(goxDBInterface::it()->isOK(goxObjectWriteInterface::documentWrite(save)));
    EXPECT_EQ(calls("/IntegrationAPI/documentupload"), 2);
    EXPECT_STREQ(storedObject(doc, "DOC2").attribute("revision").value(), "2");

    // Without a parent a new document is refused by status.
    Detail orphan = newDocument();
    // The missing parent is answered through the status alone, without an alert.
    orphan.parentRef = goxKOVAObjectRef();
    EXPECT_FALSE(goxDBInterface::it()->isOK(goxObjectWriteInterface::preDocumentWrite(orphan, L"InDesignDocument")));
    EXPECT_EQ(alertCount(), 0u);
}

// Fills a value with empty, half set and complete parts, sends it once and then reads the raw
// request to see which elements were sent empty and which were left out.
TEST_F(ObjectWrites, TheRequestKeepsTheAlwaysAndOmitRules) {
    startAndLogin();
    // One attribute without values and one whose second value is empty; the request must keep
    // these two cases apart.
    Detail d = productWrite({Detail::Attrib(attr(L"attr.name"), {}),
                             Detail::Attrib(attr(L"attr.keywords"), {L"a", L""})});
    d.objectRef = goxKOVAObjectRef(L"", L"Product");       // a new object
    d.parentRef = goxKOVAObjectRef(L"CL2", L"");           // half a parent
    goxAttribID referenced = attr(L"attr.name");
    referenced.setAttributeRef(goxAttribID::AttributeRefID(L"ref.supplier"));
    d.attributes.push_back(Detail::Attrib(referenced, {L"Optica"}));
    d.pages.resize(2);
    d.pages[0].content = {'a', 'b', 'c'};
    // The sections are given as 5 before 1, so any sorting on the way would show, and the first
    // item has an empty reference.
    d.pages[0].placedObjects = {{goxKOVAObjectRef(), {{L"S2", 5}, {L"S1", 1}}},
                                {goxKOVAObjectRef(L"P101", L"Product"), {}}};
    // The first note has no text and the second does. The numbers fill left, top, bottom and
    // right.
    d.pages[0].noteSettings = {{1, 2, 3, 4, L"n1", true, L""}, {0, 0, 0, 0, L"n2", false, L"Neu"}};
    d.pages[1].versionObjectID = L"V-100";
    d.additionalWrites = {{{Detail::Attrib(attr(L"attr.stock"), {L"3"})}, goxKOVAObjectRef()}};
    goxObjectWriteInterface::writeObject(d);

    ASSERT_EQ(calls("write"), 1);
    std::string raw = server->requests().back();
    pugi::xml_document doc;
    // The body starts after the blank line that ends the HTTP headers; the 4 skips the two line
    // ends themselves.
    std::string body = raw.substr(raw.find("\r\n\r\n") + 4);
    ASSERT_TRUE(doc.load_buffer(body.data(), body.size())) << raw;
    // Steps from the envelope to the body to the operation element. pugixml leaves the XML
    // declaration out by default, so the document's first child is the envelope; a SOAP header
    // before the body would break this path.
    pugi::xml_node sent = doc.first_child().first_child().first_child().child("ObjectDetail_2");
    ASSERT_TRUE(sent) << raw;
    // A new object is marked by the absence of its ID; its type is still sent.
    EXPECT_FALSE(sent.child("objectID"));
    EXPECT_STREQ(sent.child_value("objectType"), "Product");
    // A parent with an ID but no type is left out completely, so the server never sees half a
    // reference.
    EXPECT_FALSE(sent.child("parentObjectID"));
    EXPECT_FALSE(sent.child("parentObjectType"));
    EXPECT_FALSE(sent.child("filePath"));
    EXPECT_FALSE(sent.child("status"));
    // A missing attribute also reads as "" in pugixml, so its presence has to be tested apart from
    // its value.
    ASSERT_TRUE(sent.attribute("beforePageInternalID"));
    EXPECT_STREQ(sent.attribute("beforePageInternalID").value(), "");
    EXPECT_STREQ(sent.attribute("canWriteInheritedAttribute").value(), "false");
    EXPECT_TRUE(sent.child("currentRevision"));

    // Attribute values: "referenceID" always, "attribValue" per value (empty ones too), no result.
    std::vector<std::string> values;
    // Turns each attribute into one line, ID/reference:[value][value], so that order, references
    // and empty values are compared together.
    for (pugi::xml_node a : sent.children("attributes")) {
        EXPECT_FALSE(a.attribute("result"));
        ASSERT_TRUE(a.child("referenceID"));
        std::string line = std::string(a.child_value("attribID")) + "/" + a.child_value("referenceID") + ":";
        for (pugi::xml_node v : a.children("attribValue"))
            line += std::string("[") + v.text().get() + "]";
        values.push_back(line);
    }
    // The first line ends at the colon because no value was sent; the second ends in [] because an
    // empty one was.
    EXPECT_EQ(values, (std::vector<std::string>{"attr.name/:", "attr.keywords/:[a][]", "attr.name/ref.supplier:[Optica]"}));

    // Pages in order; content as Base64, absent when empty; the version only where set.
    std::vector<pugi::xml_node> pages(sent.children("pages").begin(), sent.children("pages").end());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(pages[0].child_value("content"), "YWJj");
    EXPECT_FALSE(pages[1].child("content"));
    EXPECT_FALSE(pages[0].child("versionObjectID"));
    EXPECT_STREQ(pages[1].child_value("versionObjectID"), "V-100");
    // Placed objects: the empty reference still sent; sections in vector order.
    pugi::xml_node first = pages[0].child("placedItems");
    // An item without a reference is sent with empty parts, unlike the parent above, which is
    // omitted.
    ASSERT_TRUE(first.child("item"));
    EXPECT_TRUE(first.child("item").attribute("objectTypeID"));
    EXPECT_STREQ(first.child("item").child_value("objectID"), "");
    // child_value() gives "" for an absent element too, so this line is what proves that objectID
    // was sent.
    EXPECT_TRUE(first.child("item").child("objectID"));
    std::string sections;
    for (pugi::xml_node s : first.children("autopageSections"))
        sections += std::string(s.child_value("sectionID")) + "#" + s.attribute("nthInSection").value() + " ";
    EXPECT_EQ(sections, "S2#5 S1#1 ");
    EXPECT_STREQ(first.next_sibling("placedItems").child("item").child_value("objectID"), "P101");
    // Notes: coordinates by name (right is declared last but goes to "r"), newText only when set.
    pugi::xml_node note = pages[0].child("noteSettings");
    // Read as l, t, r, b: left 1, top 2, right 4 and bottom 3 give "1243". Passing the numbers on
    // by position would give "1234".
    EXPECT_EQ(std::string(note.attribute("l").value()) + note.attribute("t").value() + note.attribute("r").value() +
                  note.attribute("b").value(),
              "1243");
    EXPECT_STREQ(note.attribute("status").value(), "true");
    EXPECT_STREQ(note.attribute("noteID").value(), "n1");
    EXPECT_FALSE(note.child("newText"));
    EXPECT_STREQ(note.next_sibling("noteSettings").child_value("newText"), "Neu");
    // An additional write's empty reference is still sent.
    pugi::xml_node additional = sent.child("AdditionalWrites");
    EXPECT_TRUE(additional.child("objectRef").attribute("objectTypeID"));
    EXPECT_TRUE(additional.child("objectRef").child("objectID"));
}

// Writes that carry document data upload it first and go on only if that succeeded, so the server
// never stores a document without its bytes.
TEST_F(ObjectWrites, AFailedUploadSendsNoWrite) {
    startAndLogin();
    Detail save = newDocument();
    save.objectRef = goxKOVAObjectRef(L"DOC1", L"GOXDocument");
    // If a failed call handed the request back as it was, this OK would pass for success, so each
    // answer below must have an empty status.
    save.status = L"OK";  // as preDocumentWrite left it
    save.documentData = {1, 2, 3};
    for (const char* kind : {"http500", "empty"}) {
        SCOPED_TRACE(kind);
        host::Session::current().clearAlerts();
        // Sets no limit on the number of calls, so all three writes of this round meet the fault.
        ASSERT_TRUE(server->injectFault("/IntegrationAPI/documentupload", std::string("kind=") + kind));
        EXPECT_EQ(goxObjectWriteInterface::documentWrite(save).status, L"");
        EXPECT_EQ(goxObjectWriteInterface::writeObject(save).status, L"");
        Detail validated = goxObjectWriteInterface::preDocumentWrite(save, L"InDesignDocument");
        EXPECT_EQ(validated.status, L"");
        // The answer is the request with its status emptied, so the caller keeps the object it was
        // about to save.
        EXPECT_EQ(validated.objectRef, save.objectRef);
        // An empty upload reply raises an alert in each of the three calls; an HTTP 500 raises
        // none, so there only the empty status tells the caller.
        EXPECT_EQ(alertCount(), std::string(kind) == "empty" ? 3u : 0u);
    }
    // Two kinds of failure with three calls each make 6, so writeObject and preDocumentWrite
    // upload too when there is document data.
    EXPECT_EQ(calls("/IntegrationAPI/documentupload"), 6);
    EXPECT_EQ(writeCalls(), 0);
}

TEST_F(ObjectWrites, WithoutALoginNothingIsSentAndNothingPassesForOk) {
    startAndLogin();
    // Puts a user in place that does not count as logged in but keeps the server's real address,
    // so a request sent by mistake would arrive and be counted.
    goxDBInterface::it()->setUserDetailForTesting(
        goxUserDetail(L"demo", "", goxKOVAStringUtils::fromUTF8(server->httpServer()), L"", 0, L"", ""));
    Detail request = newDocument();
    // Set beforehand so that a status merely passed through would be noticed.
    request.status = L"OK";
    // With document data present, an upload would come first, so the check for a login has to
    // stand before that as well.
    request.documentData = {1};
    EXPECT_EQ(goxObjectWriteInterface::writeObject(request).status, L"");
    Detail validated = goxObjectWriteInterface::preDocumentWrite(request, L"InDesignDocument");
    EXPECT_EQ(validated.status, L"");
    EXPECT_EQ(validated.name, request.name);
    EXPECT_EQ(validated.documentData, request.documentData);
    EXPECT_EQ(goxObjectWriteInterface::documentWrite(request).status, L"");
    std::string path;
    // Called directly, the upload refuses by its return value, before anything is sent.
    EXPECT_FALSE(goxObjectWriteInterface::uploadDocumentToServer(request, path));
    // The total takes in uploads as well as service calls, so this one check covers all four
    // attempts above.
    EXPECT_EQ(server->counts()["requests"], 0);
    EXPECT_EQ(alertCount(), 0u);
}

// Three ways for a call to go wrong: a proper SOAP fault, a malformed reply and one that is cut
// off. Each operation must raise exactly one alert and must not leave the earlier OK in place.
TEST_F(ObjectWrites, AFaultIsReportedOnceAndAnswersNoOk) {
    startAndLogin();
    Detail existing = productWrite({Detail::Attrib(attr(L"attr.weight"), {L"1 g"})});
    existing.status = L"OK";
    for (const char* kind : {"fault", "malformed", "truncated"}) {
        SCOPED_TRACE(kind);
        // Each operation gets its own fault for a single call, so none is left over for the next
        // round.
        for (const char* op : {"write", "preDocumentWrite", "documentWrite"})
            ASSERT_TRUE(server->injectFault(op, std::string("kind=") + kind + "&times=1"));
        // Brings the count back to zero, so the 1, 2 and 3 below hold in each round.
        host::Session::current().clearAlerts();
        EXPECT_EQ(goxObjectWriteInterface::writeObject(existing).status, L"");
        EXPECT_EQ(alertCount(), 1u);
        // The request has no document data, so no upload comes before the faulty call.
        Detail validated = goxObjectWriteInterface::preDocumentWrite(existing, L"");
        EXPECT_EQ(validated.status, L"");
        EXPECT_EQ(validated.currentRevision, existing.currentRevision);
        EXPECT_EQ(alertCount(), 2u);
        // A document write the server refuses answers its reason; a broken reply answers nothing.
        EXPECT_EQ(goxObjectWriteInterface::documentWrite(existing).status,
                  std::string(kind) == "fault" ? L"Injected fault" : L"");
        // One alert for each of the three calls, also where the status already gave the reason.
        EXPECT_EQ(alertCount(), 3u);
    }
    // Searching from position 0 backwards finds the prefix only at the very start. The alerts were
    // cleared in each round, so this text stems from the last one, the truncated reply.
    EXPECT_EQ(alertText().rfind("SOAP FAULT: ", 0), 0u) << alertText();
}

} // namespace goxObjectWriteInterfaceTest
