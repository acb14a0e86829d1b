// The global XML actions: those that need no open document.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "goxAutoPlaceHandler2.h"
#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogConfigReader.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectWriteInterface.h"
#include "goxPageFactory.h"
#include "goxPerformance.h"
#include "goxProcessFolderChange.h"
#include "goxSaveDocToDBHandler.h"
#include "goxReportError.h"
#include "goxScriptLogMessage.h"
#include "goxSecretMasker.h"
#include "goxTemporaryFile.h"
#include "goxXMLActionHandler.h"
#include "goxXMLElement.h"
#include "zipUtils.h"

namespace {

constexpr const char* kGlobalTrace = "goxXMLActionHandler";

std::wstring intToString(int value)
{
    return std::to_wstring(value);
}

std::wstring errorAnswer(int error)
{
    return L"Error #" + intToString(error);
}

std::string narrow(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

std::wstring wideFromUTF8(const std::string& text)
{
    return goxKOVAStringUtils::fromUTF8(text);
}

std::wstring logOptionsFile()
{
    return goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kProcessFolder, L"inKOVALogOptions.xml");
}

// Reads a whole local file in blocks. False when it cannot be opened or is not a regular file
// reached without a link (errno set); a read error
// empties the bytes and is handed to `onReadError` with the count read so far.
template <typename OnReadError>
bool readActionFile(int fd, size_t block, std::vector<unsigned char>& bytes, OnReadError onReadError);

template <typename OnReadError>
bool readActionFile(const std::string& path, size_t block, std::vector<unsigned char>& bytes, OnReadError onReadError)
{
    bytes.clear();
    // Only a regular file of the folder itself: a link planted under the name may point anywhere.
    const int fd = goxKOVAAssetUtils::openRegularFile(path);
    if (fd < 0)
        return false;
    return readActionFile(fd, block, bytes, onReadError);
}

// The same for a file already open as `fd` (closed here; -1 when it could not be opened): only a
// regular file is read.
template <typename OnReadError>
bool readActionFile(int fd, size_t block, std::vector<unsigned char>& bytes, OnReadError onReadError)
{
    bytes.clear();
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* in = ::fdopen(fd, "rb");
    if (!in) {
        ::close(fd);
        return false;
    }
    std::vector<unsigned char> buffer(block);
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, block, in);
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < block) {
            if (std::ferror(in)) {
                onReadError(static_cast<int>(bytes.size()));
                bytes.clear();
            }
            break;
        }
    }
    std::fclose(in);
    return true;
}

// Uploads the bytes of the file open as `fd` (closed here; -1 sends no bytes) to the server
// path; true when the upload succeeded. The write interface answers true for a failure, hence
// the inversion.
bool writeFileToServerPath(int fd, const std::wstring& serverPath)
{
    std::vector<unsigned char> bytes;
    readActionFile(fd, 1024, bytes, [](int count) {
        goxLogMessage::error(GOX_SITE, "error reading file(%d)\n", count);
    });
    return !goxObjectWriteInterface::writeFileToPath(serverPath, bytes);
}

