#pragma once
// How automatic pagination mounts objects: the request for one pagination position, the mount
// settings of one object, and the server's response with its section and page rules.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxKOVAObjectRef.h"
#include "goxServiceResult.h"
#include "goxVersionDetail.h"

class goxCachedDoc;

class goxMount {
public:
    // Where continuation notes go, as the server's mount reply gives it (0 or 1); place requests
    // carry it unchanged.
    using ContinuationNotesPosition = int32_t;
    // How a page's mounts are aligned in their columns: 0 top, 1 bottom, 2 balance.
    using JustifyOption = int32_t;

    // The name of the section rule that decides on which page side a section ends.
    static const std::wstring SECTION_END_PAGE_SIDE;

    class Request {
    public:
        // "Req: O=<id> OT=<type> P=.. Pn=.. C=.. Cn=.. S=<section> Sn=.. pID=<process>".
        std::wstring toString() const;

        goxKOVAObjectRef object;
        goxVersionDetail version;
        int32_t pageNumber = 0;
        int32_t nthOnPage = 0;
        int32_t column = 0;
        int32_t nthInColumn = 0;
        goxKOVAObjectRef section;
        int32_t nthInSection = 0;
        std::wstring processInternalID;
        std::wstring previousRequestErrorMessages;
    };

    class Info {
    public:
        enum MountOption : int32_t { kMountOption1 = 1, kMountOption2 = 2, kNoMount = 3 };

        virtual ~Info() = default;

        // "NO MOUNT" for an object not to be mounted, else its settings on one line.
        std::wstring toString() const;
        // The option is not compared; doubles differ unless equal (NaN always differs).
        bool operator!=(const Info& other) const;

        goxKOVAObjectRef object;
        goxAssetDetail mountObject;
        std::vector<std::wstring> scriptEventHandlers;
        int32_t mountOption = kNoMount;
        int32_t mountPosition = 0;
        double mountGap = 0.0;
        int32_t gapCalcMethod = 0;
        double overrideGap = 0.0;
        int32_t columnHandlingModel = 1;
        double balanceGap = 0.0;
        double minFirstSplitSize = 0.0;
        double minLastSplitSize = 0.0;
        // The template document opened for this info by the document cache; empty when none was
        // opened. Not compared.
        std::shared_ptr<goxCachedDoc> cachedDoc;
    };

    class Response : public goxServiceResult {
    public:
        // One summary line, then one indented line per mount info.
        std::wstring toString() const override;
        // Compares the page and section settings and the infos; status, minimum pages and the
        // document store section are not compared.
        bool operator==(const Response& other) const;

        int32_t leftPageSpread = 0;
        int32_t rightPageSpread = 0;
        int32_t continuationNotesSpread = 0;
        int32_t continuationNotesPosition = 0;
        int32_t sectionEndPageSide = 0;
        JustifyOption justifyOption = 0;
        std::vector<Info> mountInfos;
        int32_t minPages = 2;
        std::wstring docStoreSectionID;
    };
};
