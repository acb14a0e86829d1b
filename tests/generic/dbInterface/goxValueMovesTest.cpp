// The value classes that the retrieval, the caches and the place data keep in vectors and maps
// move without copying: a class with its own copy operations and no move operations would copy
// its strings on every "move" (and vectors copy what cannot move without throwing). A moved table
// keeps its cells and what its column cells designate, as a copy does.
#include <gtest/gtest.h>

#include <type_traits>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxAttributeGroupValue.h"
#include "goxAttributeValue.h"
#include "goxFrameUpdateData.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxLineStyleMap.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectDetailSelector.h"
#include "goxPageItemIDData.h"
#include "goxPlaceData.h"
#include "goxPlanMountRef.h"
#include "goxReference.h"
#include "goxTable.h"
#include "goxUserTypeDetail.h"
#include "placeHandling/goxColumnData.h"
#include "placeHandling/goxPagePlaceData.h"

namespace goxValueMovesTest {

namespace {

template <class... T>
constexpr bool allMoveWithoutThrowing = (std::is_nothrow_move_constructible_v<T> && ...);

static_assert(allMoveWithoutThrowing<goxDB_ID, goxAttribID, goxAttribID::SourceRefID, goxAttribID::AttributeRefID,
                                     goxContextID, goxWorkspaceID, goxKOVAObjectRef, goxAssetDetail, goxReference,
                                     goxAttributeValue, goxAttributeGroupValue, goxObjectDetail, goxObjectDetailRequest,
                                     goxObjectDetailSelector, goxUserTypeDetail, goxTable, goxPlaceData,
                                     goxPlanMountRef, goxPageItemIDData, goxKOVAPageItemDataHolder,
                                     goxKOVAPlaceDataHolder, goxKOVADocDataHolder, goxFrameUpdateData,
                                     goxLineStyleMap, goxPagePlaceData, goxColumnData>);

TEST(goxValueMoves, AMovedTableIsWhatACopyWouldBe)
{
    goxTable source;
    source.fromString(L"<table W=\"200\" WU=\"3\" >\n"
                      L"\t<col W=\"100\" WU=\"3\" />\n"
                      L"\t<col W=\"100\" WU=\"3\" />\n"
                      L"\t<tr H=\"12\" >\n"
                      L"\t\t<td colspan=\"1\" rowspan=\"2\" >tall</td>\n"
                      L"\t\t<td colspan=\"1\" rowspan=\"1\" >b</td>\n"
                      L"\t</tr>\n"
                      L"\t<tr H=\"12\" >\n"
                      L"\t\t<td colspan=\"1\" rowspan=\"1\" >d</td>\n"
                      L"\t</tr>\n"
                      L"</table>\n");
    source.mergeEmpties();  // lays the cells out on the grid: the column cells designate them
    ASSERT_NE(source.getColumnCell(1, 0), nullptr);
    const goxTable copy = source;
    goxTable moved = std::move(source);
    goxTable assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.toString(), copy.toString());
    for (size_t r = 0; r < 2; ++r)
        for (size_t c = 0; c < 2; ++c) {
            const goxTable::Row::Cell* had = copy.getColumnCell(r, c);
            const goxTable::Row::Cell* has = assigned.getColumnCell(r, c);
            ASSERT_EQ(has != nullptr, had != nullptr) << r << "," << c;
            if (has) {
                EXPECT_EQ(has->fContent, had->fContent) << r << "," << c;
            }
        }
    EXPECT_EQ(assigned.getColumnCell(1, 0)->fContent, L"tall");
}

}  // namespace

} // namespace goxValueMovesTest
