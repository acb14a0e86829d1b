#pragma once
// The host calls that the host layer of both plug-ins makes through one place: the current
// session, names of structure elements, coordinate spaces and transforms, paragraph styles, and
// plain file access by path.
#include <cstdio>
#include <string>

#include "host/IDFile.h"
#include "host/PMGeometry.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "host/UIDRef.h"
#include "host/WideString.h"

class inKOVACompatUtils {
public:
    static host::Session* getCurrentISession();
    static host::WideString getXMLNameString(const std::wstring& text);
    static host::CoordinateSpace getInnerCoordinateSpace();
    static host::CoordinateSpace getPasteboardCoordinateSpace();
    static int getPathBoundsKind();
    static int getPageItemContentType();

    static void InnerToPasteboard(const host::UIDRef& object, host::PMRect& rect);
    static void InnerToPasteboard(const host::UIDRef& object, host::PMPoint& point);
    static void InnerToParent(const host::UIDRef& object, host::PMRect& rect);
    static void PasteboardToInner(const host::UIDRef& object, host::PMRect& rect);
    static void PasteboardToInner(const host::UIDRef& object, host::PMPoint& point);
    static void PasteboardToParent(const host::UIDRef& transform, host::PMRect& rect);

    // The workspace's default paragraph style; kInvalidUID without a workspace or its styles.
    static host::UID getDefaultParaStyleUID(const host::UIDRef& workspace);
    // The paragraph style named by its name, by the host's path text, or by the path written with
    // ":" between the group names; the first in hierarchy order wins. kInvalidUID when none.
    static host::UID getParaStyleUID(const host::UIDRef& workspace, const host::PMString& name);

    // Opens the file, or the file of that name inside the designated folder. Null when the path
    // cannot be made or is longer than a path may be; never a truncated path.
    static FILE* fopen(const host::IDFile& file, const char* mode, const char* name);
    static host::PMString idFileToPath(const host::IDFile& file);
    static bool deleteFile(const std::wstring& path);

    // The longest path, in bytes, that the file calls accept.
    static constexpr size_t kMaxPathBytes = 4095;
};
