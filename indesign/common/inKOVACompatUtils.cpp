/*
 * Passes requests of the host layer on to the host's session, transform and style calls, and does
 * small file operations on byte paths. The transform functions give their result through the
 * caller's own rectangle or point. Both style lookups start from the style manager of the
 * workspace and answer a missing object with an assert and kInvalidUID. The class keeps no state
 * between calls.
 */
#include "inKOVACompatUtils.h"

#include <cstring>
#include <unistd.h>

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/StyleGroupHierarchy.h"
#include "host/StyleGroupManager.h"
#include "host/StyleInfo.h"
#include "host/TransformUtils.h"
#include "inKOVAStringUtils.h"

namespace {

constexpr const char* kCompatCategory = "inKOVACompatUtils";

// Null both for a reference without a database and for a workspace without a style manager, so
// callers need only one test.
const host::StyleGroupManager* styleManager(const host::UIDRef& workspace)
{
    const host::Database* db = workspace.GetDataBase();
    return db ? db->query<host::StyleGroupManager>(workspace.GetUID()) : nullptr;
}

} // namespace

host::Session* inKOVACompatUtils::getCurrentISession()
{
    return &host::Session::current();
}

host::WideString inKOVACompatUtils::getXMLNameString(const std::wstring& text)
{
    return inKOVAStringUtils::toWideString(text);
}

host::CoordinateSpace inKOVACompatUtils::getInnerCoordinateSpace()
{
    return host::CoordinateSpace{2, host::PMMatrix()};
}

host::CoordinateSpace inKOVACompatUtils::getPasteboardCoordinateSpace()
{
    return host::CoordinateSpace{0, host::PMMatrix()};
}

int inKOVACompatUtils::getPathBoundsKind()
{
    return 1;
}

int inKOVACompatUtils::getPageItemContentType()
{
    return 1;
}

void inKOVACompatUtils::InnerToPasteboard(const host::UIDRef& object, host::PMRect& rect)
{
    host::TransformUtils::TransformInnerRectToPasteboard(object, rect);
}

void inKOVACompatUtils::InnerToPasteboard(const host::UIDRef& object, host::PMPoint& point)
{
    host::TransformUtils::TransformInnerPointToPasteboard(object, point);
}

void inKOVACompatUtils::InnerToParent(const host::UIDRef& object, host::PMRect& rect)
{
    host::TransformUtils::TransformInnerRectToParent(object, rect);
}

void inKOVACompatUtils::PasteboardToInner(const host::UIDRef& object, host::PMRect& rect)
{
    host::TransformUtils::TransformPasteboardRectToInner(object, rect);
}

void inKOVACompatUtils::PasteboardToInner(const host::UIDRef& object, host::PMPoint& point)
{
    host::TransformUtils::TransformPasteboardPointToInner(object, point);
}

void inKOVACompatUtils::PasteboardToParent(const host::UIDRef& transform, host::PMRect& rect)
{
    host::TransformUtils::TransformPasteboardRectToParent(transform, rect);
}

host::UID inKOVACompatUtils::getDefaultParaStyleUID(const host::UIDRef& workspace)
{
    const host::StyleGroupManager* manager = styleManager(workspace);
    if (!manager) {
        goxAssert::method(GOX_SITE, "paraStyleNameTable");
        return host::kInvalidUID;
    }
    return manager->defaultStyle;
}

