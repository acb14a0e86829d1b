#pragma once
// Included first by the generated bindings (before the runtime's header, which then keeps these
// definitions): their objects are created in, and deleted from, the context's arena.
#include "kovaWSArena.h"

#define SOAP_NEW(soap, type) kovaWSArena::create<type>(soap)
#define SOAP_DELETE(soap, obj, type) kovaWSArena::destroy<type>((soap), (obj))
