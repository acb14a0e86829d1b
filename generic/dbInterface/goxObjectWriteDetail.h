#pragma once
// The value that travels both ways of the object write service. As a request: which object is
// written (in which workspace and context), its attribute values, and for a document save its
// pages with placed objects, notes and pagination sections, plus the bytes of a document or
// file uploaded before the call. As a reply: the server's status ("OK" on success) and its view
// of the written object, with a write result per attribute value. Every member is held by value,
// so copies are deep and independent.
#include <cstdint>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxServiceResult.h"
#include "goxWorkspaceID.h"

class goxObjectWriteDetail final : public goxServiceResult {
public:
    // One attribute value: the attribute (its plain ID travels, and its attribute reference's ID
    // as the reference), its values (several for a multi-valued attribute) and the server's
    // verdict on it.
    class Attrib {
    public:
        enum WriteResult : int32_t {
            WriteOK = 0,
            ValueError = 1,
            AttribError = 2,
            ValidationError = 3,
            PermissionError = 4,
            SystemError = 99,
        };

        Attrib() = default;
        Attrib(const goxAttribID& attribID, const std::vector<std::wstring>& values)
            : attribID(attribID), values(values) {}

        goxAttribID attribID;
        std::vector<std::wstring> values;
        // Set from replies only; WriteOK until then, and when a reply value names no result.
        WriteResult result = WriteOK;
    };

    // The automatic-pagination section a placed object stands in, and its position there.
    class AutopageSection {
    public:
        std::wstring sectionID;
        int32_t nthInSection = 0;
    };

    class PlacedObjectDetail {
    public:
        goxKOVAObjectRef objectRef;
        std::vector<AutopageSection> autopageSections;
    };

    // A note of a page's note layer. The coordinates are declared left, top, bottom, right and
    // go to the wire by name ("l", "t", "r", "b").
    class NoteSetting {
    public:
        double left = 0;
        double top = 0;
        double bottom = 0;
        double right = 0;
        std::wstring noteID;
        bool status = false;
        std::wstring newText;  // the changed text; empty when unchanged
    };

    class PageDetail {
    public:
        std::vector<Attrib> attributes;
        std::vector<unsigned char> content;  // the page preview; Base64 on the wire
        std::vector<PlacedObjectDetail> placedObjects;
        std::wstring versionObjectID;
        std::wstring plannedPageObjectID;
        std::vector<NoteSetting> noteSettings;
    };

    // Attribute values of a further object written with the same call.
    class AdditionalWrites {
    public:
        std::vector<Attrib> attributes;
        goxKOVAObjectRef objectRef;
    };

    explicit goxObjectWriteDetail(const wchar_t* status = L"") : goxServiceResult(status) {}

    goxWorkspaceID workspaceID;
    goxContextID contextID;
    // The object written; an empty object ID asks the server to create it.
    goxKOVAObjectRef objectRef;
    // The object's name; for an upload, the name the bytes are sent under.
    std::wstring name;
    std::vector<PageDetail> pages;
    std::vector<AdditionalWrites> additionalWrites;
    std::vector<Attrib> attributes;
    // The parent a new document is added under; empty when none.
    goxKOVAObjectRef parentRef;
    // A document or file uploaded before the call; empty when there is none.
    std::vector<unsigned char> documentData;
    bool renameExisting = false;
    std::wstring beforePageInternalID;
    // The stored document's revision; after preDocumentWrite the server's current one.
    std::wstring currentRevision;
    bool canWriteInheritedAttribute = false;
};
