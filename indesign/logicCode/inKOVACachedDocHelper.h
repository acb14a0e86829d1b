#pragma once
// The host side of a document kept open by the document cache: bound to one host document by
// open and never rebound, not even by close. It never owns the document; closing is close.
#include <memory>
#include <string>

#include "goxCachedDocHelper.h"
#include "host/IDFile.h"
#include "host/UIDRef.h"

class inKOVACachedDocHelper : public goxCachedDocHelper {
public:
    inKOVACachedDocHelper() = default;
    explicit inKOVACachedDocHelper(const host::UIDRef& document) : fDocument(document) {}

    bool open(const std::wstring& path) override;
    // Opens the file as a document; false without running anything when the file is not there.
    bool open(const host::IDFile& file);
    void close(bool deleteFile) override;
    std::unique_ptr<goxDocumentHelper> getDocumentHelper() override;
    std::unique_ptr<goxDocumentHelper> openCopy() const override;
    goxAssetDetail getBasicData() const override;
    bool isOpen() const override;
    std::unique_ptr<goxCachedDocHelper> clone() const override;
    std::wstring getFullPath(const std::wstring& folder, const std::wstring& name) const override;
    // A document without a file of its own is saved at the path in one step: an earlier file
    // there is replaced only by a complete save, and stays when the save fails.
    void ensureSaved(const std::wstring& path) override;

    const host::UIDRef& getDocumentRef() const { return fDocument; }

    // The factory that the logic plug-in installs when it starts.
    static goxCachedDocHelper::Factory::Implementation& factory();

private:
    host::UIDRef fDocument;
    host::IDFile fFile;
};
