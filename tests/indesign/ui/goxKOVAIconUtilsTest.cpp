// The icon cache of the UI's server facade and the icon utilities over it: the built-in icons,
// GIFs decoded once per cache life, and user type icons fetched from the sample server once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "UIServerFixture.h"
#include "goxGeneratedIconData.h"
#include "goxKOVAIconUtils.h"
#include "goxUIDBFacade.h"
#include "support/CachedLog.h"
#include "support/GifWriter.h"

namespace {

using Icons = goxKOVAIconUtils;
using Entry = goxKOVAIconUtils::goxKOVAUIData;

const RGBColor kWhite{255, 255, 255};
const RGBColor kBlue{0, 0, 200};
const RGBColor kRed{200, 0, 0};

std::vector<unsigned char> pixelAt(const std::vector<unsigned char>& buffer, unsigned long width, unsigned long x,
                                   unsigned long y)
{
    const size_t at = (y * width + x) * 3;
    return {buffer[at], buffer[at + 1], buffer[at + 2]};
}

// The UI plug-in without the logic plug-in: nothing is connected, the built-ins are all there is.
class IconsOffline : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
    }
};

}  // namespace

TEST_F(IconsOffline, TheThirtyBuiltInsEnterInTableOrderAndTheGIFsDecodeAtTheirSizes)
{
    struct Case {
        const wchar_t* name;
        unsigned long width, height;
    };
    // Every built-in but the 16 × 16 ones of the table, which the loop below checks by default.
    const std::vector<Case> sizes = {
        {L"MissingImage.gif", 20, 20}, {L"folderc.gif", 16, 13}, {L"noimage.gif", 50, 50}, {L"MissingIcon.gif", 20, 20}};
    const std::vector<goxGeneratedIconData::Icon>& table = goxGeneratedIconData::icons();
    ASSERT_EQ(table.size(), 30u);
    EXPECT_EQ(std::wstring(table.front().name), L"Adaptor.gif");
    EXPECT_EQ(std::wstring(table.back().name), L"EntityReference.gif");
    EXPECT_EQ(std::wstring(table[10].name), L"EntityNode.png");

    int decoded = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const std::wstring name = table[i].name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        Entry* entry = Icons::getIconData(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->bytes, *table[i].data);
        Entry* out = nullptr;
        const bool png = name.ends_with(L".png");
        EXPECT_EQ(Icons::loadGIF(name, 0, 0, kWhite, kBlue, out), !png);
        if (png) {
            // Left undecoded; its bytes stay for the host's import.
            EXPECT_EQ(out, nullptr);
            EXPECT_FALSE(entry->isDecoded());
            ASSERT_GE(entry->bytes.size(), 8u);
            EXPECT_EQ(entry->bytes[1], 'P');
            continue;
        }
        ++decoded;
        ASSERT_EQ(out, entry);
        unsigned long width = 16, height = 16;
        for (const Case& c : sizes)
            if (name == c.name)
                width = c.width, height = c.height;
        EXPECT_EQ(entry->width, width);
        EXPECT_EQ(entry->height, height);
        EXPECT_EQ(entry->imageBuffer.size(), width * height * 3);
        // Every built-in leaves its top-left corner transparent: each buffer shows its background.
        EXPECT_EQ(pixelAt(entry->imageBuffer, width, 0, 0), (std::vector<unsigned char>{255, 255, 255}));
        EXPECT_EQ(pixelAt(entry->alternateBuffer, width, 0, 0), (std::vector<unsigned char>{0, 0, 200}));
    }
    EXPECT_EQ(decoded, 27);
    EXPECT_EQ(goxUIDBFacadeTestAccess::iconCount(), 30u);
}

