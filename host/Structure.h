#pragma once
#include "host/Database.h"
#include "host/XMLReference.h"
namespace host {
class StructureOps {
public:
    static void registerAll(ClassRegistry& registry);
    static void syncCellElements(Database& db, UID table);
    static void tableDeleted(Database& db, UID table);
    static void tableCopied(Database& source, UID from, Database& target, UID to);
};
} // namespace host
