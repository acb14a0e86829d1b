#pragma once
// The namespace table of the SOAP bindings: sixteen rows in a fixed order and a terminating row
// of nulls. It is also the runtime's global `namespaces` table; every proxy installs it in the
// context it creates. Every request envelope declares all sixteen prefixes.
#include "stdsoap2.h"

// Number of rows before the terminating null row.
inline constexpr int kovaWSNamespaceCount = 16;
