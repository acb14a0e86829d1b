/*
 * Lets document cache code run against documents held in memory: opening checks that a file exists
 * but does not read it. A helper moves from closed to open and back, and its Document lives on in
 * the Host's list, so a test can look at it after the close. Clones share that Document, so
 * closing through one closes it for the others too. Helpers made by the factory also share the
 * factory's Host, whose counters therefore add up over them.
 */
#pragma once
// Host documents opened from files, for tests of the document cache: a helper opens a file that
// exists (its name becomes the document's name), closes it (deleting the file when asked) and
// reads the object and version stored in its document data. One Host counts what happened;
// CachedDocFactoryDouble installs itself as the helper factory for its lifetime.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DocumentHelperDouble.h"
#include "goxCachedDocHelper.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"

namespace kovatest {

class CachedDocHelperDouble : public goxCachedDocHelper {
public:
    struct Document {
        std::wstring path;
        // Cleared by close while the entry stays in the Host's list, so lookups have to test it.
        bool open = true;
        std::shared_ptr<DocumentHelperDouble::State> state = std::make_shared<DocumentHelperDouble::State>();
    };
    struct Host {
        std::vector<std::shared_ptr<Document>> documents;  // every document opened, in order
        int opens = 0;
        int closes = 0;
        int deletions = 0;
        int copies = 0;
        int helpersAlive = 0;
        std::vector<std::wstring> ensuredSaved;

        // The open document of that path, if any.
        std::shared_ptr<Document> find(const std::wstring& path) const
        {
            // A path opened again has one entry per opening; closed ones are passed over, and the
            // earliest still open wins.
            for (const auto& document : documents)
                if (document->open && document->path == path)
                    return document;
            return nullptr;
        }
        int openCount() const
        {
            int count = 0;
            for (const auto& document : documents)
                count += document->open ? 1 : 0;
            return count;
        }
    };

    explicit CachedDocHelperDouble(std::shared_ptr<Host> host, std::shared_ptr<Document> document = nullptr)
        : fHost(std::move(host)), fDocument(std::move(document))
    {
        // The count goes through the member because the parameter was emptied by the move; the
        // host must not be null.
        ++fHost->helpersAlive;
    }
    ~CachedDocHelperDouble() override { --fHost->helpersAlive; }

    bool open(const std::wstring& path) override
    {
        // With an error code, a path that cannot be examined counts as no file instead of
        // throwing. On failure the helper keeps the document it had.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(goxKOVAStringUtils::toUTF8(path), ec))
            return false;
        // A new Document leaves clones on the one they hold; the former one is not closed by this.
        fDocument = std::make_shared<Document>();
        fDocument->path = path;
        // A path of /tmp/a/Plan.indd gives the name Plan.indd.
        fDocument->state->name = goxKOVAStringUtils::fromUTF8(std::filesystem::path(goxKOVAStringUtils::toUTF8(path)).filename().string());
        fHost->documents.push_back(fDocument);
        ++fHost->opens;
        return true;
    }
    void close(bool deleteFile) override
    {
        // A second close, also one through a clone, changes no counter and deletes nothing.
        if (!isOpen())
            return;
        fDocument->open = false;
        ++fHost->closes;
        if (deleteFile) {
            // A file that is already gone raises no exception, and the deletion is counted all the
            // same.
            std::error_code ec;
            std::filesystem::remove(goxKOVAStringUtils::toUTF8(fDocument->path), ec);
            ++fHost->deletions;
        }
    }
    std::unique_ptr<goxDocumentHelper> getDocumentHelper() override
    {
        // The helper works on the document's own state, so data set through it shows up in
        // getBasicData.
        return isOpen() ? std::make_unique<DocumentHelperDouble>(fDocument->state) : nullptr;
    }
    std::unique_ptr<goxDocumentHelper> openCopy() const override
    {
        if (!isOpen())
            return nullptr;
        ++fHost->copies;
        // The state is copied by value, so later changes to the copy's data or layers do not reach
        // the original. The copy is not entered in the Host's documents or opens.
        return std::make_unique<DocumentHelperDouble>(std::make_shared<DocumentHelperDouble::State>(*fDocument->state));
    }
    goxAssetDetail getBasicData() const override
    {
        goxAssetDetail detail;
        if (!isOpen())
            return detail;
        detail.name = fDocument->state->name;
        detail.object = fDocument->state->docData.objectRef;
        detail.version = fDocument->state->docData.versionID;
        return detail;
    }
    bool isOpen() const override { return fDocument && fDocument->open; }
    std::unique_ptr<goxCachedDocHelper> clone() const override
    {
        return std::make_unique<CachedDocHelperDouble>(fHost, fDocument);
    }
    std::wstring getFullPath(const std::wstring& folder, const std::wstring& name) const override
    {
        std::wstring path = folder;
        goxKOVAAssetUtils::appendToPath(path, name);
        return path;
    }
    void ensureSaved(const std::wstring& path) override { fHost->ensuredSaved.push_back(path); }

    const std::shared_ptr<Document>& document() const { return fDocument; }

private:
    std::shared_ptr<Host> fHost;
    std::shared_ptr<Document> fDocument;
};

// Installs itself as the cached-document helper factory for its lifetime.
class CachedDocFactoryDouble : public goxCachedDocHelper::Factory::Implementation {
public:
    // The implementation returned by install is kept for the destructor to put back. Factories
    // that overlap must therefore end in the reverse order of their creation.
    CachedDocFactoryDouble() : fBefore(goxCachedDocHelper::Factory::install(this)) {}
    ~CachedDocFactoryDouble() override { goxCachedDocHelper::Factory::install(fBefore); }
    CachedDocFactoryDouble(const CachedDocFactoryDouble&) = delete;
    CachedDocFactoryDouble& operator=(const CachedDocFactoryDouble&) = delete;

    std::unique_ptr<goxCachedDocHelper> createCachedDocHelper() override
    {
        return std::make_unique<CachedDocHelperDouble>(host);
    }

    // Declared before fBefore so that it exists by the time the constructor installs the factory.
    // Helpers hold a share of it and may outlive the factory.
    std::shared_ptr<CachedDocHelperDouble::Host> host = std::make_shared<CachedDocHelperDouble::Host>();

private:
    goxCachedDocHelper::Factory::Implementation* fBefore;
};

}  // namespace kovatest
