// Server tables in stand-in stories: table lengths in points, tables inserted for fragments of a
// table value, and tables deleted or replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextFrameDocs.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/CachedLog.h"

namespace inKOVAStoryTablesTest {

using namespace textdocs;

namespace {

class StoryTablesTest : public TextFrameDocTest {};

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

} // namespace

} // namespace inKOVAStoryTablesTest