// Tries the bare name, the host's path and the colon path on one style before going to the next,
// so an earlier style that matches by path wins over a later one that matches by bare name.
host::UID inKOVACompatUtils::getParaStyleUID(const host::UIDRef& workspace, const host::PMString& name)
{
    const std::wstring wanted = inKOVAStringUtils::toStdWstring(name, false);
    goxTraceFlow::method(GOX_SITE, kCompatCategory, "Searching for %ls\n", wanted.c_str());

    const host::StyleGroupManager* manager = styleManager(workspace);
    if (!manager) {
        goxAssert::method(GOX_SITE, "paraStyleGroupManager");
        return host::kInvalidUID;
    }
    // Safe to dereference only after the manager check: a manager can be found only through a
    // database that is not null.
    const host::Database& db = *workspace.GetDataBase();
    if (!db.query<host::StyleGroupHierarchy>(manager->rootHierarchy)) {
        goxAssert::method(GOX_SITE, "styleHier");
        return host::kInvalidUID;
    }
    const std::vector<host::UID> styles =
        host::StyleGroupHierarchy::descendants(db, manager->rootHierarchy, host::IID_ISTYLEINFO);
    for (host::UID uid : styles) {
        const host::StyleInfo* info = db.query<host::StyleInfo>(uid);
        // A single descendant without style info ends the whole search, even when a later style
        // would match.
        if (!info) {
            goxAssert::method(GOX_SITE, "styleInfo");
            return host::kInvalidUID;
        }
        if (host::PMString(info->name) == name)
            return uid;
        if (!db.query<host::StyleGroupHierarchy>(uid)) {
            goxAssert::method(GOX_SITE, "styleHierForStyle");
            return host::kInvalidUID;
        }
        const host::PMString path(host::StyleGroupHierarchy::fullPath(db, uid));
        if (path == name)
            return uid;
        std::wstring colonPath = inKOVAStringUtils::toStdWstring(path, false);
        // Without a separator in the path, the replacement would only give back the text that was
        // just compared.
        if (colonPath.find(wchar_t(host::StyleGroupHierarchy::kPathSeparator)) != std::wstring::npos) {
            // Each separator is replaced, not just the first: a path of A, B and Body joined by
            // the host's separator becomes A:B:Body, so nested groups can be named too.
            for (wchar_t& c : colonPath)
                if (c == wchar_t(host::StyleGroupHierarchy::kPathSeparator))
                    c = L':';
            if (colonPath == wanted) {
                goxTraceFlow::method(GOX_SITE, kCompatCategory,
                                     "Match found for style after replacing InDesign Style Group path separator: %ls\n",
                                     colonPath.c_str());
                return uid;
            }
        }
        goxTraceFlow::method(GOX_SITE, kCompatCategory, "doesn't match style name %ls, path %ls\n",
                             inKOVAStringUtils::toStdWstring(host::PMString(info->name), false).c_str(),
                             inKOVAStringUtils::toStdWstring(path, false).c_str());
    }
    return host::kInvalidUID;
}

FILE* inKOVACompatUtils::fopen(const host::IDFile& file, const char* mode, const char* name)
{
    // One byte more than the longest path, for the terminating zero.
    char buffer[kMaxPathBytes + 1];
    if (!file.MakePath(buffer, sizeof buffer))
        return nullptr;
    std::string path(buffer);
    // A null name means that the file itself is opened; otherwise it is taken as the folder, and
    // the length check counts the added slash as well.
    if (name) {
        path += '/';
        path += name;
        // A joined path that does not fit is refused: cutting it would open another file.
        if (path.size() > kMaxPathBytes)
            return nullptr;
    }
    // The std:: prefix is needed, because plain fopen inside this class means this member
    // function. The caller owns the stream and must close it; a failed open gives null.
    return std::fopen(path.c_str(), mode);
}

host::PMString inKOVACompatUtils::idFileToPath(const host::IDFile& file)
{
    char buffer[kMaxPathBytes + 1];
    // Failure gives an empty string, so a caller has to test for that before using the path.
    if (!file.MakePath(buffer, sizeof buffer))
        return host::PMString();
    return host::PMString(buffer);
}

bool inKOVACompatUtils::deleteFile(const std::wstring& path)
{
    const std::string bytes = goxKOVAStringUtils::toUTF8(path);
    // False also when there was no file to delete, since unlink fails then. For a symbolic link,
    // the link is removed and its target stays.
    return !bytes.empty() && ::unlink(bytes.c_str()) == 0;
}
