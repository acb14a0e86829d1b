#pragma once
// The publication view panel as generic code reaches it: its tree view emptied or rebuilt, and
// the panel's cache of object names. The UI plug-in supplies the bodies; while the panel does not
// exist the view operations do nothing, no name is loaded and an object's name is its object ID.
#include <set>
#include <string>

#include "goxKOVAObjectRef.h"

class goxKOVAPublicationViewUtils {
public:
    // Empties the panel's tree view when the panel and its tree view exist.
    static void emptyTree();
    // Clears the name cache, then rebuilds the panel's tree view from the publication tree.
    static void createView();
    // Fetches, in one batch, the names of the objects not yet cached.
    static void loadObjectNames(const std::set<goxKOVAObjectRef>& objects);
    // The cached name, or the object ID when none is cached.
    static std::wstring getObjectName(const goxKOVAObjectRef& object);
};
