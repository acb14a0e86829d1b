#pragma once
// Which page items a host iterator yields and how far it descends. An iterator keeps a reference
// to the filter it was made with, so the filter must outlive it.

class goxPageItemFilter {
public:
    goxPageItemFilter() = default;
    goxPageItemFilter(bool textItems, bool assetItems, bool groupItems, bool tableItems, bool enterGroups,
                      bool hostCheck, bool wholeTables, bool masterSpreads, bool inlineOption, bool groupOption)
        : textItems(textItems), assetItems(assetItems), groupItems(groupItems), tableItems(tableItems),
          enterGroups(enterGroups), hostCheck(hostCheck), wholeTables(wholeTables), masterSpreads(masterSpreads),
          inlineOption(inlineOption), groupOption(groupOption)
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
    bool hostCheck = false;      // top-level items must also pass the host's layout test
    bool wholeTables = false;    // the table walk yields all frames of a table
    bool masterSpreads = false;  // the master spreads after the document spreads
    bool inlineOption = false;   // option of the inline-item walk
    bool groupOption = false;    // option of the group walk
};
