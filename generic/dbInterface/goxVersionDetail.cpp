#include "goxVersionDetail.h"

#include <sstream>

#include "goxServiceResult.h"

void goxVersionDetail::dump(FILE* stream) const {
    goxServiceResult::writeLine(stream, L"goxVersionDetail(" + versionID + L", " + contextID.getID() + L")\n");
    for (const auto& [templateLayer, m] : layerMappings)
        goxServiceResult::writeLine(stream, L"goxVersionDetail::Mapping(" + templateLayer + L", " + m.documentLayer +
                                                L", " + m.ownerVersionID + L", " + m.ownerContextID.getID() + L")\n");
}

std::wstring goxVersionDetail::toString() const {
    std::wostringstream out;
    out << L"goxVersionDetail(" << versionID << L", " << contextID.getID() << L", " << workspaceID.getID()
        << L");\n";
    for (const auto& [templateLayer, m] : layerMappings)
        out << L"  goxVersionDetail::Mapping(" << templateLayer << L", " << m.documentLayer << L", "
            << m.ownerVersionID << L", " << m.ownerContextID.getID() << L", " << m.ownerWorkspaceID.getID() << L")\n";
    return out.str();
}
