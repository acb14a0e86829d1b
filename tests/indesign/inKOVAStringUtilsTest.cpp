// Text across the host boundary: wide strings, host strings, paths, streams and the byte target.
#include <gtest/gtest.h>

#include "goxLog.h"

#include "host/MemoryXferBytes.h"
#include "host/Session.h"
#include "inKOVAStringUtils.h"
#include "inKOVAVecUcharXfer.h"

namespace inKOVAStringUtilsTest {

using host::PMString;
using host::WideString;

TEST(inKOVAStringUtils, ToPMStringMarksNonEmptyTextNotTranslatable)
{
    EXPECT_TRUE(inKOVAStringUtils::toPMString(std::wstring()).IsEmpty());
    EXPECT_TRUE(inKOVAStringUtils::toPMString(std::wstring()).GetTranslatable());  // the host's default
    EXPECT_TRUE(inKOVAStringUtils::toPMString(std::string()).GetTranslatable());
    const PMString wide = inKOVAStringUtils::toPMString(std::wstring(L"Gr\u00f6\u00dfe"));
    EXPECT_FALSE(wide.GetTranslatable());
    EXPECT_EQ(wide.text(), u"Gr\u00f6\u00dfe");
    // A narrow string ends at its first NUL byte.
    const PMString narrow = inKOVAStringUtils::toPMString(std::string("ab\0cd", 5));
    EXPECT_FALSE(narrow.GetTranslatable());
    EXPECT_EQ(narrow.text(), u"ab");
}

TEST(inKOVAStringUtils, NulUnitsAndSurrogatesPerConversion)
{
    // Through a host string: up to the first NUL, surrogate pairs joined.
    const PMString host(std::u16string{u'a', 0xd83d, 0xde00, 0, u'z'});
    EXPECT_EQ(inKOVAStringUtils::toStdWstring(host, false), (std::wstring{L'a', wchar_t(0x1F600)}));
    // Through a WideString: every unit, the NUL kept, surrogates left as two characters.
    const WideString units(host.text());
    EXPECT_EQ(inKOVAStringUtils::toStdWstring(units), (std::wstring{L'a', 0xd83d, 0xde00, 0, L'z'}));
    // U+1F600 becomes one surrogate pair in both host forms.
    const std::wstring smiley(1, wchar_t(0x1F600));
    EXPECT_EQ(inKOVAStringUtils::toWideString(smiley).units(), (std::u16string{0xd83d, 0xde00}));
    EXPECT_EQ(inKOVAStringUtils::toStdWstring(inKOVAStringUtils::toPMString(smiley), false), smiley);
    EXPECT_TRUE(inKOVAStringUtils::toStdWstring(PMString(), false).empty());
}

TEST(inKOVAStringUtils, TranslateWorksOnACopy)
{
    host::Session::current().addString("en", u"0xa7a00kTestKey", u"Translated text");
    const PMString key("0xa7a00kTestKey");
    EXPECT_EQ(inKOVAStringUtils::toStdWstring(key, true), L"Translated text");
    EXPECT_EQ(key.text(), u"0xa7a00kTestKey");
    EXPECT_TRUE(key.GetTranslatable());
    EXPECT_EQ(inKOVAStringUtils::toStdWstring(key, false), L"0xa7a00kTestKey");
}

TEST(inKOVAStringUtils, EncodePasswordIsBase64OfUTF8)
{
    EXPECT_EQ(inKOVAStringUtils::encodePassword(PMString()), "");
    EXPECT_EQ(inKOVAStringUtils::encodePassword(inKOVAStringUtils::toPMString(std::wstring(L"secret"))), "c2VjcmV0");
    // U+00E9 is encoded from its two UTF-8 bytes C3 A9, not from its UTF-16 unit.
    EXPECT_EQ(inKOVAStringUtils::encodePassword(inKOVAStringUtils::toPMString(std::wstring(L"\u00e9"))), "w6k=");
}

TEST(inKOVAStringUtils, EncodePasswordLeavesNoTraceOfThePassword)
{
    host::Session::current().clearAlerts();
    const size_t logged = goxLog::it()->getCachedMessages().size();
    // A password the UTF-16 decoding refuses (an unpaired surrogate) gives an empty result; the
    // failure is reported without the password.
    const PMString bad(std::u16string(u"s3cret") + char16_t(0xd800));
    EXPECT_EQ(inKOVAStringUtils::encodePassword(bad), "");
    const std::string good = inKOVAStringUtils::encodePassword(inKOVAStringUtils::toPMString(std::wstring(L"s3cret")));
    EXPECT_EQ(good, "czNjcmV0");
    size_t index = 0;
    for (const auto& message : goxLog::it()->getCachedMessages()) {
        if (index++ < logged)
            continue;
        EXPECT_EQ(message.message.find("s3cret"), std::string::npos);
        EXPECT_EQ(message.message.find(good), std::string::npos);
        EXPECT_EQ(message.wideMessage.find(L"s3cret"), std::wstring::npos);
    }
    for (const auto& alert : host::Session::current().alerts())
        EXPECT_EQ(alert.text.find(u"s3cret"), std::u16string::npos);
}

TEST(inKOVAStringUtils, PathsAreDecodedFromUTF8)
{
    EXPECT_EQ(inKOVAStringUtils::toPosixPath(host::IDFile("/tmp/K\xc3\xb6ln/a.indd")), L"/tmp/K\u00f6ln/a.indd");
}

TEST(inKOVAStringUtils, ReadWriteRoundTrip)
{
    host::MemoryXferBytes bytes;
    host::IPMStream out(bytes, host::IPMStream::kWriting);
    std::wstring plain = L"<KOVAPAGEDATA A=\"1\" />";
    std::wstring astral = std::wstring(L"x") + wchar_t(0x1F600);
    inKOVAStringUtils::readWrite(&out, plain);
    inKOVAStringUtils::readWrite(&out, astral);
    EXPECT_EQ(plain, L"<KOVAPAGEDATA A=\"1\" />");              // unchanged in memory
    EXPECT_EQ(astral, (std::wstring{L'x', 0xd83d, 0xde00}));    // replaced by its surrogate halves

    host::MemoryXferBytes source(bytes.bytes());
    host::IPMStream in(source, host::IPMStream::kReading);
    std::wstring first, second;
    inKOVAStringUtils::readWrite(&in, first);
    inKOVAStringUtils::readWrite(&in, second);
    EXPECT_EQ(first, plain);
    EXPECT_EQ(second, astral);
}

TEST(inKOVAVecUcharXfer, AppendsWritesAndReadsNothing)
{
    std::vector<unsigned char> target;
    {
        inKOVAVecUcharXfer xfer(target);
        unsigned char three[] = {1, 2, 3};
        unsigned char five[] = {4, 5, 6, 7, 8};
        EXPECT_EQ(xfer.Write(three, 3), 3u);
        EXPECT_EQ(xfer.Write(five, 5), 5u);
        EXPECT_EQ(xfer.Write(five, 0), 0u);
        unsigned char buffer[4] = {9, 9, 9, 9};
        EXPECT_EQ(xfer.Read(buffer, 4), 0u);
        EXPECT_EQ(buffer[0], 9);
        EXPECT_EQ(xfer.Seek(2, host::IXferBytes::kSeekFromStart), 0u);
        EXPECT_EQ(xfer.GetStreamState(), host::IXferBytes::kStreamStateGood);
        // A host stream writing through it.
        host::IPMStream stream(xfer, host::IPMStream::kWriting);
        int32_t value = 0x01020304;
        stream.XferInt32(value);
    }
    EXPECT_EQ(target, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}));
}

} // namespace inKOVAStringUtilsTest
