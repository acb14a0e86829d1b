// Request adaptors with the generated bindings: what their request objects look like on the
// wire, and that the sample server, which reads requests with its own parser, accepts them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "ContextWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "WstringSoapArrayHolder.h"
#include "goxAttribIDSoapArrayHolder.h"
#include "kovaWSContext.h"
#include "kovaWSH.h"
#include "support/SampleServerProcess.h"

namespace RequestAdaptorWireTest {

namespace {

// With the price number as a parameter, two IDs can share a text and still differ, which the set
// order test needs.
goxAttribID attrib(const std::wstring& id, int32_t priceNumber = 0) {
    goxAttribID a;
    a.setID(id);
    a.setPriceNumber(priceNumber);
    return a;
}

// The XML the bindings write for one object.
template <class T>
std::string written(const T& object, int (*write)(struct soap*, const T*)) {
    struct soap* soap = kovaWSContext::create();
    // Strings hold UTF-8, as every configured call says.
    soap_set_omode(soap, SOAP_C_UTFSTRING);
    // The stream owns the text, so it can still be read after the context has been released.
    std::ostringstream out;
    soap->os = &out;
    write(soap, &object);
    kovaWSContext::release(soap);
    std::string xml = out.str();
    // Tests compare only the element, so the text up to and including "?>" is dropped. Without a
    // declaration the whole text is returned.
    size_t declaration = xml.find("?>");
    return declaration == std::string::npos ? xml : xml.substr(declaration + 2);
}

}  // namespace

TEST(goxAttribIDSoapArrayHolder, SendsOnlyTheIdTextsInSetOrderWithoutThePseudoIds) {
    // Six entries go in: "price" with numbers 0 and 2 counts as two IDs. Without the two pseudo
    // IDs four remain, and "price" is sent twice because the number is not part of the text.
    std::set<goxAttribID> ids = {attrib(L"varlo.pseudoObjectName"), attrib(L"price", 2), attrib(L"name"),
                                 attrib(L"varlo.pseudoObjectID"), attrib(L"price"), attrib(L"Gr\u00f6\u00dfe")};
    goxAttribIDSoapArrayHolder holder(ids);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows it. The capital G sorts before the lower-case names.
    EXPECT_EQ(holder.getVector(), (std::vector<std::string>{"Gr\xc3\xb6\xc3\x9f" "e", "name", "price", "price"}));

    attrib__StringArray array;
    array.soap = nullptr;
    array.value = holder.getVector();
    EXPECT_NE(written<attrib__StringArray>(array, soap_write_attrib__StringArray)
                  .find("<value>Gr\xc3\xb6\xc3\x9f" "e</value><value>name</value><value>price</value><value>price</value>"),
              std::string::npos);

    // A set of nothing but pseudo IDs must give an empty vector, not empty strings.
    std::set<goxAttribID> pseudoOnly = {attrib(L"varlo.pseudoObjectName"), attrib(L"varlo.pseudoObjectID")};
    EXPECT_TRUE(goxAttribIDSoapArrayHolder(pseudoOnly).getVector().empty());
}

TEST(SoapUserDetail, WritesElementsOrAttributesAsTheServiceDefinesThem) {
    goxUserDetail user(L"demo", "ZGVtbw==", L"", L"", 0, L"", "");
    SoapUserDetail<conv__UserDetail> asElements(user);
    // The leading ">" and trailing "</" show that the two elements are the only content, password
    // first. The password is expected just as it was passed in.
    EXPECT_NE(written<conv__UserDetail>(*asElements.get(), soap_write_conv__UserDetail)
                  .find("><password>ZGVtbw==</password><userName>demo</userName></"),
              std::string::npos);
    SoapUserDetail<refType__UserDetail> asAttributes(user);
    std::string xml = written<refType__UserDetail>(*asAttributes.get(), soap_write_refType__UserDetail);
    // Each attribute is searched for on its own, so their order is left open.
    EXPECT_NE(xml.find("password=\"ZGVtbw==\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("userName=\"demo\""), std::string::npos) << xml;
}

TEST(SoapUserDetail, IsAcceptedByTheServerWithANonAsciiUserAndTheStoredPassword) {
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // "pässwort" as Base64 of its UTF-8 bytes, the form the connection holds.
    goxUserDetail user(L"j\u00fcrgen", "cMOkc3N3b3J0", L"", L"", 0, L"", "");
    SoapUserDetail<context__UserDetail> detail(user);
    ContextWSSoapBinding proxy;
    // This proxy is built directly, so the test itself has to set the UTF-8 mode; the user name
    // holds a non-ASCII letter.
    soap_set_mode(proxy.soap, SOAP_C_UTFSTRING);
    // The proxy keeps only a pointer to these characters, so the string must live until the call
    // is done.
    std::string endpoint = server.httpServer() + "/IntegrationAPI/ContextWS";
    proxy.endpoint = endpoint.c_str();
    context__getContextListResponse response;
    ASSERT_EQ(proxy.context__getContextList(detail.get(), response), SOAP_OK);
    ASSERT_NE(response._return, nullptr);
    EXPECT_EQ(response._return->value.size(), 3u);

    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The u-umlaut must arrive as the two bytes C3 BC, and the password unchanged.
    EXPECT_NE(requests[0].find("<in0><password>cMOkc3N3b3J0</password><userName>j\xc3\xbcrgen</userName></in0>"),
              std::string::npos);
}

} // namespace RequestAdaptorWireTest
