// The request adaptor family over a small request class that counts its instances: building on
// demand and once, ownership, order, and the wide-string instances.
#include <gtest/gtest.h>

#include <set>

#include "SoapUserDetail.h"
#include "WstringSoapArrayHolder.h"
#include "goxDBAdaptorTemplate.h"

namespace goxDBAdaptorTemplateTest {

namespace {

// Shaped like a generated request class: a virtual destructor and a soap back-pointer.
struct FakeRequest {
    // Both constructors add one and the destructor takes one off, so zero after a scope means that
    // all instances were deleted. The count is static and outlives a test, hence the reset in
    // SetUp.
    static inline int alive = 0;
    static inline std::vector<int> destroyed;
    FakeRequest() { ++alive; }
    // A copy has to count itself as well: its destructor takes one off like that of any other
    // instance, and without the increment the copies in FakeValueHolder's array would push alive
    // below the true number.
    FakeRequest(const FakeRequest& other) : number(other.number), soap(other.soap) { ++alive; }
    virtual ~FakeRequest() {
        --alive;
        destroyed.push_back(number);
    }
    int number = 0;
    struct soap* soap = nullptr;
};

class FakeAdaptor : public SoapDataAdaptor<int, FakeRequest> {
public:
    static inline int built = 0;
    explicit FakeAdaptor(const int* value) : SoapDataAdaptor(value) {}
    void buildData() override {
        ++built;
        // The raw pointer is left in data and nothing in this class deletes it; the tests watch
        // alive to see that the base does.
        data = new FakeRequest;
        data->number = *value;
    }
};

class FakePointerHolder : public SoapPointerArrayHolder<int, FakeRequest> {
public:
    explicit FakePointerHolder(const std::vector<int>& values) {
        adaptors.reserve(values.size());
        // The reference matters: &v is then the address of the caller's element, which is still
        // valid when the request is built later. A loop copy would be gone before buildData reads
        // it. The caller's vector must therefore stay in place, without reallocating, until the
        // first getVector.
        for (const int& v : values)
            adaptors.push_back(new FakeAdaptor(&v));
    }
};

class FakeValueHolder : public SoapArrayHolder<int, FakeRequest> {
public:
    explicit FakeValueHolder(const std::vector<int>& values) {
        adaptors.reserve(values.size());
        for (const int& v : values)
            adaptors.push_back(new FakeAdaptor(&v));
    }
};

struct FakeUserDetail {
    std::string password;
    std::string userName;
    // A non-null marker that is not dereferenced here, so that the null pointer expected from
    // SoapUserDetail shows a real assignment.
    struct soap* soap = reinterpret_cast<struct soap*>(1);
};

class AdaptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeRequest::alive = 0;
        FakeRequest::destroyed.clear();
        FakeAdaptor::built = 0;
    }
};

}  // namespace

TEST_F(AdaptorTest, BuildsOnDemandOnceAndFreesWhatItBuilt) {
    int value = 7;
    {
        FakeAdaptor adaptor(&value);
        EXPECT_EQ(FakeAdaptor::built, 0) << "nothing is built by the constructor";
        FakeRequest* first = adaptor.getData();
        EXPECT_EQ(adaptor.getData(), first);
        EXPECT_EQ(FakeAdaptor::built, 1);
        EXPECT_EQ(first->number, 7);
        EXPECT_EQ(first->soap, nullptr);
    }
    EXPECT_EQ(FakeRequest::alive, 0);
}

TEST_F(AdaptorTest, PointerHolderKeepsOrderAndReturnsTheSamePointers) {
    std::vector<int> values = {3, 1, 2, 1};
    {
        FakePointerHolder holder(values);
        std::vector<FakeRequest*>& first = holder.getVector();
        ASSERT_EQ(first.size(), 4u);
        std::vector<int> numbers;
        for (FakeRequest* r : first)
            numbers.push_back(r->number);
        EXPECT_EQ(numbers, values);
        // Copies the pointers, not the requests, so equality after the second call means the very
        // same objects.
        std::vector<FakeRequest*> copy = first;
        EXPECT_EQ(holder.getVector(), copy);
        EXPECT_EQ(FakeAdaptor::built, 4);
    }
    EXPECT_EQ(FakeRequest::alive, 0);
    // Adaptors go last to first.
    EXPECT_EQ(FakeRequest::destroyed, (std::vector<int>{1, 2, 1, 3}));
}

TEST_F(AdaptorTest, ValueHolderCopiesAndFreesEverything) {
    std::vector<int> values = {5, 6};
    {
        FakeValueHolder holder(values);
        std::vector<FakeRequest>& array = holder.getVector();
        ASSERT_EQ(array.size(), 2u);
        EXPECT_EQ(array[1].number, 6);
        EXPECT_EQ(&holder.getVector(), &array);
        // Two requests built by the adaptors plus their two copies in the array.
        EXPECT_EQ(FakeRequest::alive, 4);
    }
    EXPECT_EQ(FakeRequest::alive, 0);
}

TEST_F(AdaptorTest, EmptyAndUnusedHoldersBuildNothing) {
    std::vector<int> none;
    FakePointerHolder empty(none);
    EXPECT_TRUE(empty.getVector().empty());
    EXPECT_TRUE(empty.getVector().empty());
    {
        std::vector<int> values = {1, 2, 3};
        // Goes out of scope without a getVector call, so its three adaptors are destroyed unbuilt.
        FakePointerHolder unused(values);
    }
    EXPECT_EQ(FakeAdaptor::built, 0);
    EXPECT_EQ(FakeRequest::alive, 0);
}

TEST(WstringSoapArrayHolder, ConvertsEachEntryToUtf8InOrderKeepingDuplicates) {
    std::vector<std::wstring> values = {L"Caf\u00e9", L"", L"a", L"a", L"\U0001F600"};
    WstringSoapArrayHolder holder(values);
    // The bytes follow from the code points: U+00E9 takes two bytes in UTF-8 and U+1F600 takes
    // four, while the empty entry stays an entry.
    EXPECT_EQ(holder.getVector(), (std::vector<std::string>{"Caf\xc3\xa9", "", "a", "a", "\xf0\x9f\x98\x80"}));
    std::vector<std::wstring> none;
    EXPECT_TRUE(WstringSoapArrayHolder(none).getVector().empty());
}

TEST(SoapUserDetail, SendsThePasswordAsHeldAndTheNameAsUtf8) {
    goxUserDetail user(L"j\u00fcrgen", "cMOkc3N3b3J0", L"kova:8080", L"", 0, L"", "");
    SoapUserDetail<FakeUserDetail> detail(user);
    EXPECT_EQ(detail.get()->userName, "j\xc3\xbcrgen");
    EXPECT_EQ(detail.get()->password, "cMOkc3N3b3J0");
    EXPECT_EQ(detail.get()->soap, nullptr);
}

} // namespace goxDBAdaptorTemplateTest
