/*
 * Takes the document's name and saved state from its database, giving an empty name and unsaved
 * when it has none, and stores just the workspace UID in the file.
 */
#include "host/DocumentData.h"

#include "host/Database.h"
#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

std::u16string DocumentData::GetName() const
{
    return GetDataBase() ? GetDataBase()->name() : std::u16string();
}

bool DocumentData::IsSaved() const
{
    return GetDataBase() && GetDataBase()->isSaved();
}

void DocumentData::write(nlohmann::json& out) const
{
    out = {{"workspace", workspace}};
}

bool DocumentData::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "workspace", workspace, error);
}

} // namespace host
