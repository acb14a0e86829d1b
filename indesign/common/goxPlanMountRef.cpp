/*
 * Merges object lists without duplicates, keeping their order: A, B with B, C, C gives A, B, C.
 */
#include "goxPlanMountRef.h"

#include <algorithm>

void goxPlanMountRef::mergeObjects(const goxPlanMountRef& other)
{
    for (const goxKOVAObjectRef& object : other.objects)
        if (std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
}
