#pragma once
// Writes a product's name on the server (its object name and its "attr.name" value, context 1 of
// the main workspace), as a catalogue editor changes it between two updates of a document.
#include <string>

#include "goxDBInterface.h"
#include "goxObjectWriteInterface.h"

namespace kovatest {

// True when the server took the write.
inline bool writeProductName(const std::wstring& product, const std::wstring& name)
{
    goxObjectWriteDetail request;
    request.contextID = goxContextID(L"1");
    request.workspaceID = goxDBInterface::getMainWorkspaceID();
    request.objectRef = goxKOVAObjectRef(product, L"Product");
    request.name = name;
    request.attributes = {goxObjectWriteDetail::Attrib(goxAttribID(L"attr.name", 0, goxTransformation::ID()), {name})};
    return goxDBInterface::it()->isOK(goxObjectWriteInterface::writeObject(request));
}

}  // namespace kovatest
