#pragma once
// The host's side of one document kept open by the document cache. One helper stands for one
// host document opened from a file; deleting the helper forgets the document without closing it.
// New objects handed out (document helpers, copies, clones) belong to the caller.
#include <memory>
#include <string>

#include "goxAssetDetail.h"
#include "goxBaseClass.h"

class goxDocumentHelper;

class goxCachedDocHelper : public goxBaseClass {
public:
    ~goxCachedDocHelper() override = default;

    // Opens the document file at the full path; true when the file exists and the document was
    // opened, after which the helper stands for it.
    virtual bool open(const std::wstring& path) = 0;
    // Closes the document; with `deleteFile` its local file is deleted afterwards.
    virtual void close(bool deleteFile) = 0;
    // A new document helper over the open document; empty when the helper stands for none.
    virtual std::unique_ptr<goxDocumentHelper> getDocumentHelper() = 0;
    // Opens a copy of the document and answers a helper for the copy; empty when the document is
    // not open or no copy could be opened.
    virtual std::unique_ptr<goxDocumentHelper> openCopy() const = 0;
    // The document's name, and the object and version stored in its document data; every other
    // field at its default. Empty when the document or its data cannot be reached.
    virtual goxAssetDetail getBasicData() const = 0;
    // Whether the document is still among the host's open documents.
    virtual bool isOpen() const = 0;
    // A new helper for the same document.
    virtual std::unique_ptr<goxCachedDocHelper> clone() const = 0;
    // The folder with the name appended as its last path component.
    virtual std::wstring getFullPath(const std::wstring& folder, const std::wstring& name) const = 0;
    // Saves a never-saved document to the path, replacing a file there. Nothing by default.
    virtual void ensureSaved(const std::wstring& path);

    // Creates the host's helpers. The host layer installs its implementation when the plug-in
    // starts (tests install doubles); while none is installed nothing can be created.
    class Factory {
    public:
        class Implementation {
        public:
            virtual ~Implementation() = default;
            virtual std::unique_ptr<goxCachedDocHelper> createCachedDocHelper() = 0;
        };

        // Installs the implementation (borrowed: it must outlive its installation); null
        // uninstalls. Returns the one installed before.
        static Implementation* install(Implementation* implementation);
        static Implementation* installed();

        // A new helper that stands for no document yet; empty when no implementation is installed.
        static std::unique_ptr<goxCachedDocHelper> createCachedDocHelper();
    };
};
