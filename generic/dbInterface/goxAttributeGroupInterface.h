#pragma once
// The attribute group service: attribute groups with their attributes, the names of attributes,
// the attributes of a reference type, the path to an attribute or a group, the transformations
// of a type and whether an attribute's transformation is one the server knows.
//
// Three process-wide caches serve repeated questions: attribute names per context, workspace and
// whole attribute ID; the localised names of the pseudo attributes (outside the server edition);
// and the server's transformations per type. The connection's cache clearing empties the first
// and the last.
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxAttribID.h"
#include "goxAttributeDetail.h"
#include "goxAttributeGroupDetail.h"
#include "goxContextID.h"
#include "goxTransformation.h"
#include "goxWorkspaceID.h"

class goxAttributeGroupInterface : public Observer {
public:
    // The process-wide service, following the connection from its creation.
    static goxAttributeGroupInterface* it();
    ~goxAttributeGroupInterface() override;

    // The connection cleared its caches: names and transformations are asked for again, and
    // the pseudo names are read afresh from the host's string tables (not in the server edition).
    void update(Subject* subject) override;

    // Each call below sends nothing without a logged-in user and answers its default then; a
    // failed call is reported once and answers the default too.

    // The group with its attributes and child groups (`recurse`: the whole tree below it); the
    // reply's status is passed on as it came.
    goxAttributeGroupDetail getAttributeGroupDetail(const goxAttribID& group, const goxContextID& context,
                                                    const goxWorkspaceID& workspace, bool recurse);
    // The server's details of the attributes it knows among `ids`; one request, sent even when
    // only the object name and ID pseudo attributes were asked for (they are never sent).
    std::vector<goxAttributeDetail> getAttributeList(const goxContextID& context, const goxWorkspaceID& workspace,
                                                     const std::set<goxAttribID>& ids);
    std::vector<goxAttributeDetail> getReferenceAttributes(const goxContextID& context,
                                                           const goxWorkspaceID& workspace,
                                                           const goxAttribID& referenceType);
    // Empty when the reply's status is not "OK".
    std::vector<goxTransformation> getTransformations(const goxContextID& context, const goxWorkspaceID& workspace,
                                                      const std::wstring& typeID, bool typeIsAttribute);
    // The chain of groups from the root to the group (`isGroup`) or to the attribute.
    goxAttributeGroupDetail getPath(const std::wstring& id, bool isGroup, const goxContextID& context,
                                    const goxWorkspaceID& workspace);

    // True without a transformation. With one: false while logged out; otherwise whether the
    // server names it for every type or for the attribute (an attribute with a term property
    // under its plain ID as an object type). The server's list is fetched once per cache
    // clearing; when that fetch fails the answer is true (the transformation is kept) and the
    // next question fetches again.
    bool isTransformValid(const goxContextID& context, const goxWorkspaceID& workspace, const goxAttribID& id);

    // Fetches, in one request, the names of the IDs that are neither cached nor pseudo; IDs the
    // server does not name are cached with their plain ID. The asset reference types of the
    // context are cached too.
    void cacheAttributeNames(const goxContextID& context, const goxWorkspaceID& workspace,
                             const std::set<goxAttribID>& ids);
    // The display name: cached, pseudo, or asked for (the plain ID when the server has none).
    // The reference points into the caches: it stays valid until the connection next clears
    // them (a pseudo name's until the plug-in unloads), so copy it to keep it longer.
    const std::wstring& getAttributeName(const goxContextID& context, const goxWorkspaceID& workspace,
                                         const goxAttribID& id);

private:
    goxAttributeGroupInterface();
};
