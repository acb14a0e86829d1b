/*
 * Narrows the walk over place tag elements to plan notes and hands the derived visitor those
 * frames of each member story whose spline items are in the page's set. The base walk asks
 * processPlaceTag first and calls processContent only for accepted elements, so the object type is
 * not tested again there. Content that is no text story is passed over silently, while a story
 * without text model or frame list is asserted and skipped without ending the walk.
 */
#include "AbstractPageNotePlaceTagVisitor.h"

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "host/HostIDs.h"
#include "host/Structure.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVALogicUtils.h"

AbstractPageNotePlaceTagVisitor::AbstractPageNotePlaceTagVisitor(const host::UIDRef& document,
                                                                 const std::set<host::UID>& pageFrames)
    : AbstractPlaceTagVisitor(document), fPlanNote(goxKOVAObjectRef::Factory::createPlanNoteObjectRef(L"")),
      fPageFrames(pageFrames)
{
}

bool AbstractPageNotePlaceTagVisitor::processPlaceTag(const host::XMLElement& element) const
{
    const goxKOVAPlaceDataHolder holder(inKOVALogicUtils::makeElement(element));
    return holder.object.getObjectTypeID() == fPlanNote.getObjectTypeID();
}

void AbstractPageNotePlaceTagVisitor::processContent(const host::UIDRef& content, const host::XMLElement& element)
{
    host::Database* db = content.GetDataBase();
    if (!db || db->GetClass(content.GetUID()) != host::kTextStoryBoss)
        return;
    if (!db->query<host::TextModel>(content.GetUID())) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    const host::FrameList* frameList = db->query<host::FrameList>(content.GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return;
    }
    // What the hook does can change the story (a deleted frame leaves the list): the list is
    // looked up afresh for every frame.
    for (int32_t i = frameList->GetFrameCount() - 1; i >= 0; --i) {
        frameList = db->query<host::FrameList>(content.GetUID());
        if (!frameList)
            return;
        // Frames may have gone since the count was taken: if 3 frames shrink to 1 after the first
        // hook call, index 1 is passed over and index 0 is still read.
        if (i >= frameList->GetFrameCount())
            continue;
        const host::UIDRef frame = inKOVALogicUtils::getSplineItem(host::UIDRef(db, frameList->GetNthFrameUID(i)));
        if (frame != host::UIDRef::gNull && fPageFrames.count(frame.GetUID()))
            processNotePageItem(frame, element);
    }
}
