/*
 * Tallies in one shared object what a run changed and turns the tally into a localised report.
 * While the run goes on, callers count pieces by kind, register handled frames and note missing
 * picture files; logUpdates then shows or logs the result and leaves the tally as it is. Numbers
 * therefore add up across runs until reset is called. Suspension stops the counts and the
 * missing-file notes, but not the register of processed frames.
 */
#include "goxUpdateCounts.h"

#include <string>

#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxReportError.h"

namespace {

// Same order as UpdateType and as the count arrays in incrementCount and logUpdates, which are
// matched by index alone.
const char* const kLineKeys[] = {
    "0xa7a00kKOVAUpdatedTextKey",           "0xa7a00kKOVAUpdatedAssetsKey",
    "0xa7a00kKOVAUpdatedTablesKey",         "0xa7a00kKOVAUpdatedTemplateSectionsKey",
    "0xa7a00kKOVAUpdatedRepeatAreasKey",    "0xa7a00kKOVAUpdatedAttributeGroupsKey",
};
const char* const kMissingFilesKey = "0xa7a00kKOVAMissingPictureFilesKey";

}  // namespace

// The old flag is read before the body sets it. An inner suspension thus saves and restores true,
// and counting resumes only when the outermost one ends.
goxUpdateCounts::Suspension::Suspension() : fBefore(it()->suspended)
{
    it()->suspended = true;
}

goxUpdateCounts::Suspension::~Suspension()
{
    it()->suspended = fBefore;
}

goxUpdateCounts* goxUpdateCounts::it()
{
    static goxUpdateCounts counts;
    return &counts;
}

void goxUpdateCounts::incrementCount(int32_t type)
{
    if (suspended)
        return;
    int32_t* counts[] = {&textCount,           &assetCount,       &tableCount,
                         &templateSectionCount, &repeatAreaCount, &attributeGroupCount};
    // Must precede the indexing, as the parameter is a plain integer: 5 still counts attribute
    // groups, 6 would lie past the array.
    if (type < 0 || type > attributeGroupType) {
        goxLogMessage::error(GOX_SITE, "Unknown type (%d)", type);
        return;
    }
    ++*counts[type];
}

bool goxUpdateCounts::isItemProcessed(const goxPageItemIDData& id) const
{
    return processedItems.count(id) != 0;
}

void goxUpdateCounts::addProcessedItem(const goxPageItemIDData& id)
{
    processedItems.insert(id);
}

void goxUpdateCounts::addProcessedItem(const goxPageItem* item)
{
    if (item)
        addProcessedItem(goxPageFactory::getPageItemIDData(*item));
}

void goxUpdateCounts::addMissingFile(const std::wstring& path)
{
    // The set keeps a path once, however many frames miss the same file.
    if (!suspended)
        missingFiles.insert(path);
}

void goxUpdateCounts::reset()
{
    textCount = assetCount = tableCount = templateSectionCount = repeatAreaCount = attributeGroupCount = 0;
    processedItems.clear();
    missingFiles.clear();
}

void goxUpdateCounts::logUpdates(bool show)
{
    const int32_t counts[] = {textCount, assetCount, tableCount, templateSectionCount, repeatAreaCount,
                              attributeGroupCount};
    std::wstring text;
    for (size_t i = 0; i < std::size(counts); ++i) {
        // The number follows the localised text directly, so any space or colon between them has
        // to come from that text.
        if (counts[i] > 0)
            text += goxKOVAStringSupport::getLocalisedString(kLineKeys[i]) + std::to_wstring(counts[i]) + L"\n";
    }
    if (text.empty())
        text = L"0\n";
    std::wstring missing;
    if (!missingFiles.empty()) {
        missing = goxKOVAStringSupport::getLocalisedString(kMissingFilesKey) + L"\n";
        for (const std::wstring& path : missingFiles)
            missing += path + L"\n";
    }
    if (show) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAUpdatedItemsKey", text + missing,
                             missing.empty() ? goxLog::info : goxLog::warning);
        return;
    }
    // Passed as an argument and not as the format, so that a percent sign in a text or path is
    // printed as it stands.
    goxLogMessage::info(GOX_SITE, "%s", goxKOVAStringUtils::toUTF8(text).c_str());
    if (!missing.empty())
        goxLogMessage::warning(GOX_SITE, "%s", goxKOVAStringUtils::toUTF8(missing).c_str());
}
