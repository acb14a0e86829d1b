// The document command facade on document data: the document's server settings, the line styles
// of another document file, the diagnostic dump, attribute transformations, template sizes and
// page notes.
#include "inKOVALogicDocCmd.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxDumpDocumentHandler.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/DocumentCommands.h"
#include "host/Session.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicDocPersistData.h"

namespace {

// The line styles stored in an open document's settings; empty, after the "docPersist" assertion,
// when the document has none.
goxLineStyleMap lineStylesOf(host::Database& db)
{
    const auto* persist = db.query<IinKOVALogicDocPersistData>(db.GetRootUID());
    if (!persist) {
        goxAssert::method(GOX_SITE, "docPersist");
        return goxLineStyleMap();
    }
    return persist->getData().lineStyles;
}

}  // namespace

goxKOVADocDataHolder inKOVALogicDocCmd::getDocData()
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document || !document->getHelper())
        return goxKOVADocDataHolder();
    return document->getHelper()->getKOVADocData();
}

void inKOVALogicDocCmd::setDocData(const goxKOVADocDataHolder& data, bool saveFirst)
{
    std::unique_ptr<goxDocument> document = createDocument();
    goxDocumentHelper* helper = document ? document->getHelper() : nullptr;
    if (!helper)
        return;
    if (saveFirst)
        helper->saveDocument();
    helper->setKOVADocData(data);
}

goxLineStyleMap inKOVALogicDocCmd::getLineStylesFrom(const host::IDFile& documentFile)
{
    host::Session* session = inKOVACompatUtils::getCurrentISession();
    if (!session) {
        goxAssert::method(GOX_SITE, "app");
        return goxLineStyleMap();
    }
    const std::string& path = documentFile.GetPath();
    if (host::Database* open = session->findDocument(path))
        return lineStylesOf(*open);

    // Only a file that can be read is opened; it is opened without a window and always closed
    // again without saving, also when its settings are missing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error) || !std::ifstream(path, std::ios::binary)) {
        goxReportError::method(GOX_SITE, "Doc open failed");
        return goxLineStyleMap();
    }
    // Opening makes the document the front one; the front document of before is front again
    // afterwards.
    host::Database* front = session->frontDocument();
    std::string reason;
    host::Database* db = session->openDocument(path, reason);
    if (!db) {
        goxReportError::method(GOX_SITE, "Doc open failed");
        return goxLineStyleMap();
    }
    const goxLineStyleMap styles = lineStylesOf(*db);
    host::SDKLayoutHelper::CloseDocument(db->GetRootRef(), false);
    if (front && session->isOpen(front))
        session->setFrontDocument(front);
    return styles;
}

bool inKOVALogicDocCmd::dumpDocument(const std::wstring& path, bool withIDs)
{
    std::ofstream out(goxKOVAStringUtils::toUTF8(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        goxLogMessage::error(GOX_SITE, "Failed to open file '%ls'", path.c_str());
        return false;
    }
    std::unique_ptr<goxDocument> document = createDocument();
    if (document && document->getHelper())
        goxDumpDocumentHandler handler(out, withIDs, *document);
    // A write that failed on the way (a full disk shows at the last flush) leaves a short dump:
    // that is no dump.
    out.close();
    if (!out) {
        const int error = errno;
        goxLogMessage::error(GOX_SITE, "Failed to write file '%ls': %s", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

std::string inKOVALogicDocCmd::dumpDocument(bool withIDs)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document || !document->getHelper())
        return std::string();
    std::ostringstream out;
    goxDumpDocumentHandler handler(out, withIDs, *document);
    return out.str();
}

void inKOVALogicDocCmd::findInvalidTransformations(std::set<AttributeTransformation>& found) const
{
    if (std::unique_ptr<goxDocument> document = createDocument())
        document->findInvalidTransformations(found);
}

bool inKOVALogicDocCmd::removeTransformations(const std::set<AttributeTransformation>& transformations)
{
    std::unique_ptr<goxDocument> document = createDocument();
    return !document || document->removeTransformations(transformations);
}

void inKOVALogicDocCmd::getTemplateSizes(goxKOVADocDataHolder& holder) const
{
    if (std::unique_ptr<goxDocument> document = createDocument())
        document->getTemplateSizes(holder);
}

void inKOVALogicDocCmd::importNotes()
{
    if (std::unique_ptr<goxDocument> document = createDocument())
        document->importNotes();
}
