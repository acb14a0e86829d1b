// The records of a reply live in their context's arena: a large reply is read whole, the arena
// gives back what lies beyond its kept size when the call ends, a kept context reads its next
// reply into the same memory, the records stay intact as long as one is linked to the context,
// a context freed the runtime's own way (soap_free, soap_copy) takes its arena with it, and a
// context without arena reads from the heap as before.

#include "ObjectRetrievalExchange.h"

#include "kovaWSArena.h"
#include "kovaWSContext.h"

#include <sstream>

namespace ReplyArenaTest
{

using namespace objws_test;

// `count` object details, each with a status, a name long enough for the heap and an optional
// object ID.
std::string objectList(int count)
{
    std::string body = "<ns1:getObjectListResponse><r>";
    for (int i = 0; i < count; ++i)
        body += "<value objectType=\"Product\"><status>OK</status><name>Product number " + std::to_string(i) +
                " of the catalogue</name><objectID>P" + std::to_string(i) + "</objectID></value>";
    return body + "</r></ns1:getObjectListResponse>";
}

// Whether the reply holds the `count` details of objectList, in order.
::testing::AssertionResult readWhole(const obj__getObjectListResponse &out, int count)
{
    if (!out._return || out._return->value.size() != static_cast<size_t>(count))
        return ::testing::AssertionFailure() << "not " << count << " details";
    for (int i = 0; i < count; ++i) {
        const obj__ObjectDetail *d = out._return->value[static_cast<size_t>(i)];
        if (!d || d->status != "OK" || !d->name || !d->objectID || !d->objectType ||
            *d->name != "Product number " + std::to_string(i) + " of the catalogue" ||
            *d->objectID != "P" + std::to_string(i) || *d->objectType != "Product")
            return ::testing::AssertionFailure() << "detail " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

void endCall(struct soap *soap)
{
    soap_destroy(soap);
    soap_end(soap);
    kovaWSArena::reset(soap);
}

TEST(ReplyArena, LargeRepliesAreReadWholeAndTheArenaShrinksBackAfterEachCall)
{
    constexpr int kCount = 20000;
    const std::string reply = envelope(objectList(kCount));
    ObjectRetrievalWSBinding proxy;
    ASSERT_NE(nullptr, proxy.soap);
    size_t keptAfterFirst = 0;
    for (int call = 0; call < 3; ++call) {
        CannedCall exchange(proxy, reply);
        obj__getObjectListResponse out;
        ASSERT_EQ(SOAP_OK, proxy.obj__getObjectList(nullptr, nullptr, nullptr, out));
        EXPECT_TRUE(readWhole(out, kCount)) << "call " << call;
        EXPECT_GT(kovaWSArena::reserved(proxy.soap), size_t(4) << 20) << "the records live in the arena";
        endCall(proxy.soap);
        const size_t kept = kovaWSArena::reserved(proxy.soap);
        EXPECT_LE(kept, size_t(1) << 20) << "call " << call;
        if (call == 0)
            keptAfterFirst = kept;
        else
            EXPECT_EQ(keptAfterFirst, kept) << "the next reply reuses the kept memory";
    }
}

TEST(ReplyArena, RecordsStayIntactWhileOneIsLinkedToTheContext)
{
    ObjectRetrievalWSBinding proxy;
    CannedCall exchange(proxy, envelope(objectList(50)));
    obj__getObjectListResponse out;
    ASSERT_EQ(SOAP_OK, proxy.obj__getObjectList(nullptr, nullptr, nullptr, out));
    // The records are still linked to the context: the arena is not reset under them.
    const size_t reserved = kovaWSArena::reserved(proxy.soap);
    kovaWSArena::reset(proxy.soap);
    EXPECT_EQ(reserved, kovaWSArena::reserved(proxy.soap));
    EXPECT_TRUE(readWhole(out, 50));
    obj__getObjectListResponse again;
    CannedCall second(proxy, envelope(objectList(50)));
    ASSERT_EQ(SOAP_OK, proxy.obj__getObjectList(nullptr, nullptr, nullptr, again));
    EXPECT_TRUE(readWhole(out, 50)) << "the first reply's records after a second one was read";
    EXPECT_TRUE(readWhole(again, 50));
}

// A context's owner may free it with the runtime's calls alone: its arena goes with it, and a
// copy of the context has an arena of its own, which goes with the copy.
TEST(ReplyArena, TheRuntimesOwnFreeingReleasesTheArena)
{
    const size_t before = kovaWSArena::liveCount();
    {
        ObjectRetrievalWSBinding proxy;
        ASSERT_NE(nullptr, proxy.soap);
        EXPECT_EQ(before + 1, kovaWSArena::liveCount());
        {
            CannedCall exchange(proxy, envelope(objectList(500)));
            obj__getObjectListResponse out;
            ASSERT_EQ(SOAP_OK, proxy.obj__getObjectList(nullptr, nullptr, nullptr, out));
            EXPECT_TRUE(readWhole(out, 500));
        }
        ASSERT_GT(kovaWSArena::reserved(proxy.soap), 0u);

        struct soap *copy = soap_copy(proxy.soap);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(before + 2, kovaWSArena::liveCount());
        EXPECT_EQ(0u, kovaWSArena::reserved(copy)) << "the copy starts with an empty arena";
        // The original's records are deleted from the original's arena, the copy's from its own.
        obj__ObjectDetail *detail = soap_new_obj__ObjectDetail(copy);
        ASSERT_NE(nullptr, detail);
        EXPECT_GT(kovaWSArena::reserved(copy), 0u);
        EXPECT_FALSE(kovaWSArena::owns(proxy.soap, detail));
        soap_destroy(copy);
        soap_end(copy);
        soap_free(copy);
        EXPECT_EQ(before + 1, kovaWSArena::liveCount());

        soap_destroy(proxy.soap);
        soap_end(proxy.soap);
        soap_free(proxy.soap);
        proxy.soap = nullptr;
        EXPECT_EQ(before, kovaWSArena::liveCount());
    }
    // Detached and attached again, the arena is still freed with the context.
    struct soap *soap = kovaWSContext::create();
    ASSERT_NE(nullptr, soap);
    kovaWSArena::detach(soap);
    EXPECT_EQ(before, kovaWSArena::liveCount());
    ASSERT_TRUE(kovaWSArena::attach(soap));
    ASSERT_NE(nullptr, soap_new_obj__ObjectDetail(soap));
    EXPECT_EQ(before + 1, kovaWSArena::liveCount());
    soap_destroy(soap);
    soap_end(soap);
    soap_done(soap);
    EXPECT_EQ(before, kovaWSArena::liveCount());
    soap_free(soap);
    EXPECT_EQ(before, kovaWSArena::liveCount());
}

TEST(ReplyArena, AContextWithoutArenaReadsFromTheHeap)
{
    struct soap *soap = soap_new();
    ASSERT_NE(nullptr, soap);
    soap_set_imode(soap, SOAP_XML_TREE);
    const std::string reply = envelope(objectList(100));
    std::istringstream in(reply);
    soap->is = &in;
    obj__getObjectListResponse out;
    out._return = nullptr;
    ASSERT_EQ(SOAP_OK, soap_begin_recv(soap));
    ASSERT_EQ(SOAP_OK, soap_envelope_begin_in(soap));
    ASSERT_EQ(SOAP_OK, soap_recv_header(soap));
    ASSERT_EQ(SOAP_OK, soap_body_begin_in(soap));
    ASSERT_NE(nullptr, soap_get_obj__getObjectListResponse(soap, &out, "obj:getObjectListResponse", nullptr));
    EXPECT_TRUE(readWhole(out, 100));
    EXPECT_EQ(0u, kovaWSArena::reserved(soap));
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
}

} // namespace ReplyArenaTest
