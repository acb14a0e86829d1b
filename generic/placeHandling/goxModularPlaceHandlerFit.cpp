// Fitting the working list into one column and splitting the item that overflows.
//
// A column pass looks at the items that start inside the free area of the column (the
// candidates), takes their keep-together groups one after the other and decides for each group:
// it fits (done here), its last member splits at the area end (the upper part is done here, the
// remainder stays in the list), or the group is pushed back to the next column together with
// whatever was already taken that starts at or below it. The split point is first moved to a
// line where every frame it crosses can split.
#include "goxModularPlaceHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "goxDiagnosticInfo.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVALogicEvent.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"
#include "goxTemplateItem.h"

namespace goxModularPlaceHandlerFit {

const char* const kCategory = "goxModularPlaceHandler";
const char* const kBalancingCategory = "columnBalancing";
const char* const kNotesCategory = "ContinuationNotes";

// Two values within this lie on the same line (a split point on an edge, an item at the top).
constexpr double kSameLine = 0.001;
// A group whose top lies above the push-back line by no more than this goes with it.
constexpr double kPushBackPlay = 0.0001;
// Less height than this is a flat item.
constexpr double kFlat = 0.00001;
// The split point search stops here even when a frame keeps moving it (it moves one way only, so
// a sound frame never needs more than one round per item).
constexpr int kMaxSplitRounds = 1000;

// Edges grow to the right and downward, so b is greater than t for a frame with height, and a
// smaller t lies higher on the page.
struct Box {
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
};

// The page item's bounds over all its parts.
Box boxOf(const goxPageItem& item)
{
    Box box;
    item.getLocation(box.l, box.t, box.r, box.b, true, false);
    return box;
}

bool contains(const std::vector<goxTemplateItem*>& list, const goxTemplateItem* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Appends the items that the list does not hold yet.
void appendNew(std::vector<goxTemplateItem*>& list, const std::vector<goxTemplateItem*>& items)
{
    // The list is searched again after each push, so an item that occurs twice in items is still
    // added once. The order of first appearance is kept.
    for (goxTemplateItem* item : items)
        if (!contains(list, item))
            list.push_back(item);
}

// Destroys the notes' frames and deletes the notes.
void destroyNotes(std::vector<goxTemplateItem*>& notes)
{
    // The frame is destroyed before its note is deleted, because the note is the way to reach the
    // frame. Clearing the list at the end leaves no pointers to deleted notes.
    for (goxTemplateItem* note : notes) {
        if (goxPageItem* pageItem = note->getPageItem())
            pageItem->destroy();
        delete note;
    }
    notes.clear();
}

// The notes' frames that can move.
std::set<goxPageItem*> movableFrames(const std::vector<goxTemplateItem*>& notes)
{
    std::set<goxPageItem*> frames;
    for (const goxTemplateItem* note : notes)
        if (note->getPageItem() && note->getPageItem()->canMove())
            note->addPageItem(frames);
    return frames;
}

}  // namespace goxModularPlaceHandlerFit

// One pass over one column. The order matters: the state is saved first, notes take their room
// before the fitting, and the finished items are reported and stored while they still exist. Only
// then are they deleted from the working list. On return, items holds what must go on elsewhere,
// including the remainder of a split item.
double goxModularPlaceHandler::removeDoneItems(std::vector<goxTemplateItem*>& items, double areaEnd, bool& splitDone,
                                               bool firstPass, double minSplit)
{
    namespace fit = goxModularPlaceHandlerFit;
    goxTraceFlow::method(GOX_SITE, fit::kCategory, "mounting %ls, called with # items: %d (min split %f)\n",
                         fPlaceData->getObjectRef().getObjectID().c_str(), static_cast<int>(items.size()), minSplit);
    goxDiagnosticInfo scope(L"Remove done items");
    splitDone = false;
    double notesTop = areaEnd;

    // Notes before a break go at the bottom of the column, so only when the area reaches it.
    const goxColumnData* column = getCurrentColumnData();
    // The comparison is exact: an area that ends above the column bottom, for example because used
    // space cuts it short, gets no notes. In that case splitDone also stays false, even when an
    // item is split.
    const bool notesWanted = column && areaEnd == column->fBottom;

    // This comes before the notes and the fitting, because the rollback mark has to describe the
    // column part as it was before this pass changed anything.
    saveStateBeforeRemoveDoneItems(items);

    std::vector<goxTemplateItem*> notes;
    // areaEnd goes in by reference, so the fitting below works with whatever end the notes leave
    // for the items.
    if (notesWanted)
        prepareContinuationNotes(areaEnd, items, notes, notesTop);

    std::vector<goxTemplateItem*> split;
    // areaEnd changes its meaning here: it goes in as the limit for the fitting and comes back as
    // the end that the placed items reached.
    std::vector<goxTemplateItem*> remove = getRemoveItems(items, areaEnd, split, firstPass, minSplit);
    goxTraceFlow::method(GOX_SITE, fit::kCategory, "found %d itemsToDelete, %d split, from %d\n",
                         static_cast<int>(remove.size()), static_cast<int>(split.size()),
                         static_cast<int>(items.size()));

    if (notesWanted) {
        // The mount continues when an item was split or when some but not all items are done. With
        // 5 items, 3 done means it continues, while 5 done without a split means it ends here.
        // Nothing done and nothing split does not count as continuing, since this column then
        // holds no part to put a note under.
        const bool continues = !split.empty() || (!remove.empty() && remove.size() < items.size());
        if (continues) {
            splitDone = true;
            if (notes.empty()) {
                goxTraceFlow::method(GOX_SITE, fit::kNotesCategory, "No before split notes found\n");
            } else {
                if (fPlaceData->continuationNotesPosition == 1) {
                    // The notes go right below what stays in this column.
                    double target = areaEnd;
                    // After a split, areaEnd is already the line where this column stops. Without
                    // one, the lowest bottom among the finished items counts if it lies further
                    // down.
                    if (split.empty())
                        for (const goxTemplateItem* item : remove)
                            if (item->getPageItem())
                                target = std::max(target, fit::boxOf(*item->getPageItem()).b);
                    // The shift is relative to where the notes stand now: with notesTop at 700 and
                    // a target of 640 they move by -60, which is upward. Frames that cannot move
                    // are left out of the set.
                    if (target != notesTop && fDestinationHelper)
                        fDestinationHelper->moveItems(fPageModel.fPageIndex, target - notesTop, 0,
                                                      fit::movableFrames(notes));
                }
                // A note stays only on a layer where some of the mount goes on in the next column.
                std::map<std::wstring, int> goingOn;
                // Count the frames per layer in the whole list, then take off the finished ones.
                // With 3 frames on layer A, 2 of them done, 1 goes on and A keeps its note; with 2
                // on layer B, both done, the count is 0 and B's note goes. A split item is not in
                // remove, so its layer still counts as going on.
                for (const goxTemplateItem* item : items)
                    if (item->getPageItem())
                        ++goingOn[item->getPageItem()->getLayerName()];
                for (const goxTemplateItem* item : remove)
                    if (item->getPageItem())
                        --goingOn[item->getPageItem()->getLayerName()];
                for (auto it = notes.begin(); it != notes.end();) {
                    goxPageItem* pageItem = (*it)->getPageItem();
                    // A layer that holds no mount frame gets a count of 0 from the map lookup, so
                    // a note on it is destroyed too. A note without a page item is deleted in the
                    // same way.
                    if (pageItem && goingOn[pageItem->getLayerName()] >= 1) {
                        ++it;
                        continue;
                    }
                    if (pageItem)
                        pageItem->destroy();
                    delete *it;
                    it = notes.erase(it);
                }
                storeContinuationNotes(notes);
            }
        } else {
            goxTraceFlow::method(GOX_SITE, fit::kNotesCategory, "Deleting %d unnecessary continuation notes",
                                 static_cast<int>(notes.size()));
            // Either the mount ends in this column or nothing was placed in it, so the notes made
            // in advance are taken off the page again.
            fit::destroyNotes(notes);
        }
    }
    // Whatever storeContinuationNotes left behind is no longer needed as a template item.
    deleteItemList(notes);

    // A split item stays in items but is missing from remove, so equal sizes mean that no part of
    // the mount is left over. The alignment comes before storeDoneItems, so the used space is
    // recorded after it.
    if (remove.size() == items.size())
        alignMountBottom(areaEnd, items);

    scope.message(L"removing %d items from processing list since they are complete (%d split)",
                  static_cast<int>(remove.size()), static_cast<int>(split.size()));
    // Both calls receive pointers to the finished items, so they must come before the loop that
    // deletes them.
    goxKOVALogicEvent::it().completedMountItems(remove, this);
    storeDoneItems(split, remove);

    // The items that stay must not hold on to the ones deleted here.
    const std::set<const goxTemplateItem*> done(remove.begin(), remove.end());
    for (goxTemplateItem* item : items)
        if (!done.count(item))
            item->forgetItems(done);
    // The working list owns its items, so each finished one is deleted as it is erased. From here
    // on the pointers in remove are dangling and must not be used, while those in split still
    // point to items in the list.
    for (auto it = items.begin(); it != items.end();) {
        if (done.count(*it)) {
            delete *it;
            it = items.erase(it);
        } else {
            ++it;
        }
    }
    goxTraceFlow::method(GOX_SITE, fit::kCategory, "removeDoneItems - done with # items: %d\n",
                         static_cast<int>(items.size()));

    // This comes last because it needs the list without the finished items to tell whether the
    // whole mount is placed. It takes both arguments by reference, so the list can be filled again
    // and areaEnd can change before it is returned.
    resplitRemainingMountItems(items, areaEnd);
    return areaEnd;
}

// Sorts the candidates group by group into done, split or pushed back. placeEnd is the limit the
// groups are tested against and falls when a group is pushed back; resultEnd follows what was
// really placed and replaces placeEnd at the end. When a first pass returns the whole list,
// removeDoneItems sees equal sizes and treats the mount as finished.
std::vector<goxTemplateItem*> goxModularPlaceHandler::getRemoveItems(std::vector<goxTemplateItem*>& items,
                                                                     double& placeEnd,
                                                                     std::vector<goxTemplateItem*>& splitItems,
                                                                     bool firstPass, double minSplit)
{
    namespace fit = goxModularPlaceHandlerFit;
    goxPerformance::Item timing(goxPerformance::FUNCTION_STATE, std::string("getRemoveItems"));
    const std::vector<goxTemplateItem*> candidates = getRemoveCandidates(items, placeEnd, minSplit);
    // Starting at the top of the first candidate means that a column in which nothing can be
    // placed reports an end with no height used. Without candidates, the limit left by
    // getRemoveCandidates is passed on.
    double resultEnd = candidates.empty() ? placeEnd : candidates.front()->getTop(0);
    const double colTop = fPageModel.fColumns.empty() ? fPageModel.fTop : fPageModel.fColumns.front().fTop;

    std::vector<goxTemplateItem*> remove;
    std::set<const goxTemplateItem*> handled;
    for (auto at = candidates.begin(); at != candidates.end(); ++at) {
        goxTemplateItem* candidate = *at;
        const int index = static_cast<int>(at - candidates.begin());
        // A group that was pushed back is in handled as well, so its members are not tried again
        // one by one in this column.
        if (handled.count(candidate) || fit::contains(remove, candidate) || fit::contains(splitItems, candidate))
            continue;
        std::vector<goxTemplateItem*> group = getItemsToKeepTogether(candidates, at);
        if (group.empty()) {
            goxLogMessage::error(GOX_SITE, "Keep next item list is empty - should never happen");
            continue;
        }
        handled.insert(group.begin(), group.end());

        const double groupTop = group.front()->getTop(0);
        goxTemplateItem* last = group.back();
        const double lastTop = last->getTop(0);
        double groupBottom = group.front()->getBottom(0);
        bool movable = true;
        // One member that cannot move, or has no page item, makes the whole group immovable,
        // because its members must stay together.
        for (const goxTemplateItem* member : group) {
            groupBottom = std::max(groupBottom, member->getBottom(0));
            if (!member->getPageItem() || !member->getPageItem()->canMove())
                movable = false;
        }
        const bool atTop = std::fabs(groupTop - colTop) <= fit::kSameLine;
        const bool lastCanSplit = last->canSplit(nullptr, true);
        goxTraceFlow::method(GOX_SITE, fit::kCategory,
                             "candidate %d info canMove %d, pPlaceEnd: %f, b: %f, topOfColumn %d, lastCanSplit: %d, "
                             "lastTop: %f\n",
                             index, movable, placeEnd, groupBottom, atTop, lastCanSplit, lastTop);

        // An immovable group stays wherever it is. A group at the top of the column also stays,
        // even when too tall, if it cannot be cut below the top of its last member, since pushing
        // it on would gain no height. For example, with the column top at 100, placeEnd at 500 and
        // an unsplittable group from 100 to 620, the group is done here and resultEnd becomes 620.
        const bool fits = !movable || !goxPageItem::significantlyGreater(groupBottom, placeEnd) ||
                          (atTop && (!lastCanSplit || placeEnd <= lastTop));
        if (fits) {
            if (groupBottom > resultEnd) {
                goxTraceFlow::method(GOX_SITE, fit::kCategory, "candidate fits reset placeEnd from %f to %f\n",
                                     resultEnd, groupBottom);
                resultEnd = groupBottom;
            }
            goxTraceFlow::method(GOX_SITE, fit::kCategory, "candidate %d fits pPlaceEnd %d items added, %f bottom %f\n",
                                 index, static_cast<int>(group.size()), placeEnd, groupBottom);
            fit::appendNew(remove, group);
            continue;
        }

        // Lowers the limit for the groups still to come and takes back those already accepted at
        // or below the same line, so nothing gets ahead of the pushed group. With groupTop at 400,
        // an accepted group starting at 410 is taken out again, and a later movable one from 380
        // to 450 now overflows.
        const auto pushBack = [&]() {
            placeEnd = groupTop;
            eraseItemsBelow(groupTop, remove);
            resultEnd = groupTop;
        };
        // The group overflows and can move. It goes on whole when its last member refuses to
        // split, or when the limit does not reach below that member's top and would cut an earlier
        // member instead.
        if ((!atTop && !lastCanSplit) || !goxPageItem::significantlyGreater(placeEnd, lastTop)) {
            pushBack();
            continue;
        }
        // The last member leaves the group because, once split, it must stay in the working list
        // with its remainder. Take A from 100 to 300 and B from 300 to 620 with placeEnd at 500: A
        // goes to remove, B is split at 500 and goes to splitItems, and resultEnd is 500.
        group.pop_back();
        if (last->split(placeEnd)) {
            resultEnd = placeEnd;
            goxTraceFlow::method(GOX_SITE, fit::kCategory,
                                 "candidate %d splits & fits pPlaceEnd %d items added, %f bottom %f\n", index,
                                 static_cast<int>(group.size()), placeEnd, groupBottom);
            fit::appendNew(remove, group);
            if (!fit::contains(splitItems, last))
                splitItems.push_back(last);
        } else if (atTop) {
            // An item at the top of the column that cannot split anyway stays whole here.
            resultEnd = placeEnd;
            goxTraceFlow::method(GOX_SITE, fit::kCategory,
                                 "candidate %d splits & fits pPlaceEnd %d items added, %f bottom %f\n", index,
                                 static_cast<int>(group.size()), placeEnd, groupBottom);
            // The split was refused, so the last member taken off above has to go back in, or it
            // would be left behind while the rest of its group is done.
            group.push_back(last);
            fit::appendNew(remove, group);
        } else {
            // pushBack works with groupTop and not with the group list, so it makes no difference
            // that the last member has been taken off.
            pushBack();
        }
    }
    // The caller gets the end that was reached, not the limit that was used for testing.
    placeEnd = resultEnd;

    // A first pass that placed nothing leaves every item where it was copied.
    if (firstPass && remove.empty() && splitItems.empty())
        return items;
    return remove;
}

// First settles the split line for the whole list, then picks the items that can take part in this
// column. placeEnd can still fall during the loop; items collected earlier are not tested again
// here, which is left to the group check in getRemoveItems. Items without a page item are deleted
// from the list on the way.
std::vector<goxTemplateItem*> goxModularPlaceHandler::getRemoveCandidates(std::vector<goxTemplateItem*>& items,
                                                                          double& placeEnd, double minSplit)
{
    namespace fit = goxModularPlaceHandlerFit;
    goxPerformance::Item timing(goxPerformance::FUNCTION_STATE, std::string("getRemoveCandidates"));
    const goxColumnData* first = fPageModel.fColumns.empty() ? nullptr : &fPageModel.fColumns.front();
    const double colTop = first ? first->fTop : fPageModel.fTop;
    const double colBottom = first ? first->fBottom : fPageModel.fBottom;
    const double startEnd = placeEnd;

    adjustSplitPoint(items, placeEnd, true, minSplit);
    // The split point rose to the column top although the area reached the column bottom, so a
    // fresh column of this height would offer no more room. If the area had ended higher up, the
    // low limit would stand and the items would wait for a better place.
    if ((placeEnd < colTop || std::fabs(placeEnd - colTop) <= fit::kSameLine) &&
        std::fabs(startEnd - colBottom) <= fit::kSameLine) {
        // Nothing of the first item fits into an empty column: let the split point move down.
        goxPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
        // While balancing is active the problem is reported through outOfSpace in the balancing
        // data; otherwise it is logged as a warning.
        if (balancing.balancingActive) {
            balancing.outOfSpace = true;
            goxTraceFlow::method(GOX_SITE, fit::kBalancingCategory, "Item on Page Index %d is too tall for the page.",
                                 fPageModel.fPageIndex);
        } else {
            goxLogMessage::warning(GOX_SITE, "Item on Page Index %d is too tall for the page.", fPageModel.fPageIndex);
        }
        placeEnd = startEnd;
        // The second search starts again from the original limit. With a column from 100 to 700
        // and an unsplittable item from 100 to 900, the first search ends at 100 and this one at
        // 900, so the item is accepted and runs past the column bottom.
        adjustSplitPoint(items, placeEnd, false, minSplit);
    }

    std::vector<goxTemplateItem*> candidates;
    bool nextPageRead = false;
    bool haveNextPage = false;
    goxPagePlaceData nextPage;
    for (size_t index = 0; index < items.size();) {
        goxTemplateItem* item = items[index];
        goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
        if (!pageItem) {
            goxLogMessage::info(GOX_SITE, "removeDoneItems has invalid item. %d\n", static_cast<int>(index));
            // The other items must let go of this one before it is deleted. The index is not
            // advanced after the erase, because the next item has moved into the same position.
            const std::set<const goxTemplateItem*> gone{item};
            for (goxTemplateItem* other : items)
                if (other && other != item)
                    other->forgetItems(gone);
            delete item;
            items.erase(items.begin() + static_cast<long>(index));
            continue;
        }
        const int number = static_cast<int>(index);
        ++index;
        const bool canMove = pageItem->canMove();
        const fit::Box box = fit::boxOf(*pageItem);
        goxTraceFlow::method(GOX_SITE, fit::kCategory, "checking item %d, pPlaceEnd: %f, l: %f, t: %f, r: %f, b: %f\n",
                             number, placeEnd, box.l, box.t, box.r, box.b);
        // A movable item that starts at or below the limit belongs to a later column. An immovable
        // one is still looked at, since it cannot be moved there.
        if (canMove && box.t >= placeEnd)
            continue;
        const bool canSplit = item->canSplit(nullptr, true);

        if (canMove && goxPageItem::significantlyGreater(box.r, fPageModel.fRight)) {
            // The item sticks out of the page: it may have been copied for the page that follows.
            if (!nextPageRead) {
                // The next page is read at most once per call and only when an item needs it,
                // because asking for it can add a page to the document.
                nextPageRead = true;
                // The request works on a copy, so the handler itself stays on the current page.
                nextPage = fPageModel;
                bool pageAdded = false;
                haveNextPage = fDestination && fDestination->getNextColumnData(nextPage, fUseFreeSpace, {}, pageAdded);
                if (haveNextPage) {
                    goxPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
                    // The balance page counts from firstBalancePage. With firstBalancePage 4, the
                    // next page at index 6 and currentBalancePage 1, 1 is less than 2 and the
                    // counter moves on to 2. A newly added page moves it on in any case.
                    if (pageAdded || balancing.currentBalancePage < nextPage.fPageIndex - balancing.firstBalancePage) {
                        fPlaceData->setCurrentBalancePage(balancing.currentBalancePage + 1);
                        goxTraceFlow::method(GOX_SITE, fit::kBalancingCategory,
                                             "getRemoveCandidates Increment current balance page");
                        if (balancing.currentColumnModel == 3)
                            fPlaceData->clearLastPlacedPositionData();
                    }
                    // This holds when the next page lies to the right at the same height, as the
                    // second page of a spread does. A next page further down or to the left leaves
                    // the items alone.
                    if (nextPage.fLeft > fPageModel.fLeft && nextPage.fTop == fPageModel.fTop)
                        for (goxTemplateItem* other : items)
                            other->fixShiftByNewPage();
                }
            }
            const double firstRight = first ? first->fRight : fPageModel.fRight;
            // The item starts beyond the first column, or the next page lies further left, and it
            // also ends beyond the right edge of that next page. It waits, and the limit falls to
            // its top so that movable items starting at or below it wait too.
            if (haveNextPage &&
                (goxPageItem::significantlyGreater(box.l, firstRight) || nextPage.fLeft < fPageModel.fLeft) &&
                goxPageItem::significantlyGreater(box.r, nextPage.fRight)) {
                goxTraceFlow::method(GOX_SITE, fit::kCategory, "item should go on next page reset pPlaceEnd from %f to %f\n",
                                     placeEnd, box.t);
                placeEnd = box.t;
                continue;
            }
        }

        if (!canSplit) {
            if (canMove && goxPageItem::significantlyGreater(box.t, colTop)) {
                // An unsplittable item below the column top has to fit in full: above the limit
                // and with no used space in its way. getAreaEnd hands back the given bottom when
                // nothing blocks the item, which is why an exact comparison works here. At the
                // column top the test is skipped, since such an item gains no height by waiting.
                const bool fits = !goxPageItem::significantlyGreater(box.b, placeEnd) &&
                                  getAreaEnd(fPageModel, box.l, box.r, box.t, box.b, true) == box.b;
                if (!fits) {
                    goxTraceFlow::method(GOX_SITE, fit::kCategory, "item doesn't fit reset pPlaceEnd from %f to %f\n",
                                         placeEnd, box.t);
                    placeEnd = box.t;
                    continue;
                }
            }
        } else if (canMove) {
            // A splittable item needs just some free height below its top. An item without height
            // can never have that, so it is accepted when the free area ends at its top: with t, b
            // and end all at 250, the flat test lets it in. An item with no room is passed over
            // without changing the limit.
            const double end = getAreaEnd(fPageModel, box.l, box.r, box.t, box.b, false);
            const bool flat = box.b - box.t < fit::kFlat;
            if (end > box.t || (flat && box.t - end <= fit::kFlat)) {
                goxTraceFlow::method(GOX_SITE, fit::kCategory, "item canSplit && canMove is a candidate %d of %d\n",
                                     number, static_cast<int>(items.size()));
                candidates.push_back(item);
            }
            continue;
        }
        goxTraceFlow::method(GOX_SITE, fit::kCategory, "item is a candidate %d of %d\n", number,
                             static_cast<int>(items.size()));
        // Immovable items arrive here, and so do unsplittable ones that fit or start at the column
        // top.
        candidates.push_back(item);
    }
    return candidates;
}

// Moves the split line until no movable frame is cut where it cannot split: towards the page top
// when upward is set, otherwise towards the bottom. Shifting the line for one frame can make it
// cross another, so the whole list is checked again until a round changes nothing. The items are
// only asked, not split.
void goxModularPlaceHandler::adjustSplitPoint(std::vector<goxTemplateItem*>& items, double& splitPoint, bool upward,
                                              double minSplit)
{
    namespace fit = goxModularPlaceHandlerFit;
    goxPerformance::Item timing(goxPerformance::FUNCTION_STATE, std::string("adjustSplitPoint"));
    if (upward) {
        double minTop = std::numeric_limits<double>::max();
        for (int round = 0; round < fit::kMaxSplitRounds; ++round) {
            double sp = splitPoint;
            std::set<double> boundaries;
            // sp changes within the round, so each further item is tested against the line its
            // predecessors have already moved.
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                goxTemplateItem* item = *it;
                goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
                if (!pageItem)
                    continue;
                const fit::Box box = fit::boxOf(*pageItem);
                if (std::fabs(box.t - sp) <= fit::kSameLine) {
                    // The item starts at the split point: it goes wholly to the next column.
                    sp = std::min(sp, box.t);
                    continue;
                }
                // The highest top seen so far, kept across rounds. Items that start on the split
                // line are not counted, because no part of them stays above it.
                minTop = std::min(minTop, box.t);
                // A bottom that reaches past the split point by no more than the edge tolerance
                // ends on it: the item fits above it and is not cut.
                if (sp <= box.t || !goxPageItem::significantlyGreater(box.b, sp) || !pageItem->canMove()) {
                    boundaries.insert(box.b);
                    continue;
                }
                double point = sp;
                // An item with split option 2 is not cut in the last column of a spread. When an
                // item cannot be cut, the line jumps to its top: with the line at 500 and such an
                // item from 300 to 600 it becomes 300, and other frames crossing 300 are then
                // checked against that.
                if ((item->getCanSplitOption() == 2 && isLastColumnInSpread()) || !item->canSplit(&point, true)) {
                    sp = box.t;
                } else {
                    sp = point;
                    boundaries.insert(sp);
                }
            }
            // What stays in this column ends on the lowest boundary at or above the split point.
            double m = sp;
            // upper_bound finds the first boundary below the line on the page, so the one before
            // it is where the content really ends. With boundaries 450 and 620 and the line at
            // 500, m is 450.
            auto above = boundaries.upper_bound(sp);
            if (above != boundaries.begin())
                m = *std::prev(above);
            // Measures the content that would stay, not the distance to the line. With m at 450,
            // minTop at 400 and minSplit at 60, only 50 would stay, so the line goes to 400 and
            // that content moves on as well.
            if (minTop != std::numeric_limits<double>::max() && m - minTop < minSplit) {
                goxTraceFlow::method(GOX_SITE, fit::kCategory, "split point size less than min %f vs %f - %f", minSplit,
                                     m, minTop);
                splitPoint = minTop;
                return;
            }
            if (sp == splitPoint)
                return;
            goxTraceFlow::method(GOX_SITE, fit::kCategory, "split point adjusted from %f to %f, checking again",
                                 splitPoint, sp);
            splitPoint = sp;
        }
        // After the last permitted round the line stays where that round left it.
        return;
    }
    // The downward search has no minimum size check, since it is used when a column would
    // otherwise take nothing.
    for (int round = 0; round < fit::kMaxSplitRounds; ++round) {
        double sp = splitPoint;
        for (goxTemplateItem* item : items) {
            goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
            if (!pageItem)
                continue;
            const fit::Box box = fit::boxOf(*pageItem);
            // A bottom within the tolerance counts as lying on the line. The line takes the larger
            // of the two values, so the item ends at or above it and is not cut by a tiny
            // remainder.
            if (std::fabs(box.b - sp) <= fit::kSameLine) {
                sp = std::max(sp, box.b);
            } else if (box.t < sp && sp < box.b && pageItem->canMove()) {
                // canSplit gets false here, so it looks for a split line in the downward
                // direction. If there is none, the line goes to the item's bottom and the item
                // stays whole.
                double point = sp;
                if ((item->getCanSplitOption() == 2 && isLastColumnInSpread()) || !item->canSplit(&point, false))
                    sp = box.b;
                else
                    sp = point;
            }
        }
        if (sp == splitPoint)
            return;
        goxTraceFlow::method(GOX_SITE, fit::kCategory, "split point adjusted from %f to %f, checking again", splitPoint,
                             sp);
        splitPoint = sp;
    }
}

