// Server tables in stand-in stories: table lengths in points, tables inserted for fragments of a
// table value, and tables deleted or replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwatchNameCache.h"
#include "TextFrameDocs.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/CachedLog.h"

namespace inKOVAStoryTablesTest {

using namespace textdocs;

namespace {

class StoryTablesTest : public TextFrameDocTest {
protected:
    size_t alertsWith(const std::u16string& text) const
    {
        size_t n = 0;
        for (const AlertRecord& alert : session.alerts())
            n += alert.text.find(text) != std::u16string::npos;
        return n;
    }
};

TEST_F(StoryTablesTest, TableLengthsConvertToPointsFromTheHostUnits)
{
    const UID frame = textFrame({100, 100, 400, 300});
    inKOVAPageItemTextHelper helper(UIDRef(db, frame));
    struct Case {
        int32_t unit;
        double size;
        int32_t wantUnit;
        double wantSize;
    } cases[] = {
        {2, 25.4, 3, 72.0},  // millimetres
        {1, 2.0, 3, 144.0},  // the host's 0x1204 unit: inches
        {4, 1.5, 3, 18.0},   // the host's 0x1202 unit: picas
        {2, 0.0, 2, 0.0},    // nothing to convert
        {0, 12.0, 0, 12.0},  // unset
        {3, 12.0, 3, 12.0},  // points already
        {7, 12.0, 7, 12.0},  // no host unit
    };
    for (const Case& c : cases) {
        goxTable::Dimension d;
        d.fUnit = c.unit;
        d.fSize = c.size;
        helper.convertTableUnit(d);
        EXPECT_EQ(d.fUnit, c.wantUnit) << c.unit << " " << c.size;
        EXPECT_NEAR(d.fSize, c.wantSize, 1e-9) << c.unit << " " << c.size;
    }

    // Without the measurement system (asserted) or the unit, the length stays as it is.
    goxTable::Dimension d{2, 10.0, false};
    session.setUtilityAvailable(IID_IMEASUREMENTSYSTEM, false);
    kovatest::CachedLog log;
    helper.convertTableUnit(d);
    EXPECT_EQ(log.count("ms"), 1u);
    session.setUtilityAvailable(IID_IMEASUREMENTSYSTEM, true);
    session.registry().setUnavailable(kMillimetersBoss);
    helper.convertTableUnit(d);
    EXPECT_EQ(d.fUnit, 2);
    EXPECT_EQ(d.fSize, 10.0);
}

TEST_F(StoryTablesTest, SwatchNamesAreLookedUpOncePerNameAndDocument)
{
    Database* catalogue = this->catalogue();
    const UID none = QueryUtils<SwatchUtils>()->GetNoneSwatchUID(catalogue);
    SwatchNameCache cache;
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Red"), frametest::cat::kRed);
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Red"), frametest::cat::kRed);
    EXPECT_EQ(cache.getSwatchUID(catalogue, L""), none) << "no name: no colour, not cached";
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Mauve"), none);
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Mauve"), none);
    EXPECT_EQ(cache.lookups(), 2u);
    EXPECT_EQ(alertsWith(u"Swatch not found Mauve"), 1u) << "reported once per name and document";

    // Another document starts the cache afresh, even when it is given the closed document's
    // address: its own swatch of the name, or its own report.
    session.closeDocument(catalogue);
    opened.erase(std::find(opened.begin(), opened.end(), catalogue));
    Database* other = newDocument();
    EXPECT_EQ(cache.getSwatchUID(other, L"Red"), QueryUtils<SwatchUtils>()->GetNoneSwatchUID(other));
    EXPECT_EQ(cache.getSwatchUID(other, L"Mauve"), QueryUtils<SwatchUtils>()->GetNoneSwatchUID(other));
    EXPECT_EQ(cache.lookups(), 4u);
    EXPECT_EQ(alertsWith(u"Swatch not found Mauve"), 2u);
    EXPECT_EQ(alertsWith(u"Swatch not found Red"), 1u);
}

} // namespace

} // namespace inKOVAStoryTablesTest
