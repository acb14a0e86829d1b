/*
 * Answers strand queries by reading a story's runs and inline list at the moment of the call, and
 * provides the text target whose suite reports a paragraph style. The TextModel query methods give
 * out a strand object for the classes they know and null for others; that object keeps a reference
 * to the model, so the model must outlive it. SetRange has to name a story before the target's
 * suite can be had.
 */
#include "host/TextStrands.h"

#include <algorithm>

#include "host/ClassRegistry.h"
#include "host/Database.h"
#include "host/TextModel.h"

namespace host {

namespace {

bool attributeStrand(ClassID strand)
{
    return strand == kParaStrandBoss || strand == kCharStrandBoss;
}

const TextRun& runAt(const TextModel& model, ClassID strand, int32_t index, int32_t* start)
{
    return strand == kParaStrandBoss ? model.paragraphAt(index, start) : model.charRunAt(index, start);
}

} // namespace

int32_t TextStrand::GetRunLength(int32_t index) const
{
    if (index < 0 || index >= fModel.TotalLength())
        return 0;
    int32_t start = 0;
    const TextRun& run = runAt(fModel, fStrand, index, &start);
    // For a run of 5 that starts at 10, index 12 gives 10 + 5 - 12 = 3.
    return start + run.length - index;
}

UID AttributeStrand::GetStyleUID(int32_t index, int32_t* runStart) const
{
    return runAt(fModel, fStrand, index, runStart).style;
}

const AttributeList& AttributeStrand::GetLocalOverrides(int32_t index) const
{
    return runAt(fModel, fStrand, index, nullptr).overrides;
}

std::vector<OwnedItemStrand::OwnedItem> OwnedItemStrand::CollectOwnedItems(int32_t start, int32_t length) const
{
    std::vector<OwnedItem> out;
    // The end is worked out before start is raised to 0, so a start of -2 with length 5 covers 0
    // to 3.
    const int32_t end = std::min(fModel.TotalLength(), start + std::max(0, length));
    start = std::max(0, start);
    size_t k = static_cast<size_t>(fModel.inlineIndex(start));
    const Database* db = fModel.GetDataBase();
    for (int32_t i = start; i < end && k < fModel.inlines.size(); ++i) {
        if (fModel.text[static_cast<size_t>(i)] != kTextChar_ObjectReplacement)
            continue;
        // The counter moves on at each anchor, with or without an object, to stay matched with the
        // text.
        const UID item = fModel.inlines[k++];
        if (item != kInvalidUID)
            out.push_back({item, db ? db->GetClass(item) : kInvalidClass, i});
    }
    return out;
}

std::unique_ptr<TextStrand> TextModel::QueryStrand(ClassID strand) const
{
    return attributeStrand(strand) ? std::make_unique<TextStrand>(*this, strand) : nullptr;
}

std::unique_ptr<AttributeStrand> TextModel::QueryAttributeStrand(ClassID strand) const
{
    return attributeStrand(strand) ? std::make_unique<AttributeStrand>(*this, strand) : nullptr;
}

std::unique_ptr<OwnedItemStrand> TextModel::QueryOwnedItemStrand(ClassID strand) const
{
    return strand == kOwnedItemStrandBoss ? std::make_unique<OwnedItemStrand>(*this) : nullptr;
}

UID ParaStyleSuite::GetParagraphStyleUID() const
{
    const Database* db = fStory.GetDataBase();
    const TextModel* model = db ? db->query<TextModel>(fStory.GetUID()) : nullptr;
    // The clamp makes a start past the end read the last paragraph.
    return model ? model->paragraphAt(std::clamp(fStart, 0, model->TotalLength() - 1)).style : kInvalidUID;
}

void TextTarget::SetRange(const UIDRef& story, int32_t start, int32_t end)
{
    fStory = story;
    fStart = start;
    fEnd = end;
    // The suite holds its own copy of the story and start, so both must change together.
    fSuite.fStory = story;
    fSuite.fStart = start;
}

const ParaStyleSuite* TextTarget::QueryParaStyleSuite() const
{
    return fStory.GetDataBase() ? &fSuite : nullptr;
}

void registerTextStrands(ClassRegistry& r)
{
    r.registerInterface<TextTarget>("TextTarget", false);
    r.registerClass(kTextTargetBoss, "TextTarget", {IID_ITEXTTARGET});
}

} // namespace host
