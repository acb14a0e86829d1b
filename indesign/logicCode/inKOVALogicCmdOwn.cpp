// The application-level commands with logic of their own: log-in, tagging, documents made from
// plans, automatic placement, write-back and playback. Until each is built it answers what the
// caller gets when nothing could be done: false, an empty value or the null reference.
#include "inKOVALogicCmd.h"

bool inKOVALogicCmd::isConnected()
{
    return false;
}

bool inKOVALogicCmd::authenticate(const std::wstring&, const std::wstring&, const std::string&, const std::wstring&,
                                  int32_t, const std::wstring&, const std::string&)
{
    return false;
}

void inKOVALogicCmd::reload() {}

bool inKOVALogicCmd::createTag(const host::UIDRef&, long, long, goxPlaceData::TagType, const goxPlaceData&)
{
    return false;
}

bool inKOVALogicCmd::callWorkbench(const goxKOVAPageItemDataHolder&)
{
    return false;
}

goxKOVAPageItemDataHolder inKOVALogicCmd::getDataForSelection(const host::UIDRef&, long, long)
{
    return goxKOVAPageItemDataHolder();
}

host::UIDRef inKOVALogicCmd::createDocFromPlan(const goxObjectDetail&, const goxContextID&, const goxWorkspaceID&)
{
    return host::UIDRef::gNull;
}

host::UIDRef inKOVALogicCmd::createDocForVariant(const goxObjectDetail&, const goxPagePlan::Variant&,
                                                 const goxWorkspaceID&)
{
    return host::UIDRef::gNull;
}

void inKOVALogicCmd::adornPageItems(const host::UIDList&, bool) {}

bool inKOVALogicCmd::setForTemplateSection(const host::UIDList&, bool)
{
    return false;
}

host::UIDRef inKOVALogicCmd::openDBDocumentForActualPage(const goxObjectDetail&)
{
    return host::UIDRef::gNull;
}

host::UIDRef inKOVALogicCmd::openDBDocument(const goxKOVAObjectRef&, const goxContextID&)
{
    return host::UIDRef::gNull;
}

IinKOVALogicCmd::UpdateDataMap inKOVALogicCmd::getWritebackData(const host::UIDRef&, long, long)
{
    return UpdateDataMap();
}

bool inKOVALogicCmd::autoPlaceBelow(const goxKOVAObjectRef&, const goxVersionDetail&)
{
    return false;
}

bool inKOVALogicCmd::runRecordedMessages(const std::wstring&)
{
    return false;
}

bool inKOVALogicCmd::isValidTagRange(const host::UIDRef&, long, long)
{
    return false;
}