// The text after the last slash or backslash (the whole text when there is none).
std::string afterLastSeparator(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Keeps the log targets of options sent by an action inside the "logs" folder: a target's file
// given by a plain name (or any relative path) is taken inside that folder and written there as
// a full path; a name with a control character, or a file outside the folder, refuses the
// options, as does a history above the limit. The error number of a refusal, else 0 (with a
// reason to add to the answer in `reason`); `rewritten` tells whether a file was written anew.
int confineLogTargets(goxXMLElement& element, const std::string& logs, bool& rewritten, std::wstring& reason)
{
    // Rotation walks the history's numbers at every start: a huge one would hold up each start.
    if (element.getElementName() == L"goxLogFile" && element.hasAttrKey(L"history")) {
        const std::wstring history = element.getAttrValue(L"history");
        if (std::wcstoll(history.c_str(), nullptr, 10) > goxLogFile::kMaxHistory) {
            reason = L"history " + history + L" is above the limit of " + std::to_wstring(goxLogFile::kMaxHistory) + L" files";
            goxLogMessage::error(GOX_SITE, "setLogConfig: %ls\n", reason.c_str());
            return EINVAL;
        }
    }
    if (element.getElementName() == L"goxLogFile" && element.hasAttrKey(L"file")) {
        const std::string given = narrow(element.getAttrValue(L"file"));
        if (!given.empty()) {
            std::string resolved, why;
            if (const int error = goxLogFile::confine(given, logs, resolved, why)) {
                reason = L"the log file " + wideFromUTF8(given) + L" " + wideFromUTF8(why);
                goxLogMessage::error(GOX_SITE, "setLogConfig: %ls\n", reason.c_str());
                return error;
            }
            if (resolved != given) {
                element.setAttrValue(L"file", wideFromUTF8(resolved));
                rewritten = true;
            }
        }
    }
    for (goxXMLElement& child : element.getChildren())
        if (const int error = confineLogTargets(child, logs, rewritten, reason))
            return error;
    return 0;
}

std::wstring xmlAction_logMonitoring(const goxXMLElement& element)
{
    const std::wstring request = element.getAttrValue(L"request");
    goxLog* log = goxLog::it();
    if (request == L"*start*") {
        log->startLogMonitoring();
        return L"";
    }
    if (request == L"*stop*") {
        log->stopLogMonitoring(true);
        return L"";
    }
    goxXMLElement scriptLogs;
    scriptLogs.setElement(L"ScriptLogs");
    goxXMLElement groups[3];
    groups[0].setElement(L"FailedLogs");
    groups[1].setElement(L"WarningLogs");
    groups[2].setElement(L"InfoLogs");
    bool filled[3] = {false, false, false};
    for (const goxLog::LogMessage& message : log->getMonitoredLogs()) {
        const int group = message.level == goxLog::error ? 0
                        : message.level == goxLog::warning ? 1
                        : message.level == goxLog::bgpInfo ? 2 : -1;
        if (group < 0)
            continue;
        goxXMLElement entry;
        entry.setElement(L"Log");
        entry.setAttrValue(goxLog::getLogLevelWString(message.level), message.message);
        groups[group].addChild(entry);
        filled[group] = true;
    }
    bool any = false;
    for (int group = 0; group < 3; ++group) {
        if (filled[group]) {
            scriptLogs.addChild(groups[group]);
            any = true;
        }
    }
    std::wstring result = request + L";";
    if (any)
        result += scriptLogs.toString(goxXMLElement::HIERARCHY);
    log->stopLogMonitoring(true);
    goxTraceFlow::method(GOX_SITE, "goxLogMonitoring", "result(%s)", narrow(result).c_str());
    return result;
}

std::wstring xmlAction_performance(const goxXMLElement& element)
{
    if (element.hasAttrKey(L"recordLimit")) {
        unsigned long limit = 0;
        element.getAttrValue(L"recordLimit", limit);
        goxPerformance::setRecordLimit(static_cast<uint32_t>(limit));
    }
    const std::wstring& unit = element.getAttrValue(L"timeUnit");
    const uint32_t divisor = unit == L"ms" ? 1000 : unit == L"s" ? 1000000 : 1;
    auto number = [divisor](uint32_t value) {
        return divisor == 1 ? goxKOVAStringUtils::toStdWstring(value)
                            : goxKOVAStringUtils::toStdWstring(static_cast<double>(value) / divisor);
    };

    goxXMLElement root;
    root.setElement(element.getElementName());
    goxXMLElement statistics;
    statistics.setElement(L"statistics");
    for (const auto& [category, entries] : goxPerformance::getStatistics()) {
        goxXMLElement categoryElement;
        categoryElement.setElement(L"category");
        categoryElement.setAttrValue(L"name", goxPerformance::toString(category));
        for (const auto& [name, statistic] : entries) {
            const uint32_t count = statistic.count > 0 ? statistic.count : 1;
            goxXMLElement sub;
            sub.setElement(L"subCategory");
            sub.setAttrValue(L"name", name);
            sub.setAttrValue(L"count", goxKOVAStringUtils::toStdWstring(count));
            sub.setAttrValue(L"min", number(statistic.min));
            sub.setAttrValue(L"max", number(statistic.max));
            sub.setAttrValue(L"avg", number(statistic.total / count));
            categoryElement.addChild(sub);
        }
        statistics.addChild(categoryElement);
    }
    root.addChild(statistics);
    root.addChild(goxPerformance::getRecords(static_cast<double>(divisor)));
    return root.toString(goxXMLElement::HIERARCHY);
}

std::wstring xmlAction_connectToDatabase(const goxXMLElement& element)
{
    const int proxyPort = element.hasAttrKey(L"prPN") ? element.getIntValue(L"prPN") : 0;
    const bool ok = goxDBInterface::it()->authenticate(
        element.getAttrValue(L"dbIP"), element.getAttrValue(L"user"), narrow(element.getAttrValue(L"encPass")),
        element.getAttrValue(L"prIP"), proxyPort, element.getAttrValue(L"prUS"),
        narrow(element.getAttrValue(L"encPrPW")));
    return ok ? L"OK" : L"";
}

} // namespace

