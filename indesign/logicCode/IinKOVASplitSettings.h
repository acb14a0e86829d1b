#pragma once
// An interface that neither plug-in implements: a frame page item may carry it to learn how the
// frame is split and fitted. The helpers look for it at run time and tell it what they are doing;
// no caller reads an answer, and without it everything happens as usual. What it does with what
// it is told is its own business, so the calls are made on the component as found (const).
#include <cstdint>

#include "host/Database.h"
#include "host/UIDRef.h"

class IinKOVASplitSettings {
public:
    static constexpr uint32_t kIID = 0xa7901;
    virtual ~IinKOVASplitSettings() = default;

    // The frame is about to be deleted.
    virtual void resetSplitSettings() const = 0;
    // Before the frame is adjusted: whether it may split (its data's "CS" is not 0) and its
    // data's fit-height flag ("FH").
    virtual void setSplitSettings(bool canSplit, bool fitHeight) const = 0;
    // Before a split part is made: the new part's top edge in pasteboard points.
    virtual void setSplitPosition(double top) const = 0;

    // The interface on the item; null when the item does not carry it.
    static const IinKOVASplitSettings* query(const host::UIDRef& item)
    {
        const host::Database* db = item.GetDataBase();
        return db ? dynamic_cast<const IinKOVASplitSettings*>(db->find(item.GetUID(), kIID)) : nullptr;
    }
};