TEST_F(IconsOffline, ADecodedIconKeepsItsFirstColoursUntilTheCacheIsCleared)
{
    Entry* out = nullptr;
    const unsigned long before = Icons::decodeCount();
    ASSERT_TRUE(Icons::loadGIF(L"Product.gif", 0, 0, kWhite, kBlue, out));
    Entry* first = out;
    ASSERT_TRUE(Icons::loadGIF(L"Product.gif", 0, 0, kRed, kRed, out));
    EXPECT_EQ(out, first);
    EXPECT_EQ(Icons::decodeCount(), before + 1);
    EXPECT_EQ(pixelAt(out->imageBuffer, 16, 0, 0), (std::vector<unsigned char>{255, 255, 255}));

    goxUIDBFacade::it()->clearIconCache();
    ASSERT_TRUE(Icons::loadGIF(L"Product.gif", 0, 0, kRed, kRed, out));
    EXPECT_EQ(Icons::decodeCount(), before + 2);
    EXPECT_EQ(pixelAt(out->imageBuffer, 16, 0, 0), (std::vector<unsigned char>{200, 0, 0}));

    // The placeholder takes one colour for both of its buffers.
    ASSERT_TRUE(Icons::getNoImageGIF(kBlue, out));
    EXPECT_EQ(out->width, 50u);
    EXPECT_EQ(pixelAt(out->imageBuffer, 50, 0, 0), pixelAt(out->alternateBuffer, 50, 0, 0));
    EXPECT_EQ(pixelAt(out->alternateBuffer, 50, 0, 0), (std::vector<unsigned char>{0, 0, 200}));
}

TEST_F(IconsOffline, AnUnknownNameIsNullAndNothingIsCachedWhileNotConnected)
{
    kovatest::CachedLog log;
    Entry* out = nullptr;
    EXPECT_EQ(Icons::getIconData(L"product.shoe"), nullptr);
    EXPECT_FALSE(Icons::loadGIF(L"product.shoe", 0, 0, kWhite, kBlue, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(goxUIDBFacadeTestAccess::iconCount(), 30u);
    EXPECT_EQ(log.count("getting icon data"), 0u);
}

TEST_F(IconsOffline, AllocateBuffersKeepsBuffersOfTheSameSize)
{
    Entry entry({});
    Icons::allocateBuffers(entry, 4, 3);
    ASSERT_EQ(entry.imageBuffer.size(), 36u);
    ASSERT_EQ(entry.alternateBuffer.size(), 36u);
    entry.imageBuffer[0] = 7;
    const unsigned char* kept = entry.imageBuffer.data();
    Icons::allocateBuffers(entry, 4, 3);
    EXPECT_EQ(entry.imageBuffer.data(), kept);
    EXPECT_EQ(entry.imageBuffer[0], 7);
    Icons::allocateBuffers(entry, 3, 4);
    EXPECT_EQ(entry.width, 3u);
    EXPECT_EQ(entry.height, 4u);
    EXPECT_EQ(entry.imageBuffer[0], 0);
}

// A decode that fails leaves the entry undecoded, so that a later call tries again; a GIF with
// odd version bytes and one whose graphic control extension has bit 0 clear decode.
TEST_F(IconsOffline, ServerBytesDecodeThroughTheCacheAndAFailureLeavesTheEntryUndecoded)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool decodes;
        std::vector<unsigned char> firstPixel;
    };
    kovatest::GifWriter writer;
    writer.width = 2, writer.height = 1;
    writer.colours = {10, 20, 30, 40, 50, 60};
    writer.graphicControl = true;
    writer.transparentIndex = 0;
    kovatest::GifWriter oddVersion = writer;
    oddVersion.signature = "GIF90z";
    kovatest::GifWriter bitClear = writer;
    bitClear.controlFlags = 0;
    kovatest::GifWriter trailerFirst = writer;
    trailerFirst.trailerFirst = true;
    const std::vector<Case> cases = {
        {"transparent", writer.file({0, 1}), true, {255, 255, 255}},
        {"odd version bytes", oddVersion.file({0, 1}), true, {255, 255, 255}},
        {"bit 0 clear", bitClear.file({0, 1}), true, {10, 20, 30}},
        {"trailer first", trailerFirst.file({0, 1}), false, {}},
        {"no bytes", {}, false, {}},
        // 31 bytes whose image descriptor claims 4,096 × 4,096: refused, no buffers made.
        {"31 bytes claiming 4096 x 4096",
         {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 0, 16, 0, 16, 0, 2, 4, 0x84, 0x8f, 0xa9,
          0xcb, 0, ';'},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goxUIDBFacade::it()->clearIconCache();
        Icons::getIconData(L"Adaptor.gif")->bytes = c.bytes;
        Entry* out = nullptr;
        EXPECT_EQ(Icons::loadGIF(L"Adaptor.gif", 0, 0, kWhite, kBlue, out), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(pixelAt(out->imageBuffer, 2, 0, 0), c.firstPixel);
            EXPECT_EQ(pixelAt(out->imageBuffer, 2, 1, 0), (std::vector<unsigned char>{40, 50, 60}));
        } else {
            EXPECT_FALSE(Icons::getIconData(L"Adaptor.gif")->isDecoded());
            EXPECT_TRUE(Icons::getIconData(L"Adaptor.gif")->alternateBuffer.empty());
        }
    }
}

namespace {

class IconsOnServer : public kovatest::UIServerFixture {
protected:
    int iconRequests() const { return server->count("op getObjectUserTypeIcon"); }
};

}  // namespace

TEST_F(IconsOnServer, EachUserTypeIsAskedForOncePerCacheLifeAndStandardIconsAreShared)
{
    kovatest::CachedLog log;
    const int before = iconRequests();
    Entry* shoe = nullptr;
    ASSERT_TRUE(Icons::loadGIF(L"product.shoe", 0, 0, kWhite, kBlue, shoe));
    EXPECT_EQ(shoe->width, 16u);
    Entry* again = nullptr;
    ASSERT_TRUE(Icons::loadGIF(L"product.shoe", 0, 0, kWhite, kBlue, again));
    EXPECT_EQ(again, shoe);
    EXPECT_EQ(iconRequests(), before + 1);
    EXPECT_EQ(goxUIDBFacadeTestAccess::iconCount(), 31u);

    // A standard icon: no new entry, the built-in one shared.
    Entry* version = Icons::getIconData(L"Version");
    EXPECT_EQ(version, Icons::getIconData(L"Version.gif"));
    EXPECT_EQ(goxUIDBFacadeTestAccess::iconCount(), 31u);

    // A standard icon that is not built in: reported, and the type shown with "Adaptor.gif".
    EXPECT_EQ(Icons::getIconData(L"product.jacket"), Icons::getIconData(L"Adaptor.gif"));
    EXPECT_EQ(log.count("Couldn't find standard icon Jacket.gif for user type product.jacket"), 1u);

    // A PNG from the server stays undecoded with its bytes.
    Entry* product = Icons::getIconData(L"Product");
    ASSERT_NE(product, nullptr);
    Entry* out = nullptr;
    EXPECT_FALSE(Icons::loadGIF(L"Product", 0, 0, kWhite, kBlue, out));
    EXPECT_EQ(product->bytes.at(1), 'P');

    // A type the server does not know comes back without bytes: cached empty, never decoded.
    Entry* unknown = Icons::getIconData(L"Nope");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->bytes.empty());
    EXPECT_FALSE(Icons::loadGIF(L"Nope", 0, 0, kWhite, kBlue, out));
    for (const wchar_t* name : {L"product.shoe", L"Version", L"product.jacket", L"Product", L"Nope"})
        Icons::getIconData(name);
    EXPECT_EQ(iconRequests(), before + 5);
    EXPECT_EQ(log.count("goxUIDBFacade::getUIData getting icon data for product.shoe"), 1u);
}