std::wstring goxXMLActionHandler::perform(const std::wstring& xml)
{
    // The action may carry the login's passwords: they never reach the trace.
    std::string traced = narrow(xml);
    goxSecretMasker::maskText(traced);
    goxTraceFlow::method(GOX_SITE, kGlobalTrace, "global perform action\n %s\n", traced.c_str());
    goxXMLElement element;
    element.setString(xml);
    const std::wstring name = element.getElementName();
    const goxPerformance::Item timing(goxPerformance::SCRIPT_ACTION, name, L"");

    if (name == goxAutoPlaceHandler2::Params::getElementName()) {
        const goxAutoPlaceHandler2::Params params(xml);
        return goxAutoPlaceHandler2(params, false, nullptr, 0).perform();
    }
    if (name == goxScriptLogMessage::getElementName()) {
        const goxScriptLogMessage message(xml);
        // A line the log could not write is not answered as done.
        if (const int lost = message.getLostError())
            return errorAnswer(lost) + L": the line is not written into the log: " + wideFromUTF8(std::strerror(lost));
        return L"OK";
    }
    if (name == L"fetchAndUploadDocument")
        return xmlAction_fetchAndUploadDocument(element);
    if (name == L"uploadPackage")
        return xmlAction_uploadPackage(element);
    if (name == L"downloadFile")
        return xmlAction_downloadFile(element);
    if (name == L"clearPackageDirectory")
        return xmlAction_clearPackageDirectory();
    if (name == L"logMonitoring")
        return xmlAction_logMonitoring(element);
    if (name == L"uploadFolio")
        return xmlAction_uploadFolio();
    if (name == L"performance")
        return xmlAction_performance(element);
    if (name == L"connectToDatabase")
        return xmlAction_connectToDatabase(element);
    if (name == L"setLogConfig")
        return xmlAction_setLogConfig(element);
    if (name == L"getLogConfig")
        return xmlAction_getLogConfig();
    if (name == L"uploadLogFile")
        return xmlAction_uploadLogFile(element);
    if (name == L"getLogFileNames")
        return xmlAction_getLogFileNames();
    return L"Action not mapped";
}

std::wstring goxXMLActionHandler::xmlAction_fetchAndUploadDocument(const goxXMLElement& element)
{
    const std::wstring& documentID = element.getAttrValue(L"documentID");
    const goxContextID context = element.getContextID(L"contextID");
    std::wstring result = L"Failed to open downloaded document for document with id >" + documentID + L"<";

    // The request path as a script wrote it (unsent when it holds a control character); the IDs
    // are query values and go out encoded, so "&" or "#" in them cannot change the request.
    const std::string base = goxKOVAStringUtils::restPath(element.getAttrValue(L"requestURL"));
    // The document is a download: bounded by "DSL", and written beside the local file as it
    // arrives, which it replaces only once whole. Nothing downloaded (a failed transfer, an
    // empty body) leaves the local file as it was.
    std::unique_ptr<goxDocument> document;
    if (!base.empty()) {
        const std::string path = base + "?workspace=" + goxKOVAStringUtils::percentEncode(element.getAttrValue(L"workspaceID")) +
                                 "&context=" + goxKOVAStringUtils::percentEncode(element.getAttrValue(L"contextID"));
        goxLogMessage::debug(GOX_SITE, "Calling rest API with URL: >%s<\n", path.c_str());
        const std::wstring file = goxKOVAAssetUtils::getDocumentDetail(element.getAttrValue(L"documentName"));
        goxKOVAAssetUtils::FileWriter writer;
        std::string limit;
        if (const int error = writer.open(narrow(file)))
            goxLogMessage::error(GOX_SITE, "fetchAndUploadDocument: %ls could not be written: %s\n", file.c_str(),
                                 std::strerror(error));
        else if (!goxObjectRetrievalInterface::it()->executeRestAPIDownload(path, writer, limit)) {
            if (!limit.empty())
                result += L": " + wideFromUTF8(limit);
        } else if (writer.size() != 0) {
            // An open copy of the file would be handed back by the open and saved over the
            // server's newer document: it is closed unsaved first.
            goxKOVAUtils::closeOpenDocument(file);
            if (const int error = writer.commit())
                goxLogMessage::error(GOX_SITE, "fetchAndUploadDocument: %ls could not be written: %s\n", file.c_str(),
                                     std::strerror(error));
            else
                document = goxPageFactory::openDocument(file, goxKOVAUtils::runningAsServer());
        }
    }
    if (document) {
        goxKOVADocDataHolder data = document->getDocDataHolder();
        if (!data.objectRef.getObjectID().empty() && data.objectRef.getObjectID() != documentID)
            goxLogMessage::warning(GOX_SITE, "document has an id but doesn't match doc %ls, provided %ls\n",
                                   data.objectRef.getObjectID().c_str(), documentID.c_str());
        data.objectRef =
            goxKOVAObjectRef::Factory::createAssetObjectRef(documentID, goxKOVAObjectRef::Factory::DOCUMENT);
        document->setDocDataHolder(data);
        if (goxDocumentHelper* helper = document->getHelper())
            helper->saveDocument();

        const goxKOVAObjectRef noParent = goxKOVAObjectRef::Factory::createPublicationSection(L"");
        goxSaveDocToDBHandler handler(*document, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, noParent, context,
                                      false, goxSaveDocToDBHandler::NO_CHECK, false);
        std::wstring message;
        if (handler.performSave(L"", {}, &message))
            result = L"OK";
        else
            result = message.empty() ? L"Failed to save document to KOVA" : message;
    }
    goxLogMessage::debug(GOX_SITE, "Result of restAPI call: >%ls<\n", result.c_str());
    return result;
}

