#pragma once
// The body shared by the commands that store their own data component on every object of their
// item list (page item data on frames, place data holders on pages).
#include "goxReportError.h"
#include "host/Command.h"
#include "host/Database.h"

// Copies the command's own `Data` onto every object of its item list: all of them or, when the
// list is empty, the command carries no data or one object lacks the interface, none (each refusal
// reported; the names are those the assertions show). An object whose data is already equal is
// not modified, so undo keeps only real changes.
template <class Data>
bool inKOVACopyDataToItemList(host::Command& command, const char* commandDataName, const char* itemDataName)
{
    const host::UIDList& items = command.GetItemList();
    if (items.empty()) {
        goxReportError::method(GOX_SITE, "empty item list\n");
        return false;
    }
    const Data* data = command.query<Data>();
    if (!data) {
        goxAssert::method(GOX_SITE, commandDataName);
        return false;
    }
    host::Database* db = items.GetDataBase();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!db || !db->query<Data>(items[i])) {
            goxAssert::method(GOX_SITE, itemDataName);
            return false;
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!(db->query<Data>(items[i])->getData() == data->getData()))
            db->modify<Data>(items[i])->setData(data->getData());
    }
    return true;
}
