/*
 * Prints a group and its whole subtree by recursion, child groups before attributes. The blanks
 * put before each nested dump are the same at every level, so they do not grow with depth.
 */
#include "goxAttributeGroupDetail.h"

namespace {

const wchar_t* const INDENT = L"\n                ";  // a line end and sixteen blanks

}  // namespace

void goxAttributeGroupDetail::dump(FILE* stream) const {
    goxServiceResult::dump(stream);
    writeLine(stream, L"goxAttributeGroupDetail(" + fID.getID() + L", " + fName + L")\n");
    for (const goxAttributeGroupDetail& child : fChildGroups) {
        writeLine(stream, INDENT);
        child.dump(stream);
    }
    for (const goxAttributeDetail& attribute : fAttributes) {
        writeLine(stream, INDENT);
        attribute.dump(stream);
    }
}