std::wstring goxXMLActionHandler::xmlAction_uploadPackage(const goxXMLElement& element)
{
    std::wstring result = L"Failed to zip package";
    // The package folder is opened once, below the process folder without following a link, and
    // packed, read and cleared through that descriptor: a folder swapped for a link meanwhile is
    // never packed, written or cleared.
    const std::wstring folder = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder);
    const int package = goxKOVAAssetUtils::openBelowProcessFolder(folder);
    std::string archive;
    if (package < 0) {
        goxLogMessage::error(GOX_SITE, "uploadPackage: the package folder %ls cannot be opened: %s\n", folder.c_str(),
                             std::strerror(errno));
    } else if (zipUtils::zipPackage(archive, package) && !archive.empty()) {
        const std::string name = afterLastSeparator(archive);
        const int file = ::openat(package, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (writeFileToServerPath(file, element.getAttrValue(L"path"))) {
            result = L"OK";
            ::unlinkat(package, name.c_str(), 0);
            // The document the archive is named after leaves the package folder only now that the
            // server holds the package: a failure anywhere before leaves it for a retry.
            ::unlinkat(package, name.substr(0, name.size() - std::string(".zip").size()).c_str(), 0);
        }
    }
    if (package >= 0)
        ::close(package);
    goxLogMessage::debug(GOX_SITE, "Result of restAPI call: >%ls<\n", result.c_str());
    return result;
}

std::wstring goxXMLActionHandler::xmlAction_downloadFile(const goxXMLElement& element)
{
    const std::wstring failed = L"Failed to download file";
    const std::wstring& filePath = element.getAttrValue(L"filePath");
    goxTraceFlow::method(GOX_SITE, kGlobalTrace, "file to download(%ls)", filePath.c_str());
    const std::string path = narrow(filePath);
    const size_t first = path.find_first_of("/\\");
    const size_t second = first == std::string::npos ? std::string::npos : path.find_first_of("/\\", first + 1);
    if (second == std::string::npos || second == first + 1)
        return failed;
    const std::string fileID = path.substr(first + 1, second - first - 1);
    // The local name is a plain name inside the package folder.
    const std::string name = afterLastSeparator(path);
    if (name.empty() || name == "." || name == "..")
        return failed;
    const std::wstring folder = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder);
    const std::wstring local = folder + wideFromUTF8(name);
    // The package folder is opened once, below the process folder without following a link, and
    // the file is examined, written and moved into place through that descriptor: a folder
    // swapped for a link meanwhile never gets a file or a temporary.
    const int package = goxKOVAAssetUtils::openBelowProcessFolder(folder);
    if (package < 0) {
        goxLogMessage::error(GOX_SITE, "downloadFile: the package folder %ls cannot be opened: %s\n", folder.c_str(),
                             std::strerror(errno));
        return failed;
    }
    // A symbolic link may point anywhere: only the folder's own files are written.
    struct stat st;
    if (::fstatat(package, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        ::close(package);
        goxLogMessage::warning(GOX_SITE, "downloadFile: the symbolic link %ls is not written through\n", local.c_str());
        return failed;
    }
    // Written beside the file as it arrives and moved over it once whole: a failed transfer or
    // write keeps the old file (and leaves nothing new for the next upload to pack), and one the
    // user made read-only is refused before anything is fetched. The package folder is a working
    // folder, emptied at the start: the file is not flushed to disk.
    int error = 0;
    const bool downloaded = goxObjectRetrievalInterface::it()->downloadFileIn(
        fileID, package, name, narrow(local), goxKOVAAssetUtils::kUnflushed, error);
    ::close(package);
    if (!downloaded) {
        if (error != 0)
            goxLogMessage::error(GOX_SITE, "downloadFile: %ls could not be written: %s\n", local.c_str(), std::strerror(error));
        return failed;
    }
    goxTraceFlow::method(GOX_SITE, kGlobalTrace, "file downloaded(%ls)", local.c_str());
    return local;
}