TEST_F(IconsOnServer, ANameTheReplyMissesIsAskedForAgainNextTime)
{
    const std::string empty =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns1:getObjectUserTypeIconResponse xmlns:ns1=\"urn:ObjectTypeWS\"><getObjectUserTypeIconReturn>"
        "</getObjectUserTypeIconReturn></ns1:getObjectUserTypeIconResponse></soapenv:Body></soapenv:Envelope>";
    ASSERT_TRUE(server->cannedReply("getObjectUserTypeIcon", empty));
    const int before = iconRequests();
    EXPECT_EQ(Icons::getIconData(L"product.shoe"), nullptr);
    EXPECT_EQ(goxUIDBFacadeTestAccess::iconCount(), 30u);
    Entry* shoe = Icons::getIconData(L"product.shoe");
    ASSERT_NE(shoe, nullptr);
    EXPECT_FALSE(shoe->bytes.empty());
    EXPECT_EQ(iconRequests(), before + 2);
}

// (A log-in and the UI preferences command empty the cache as well: goxUIDBFacadeTest,
// inKOVAUIStartupTest.)
TEST_F(IconsOnServer, AReloadEmptiesTheCacheSoTheTypeIsAskedForAgain)
{
    const int before = iconRequests();
    ASSERT_NE(Icons::getIconData(L"product.shoe"), nullptr);
    goxUIDBFacade::it()->reload();
    ASSERT_NE(Icons::getIconData(L"product.shoe"), nullptr);
    EXPECT_EQ(iconRequests(), before + 2);
    EXPECT_EQ(goxUIDBFacadeTestAccess::iconCount(), 31u);
}
