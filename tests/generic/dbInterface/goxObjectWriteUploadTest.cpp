// The uploads of the object write service against the sample server: a document upload and its
// path, a file stored at a server path, and how refused or empty answers come back.
#include <gtest/gtest.h>

#include "goxKOVAStringSupport.h"
#include "goxObjectWriteInterface.h"
#include "support/SampleLogin.h"

namespace goxObjectWriteUploadTest {

namespace {

class Uploads : public kovatest::SampleLoginTest {
protected:
    goxObjectWriteDetail package() {
        goxObjectWriteDetail detail;
        detail.name = L"Paket \u00fc.zip";
        detail.documentData = {'P', 'K', 3, 4, 0, 0xFF, '\r', '\n'};
        return detail;
    }
    std::string transferKeyText() const {
        return goxKOVAStringUtils::toUTF8(goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVAErrorInDocumentTransfer"));
    }
};

}  // namespace

TEST_F(Uploads, ADocumentUploadAnswersItsStoredPath) {
    startAndLogin();
    goxObjectWriteDetail detail = package();
    std::string path;
    ASSERT_TRUE(goxObjectWriteInterface::uploadDocumentToServer(detail, path));
    // The server answered the path and CR LF; the receiver kept the path alone.
    EXPECT_EQ(path, "/documents/1/Paket \xc3\xbc.zip");
    std::string stored;
    ASSERT_TRUE(server->uploadedFile(path, stored));
    EXPECT_EQ(stored, std::string(detail.documentData.begin(), detail.documentData.end()));
    // One POST with the two parts.
    std::vector<std::string> requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /IntegrationAPI/documentupload ", 0), 0u);
    ASSERT_EQ(server->uploads().size(), 1u);
    EXPECT_NE(server->uploads()[0].find("part name - 12\nPaket \xc3\xbc.zip\n"), std::string::npos)
        << server->uploads()[0];
    EXPECT_NE(server->uploads()[0].find("part data application/octet-stream 8\n"), std::string::npos);
    EXPECT_EQ(alertCount(), 0u);

    // No bytes: nothing sent, false.
    detail.documentData.clear();
    EXPECT_FALSE(goxObjectWriteInterface::uploadDocumentToServer(detail, path));
    EXPECT_EQ(path, "");
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(Uploads, ARefusedOrEmptyAnswerGivesNoPath) {
    startAndLogin();
    std::string path = "stale";
    ASSERT_TRUE(server->injectFault("/IntegrationAPI/documentupload", "kind=http500&times=1"));
    EXPECT_FALSE(goxObjectWriteInterface::uploadDocumentToServer(package(), path));
    EXPECT_EQ(path, "");
    EXPECT_EQ(alertCount(), 0u);  // an HTTP status is logged by the transfer, not alerted

    ASSERT_TRUE(server->injectFault("/IntegrationAPI/documentupload", "kind=empty&times=1"));
    EXPECT_FALSE(goxObjectWriteInterface::uploadDocumentToServer(package(), path));
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), transferKeyText() + "\nempty return value");

    // Logged out: nothing sent.
    server->reset();
    goxDBInterface::it()->clearUserDetailForTesting();
    EXPECT_FALSE(goxObjectWriteInterface::uploadDocumentToServer(package(), path));
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(Uploads, WriteFileToPathAnswersTrueForFailure) {
    startAndLogin();
    const std::vector<unsigned char> pdf = {'%', 'P', 'D', 'F', 0, 7};
    EXPECT_FALSE(goxObjectWriteInterface::writeFileToPath(L"/exports/Katalog \u00e4.pdf", pdf));
    std::string stored;
    ASSERT_TRUE(server->uploadedFile("/exports/Katalog \xc3\xa4.pdf", stored));
    EXPECT_EQ(stored, std::string(pdf.begin(), pdf.end()));
    EXPECT_EQ(server->requests().size(), 1u);

    ASSERT_TRUE(server->injectFault("/IntegrationAPI/fileupload", "kind=http500&times=1"));
    EXPECT_TRUE(goxObjectWriteInterface::writeFileToPath(L"/exports/b.pdf", pdf));
    EXPECT_FALSE(server->uploadedFile("/exports/b.pdf", stored));

    server->reset();
    goxDBInterface::it()->clearUserDetailForTesting();
    EXPECT_TRUE(goxObjectWriteInterface::writeFileToPath(L"/exports/c.pdf", pdf));
    EXPECT_TRUE(server->requests().empty());
}

} // namespace goxObjectWriteUploadTest