std::wstring goxXMLActionHandler::xmlAction_clearPackageDirectory()
{
    // Only a folder the plug-in made is emptied: a process folder named in the preferences may
    // hold a "tmp/package" of the user's own. It is checked and emptied through one descriptor,
    // opened below the process folder without following a link: a folder swapped for a link
    // after the check is never what is emptied.
    const std::wstring folder = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder);
    std::wstring reason;
    const int fd = goxKOVAAssetUtils::openWorkingFolder(folder, &reason);
    if (fd < 0) {
        const std::wstring answer = L"Failed to clear the package folder: " + folder + L" was not made by the plug-in (" +
                                    reason + L")";
        goxLogMessage::warning(GOX_SITE, "%ls\n", answer.c_str());
        return answer;
    }
    goxKOVAUtils::deleteFilesInDirectory(fd, folder);
    ::close(fd);
    return L"OK";
}

bool goxXMLActionHandler::transmitFile(const std::string& path, std::wstring& result)
{
    goxObjectWriteDetail detail;
    readActionFile(path, 1024, detail.documentData, [](int count) {
        goxReportError::method(GOX_SITE, "xmlAction_uploadPackage: error reading file(%d)\n", count);
    });
    detail.name = wideFromUTF8(afterLastSeparator(path));
    std::string reply;
    if (!goxObjectWriteInterface::uploadDocumentToServer(detail, reply))
        return false;
    result = wideFromUTF8(reply);
    return true;
}

std::wstring goxXMLActionHandler::xmlAction_uploadFolio()
{
    std::wstring result = L"Failed to upload folio";
    std::wstring file = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kFolioFolder);
    goxKOVAAssetUtils::appendToPath(file, L"article.folio");
    // The folio leaves only once the server has stored it.
    if (transmitFile(narrow(file), result))
        std::remove(narrow(file).c_str());
    goxLogMessage::debug(GOX_SITE, "Result of restAPI call: >%ls<\n", result.c_str());
    return result;
}

std::wstring goxXMLActionHandler::xmlAction_setLogConfig(const goxXMLElement& element)
{
    goxTraceFlow::method(GOX_SITE, kGlobalTrace, "setLogConfig");
    const std::vector<unsigned char> decoded = goxBase64Utils::decode(narrow(element.getAttrValue(L"logFileSettings")));
    std::string sent(decoded.begin(), decoded.end());
    // Options the log would pass over when it reads them (too large, not options) are refused
    // rather than written over those in force: as sent, before anything of them is rewritten.
    const std::wstring tooLarge = errorAnswer(EFBIG) + L": the log options are larger than " +
                                  std::to_wstring(goxKOVAAssetUtils::kMaxSettingsFileSize >> 20) + L" MB";
    if (sent.size() > goxKOVAAssetUtils::kMaxSettingsFileSize)
        return tooLarge;
    const std::string why = goxLogConfigReader::whyNotOptions(sent);
    if (!why.empty())
        return errorAnswer(EINVAL) + L": the log options are not taken: " + wideFromUTF8(why);
    // Options sent by an action write their logs inside the process folder's "logs" only. The
    // check reads the options as the log will read them: their lines joined, a byte order mark,
    // an XML declaration and comments around the root passed over.
    if (sent.compare(0, 3, "\xEF\xBB\xBF") == 0)
        sent.erase(0, 3);
    goxXMLElement options;
    options.parseHierarchy(wideFromUTF8(goxLogConfigReader::optionsRoot(sent)));
    bool rewritten = false;
    std::wstring reason;
    if (const int error = confineLogTargets(options, narrow(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder)), rewritten, reason))
        return errorAnswer(error) + (reason.empty() ? L"" : L": " + reason);
    if (rewritten)
        sent = narrow(options.toString(goxXMLElement::HIERARCHY));
    // A line break after every tag, unless one follows it already: options sent a tag a line
    // are written without an empty line between two.
    std::string text;
    for (size_t i = 0; i < sent.size(); ++i) {
        text += sent[i];
        if (sent[i] == '>' && (i + 1 == sent.size() || (sent[i + 1] != '\n' && sent[i + 1] != '\r')))
            text += '\n';
    }
    if (text.size() > goxKOVAAssetUtils::kMaxSettingsFileSize)
        return tooLarge;
    // Written as a new file beside the options file and moved over it: a failed write leaves the
    // options as they were, and nothing planted beside or in place of the file is written through.
    if (const int error = goxKOVAAssetUtils::replaceFile(narrow(logOptionsFile()), text.data(), text.size()))
        return errorAnswer(error) + L": the log options file " + logOptionsFile() + L" could not be written: " +
               wideFromUTF8(std::strerror(error));
    goxProcessFolderChange::it()->notify();
    return L"OK";
}

