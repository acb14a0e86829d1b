// The conversions of records that nest their own kind (attribute groups, object details, plan
// variants) stop at the depth to which a reply is read, so that a record nested deeper, however
// it was built, converts on a small stack; nesting within the bound converts whole.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "goxAttributeGroupAdaptor.h"
#include "goxObjectDetailAdaptor.h"
#include "kovaWSContext.h"
#include "support/SmallStack.h"

namespace RecursiveConversionDepthTest {

namespace {

// A chain of `levels` records, each the only nested one of the one before; the first is the top.
template <class Record>
std::vector<Record> chain(size_t levels, std::vector<Record*> Record::*nested) {
    std::vector<Record> records(levels);
    for (size_t i = 0; i + 1 < levels; ++i)
        (records[i].*nested).push_back(&records[i + 1]);
    return records;
}

// The levels of a converted chain, the top one included.
template <class Value, class Children>
size_t levelsOf(const Value& top, Children children) {
    size_t levels = 1;
    for (const Value* v = &top; !children(*v).empty(); v = &children(*v).front())
        ++levels;
    return levels;
}

}  // namespace

TEST(RecursiveConversionDepth, StopsAtTheReplyDepthOnASmallStack) {
    const size_t bound = kovaWSContext::maxReplyDepth;
    const std::vector<std::pair<const char*, std::function<size_t(size_t)>>> conversions = {
        {"attribute groups",
         [](size_t levels) {
             auto records = chain(levels, &attrib__AttributeGroupDetail::attributeGroups);
             return levelsOf(goxAttributeGroupAdaptor::convert(&records[0]),
                             [](const goxAttributeGroupDetail& g) -> const auto& { return g.fChildGroups; });
         }},
        {"object details",
         [](size_t levels) {
             auto records = chain(levels, &obj__ObjectDetail::objectDetail);
             return levelsOf(goxObjectDetailAdaptor::convert(&records[0]), [](const goxObjectDetail& d) -> const auto& {
                 static const std::vector<goxObjectDetail> none;
                 return d.children.empty() ? none : d.children.begin()->second;
             });
         }},
        {"plan variants",
         [](size_t levels) {
             auto records = chain(levels, &obj__PlanVariant::priceVariants);
             return levelsOf(goxObjectDetailAdaptor::convert(&records[0]),
                             [](const goxPagePlan::Variant& v) -> const auto& { return v.priceVariants; });
         }},
    };
    for (const auto& [name, levelsConverted] : conversions) {
        SCOPED_TRACE(name);
        kovatest::runOnSmallStack([&, fn = levelsConverted] {
            EXPECT_EQ(fn(200), 200u);
            EXPECT_EQ(fn(bound), bound);
            EXPECT_EQ(fn(bound + 1), bound);
            EXPECT_EQ(fn(10001), bound);
        });
    }
}

} // namespace RecursiveConversionDepthTest
