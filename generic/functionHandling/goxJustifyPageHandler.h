#pragma once
// Page justification: the objects that automatic pagination mounted on a page are moved, column
// by column and one mount at a time, against the column top with the gaps of the server's mount
// rules (top), against the column bottom with the same gaps (bottom), or spread evenly over the
// column (balance). Reached through the "justifyPage" document action and from the pagination
// run. Furniture and frames that no pagination mounted never move.
#include <map>
#include <string>
#include <vector>

#include "goxKOVAPlaceDataHolder.h"
#include "goxMount.h"
#include "goxPagePlaceData.h"

class goxDocument;
class goxKOVAPageItemDataHolder;
class goxPageItem;

class goxJustifyPageHandler {
public:
    static constexpr const wchar_t* PROBLEM_WITH_PAGE = L"Problem with page";

    static std::wstring getElementName() { return L"justifyPage"; }

    // Runs the action text ("firstPage", "endPage" exclusive, "setting"): "OK", or the texts of
    // what went wrong, which are also reported.
    std::wstring perform(goxDocument& document, const std::wstring& xml) const;

    // Justifies one page by its index: empty on success, "Problem with page" when the page
    // cannot be read. A setting other than top, bottom or balance moves nothing.
    static std::wstring justifyPage(goxDocument& document, int pageIndex, goxMount::JustifyOption option);

    // One mount's frames in one column of a page, moved as a block.
    class MountObjectColumnFrames {
    public:
        MountObjectColumnFrames(const goxKOVAPlaceDataHolder& placeData, goxPageItem* frame);

        // Takes the frame when it belongs to the same mount: the same mount object, section and
        // nth in section.
        bool addFrame(const goxKOVAPlaceDataHolder& placeData, goxPageItem* frame);
        // The smallest top and greatest bottom of the frames; both 0 without frames.
        void getRange(double& top, double& bottom) const;
        // Moves the block so that it starts at the top; answers its new bottom.
        double setTop(double newTop);
        // Moves the block so that it ends at the bottom; answers its new top.
        double setBottom(double newBottom);
        double cachedTop();

        goxKOVAPlaceDataHolder fPlaceData;
        std::vector<goxPageItem*> fFrames;  // not owned
        bool fHasBeforeNote = false;
        bool fTopCached = false;
        double fTop = 0.0;

    private:
        // Moves the block so that its top (byTop) or its bottom lies at the edge; answers the
        // opposite edge afterwards. A shift of exactly 0 moves nothing.
        double alignTo(double edge, bool byTop);
        // Moves every frame that can move down by delta (a locked one is logged and stays);
        // answers the greatest bottom, or with answerBottom false the smallest top, afterwards.
        double moveBy(double delta, bool answerBottom);
    };

    static bool MountObjectColumnFramesCompare(MountObjectColumnFrames& a, MountObjectColumnFrames& b);

    // The work of one page: built, justified once and destroyed.
    class Justify {
    public:
        Justify(goxDocument* document, int pageIndex);
        ~Justify();
        Justify(const Justify&) = delete;
        Justify& operator=(const Justify&) = delete;

        bool topJustify();
        bool bottomJustify();
        bool balanceJustify();

        goxMount::Response getMountResponse(const goxKOVAPlaceDataHolder& placeData,
                                            const goxKOVAPageItemDataHolder& pageItemData, int nthOnPage, int column,
                                            int nthInColumn) const;
        double getGap(const MountObjectColumnFrames& range, int nthOnPage, int column, int nthInColumn) const;

    private:
        void buildMountRanges();
        void processBeforeContinuationNotes();

        goxDocument* fDocument;
        int fPageNumber = 0;
        goxPagePlaceData fPagePlaceData;
        bool fValid = false;
        double fDefaultGap = 3.0;
        std::map<unsigned long, std::vector<MountObjectColumnFrames>> fColumnFrames;
        std::vector<goxPageItem*> fPageItems;  // owned
    };
};
