// The type registry knows every type of the object retrieval service: each message class by
// the xsi:type of an element of any name, each operation wrapper by its element name, and each
// class, wrapper and vector through the instantiate dispatcher.

#include "ObjectRetrievalExchange.h"

#include <functional>
#include <sstream>

namespace ObjectRetrievalRegistryTest {

using namespace objws_test;

namespace
{

enum class Kind
{
    Class,   // read by xsi:type, created with its context set
    Wrapper, // read by element name
    Vector,  // created only
};

struct RegistryCase
{
    const char *name;
    int type;
    size_t size;
    Kind kind;
    // For classes: true when the object reports the class's type number and belongs to the
    // context.
    std::function<bool(void *, struct soap *)> isOwnClass;
};

// A case prints as its name in test output.
void PrintTo(const RegistryCase &c, std::ostream *os)
{
    *os << c.name;
}

#define CLASS(T)                                                                                     \
    {                                                                                                \
        "obj:" #T, SOAP_TYPE_obj__##T, sizeof(obj__##T), Kind::Class, [](void *p, struct soap *s) { \
            auto *o = static_cast<obj__##T *>(p);                                                    \
            return o->soap_type() == SOAP_TYPE_obj__##T && o->soap == s;                             \
        }                                                                                            \
    }
#define WRAPPERS(op)                                                                                 \
    {"obj:" #op, SOAP_TYPE_obj__##op, sizeof(obj__##op), Kind::Wrapper, nullptr},                    \
    {                                                                                                \
        "obj:" #op "Response", SOAP_TYPE_obj__##op##Response, sizeof(obj__##op##Response),          \
            Kind::Wrapper, nullptr                                                                   \
    }
#define VECTOR(T)                                                                                    \
    {                                                                                                \
        "vector of obj:" #T, SOAP_TYPE_std__vectorTemplateOfPointerToobj__##T,                      \
            sizeof(std::vector<obj__##T *>), Kind::Vector, nullptr                                   \
    }

const RegistryCase kRegistry[] = {
    CLASS(UserDetail),
    CLASS(ObjectDetailRetrieverArray),
    CLASS(ObjectDetailRetriever),
    CLASS(ObjectSelector),
    CLASS(AttribSelector),
    CLASS(AttributeGroupSelector),
    CLASS(AssetSelector),
    CLASS(SearchParameters),
    CLASS(SearchResult),
    CLASS(TypeAheadParams),
    CLASS(TypeAheadMatch),
    CLASS(TypeAheadResponse),
    CLASS(GetNodeFiltersResponse),
    CLASS(ObjectPath),
    CLASS(ObjectPathArray),
    CLASS(MountRequest),
    CLASS(MountRule),
    CLASS(MountInfo),
    CLASS(MountResponse),
    CLASS(TableMounted),
    CLASS(TableMountedResponse),
    CLASS(ObjectDetailArray),
    CLASS(ObjectDetail),
    CLASS(AttributeValue),
    CLASS(TermValue),
    CLASS(AttributeGroupValues),
    CLASS(AutoPage),
    CLASS(ObjectRef),
    CLASS(Reference),
    CLASS(AssetDetail),
    CLASS(AssetDetailArray),
    CLASS(ComplexTable),
    CLASS(TableColumn),
    CLASS(TableRow),
    CLASS(TableCell),
    CLASS(TableDimension),
    CLASS(PagePlan),
    CLASS(PlanVariant),
    CLASS(PageCell),
    CLASS(CellMount),
    CLASS(PagePlanState),
    CLASS(PagePlanStateList),
    CLASS(GetPlanStateResponse),
    WRAPPERS(getObjectList),
    WRAPPERS(getPathsToObject),
    WRAPPERS(search),
    WRAPPERS(getMountSettings),
    WRAPPERS(tableMount),
    WRAPPERS(checkPlansForPublication),
    WRAPPERS(getPlanState),
    WRAPPERS(getNodeFilters),
    WRAPPERS(typeAheadSearch),
    VECTOR(ObjectDetailRetriever),
    VECTOR(ObjectSelector),
    VECTOR(AttribSelector),
    VECTOR(AttributeGroupSelector),
    VECTOR(AssetSelector),
    VECTOR(TypeAheadMatch),
    VECTOR(ObjectPath),
    VECTOR(MountInfo),
    VECTOR(MountRule),
    VECTOR(ObjectDetail),
    VECTOR(AttributeValue),
    VECTOR(TermValue),
    VECTOR(AttributeGroupValues),
    VECTOR(ObjectRef),
    VECTOR(Reference),
    VECTOR(AssetDetail),
    VECTOR(ComplexTable),
    VECTOR(TableColumn),
    VECTOR(TableRow),
    VECTOR(TableCell),
    VECTOR(PlanVariant),
    VECTOR(PageCell),
    VECTOR(CellMount),
    VECTOR(PagePlanState),
};

#undef CLASS
#undef WRAPPERS
#undef VECTOR

const char *const kDeclarations = " xmlns:ns1=\"urn:ObjectRetrievalWS\""
                                  " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// Reads one element from the text through the generic element reader.
void *readElement(struct soap *soap, std::istringstream &in, int &type)
{
    soap->is = &in;
    type = 0;
    if (soap_begin_recv(soap))
        return nullptr;
    return soap_getelement(soap, nullptr, &type);
}

std::string caseName(const ::testing::TestParamInfo<RegistryCase> &info)
{
    std::string name;
    for (const char *c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

class ObjectRetrievalRegistry : public ::testing::TestWithParam<RegistryCase>
{
};

TEST_P(ObjectRetrievalRegistry, KnowsTheType)
{
    const RegistryCase &c = GetParam();
    ObjectRetrievalWSBinding proxy;
    struct soap *soap = proxy.soap;

    size_t size = 0;
    void *made = kovaWS_instantiate(soap, c.type, nullptr, nullptr, &size);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(c.size, size);
    if (c.isOwnClass) {
        EXPECT_TRUE(c.isOwnClass(made, soap));
    }

    if (c.kind == Kind::Vector)
        return;

    // A class is found by the xsi:type of an element whose name means nothing; a wrapper by the
    // name of its element, with the service namespace under a prefix of the sender's choice.
    std::string local = std::string(c.name).substr(4);
    std::string xml = c.kind == Kind::Class
                          ? "<anyName" + std::string(kDeclarations) + " xsi:type=\"ns1:" + local + "\"/>"
                          : "<ns1:" + local + kDeclarations + "/>";
    std::istringstream in(xml);
    int type = 0;
    void *read = readElement(soap, in, type);
    ASSERT_NE(nullptr, read) << xml << " error " << soap->error;
    EXPECT_EQ(c.type, type) << xml;
    if (c.isOwnClass) {
        EXPECT_TRUE(c.isOwnClass(read, soap));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ObjectRetrievalRegistry, ::testing::ValuesIn(kRegistry), caseName);

TEST(ObjectRetrievalRegistryMisc, UnknownNamesAndNumbers)
{
    ObjectRetrievalWSBinding proxy;
    struct soap *soap = proxy.soap;

    std::istringstream in("<anyName" + std::string(kDeclarations) + " xsi:type=\"ns1:NoSuchType\"/>");
    int type = 0;
    EXPECT_EQ(nullptr, readElement(soap, in, type));
    EXPECT_EQ(SOAP_TAG_MISMATCH, soap->error);

    EXPECT_EQ(nullptr, kovaWS_instantiate(soap, -12345, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, kovaWS_fbase(SOAP_TYPE_obj__ObjectDetail, SOAP_TYPE_obj__ObjectDetail));
    EXPECT_EQ(0, kovaWS_fbase(SOAP_TYPE_obj__ObjectPath, SOAP_TYPE_obj__SearchResult));
}

// An element of an object retrieval type read on its own, as a fault detail would be, keeps
// its content.
TEST(ObjectRetrievalRegistryMisc, ReadsTheContentOfARecognisedElement)
{
    ObjectRetrievalWSBinding proxy;
    std::istringstream in("<detail" + std::string(kDeclarations) +
                          " xsi:type=\"ns1:ObjectRef\" objectTypeID=\"Product\"><objectID>P1</objectID></detail>");
    int type = 0;
    auto *ref = static_cast<obj__ObjectRef *>(readElement(proxy.soap, in, type));
    ASSERT_EQ(SOAP_TYPE_obj__ObjectRef, type);
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ("Product", ref->objectTypeID);
    EXPECT_EQ("P1", ref->objectID);
}

} // namespace

} // namespace ObjectRetrievalRegistryTest

#undef CLASS
#undef WRAPPERS
#undef VECTOR
