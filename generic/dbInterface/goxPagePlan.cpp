/*
 * Orders and compares the parts of a page plan and reads single cells by index. The index getters
 * share one bounds rule: with three cells, index 3 already gives the empty value.
 */
#include "goxPagePlan.h"

bool goxPagePlan::MountObject::operator<(const MountObject& other) const
{
    // The place object only breaks ties, so mounts differing just in version or template flag
    // count as equivalent in an ordered container.
    if (int c = object.compare(other.object))
        return c < 0;
    return placeObject.compare(other.placeObject) < 0;
}

// Because operator== does compare price variants, the two variants may still be unequal after this
// copy.
void goxPagePlan::Variant::copyNoPrice(const Variant& other)
{
    versionObjectID = other.versionObjectID;
    name = other.name;
    context = other.context;
    isDefault = other.isDefault;
    mountLayers = other.mountLayers;
    info = other.info;
}

bool goxPagePlan::Variant::operator==(const Variant& other) const
{
    // Comparing priceVariants calls this operator again for each nested pair.
    return versionObjectID == other.versionObjectID && name == other.name && context.compare(other.context) == 0 &&
           isDefault == other.isDefault && priceVariants == other.priceVariants && mountLayers == other.mountLayers &&
           info == other.info;
}

std::wstring goxPagePlan::getCellID(unsigned long index) const
{
    return index < cells.size() ? cells[index].cellID : std::wstring();
}

std::wstring goxPagePlan::getMarkerContent(unsigned long index) const
{
    return index < cells.size() ? cells[index].markerText : std::wstring();
}

std::wstring goxPagePlan::getOffer(unsigned long index) const
{
    return index < cells.size() ? cells[index].offer : std::wstring();
}

goxCell goxPagePlan::getCell(unsigned long index) const
{
    if (index >= cells.size())
        return goxCell();
    const CellArea& c = cells[index];
    return goxCell(c.left, c.top, c.right, c.bottom, c.cellID);
}
