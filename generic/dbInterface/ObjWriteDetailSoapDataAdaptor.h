#pragma once
// The request tree of the object write service: one adaptor per record of a goxObjectWriteDetail
// (Part of the adaptor family of goxDBAdaptorTemplate.h), each building the request object that
// carries it. What is always written, what is left out when empty and the order of every list
// follow the service's request: "status" and "result" are never sent; "beforePageInternalID",
// "referenceID" and the "item"/"objectRef" references are always sent, empty texts included; the
// parent pair is left out together when either half is empty; "filePath" only with document
// bytes, which building the top request uploads first.
#include <string>
#include <vector>

#include "WstringSoapArrayHolder.h"
#include "goxDBAdaptorTemplate.h"
#include "goxObjectWriteDetail.h"
#include "kovaWSH.h"

// A holder that makes one adaptor of type A per element of a vector, in vector order.
template <class A, class V, class S>
class AdaptingPointerArrayHolder : public SoapPointerArrayHolder<V, S> {
public:
    // The vector must outlive the holder, unchanged.
    explicit AdaptingPointerArrayHolder(const std::vector<V>& values) {
        this->adaptors.reserve(values.size());
        for (const V& value : values)
            this->adaptors.push_back(new A(&value));
    }
};

class AttributeWriteSoapDataAdaptor
    : public SoapDataAdaptor<goxObjectWriteDetail::Attrib, objw__AttributeWriteValue> {
public:
    explicit AttributeWriteSoapDataAdaptor(const goxObjectWriteDetail::Attrib* value);
    void buildData() override;

private:
    WstringSoapArrayHolder fValues;
};

class goxAttributeWriteSoapPointerArrayHolder
    : public AdaptingPointerArrayHolder<AttributeWriteSoapDataAdaptor, goxObjectWriteDetail::Attrib,
                                        objw__AttributeWriteValue> {
public:
    using AdaptingPointerArrayHolder::AdaptingPointerArrayHolder;
};

class goxKOVAObjectRefSoapDataAdaptor : public SoapDataAdaptor<goxKOVAObjectRef, objw__ObjectRef> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    void buildData() override;
};

class AutoPageSectionSoapDataAdaptor
    : public SoapDataAdaptor<goxObjectWriteDetail::AutopageSection, objw__AutopageSection> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    void buildData() override;
};

class AutopageSectionSoapPointerArrayHolder
    : public AdaptingPointerArrayHolder<AutoPageSectionSoapDataAdaptor, goxObjectWriteDetail::AutopageSection,
                                        objw__AutopageSection> {
public:
    using AdaptingPointerArrayHolder::AdaptingPointerArrayHolder;
};

class NoteSettingSoapDataAdaptor : public SoapDataAdaptor<goxObjectWriteDetail::NoteSetting, objw__NoteSetting> {
public:
    explicit NoteSettingSoapDataAdaptor(const goxObjectWriteDetail::NoteSetting* value);
    void buildData() override;

private:
    std::string fNewText;
    std::string fNoteID;
    bool fStatus;  // a copy: the request points here, not into the caller's note
};

class NoteSettingSoapPointerArrayHolder
    : public AdaptingPointerArrayHolder<NoteSettingSoapDataAdaptor, goxObjectWriteDetail::NoteSetting,
                                        objw__NoteSetting> {
public:
    using AdaptingPointerArrayHolder::AdaptingPointerArrayHolder;
};

class PlacedObjectDetailSoapDataAdaptor
    : public SoapDataAdaptor<goxObjectWriteDetail::PlacedObjectDetail, objw__PlacedItem> {
public:
    explicit PlacedObjectDetailSoapDataAdaptor(const goxObjectWriteDetail::PlacedObjectDetail* value);
    void buildData() override;

private:
    goxKOVAObjectRefSoapDataAdaptor fObjectRef;
    AutopageSectionSoapPointerArrayHolder fSections;
};

class PlacedObjectDetailPointerArrayHolder
    : public AdaptingPointerArrayHolder<PlacedObjectDetailSoapDataAdaptor, goxObjectWriteDetail::PlacedObjectDetail,
                                        objw__PlacedItem> {
public:
    using AdaptingPointerArrayHolder::AdaptingPointerArrayHolder;
};

class PageDetailSoapDataAdaptor : public SoapDataAdaptor<goxObjectWriteDetail::PageDetail, objw__PageDetail> {
public:
    explicit PageDetailSoapDataAdaptor(const goxObjectWriteDetail::PageDetail* value);
    void buildData() override;

private:
    PlacedObjectDetailPointerArrayHolder fPlacedObjects;
    goxAttributeWriteSoapPointerArrayHolder fAttributes;
    NoteSettingSoapPointerArrayHolder fNotes;
    std::string fContent;  // Base64
    std::string fVersionObjectID;
    std::string fPlannedPageObjectID;
};

class goxPageDetailSoapPointerArrayHolder
    : public AdaptingPointerArrayHolder<PageDetailSoapDataAdaptor, goxObjectWriteDetail::PageDetail,
                                        objw__PageDetail> {
public:
    using AdaptingPointerArrayHolder::AdaptingPointerArrayHolder;
};

class AdditionalWritesSoapDataAdaptor
    : public SoapDataAdaptor<goxObjectWriteDetail::AdditionalWrites, objw__AdditionalWrites> {
public:
    explicit AdditionalWritesSoapDataAdaptor(const goxObjectWriteDetail::AdditionalWrites* value);
    void buildData() override;

private:
    goxAttributeWriteSoapPointerArrayHolder fAttributes;
    goxKOVAObjectRef fObjectRefCopy;
    objw__ObjectRef fObjectRef;
};

class goxAdditionalWritesSoapPointerArrayHolder
    : public AdaptingPointerArrayHolder<AdditionalWritesSoapDataAdaptor, goxObjectWriteDetail::AdditionalWrites,
                                        objw__AdditionalWrites> {
public:
    using AdaptingPointerArrayHolder::AdaptingPointerArrayHolder;
};

class ObjWriteDetailSoapDataAdaptor : public SoapDataAdaptor<goxObjectWriteDetail, objw__ObjectWriteDetail> {
public:
    // The detail must outlive the adaptor, unchanged.
    explicit ObjWriteDetailSoapDataAdaptor(const goxObjectWriteDetail& detail);
    // Builds the request; with document bytes it uploads them first (once per adaptor).
    void buildData() override;

    // True once built when the detail had document bytes and their upload gave no path: the
    // request must not go out.
    bool uploadFailed() const { return data && !value->documentData.empty() && fFilePath.empty(); }
    const std::string& getFilePath() const { return fFilePath; }

    // Posts the bytes to "/IntegrationAPI/documentupload" (parts "name", then "data"): the
    // server's path of the stored document, or empty when the transfer failed (reported by the
    // transfer) or the answer was empty (alerted). Nothing is sent without a logged-in user.
    static std::string sendDocumentToServer(const std::string& name, const std::vector<unsigned char>& bytes);

private:
    goxPageDetailSoapPointerArrayHolder fPages;
    goxAdditionalWritesSoapPointerArrayHolder fAdditionalWrites;
    goxAttributeWriteSoapPointerArrayHolder fAttributes;
    std::string fObjectID;
    std::string fParentObjectID;
    std::string fParentObjectType;
    std::string fFilePath;
    std::string fBeforePageInternalID;
    bool fCanWriteInheritedAttribute;
};