// Takes groups that start at or below the location out of the remove list. Nothing is deleted: the
// items are still in the working list and are placed in a later column.
void goxModularPlaceHandler::eraseItemsBelow(double location, std::vector<goxTemplateItem*>& removeList)
{
    namespace fit = goxModularPlaceHandlerFit;
    goxPerformance::Item timing(goxPerformance::FUNCTION_STATE, std::string("eraseItemsBelow"));
    goxTraceFlow::method(GOX_SITE, fit::kCategory, "pLocation %f checking %d items\n", location,
                         static_cast<int>(removeList.size()));
    std::set<const goxTemplateItem*> marked;
    int index = 0;
    for (auto it = removeList.begin(); it != removeList.end(); ++index) {
        if (marked.count(*it)) {
            it = removeList.erase(it);
            continue;
        }
        // The group is looked up in the remove list as it stands now, so members already taken out
        // no longer count.
        const std::vector<goxTemplateItem*> group = getItemsToKeepTogether(removeList, it);
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        // The top of the whole group decides, not that of the single item. With the location at
        // 400, a group starting at 399.99995 is taken out and one starting at 399.9 stays. A group
        // without any page item has no position and stays too.
        if (!group.empty() && getLocation(group, left, top, right, bottom) && location - top <= fit::kPushBackPlay) {
            goxTraceFlow::method(GOX_SITE, fit::kCategory, "Remove item %d, keep-next size %d, t: %f\n", index,
                                 static_cast<int>(group.size()), top);
            // The other members are only marked and leave the list when the loop reaches them, so
            // that the iterator in use stays valid.
            for (const goxTemplateItem* member : group)
                if (member != *it)
                    marked.insert(member);
            it = removeList.erase(it);
        } else {
            ++it;
        }
    }
}

