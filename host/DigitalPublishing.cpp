// The folio writer: the article's metadata and properties as JSON and each page as SVG, in a zip
// written with minizip.
#include "host/DigitalPublishing.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/HostText.h"
#include "host/LayoutModel.h"
#include "host/SpreadDrawing.h"

namespace host {

namespace {

// Being a static inside a function, the count exists from its first use. CreateArticle raises it
// and ReleaseArticle lowers it, so it returns to zero once all handles are released.
int32_t& openArticleCount()
{
    static int32_t count = 0;
    return count;
}

// The failure waiting for the next exports. It is active only while `times` is above zero, so the
// default value means that exports run normally.
struct InjectedFailure {
    ErrorCode code = kSuccess;
    int times = 0;
};

InjectedFailure& injected()
{
    static InjectedFailure failure;
    return failure;
}

// The table starts with three texts and is changed by SetErrorString, which replaces a text or
// adds one for a new code. Changes last for the rest of the process.
std::map<ErrorCode, std::u16string>& errorStrings()
{
    static std::map<ErrorCode, std::u16string> strings{
        {kSuccess, u"No error"}, {kFailure, u"The operation failed"}, {kCancel, u"The user cancelled"}};
    return strings;
}

std::string utf8(const std::u16string& text)
{
    return HostText::toUTF8(text);
}

// The entries of a folio: name and bytes.
using Entries = std::vector<std::pair<std::string, std::string>>;

// Appends one SVG per page. The caller owns `pageNumber`, so numbering runs on between documents:
// after a first document of 3 pages, the second starts at "pages/4.svg". A null document, or a
// root without a PageList, adds nothing and leaves the number as it was.
void addPages(const DocumentData* document, Entries& entries, int32_t& pageNumber)
{
    const Database* db = document ? document->GetDataBase() : nullptr;
    const PageList* pages = db ? db->query<PageList>(db->GetRootUID()) : nullptr;
    if (!pages)
        return;
    const std::string path = db->filePath();
    // A document without a file has an empty path, which must not reach absolute(); its folder
    // stays empty.
    const std::string folder = path.empty() ? std::string() : std::filesystem::absolute(path).parent_path().string();
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        entries.emplace_back("pages/" + std::to_string(++pageNumber) + ".svg",
                             SpreadDrawing::pageToSVG(*db, pages->GetNthPageUID(i), folder));
}

bool writeZip(const std::string& file, const Entries& entries)
{
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        // The three calls run in order and stop at the first that fails; the loop then ends, and
        // the remaining entries are not written.
        ok = zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok)
            break;
    }
    // zipClose stands before `ok` on purpose: with the operands swapped, a failed entry would skip
    // the call and leave the archive open.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace

// Replaces in place, so a name keeps its first position: setting A, B and then A again leaves A
// first, with the new value.
void DPSPropertySet::set(const std::u16string& name, Value value)
{
    auto it = std::find_if(fProperties.begin(), fProperties.end(), [&](const auto& p) { return p.first == name; });
    if (it != fProperties.end())
        it->second = std::move(value);
    else
        fProperties.emplace_back(name, std::move(value));
}

DPSArticleHandle DPSFacade::CreateArticle() const
{
    ++openArticleCount();
    return new DPSArticle();
}

// Null returns before the count is touched, so openArticles() still matches the handles really
// made.
void DPSFacade::ReleaseArticle(DPSArticleHandle article) const
{
    if (!article)
        return;
    --openArticleCount();
    delete article;
}

int32_t DPSFacade::openArticles()
{
    return openArticleCount();
}

// A null handle is ignored, here and in the setters below.
void DPSFacade::SetArticleCreationTime(DPSArticleHandle article, int64_t time) const
{
    if (article)
        article->creationTime = time;
}

void DPSFacade::SetArticleModificationTime(DPSArticleHandle article, int64_t time) const
{
    if (article)
        article->modificationTime = time;
}

void DPSFacade::SetArticleName(DPSArticleHandle article, const WideString& text) const
{
    if (article)
        article->name = text.units();
}

void DPSFacade::SetArticleTitle(DPSArticleHandle article, const WideString& text) const
{
    if (article)
        article->title = text.units();
}

void DPSFacade::SetArticleDescription(DPSArticleHandle article, const WideString& text) const
{
    if (article)
        article->description = text.units();
}

void DPSFacade::SetArticleKicker(DPSArticleHandle article, const WideString& text) const
{
    if (article)
        article->kicker = text.units();
}

void DPSFacade::SetArticleByline(DPSArticleHandle article, const WideString& text) const
{
    if (article)
        article->byline = text.units();
}

// The pointer leads into the article itself, so it ends with ReleaseArticle.
DPSPropertySet* DPSFacade::GetArticleProperties(DPSArticleHandle article) const
{
    return article ? &article->properties : nullptr;
}

ErrorCode FolioExport::createArticleFolio(const DocumentData* first, const DocumentData* second,
                                          const DPSPropertySet* properties, DPSArticleHandle article,
                                          const IDFile& file) const
{
    InjectedFailure& failure = injected();
    // Checked before the arguments, so even a call without an article uses up one injected
    // failure. With `times` at 2, two calls fail and the third runs normally.
    if (failure.times > 0) {
        --failure.times;
        return failure.code;
    }
    if (!article || file.IsEmpty())
        return kFailure;
    // ordered_json writes the keys in the order given here; plain json would sort them.
    nlohmann::ordered_json metadata = {{"name", utf8(article->name)},
                                       {"title", utf8(article->title)},
                                       {"description", utf8(article->description)},
                                       {"kicker", utf8(article->kicker)},
                                       {"byline", utf8(article->byline)},
                                       {"created", article->creationTime},
                                       {"modified", article->modificationTime}};
    // Made an object explicitly, because a default value would be written as "null" rather than
    // "{}" when there are no properties.
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    // A given property set takes the place of the article's own; the two are not merged.
    for (const auto& [name, value] : properties ? properties->properties() : article->properties.properties()) {
        if (const double* number = std::get_if<double>(&value))
            props[utf8(name)] = *number;
        else
            props[utf8(name)] = utf8(std::get<std::u16string>(value));
    }
    Entries entries{{"metadata.json", metadata.dump(2) + "\n"}, {"properties.json", props.dump(2) + "\n"}};
    int32_t pageNumber = 0;
    addPages(first, entries, pageNumber);
    addPages(second, entries, pageNumber);
    // The file is opened only now, with all entries ready in memory, so the early failures above
    // leave an existing file untouched.
    return writeZip(file.GetPath(), entries) ? kSuccess : kFailure;
}

// Replaces a failure still waiting instead of queuing behind it.
void FolioExport::injectFailure(ErrorCode code, const std::u16string& text, int times)
{
    injected() = {code, times};
    ErrorUtils::SetErrorString(code, text);
}

// Stops the waiting failures only; the text given to the code stays in the table.
void FolioExport::clearFailures()
{
    injected() = {};
}

// Looks up with find, since operator[] would add an empty text for an unknown code. Code 42
// without a text gives "Error 42".
std::u16string ErrorUtils::PMGetErrorString(ErrorCode code)
{
    const auto& strings = errorStrings();
    const auto it = strings.find(code);
    return it != strings.end() ? it->second : u"Error " + HostText::fromUTF8(std::to_string(code));
}

void ErrorUtils::SetErrorString(ErrorCode code, const std::u16string& text)
{
    errorStrings()[code] = text;
}

} // namespace host
