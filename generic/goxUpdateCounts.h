#pragma once
// The process-wide tally of one document-wide run (an update, a layer action, relinking, ...):
// how many pieces of each kind changed, and which frames were already handled so that a story
// threaded through several frames is handled once. Used on the host's main thread only.
#include <cstdint>
#include <set>
#include <string>

#include "goxPageItemIDData.h"

class goxPageItem;

class goxUpdateCounts {
public:
    enum UpdateType : int32_t {
        textType = 0,
        assetType = 1,
        tableType = 2,
        templateSectionType = 3,
        repeatAreaType = 4,
        attributeGroupType = 5
    };

    // Suspends counting for its lifetime and then restores what was there before, so nested
    // suspensions and early returns leave counting as they found it.
    class Suspension {
    public:
        Suspension();
        ~Suspension();
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        bool fBefore;
    };

    static goxUpdateCounts* it();

    // Adds one to the kind's count; nothing while suspended; an unknown kind is logged.
    void incrementCount(int32_t type);
    bool isItemProcessed(const goxPageItemIDData& id) const;
    void addProcessedItem(const goxPageItemIDData& id);
    // The item's frame; nothing for null.
    void addProcessedItem(const goxPageItem* item);
    // A picture whose local file is missing or empty, so that its frame was not updated; nothing
    // while suspended.
    void addMissingFile(const std::wstring& path);
    // Counts to 0, the register and the missing files emptied; suspended keeps its value.
    void reset();
    // The counts, one localised line per kind that changed ("0" when none), then the missing
    // picture files, one per line: shown in an alert when show is set (a warning when files are
    // missing, else information); else logged, the missing files at warning level.
    void logUpdates(bool show);

    int32_t textCount = 0;
    int32_t assetCount = 0;
    int32_t tableCount = 0;
    int32_t templateSectionCount = 0;
    int32_t repeatAreaCount = 0;
    int32_t attributeGroupCount = 0;
    // While true incrementCount counts nothing. Prefer Suspension to setting it by hand.
    bool suspended = false;
    std::set<goxPageItemIDData> processedItems;
    std::set<std::wstring> missingFiles;

private:
    goxUpdateCounts() = default;
};
