#pragma once
// Which page items a host iterator yields and how far it descends. An iterator keeps a reference
// to the filter it was made with, so the filter must outlive it.

class goxPageItemFilter {
public:
    goxPageItemFilter() = default;
    goxPageItemFilter(bool textItems, bool assetItems, bool groupItems, bool tableItems, bool enterGroups,
                      bool layerCheck, bool wholeTables, bool masterSpreads, bool allInlineItems, bool directChildren)
        : textItems(textItems), assetItems(assetItems), groupItems(groupItems), tableItems(tableItems),
          enterGroups(enterGroups), layerCheck(layerCheck), wholeTables(wholeTables), masterSpreads(masterSpreads),
          allInlineItems(allInlineItems), directChildren(directChildren)
    {
    }

    // Text frames, graphic frames and tables, with group members visited instead of groups and
    // whole tables.
    static goxPageItemFilter allSimpleItems()
    {
        return goxPageItemFilter(true, true, false, true, true, false, true, false, false, false);
    }

    bool textItems = false;      // text frames
    bool assetItems = false;     // graphic frames
    bool groupItems = false;     // groups, multi-state objects and buttons as items of their own
    bool tableItems = false;     // tables, and the walk into the tables and inline items of text frames
    bool enterGroups = false;    // the members of groups
    bool layerCheck = false;     // top-level items must also pass the host layer's test of their layer
    bool wholeTables = false;    // the table walk yields a table once, as its model (else each of its frames)
    bool masterSpreads = false;  // the master spreads after the document spreads
    bool allInlineItems = false; // inline items inside reference tags and in table cells too
    bool directChildren = false; // a multi-state object's plain child list (else the descendants it parents)
};
