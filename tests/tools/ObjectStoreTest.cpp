// The sample server's object store and the controls around it: the store listed, canned replies
// for an operation, catalogue assets downloaded (a missing file as a 404 page), and an unknown
// object answered with a status that is not "OK".
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <iterator>

#include "support/SampleServerProcess.h"

namespace ObjectStoreTest {

using namespace kovatest;

namespace {

std::string basicDemo() {
    return "Authorization: Basic ZGVtbzpaR1Z0Ync9PQ==\r\n";  // demo:ZGVtbw==
}

std::string assetDownload(int port, const std::string& nodeID) {
    const std::string boundary = "XyZzY";
    std::string body;
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"nodeID", nodeID}, {"nodeType", "Asset"},
                                      {"contextID", "1"}, {"workspaceID", "Main"}})
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--" + boundary + "--\r\n";
    return httpExchange(port, "POST /IntegrationAPI/assetdownload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                  basicDemo() + "Content-Type: multipart/form-data; boundary=" + boundary +
                                  "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

std::string objectListCall(int port, const std::string& retrievers) {
    std::string body =
        "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:obj=\"urn:ObjectRetrievalWS\"><s:Body><obj:getObjectList><UserDetail_1><password>ZGVtbw==</password>"
        "<userName>demo</userName></UserDetail_1><arrayOfObjectDetailRetriever_2>" +
        retrievers + "</arrayOfObjectDetailRetriever_2></obj:getObjectList></s:Body></s:Envelope>";
    return httpBody(httpExchange(port, "POST /IntegrationAPI/ObjectRetrievalWS HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                       "Connection: close\r\nSOAPAction: \"\"\r\nContent-Type: text/xml\r\n"
                                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
}

}  // namespace

TEST(SampleServerObjectStore, ListsTheStoreAndCansReplies) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    pugi::xml_document doc;
    std::string listed = server.objects();
    ASSERT_TRUE(doc.load_string(listed.c_str()));
    EXPECT_TRUE(doc.child("objects").find_child_by_attribute("object", "id", "P100"));

    const std::string canned = "<x>canned</x>";
    ASSERT_TRUE(server.cannedReply("getObjectList", canned, 2));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(objectListCall(server.httpPort, ""), canned);
    EXPECT_NE(objectListCall(server.httpPort, ""), canned);
}

TEST(SampleServerObjectStore, UnknownObjectIsNotOK) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    std::string reply = objectListCall(
        server.httpPort, "<value objectTypeID=\"Product\"><contextID>1</contextID><objectID>NOPE</objectID>"
                         "<workspaceID>Main</workspaceID><displayContextID/></value>");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(reply.c_str()));
    pugi::xml_node value = doc.document_element().first_child().first_child().first_child().child("value");
    ASSERT_TRUE(value);
    EXPECT_NE(std::string(value.child("status").text().get()), "OK");
}

TEST(SampleServerObjectStore, DownloadsCatalogueAssets) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    std::ifstream file(KOVA_SOURCE_DIR "/samples/server/assets/x100-front.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    std::string found = assetDownload(server.httpPort, "AS100");
    EXPECT_EQ(httpStatus(found), 200);
    EXPECT_EQ(httpBody(found), bytes);

    std::string missing = assetDownload(server.httpPort, "AS999");
    EXPECT_EQ(httpStatus(missing), 404);
    EXPECT_NE(httpBody(missing).find("<html>"), std::string::npos);

    // Other IDs keep the generated content.
    EXPECT_EQ(httpBody(assetDownload(server.httpPort, "X1")).rfind("asset X1 Asset 1 Main\n", 0), 0u);
}

} // namespace ObjectStoreTest
