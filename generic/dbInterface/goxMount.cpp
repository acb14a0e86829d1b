/*
 * Writes mount requests, mount settings and mount responses as text and compares settings and
 * responses field by field. A response works through its infos in list order for both: its text
 * gives each info a line of its own, and its equality asks each pair of infos whether they differ.
 * Nothing here changes an object.
 */
#include "goxMount.h"

#include <sstream>

// The adaptor compares this name, as UTF-8, with the rule names of a mount reply; the match is
// exact, upper and lower case included.
const std::wstring goxMount::SECTION_END_PAGE_SIDE = L"SectionEndPageSide";

// The version and the previous error messages are not part of the text, so two requests that
// differ only there read the same.
std::wstring goxMount::Request::toString() const
{
    std::wostringstream out;
    out << L"Req: O=" << object.getObjectID() << L" OT=" << object.getObjectTypeID() << L" P=" << pageNumber
        << L" Pn=" << nthOnPage << L" C=" << column << L" Cn=" << nthInColumn << L" S=" << section.getObjectID()
        << L" Sn=" << nthInSection << L" pID=" << processInternalID;
    return out.str();
}

std::wstring goxMount::Info::toString() const
{
    // A new info has this option too, so it prints as "NO MOUNT", and neither its object nor its
    // gaps show.
    if (mountOption == kNoMount)
        return L"NO MOUNT";
    std::wostringstream out;
    out << L"O=";
    if (object.empty())
        out << L"'request'";
    else
        out << object.getObjectID() << L"/" << object.getObjectTypeID();
    out << L" Mo=" << mountObject.name << L" Mt=" << mountOption << L" Pos=" << mountPosition << L" Gap=" << mountGap
        << L" Cal=" << gapCalcMethod << L" Ovr=" << overrideGap << L" Chm=" << columnHandlingModel << L" Bgp="
        << balanceGap << L" split=" << minFirstSplitSize << L"/" << minLastSplitSize << L" script:";
    for (size_t i = 0; i < scriptEventHandlers.size(); ++i)
        out << (i ? L", " : L"") << scriptEventHandlers[i];
    return out.str();
}

bool goxMount::Info::operator!=(const Info& other) const
{
    // `!(a == b)` so that a NaN always differs.
    auto differs = [](double a, double b) { return !(a == b); };
    return !(object == other.object) || mountObject != other.mountObject ||
           scriptEventHandlers != other.scriptEventHandlers || mountPosition != other.mountPosition ||
           differs(mountGap, other.mountGap) || gapCalcMethod != other.gapCalcMethod ||
           differs(overrideGap, other.overrideGap) || columnHandlingModel != other.columnHandlingModel ||
           differs(balanceGap, other.balanceGap) || differs(minFirstSplitSize, other.minFirstSplitSize) ||
           differs(minLastSplitSize, other.minLastSplitSize);
}

std::wstring goxMount::Response::toString() const
{
    std::wostringstream out;
    out << L"Resp: Status=" << status << L" Left Spread=" << leftPageSpread << L" Right Spread=" << rightPageSpread
        << L" CN Spread=" << continuationNotesSpread << L" CN Position=" << continuationNotesPosition
        << L" End Section Side=" << sectionEndPageSide << L" Justify=" << justifyOption << L" Min Pages=" << minPages
        << L" Doc Section ID=" << docStoreSectionID << L" #=" << mountInfos.size() << L"\n";
    for (const Info& info : mountInfos)
        out << L"            " << info.toString() << L"\n";
    return out.str();
}

// Infos are compared by position, so the same infos in another order are unequal. A NaN in a
// compared field makes a response unequal even to itself.
bool goxMount::Response::operator==(const Response& other) const
{
    // The sizes are compared before the loop, which indexes both lists with one counter.
    if (leftPageSpread != other.leftPageSpread || rightPageSpread != other.rightPageSpread ||
        continuationNotesSpread != other.continuationNotesSpread ||
        continuationNotesPosition != other.continuationNotesPosition ||
        sectionEndPageSide != other.sectionEndPageSide || justifyOption != other.justifyOption ||
        mountInfos.size() != other.mountInfos.size())
        return false;
    for (size_t i = 0; i < mountInfos.size(); ++i)
        if (mountInfos[i] != other.mountInfos[i])
            return false;
    return true;
}
