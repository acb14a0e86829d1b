#pragma once
// Which version a layer shows: the version object with the context and workspace it is read in.
#include <string>

#include "goxContextID.h"
#include "goxWorkspaceID.h"

class LayerVersionDetails {
public:
    std::wstring versionObjectID;  // empty when the layer shows no particular version
    goxContextID contextID;
    goxWorkspaceID workspaceID;
    // A reference on the layer carries its own template context.
    bool contextOverride = false;
    // Applying the layer clears the frames' template context.
    bool clearContextOverride = false;
};
