/*
 * Turns display strings into file designators and back, joins and compares paths, composes names,
 * and reads a file's name and extension. The path functions work on the designator's path string
 * and ask the file system only where the answer depends on what exists. Nothing here throws for a
 * missing file: sizes, comparisons and conversions fall back to a plain result. The one state
 * shared between calls is the switch that makes file-name objects unavailable.
 */
#include "host/FileUtils.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "host/HostText.h"

namespace host {

// A path in the host's colon form names a folder and then, separated by ":", the components below
// it ("/srv/assets:img:a.jpg" is /srv/assets/img/a.jpg). A path that exists as written, or whose
// part before the first ":" is no folder, is taken as it is.
IDFile FileUtils::PMStringToSysFile(const PMString& path)
{
    std::string text = path.GetPlatformString();
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return IDFile(text);
    std::error_code failed;
    // A path that exists wins over the colon reading, so a real file named "a:b" stays reachable.
    // With the error code given, a failed test counts as "no" instead of throwing.
    if (std::filesystem::exists(text, failed) || !std::filesystem::is_directory(text.substr(0, colon), failed))
        return IDFile(text);
    for (size_t i = colon; i < text.size(); ++i)
        if (text[i] == ':')
            text[i] = '/';
    return IDFile(text);
}

PMString FileUtils::SysFileToPMString(const IDFile& file)
{
    PMString text(HostText::fromUTF8(file.GetPath()));
    text.SetTranslatable(false);
    return text;
}

void FileUtils::AppendPath(IDFile* file, const PMString& component)
{
    if (!file)
        return;
    std::string path = file->GetPath();
    if (path.empty() || path.back() != '/')
        path += '/';
    *file = IDFile(path + component.GetPlatformString());
}

int64_t FileUtils::GetFileSize(const IDFile& file)
{
    struct stat info;
    if (file.IsEmpty() || ::stat(file.GetPath().c_str(), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

namespace {

// The absolute form of a path (against the working folder) without repeated or trailing
// separators, "." components, or ".." components with what they step back over.
std::string lexical(const std::string& path)
{
    // Kept empty instead of becoming the working folder, so an empty path equals only another
    // empty one.
    if (path.empty())
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    std::string result = absolute.lexically_normal().string();
    // Normalizing keeps a final separator ("/a/b/" stays so), hence the trimming; the size test
    // leaves the root "/" whole.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace

bool FileUtils::IsSameFile(const IDFile& a, const IDFile& b)
{
    struct stat sa, sb;
    // stat follows symbolic links, so a link and its target count as the same file.
    if (!a.IsEmpty() && !b.IsEmpty() && ::stat(a.GetPath().c_str(), &sa) == 0 && ::stat(b.GetPath().c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return lexical(a.GetPath()) == lexical(b.GetPath());
}

void FileUtils::NormalizeUnComposedUnicodeChars(PMString* text)
{
    if (!text)
        return;
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance; it must not be deleted.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc)
        return;
    const std::u16string& units = text->text();
    const icu::UnicodeString source(units.data(), static_cast<int32_t>(units.size()));
    const icu::UnicodeString composed = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return;
    // Saved first, because the whole string is replaced before the flag is put back.
    const bool translatable = text->GetTranslatable();
    *text = PMString(std::u16string(composed.getBuffer(), static_cast<size_t>(composed.length())));
    text->SetTranslatable(translatable);
}

} // namespace host

namespace host {

namespace {
bool gCoreFileNameUnavailable = false;
}

std::unique_ptr<CoreFileName> CoreFileName::Create()
{
    if (gCoreFileNameUnavailable)
        return nullptr;
    return std::make_unique<CoreFileName>();
}

void CoreFileName::setUnavailable(bool unavailable)
{
    gCoreFileNameUnavailable = unavailable;
}

PMString CoreFileName::GetFileName() const
{
    return PMString(std::filesystem::path(fFile.GetPath()).filename().string().c_str());
}

PMString CoreFileName::GetExtension() const
{
    const std::string name = std::filesystem::path(fFile.GetPath()).filename().string();
    const size_t dot = name.rfind('.');
    // "a.tar.gz" gives "gz", while ".profile" gives nothing.
    if (dot == std::string::npos || dot == 0)
        return PMString();
    return PMString(name.substr(dot + 1).c_str());
}

} // namespace host
