#pragma once
// An interface that neither plug-in implements: a table model may carry it to learn how the table
// is built from a server table. The table helpers look for it at run time and tell it what they
// do; no caller reads an answer, and without it everything happens as usual.
#include <cstdint>

#include "host/Database.h"
#include "host/Table.h"
#include "host/UIDRef.h"
#include "host/WideString.h"

class IinKOVATableContent {
public:
    static constexpr uint32_t kIID = 0xa7900;
    virtual ~IinKOVATableContent() = default;

    // The empty table was just inserted.
    virtual void buildingStarts() const = 0;
    // One cell is about to be filled or updated: its address, text and spans, then the server
    // cell's "TS", "BG", "RA", "RB", "RL", "RR" and "VJ" values, whether it holds assets, and its
    // "PF", "RO" and "SD" values.
    virtual void cellContent(const host::GridAddress& cell, const host::WideString& text, int32_t rowSpan,
                             int32_t colSpan, const host::WideString& textStyle, const host::WideString& background,
                             const host::WideString& ruleAbove, const host::WideString& ruleBelow,
                             const host::WideString& ruleLeft, const host::WideString& ruleRight, int32_t vJust,
                             bool containsAssets, const host::WideString& processingFlags, int32_t rotation,
                             int32_t storyDirection) const = 0;
    // The table is complete.
    virtual void buildingComplete() const = 0;

    // The interface on the table model; null when it does not carry it.
    static const IinKOVATableContent* query(const host::UIDRef& tableModel)
    {
        const host::Database* db = tableModel.GetDataBase();
        return db ? dynamic_cast<const IinKOVATableContent*>(db->find(tableModel.GetUID(), kIID)) : nullptr;
    }
};
