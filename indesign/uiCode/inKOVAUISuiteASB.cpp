#include "inKOVAUISuiteASB.h"

#include "host/CmdUtils.h"
#include "host/Session.h"

std::vector<IinKOVAUISuite*> inKOVAUISuiteASB::concreteSuites() const
{
    const auto* target = query<host::ui::IntegratorTarget>();
    if (!target)
        return {};
    std::vector<IinKOVAUISuite*> suites = target->GetTarget<IinKOVAUISuite>();
    return {suites.rbegin(), suites.rend()};
}

bool inKOVAUISuiteASB::any(const Query& query) const
{
    for (IinKOVAUISuite* suite : concreteSuites())
        if (query(*suite))
            return true;
    return false;
}

bool inKOVAUISuiteASB::all(const Query& query) const
{
    for (IinKOVAUISuite* suite : concreteSuites())
        if (!query(*suite))
            return false;
    return true;
}

void inKOVAUISuiteASB::each(const Call& call) const
{
    for (IinKOVAUISuite* suite : concreteSuites())
        call(*suite);
}

bool inKOVAUISuiteASB::canApplyinKOVATemplateTextFrameData()
{
    return any([](IinKOVAUISuite& s) { return s.canApplyinKOVATemplateTextFrameData(); });
}

bool inKOVAUISuiteASB::canApplyinKOVATemplateAssetFrameData()
{
    return any([](IinKOVAUISuite& s) { return s.canApplyinKOVATemplateAssetFrameData(); });
}

bool inKOVAUISuiteASB::canApplyinKOVATemplateGroupFrameData()
{
    return any([](IinKOVAUISuite& s) { return s.canApplyinKOVATemplateGroupFrameData(); });
}

bool inKOVAUISuiteASB::canApplyinKOVATemplateActiveItemData()
{
    return any([](IinKOVAUISuite& s) { return s.canApplyinKOVATemplateActiveItemData(); });
}

void inKOVAUISuiteASB::getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder)
{
    each([&](IinKOVAUISuite& s) { s.getinKOVAPageItemData(holder); });
}

host::ErrorCode inKOVAUISuiteASB::process(const std::function<host::ErrorCode(IinKOVAUISuite&)>& call) const
{
    // One sequence for the whole call; the global error code after each suite decides how the
    // host ends it.
    host::CmdUtils::SequenceContext sequence;
    host::ErrorCode result = host::kSuccess;
    for (IinKOVAUISuite* suite : concreteSuites()) {
        result = call(*suite);
        host::ErrorUtils::PMSetGlobalErrorCode(result);
        if (result != host::kSuccess)
            break;
    }
    return result;
}

host::ErrorCode inKOVAUISuiteASB::applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder)
{
    return process([&](IinKOVAUISuite& s) { return s.applyinKOVAPageItemData(holder); });
}

host::ErrorCode inKOVAUISuiteASB::editinKOVAPageItemData(const PageItemDataEdit& edit)
{
    return process([&](IinKOVAUISuite& s) { return s.editinKOVAPageItemData(edit); });
}

bool inKOVAUISuiteASB::canGetTextSelection()
{
    return any([](IinKOVAUISuite& s) { return s.canGetTextSelection(); });
}

void inKOVAUISuiteASB::getTextSelection(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end)
{
    each([&](IinKOVAUISuite& s) { s.getTextSelection(preferTable, item, start, end); });
}

bool inKOVAUISuiteASB::canCreateTextTag()
{
    return any([](IinKOVAUISuite& s) { return s.canCreateTextTag(); });
}

void inKOVAUISuiteASB::getCreateTextTag(host::UIDRef& item, int32_t& start, int32_t& end)
{
    each([&](IinKOVAUISuite& s) { s.getCreateTextTag(item, start, end); });
}

bool inKOVAUISuiteASB::canSetSelectedText()
{
    return any([](IinKOVAUISuite& s) { return s.canSetSelectedText(); });
}

void inKOVAUISuiteASB::setSelectedText(int32_t start, int32_t end)
{
    each([&](IinKOVAUISuite& s) { s.setSelectedText(start, end); });
}

bool inKOVAUISuiteASB::isGotoSelectionPossible()
{
    return any([](IinKOVAUISuite& s) { return s.isGotoSelectionPossible(); });
}

void inKOVAUISuiteASB::getSelectionProperties(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end)
{
    each([&](IinKOVAUISuite& s) { s.getSelectionProperties(preferTable, item, start, end); });
}

bool inKOVAUISuiteASB::canEdit()
{
    return all([](IinKOVAUISuite& s) { return s.canEdit(); });
}

bool inKOVAUISuiteASB::isVarloTable() const
{
    return any([](IinKOVAUISuite& s) { return s.isVarloTable(); });
}

bool inKOVAUISuiteASB::canSetFrameIDTo(const std::wstring& frameID)
{
    return all([&](IinKOVAUISuite& s) { return s.canSetFrameIDTo(frameID); });
}

bool inKOVAUISuiteASB::isMarkedPlaceOf(const goxKOVAObjectRef& object)
{
    return all([&](IinKOVAUISuite& s) { return s.isMarkedPlaceOf(object); });
}

bool inKOVAUISuiteASB::canMarkAsPlaceOf()
{
    return all([](IinKOVAUISuite& s) { return s.canMarkAsPlaceOf(); });
}

void inKOVAUISuiteASB::markAsPlaceOf(const goxKOVAObjectRef& object)
{
    each([&](IinKOVAUISuite& s) { s.markAsPlaceOf(object); });
}

bool inKOVAUISuiteASB::isDeleteNoContentEnabled()
{
    return all([](IinKOVAUISuite& s) { return s.isDeleteNoContentEnabled(); });
}

bool inKOVAUISuiteASB::isRectangularBox()
{
    return all([](IinKOVAUISuite& s) { return s.isRectangularBox(); });
}

bool inKOVAUISuiteASB::isInsideGroup()
{
    return all([](IinKOVAUISuite& s) { return s.isInsideGroup(); });
}
