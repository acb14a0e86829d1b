/*
 * Converts an object write detail into the records of the write service. The top adaptor sets up
 * holders for pages, additional writes and attributes, and page adaptors in turn hold placed
 * objects, attributes and notes. Several records point at texts and flags kept in their adaptors,
 * so an adaptor has to outlive the use of its record. Building is more than copying: it may also
 * send document data to the server.
 */
#include "ObjWriteDetailSoapDataAdaptor.h"

#include "goxBase64Utils.h"
#include "goxKOVAStringUtils.h"

namespace {

std::string writeDetailUtf8(const std::wstring& text) {
    return goxKOVAStringUtils::toUTF8(text);
}

}  // namespace

AttributeWriteSoapDataAdaptor::AttributeWriteSoapDataAdaptor(const goxObjectWriteDetail::Attrib* value)
    : SoapDataAdaptor(value), fValues(value->values) {}

void AttributeWriteSoapDataAdaptor::buildData() {
    data = new objw__AttributeWriteValue();
    data->attribID = writeDetailUtf8(value->attribID.getID());
    data->referenceID = writeDetailUtf8(value->attribID.getAttributeRef().getID());
    data->attribValue = fValues.getVector();
}

void goxKOVAObjectRefSoapDataAdaptor::buildData() {
    data = new objw__ObjectRef();
    data->objectID = writeDetailUtf8(value->getObjectID());
    data->objectTypeID = writeDetailUtf8(value->getObjectTypeID());
}

void AutoPageSectionSoapDataAdaptor::buildData() {
    data = new objw__AutopageSection();
    data->nthInSection = value->nthInSection;
    data->sectionID = writeDetailUtf8(value->sectionID);
}

// The new text and the status are held as members because the record refers to them by address.
NoteSettingSoapDataAdaptor::NoteSettingSoapDataAdaptor(const goxObjectWriteDetail::NoteSetting* value)
    : SoapDataAdaptor(value), fNewText(writeDetailUtf8(value->newText)), fStatus(value->status) {}

void NoteSettingSoapDataAdaptor::buildData() {
    data = new objw__NoteSetting();
    data->l = value->left;
    data->t = value->top;
    data->r = value->right;
    data->b = value->bottom;
    data->status = &fStatus;
    fNoteID = writeDetailUtf8(value->noteID);
    data->noteID = fNoteID;
    // An empty new text leaves the pointer unset, so it is not sent as a change to an empty text.
    if (!fNewText.empty())
        data->newText = &fNewText;
}

// The reference adaptor is given the address of the detail's own objectRef, so the detail has to
// live until the record is built.
PlacedObjectDetailSoapDataAdaptor::PlacedObjectDetailSoapDataAdaptor(
    const goxObjectWriteDetail::PlacedObjectDetail* value)
    : SoapDataAdaptor(value), fObjectRef(&value->objectRef), fSections(value->autopageSections) {}

void PlacedObjectDetailSoapDataAdaptor::buildData() {
    data = new objw__PlacedItem();
    data->item = fObjectRef.getData();
    data->autopageSections = fSections.getVector();
}

PageDetailSoapDataAdaptor::PageDetailSoapDataAdaptor(const goxObjectWriteDetail::PageDetail* value)
    : SoapDataAdaptor(value),
      fPlacedObjects(value->placedObjects),
      fAttributes(value->attributes),
      fNotes(value->noteSettings),
      fVersionObjectID(writeDetailUtf8(value->versionObjectID)),
      fPlannedPageObjectID(writeDetailUtf8(value->plannedPageObjectID)) {}

void PageDetailSoapDataAdaptor::buildData() {
    data = new objw__PageDetail();
    data->attributes = fAttributes.getVector();
    // Page content is raw bytes and travels as Base64, for example 3 bytes as 4 characters; for
    // empty content the pointer is not set.
    if (!value->content.empty()) {
        fContent = goxBase64Utils::encode(value->content.data(), value->content.size());
        data->content = &fContent;
    }
    data->placedItems = fPlacedObjects.getVector();
    if (!fVersionObjectID.empty())
        data->versionObjectID = &fVersionObjectID;
    if (!fPlannedPageObjectID.empty())
        data->plannedPageObjectID = &fPlannedPageObjectID;
    data->noteSettings = fNotes.getVector();
}

AdditionalWritesSoapDataAdaptor::AdditionalWritesSoapDataAdaptor(const goxObjectWriteDetail::AdditionalWrites* value)
    : SoapDataAdaptor(value), fAttributes(value->attributes), fObjectRefCopy(value->objectRef) {}

void AdditionalWritesSoapDataAdaptor::buildData() {
    data = new objw__AdditionalWrites();
    data->attributes = fAttributes.getVector();
    // The reference record is a member rather than a new allocation, so the adaptor has to live as
    // long as the record pointing at it.
    fObjectRef.objectID = writeDetailUtf8(fObjectRefCopy.getObjectID());
    fObjectRef.objectTypeID = writeDetailUtf8(fObjectRefCopy.getObjectTypeID());
    // The member record is not tied to a soap context, hence the null pointer.
    fObjectRef.soap = nullptr;
    data->objectRef = &fObjectRef;
}

ObjWriteDetailSoapDataAdaptor::ObjWriteDetailSoapDataAdaptor(const goxObjectWriteDetail& detail)
    : SoapDataAdaptor(&detail),
      fPages(detail.pages),
      fAdditionalWrites(detail.additionalWrites),
      fAttributes(detail.attributes),
      fCanWriteInheritedAttribute(detail.canWriteInheritedAttribute) {}

void ObjWriteDetailSoapDataAdaptor::buildData() {
    data = new objw__ObjectWriteDetail();
    data->workspaceID = writeDetailUtf8(value->workspaceID.getID());
    data->contextID = writeDetailUtf8(value->contextID.getID());
    fObjectID = writeDetailUtf8(value->objectRef.getObjectID());
    // Without an object ID the pointer is not set, while the type and the name are sent
    // regardless.
    if (!fObjectID.empty())
        data->objectID = &fObjectID;
    data->objectType = writeDetailUtf8(value->objectRef.getObjectTypeID());
    data->name = writeDetailUtf8(value->name);
    // Parent ID and parent type are sent together or not at all.
    if (!value->parentRef.empty()) {
        fParentObjectID = writeDetailUtf8(value->parentRef.getObjectID());
        fParentObjectType = writeDetailUtf8(value->parentRef.getObjectTypeID());
        data->parentObjectID = &fParentObjectID;
        data->parentObjectType = &fParentObjectType;
    }
    if (!value->documentData.empty()) {
        // Sending happens while the record is built and uses data->name, so the name has to be
        // assigned first. The record carries the returned path, not the document bytes. Building a
        // second time would send the document again.
        fFilePath = sendDocumentToServer(data->name, value->documentData);
        data->filePath = &fFilePath;
    }
    // Sent even when empty, unlike the object ID above.
    fBeforePageInternalID = writeDetailUtf8(value->beforePageInternalID);
    data->beforePageInternalID = &fBeforePageInternalID;
    data->canWriteInheritedAttribute = &fCanWriteInheritedAttribute;
    data->renameExisting = value->renameExisting;
    data->currentRevision = writeDetailUtf8(value->currentRevision);
    data->pages = fPages.getVector();
    data->AdditionalWrites = fAdditionalWrites.getVector();
    data->attributes = fAttributes.getVector();
}