std::wstring goxXMLActionHandler::xmlAction_getLogConfig()
{
    goxTraceFlow::method(GOX_SITE, kGlobalTrace, "getLogConfig");
    // The file read back holds every category met so far.
    goxLog::it()->saveAddedRules();
    // A link in place of the options file is not read: it may point anywhere. Nor is a file too
    // large to be options.
    std::string content;
    if (const int error = goxKOVAAssetUtils::readRegularFile(narrow(logOptionsFile()), content,
                                                             goxKOVAAssetUtils::kMaxSettingsFileSize)) {
        if (error == EFBIG)
            return errorAnswer(error) + L": the log options file is larger than " +
                   std::to_wstring(goxKOVAAssetUtils::kMaxSettingsFileSize >> 20) + L" MB";
        return errorAnswer(error);
    }
    // The lines joined as the log joins them when it reads the file (blank ones passed over, the
    // lines after them kept), so that the answer sent back is taken as the same options.
    std::string joined = goxLogConfigReader::joinedText(content);
    std::erase(joined, '\r');
    return wideFromUTF8(goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(joined.data()), joined.size()));
}

std::wstring goxXMLActionHandler::xmlAction_uploadLogFile(const goxXMLElement& element)
{
    const std::wstring folder = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder);
    if (!goxKOVAUtils::directoryExists(folder))
        return L"";
    const std::wstring& name = element.getAttrValue(L"logFileName");
    goxTraceFlow::method(GOX_SITE, kGlobalTrace, "uploadLogFile(%ls)", name.c_str());
    // Only a plain name of a file in the logs folder is read.
    // Nor is a temporary a file is written under before it is moved into place.
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/\\") != std::wstring::npos ||
        goxTemporaryFile::isTemporaryName(name))
        return errorAnswer(ENOENT);
    // A symbolic link may point anywhere: only the folder's own files are sent.
    struct stat st;
    if (::lstat(narrow(folder + name).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        goxLogMessage::warning(GOX_SITE, "uploadLogFile: the symbolic link %ls is not sent\n", name.c_str());
        return errorAnswer(ELOOP);
    }
    std::vector<unsigned char> bytes;
    if (!readActionFile(narrow(folder + name), 2048, bytes, [](int count) {
            goxLogMessage::error(GOX_SITE, "error reading file(%d)\n", count);
        }))
        return errorAnswer(errno);
    return wideFromUTF8(goxBase64Utils::encode(bytes.data(), bytes.size()));
}

std::wstring goxXMLActionHandler::xmlAction_getLogFileNames()
{
    const std::wstring folder = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder);
    if (!goxKOVAUtils::directoryExists(folder))
        return L"";
    std::vector<std::wstring> names;
    goxKOVAUtils::getLogFilesInDirectory(folder, names);
    if (names.empty())
        return L"";
    goxXMLElement files;
    files.setElement(L"LogFiles");
    for (const std::wstring& name : names) {
        goxXMLElement file;
        file.setElement(L"FileName");
        file.setAttrValue(L"name", name);
        files.addChild(file);
    }
    return files.toString(goxXMLElement::HIERARCHY);
}
