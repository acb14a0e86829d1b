/*
 * Walks the members of a group, entering nested ones with an explicit stack instead of recursion.
 * A walk begins with setParentGroup; each hasNext call then moves on and sets fCurrent, from which
 * get builds a page item. Because hasNext advances, it must be called exactly once per member. The
 * full member list of a level is built when the level is entered, and the outer list and index
 * wait on the stack until the inner list is used up.
 */
#include "inKOVAPageItemGroupIterator.h"

#include <algorithm>
#include <set>

#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"
#include "host/LayoutUtils.h"
#include "host/TextFrames.h"
#include "host/UIDList.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemIterator.h"
#include "inKOVAPageItemTableIterator.h"
#include "inKOVAPageItemTextHelper.h"

void inKOVAPageItemGroupIterator::setParentGroup(const host::UIDRef& group)
{
    fStack.clear();
    fDatabase = group.GetDataBase();
    fCurrent = host::UIDRef::gNull;
    setGroup(group);
}

void inKOVAPageItemGroupIterator::setGroup(const host::UIDRef& group)
{
    // The reset comes before the checks, so a group that cannot be read becomes an empty level,
    // which popGroupStack simply leaves again.
    fIndex = 0;
    fMembers.clear();
    const host::Hierarchy* groupHier = fDatabase ? fDatabase->query<host::Hierarchy>(group.GetUID()) : nullptr;
    if (!groupHier) {
        goxAssert::method(GOX_SITE, "groupHier");
        return;
    }
    const host::PageItemTypeUtils* pageTypeUtils = host::QueryUtils<host::PageItemTypeUtils>();
    if (!pageTypeUtils) {
        goxAssert::method(GOX_SITE, "pageTypeUtils");
        return;
    }
    // The ordered set gives the ascending UID order and also answers, further down, whether a
    // story's frame belongs to this group.
    std::set<host::UID> candidates;
    if (!fFilter.directChildren && pageTypeUtils->IsMultiStateObject(group) == 1) {
        host::UIDList descendants(fDatabase);
        groupHier->GetDescendents(&descendants, host::IID_IHIERARCHY, true);
        for (host::UID uid : descendants.uids()) {
            const host::Hierarchy* descendantHier = fDatabase->query<host::Hierarchy>(uid);
            if (!descendantHier) {
                goxAssert::method(GOX_SITE, "descendantHier");
                return;
            }
            // The descendants come from all depths, so the parent test keeps the direct members
            // and drops deeper items as well as the object itself.
            if (descendantHier->GetParentUID() == group.GetUID())
                candidates.insert(uid);
        }
    } else {
        for (int32_t i = 0; i < groupHier->GetChildCount(); ++i)
            candidates.insert(groupHier->GetChildUID(i));
    }

    // Tables only, as whole tables: what follows a grouped text frame.
    const goxPageItemFilter tablesOnly(false, false, false, true, false, false, true, false, false, false);
    for (host::UID uid : candidates) {
        const host::UIDRef candidate(fDatabase, uid);
        if (!pageTypeUtils->IsTextFrame(candidate)) {
            // The group must not be listed as its own member, or the walk would enter it again
            // without end.
            if (candidate != group)
                fMembers.push_back(candidate);
            continue;
        }
        const inKOVAPageItemTextHelper candidateHelper(candidate);
        const host::UIDRef textFrame = candidateHelper.getTextFrame();
        const host::MultiColumnTextFrame* frame =
            textFrame == host::UIDRef::gNull ? nullptr : fDatabase->query<host::MultiColumnTextFrame>(textFrame.GetUID());
        if (!frame)
            continue;
        const host::FrameList* frameList = fDatabase->query<host::FrameList>(frame->GetFrameListUID());
        if (!frameList) {
            goxAssert::method(GOX_SITE, "frameList");
            return;
        }
        // The story's frames in the group, in story order; the frame list counts columns.
        for (int32_t i = 0; i < frameList->GetFrameCount(); ++i) {
            const host::UIDRef spline =
                inKOVALogicUtils::getSplineItem(host::UIDRef(fDatabase, frameList->GetNthFrameUID(i)));
            // Frames outside the group are skipped, and so are those already listed. A two-column
            // frame appears twice in the frame list but is added once. With frames 20 and 30 of
            // one story in the group, candidate 20 adds both and candidate 30 adds nothing.
            if (spline == host::UIDRef::gNull || !candidates.count(spline.GetUID()) ||
                std::find(fMembers.begin(), fMembers.end(), spline) != fMembers.end())
                continue;
            fMembers.push_back(spline);
            if (!fFilter.tableItems)
                continue;
            // Each frame is followed by the tables anchored in its own text.
            inKOVAPageItemTableIterator tables(tablesOnly);
            const inKOVAPageItemTextHelper splineHelper(spline);
            tables.setParentTextItem(&splineHelper);
            while (tables.hasNext())
                fMembers.push_back(tables.getCurrent());
        }
    }
}

// Enters fCurrent when it is a group, multi-state object or button. setGroup does not touch
// fCurrent, so the group itself can still be reported before its members.
void inKOVAPageItemGroupIterator::pushGroupStack()
{
    if (!fFilter.enterGroups)
        return;
    const host::PageItemTypeUtils* pageTypeUtils = host::QueryUtils<host::PageItemTypeUtils>();
    if (!pageTypeUtils) {
        goxAssert::method(GOX_SITE, "pageTypeUtils");
        return;
    }
    if (!pageTypeUtils->IsGroup(fCurrent) && pageTypeUtils->IsMultiStateObject(fCurrent) != 1 &&
        pageTypeUtils->IsButton(fCurrent) != 1)
        return;
    // Saved before setGroup overwrites both values. hasNext has already moved fIndex past the
    // group: for the group at index 1 the saved value is 2, so the walk resumes with its next
    // sibling.
    fStack.push_back({fIndex, fMembers});
    setGroup(fCurrent);
}

void inKOVAPageItemGroupIterator::popGroupStack()
{
    // A loop rather than a single step, because a nested group may be the last member of its
    // parent, and then several levels end at once.
    while (fIndex >= fMembers.size() && !fStack.empty()) {
        fMembers = std::move(fStack.back().members);
        fIndex = fStack.back().index;
        fStack.pop_back();
    }
}

bool inKOVAPageItemGroupIterator::hasNext()
{
    for (;;) {
        popGroupStack();
        if (fIndex >= fMembers.size()) {
            fCurrent = host::UIDRef::gNull;
            return false;
        }
        fCurrent = fMembers[fIndex++];
        // Groups are entered before the filter is asked, so the members of a group that fails the
        // filter are still visited.
        pushGroupStack();
        if (inKOVAPageItemIterator::filterPasses(fCurrent, fFilter, true))
            return true;
    }
}

std::unique_ptr<goxPageItem> inKOVAPageItemGroupIterator::get()
{
    return inKOVALogicUtils::createPageItem(fCurrent);
}
