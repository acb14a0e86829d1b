#pragma once
// The data of the text import command: the text to import and the destination. Before the command
// only the destination's database counts (where to import); afterwards it names the imported story.
#include <string>

#include "host/Component.h"
#include "host/UIDRef.h"
#include "inKOVALogicID.h"

class inKOVATextImportData : public host::ComponentOf<inKOVATextImportData, IID_IINKOVATEXTIMPORTDATA> {
public:
    void set(const std::wstring& text, const host::UIDRef& destination)
    {
        fText = text;
        fDestination = destination;
    }
    std::wstring getString() const { return fText; }
    const host::UIDRef& getDest() const { return fDestination; }
    void setDest(const host::UIDRef& destination) { fDestination = destination; }

    friend bool operator==(const inKOVATextImportData&, const inKOVATextImportData&) = default;

private:
    std::wstring fText;
    host::UIDRef fDestination;
};
