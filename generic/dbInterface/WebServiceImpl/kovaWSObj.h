// Messages of the object retrieval service, imported by kovaWS.h into the one interface definition.
