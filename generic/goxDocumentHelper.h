#pragma once
// The abstract host document: the generic layer reaches one host document only through this
// interface, whose body the host layer supplies (inKOVADocumentHelper). Owners delete a helper
// through goxBaseClass's virtual destructor.
//
// This declares the operations that the core already calls. The document model adds the rest of
// the host document operations (pages, columns, layers, placement marks, iterators) together with
// the value types they take; each goes in at its place in the order of the virtual table, so the
// operations below keep their relative order.
#include <string>

#include "goxBaseClass.h"

class goxDocumentHelper : public goxBaseClass {
public:
    // Saves the document as a file. With inDocumentsFolder false the path is the full path of the
    // new file; with true it is taken relative to the user's documents folder. True when saved.
    // A helper that is bound to no document saves nothing and answers false; a host failure is
    // reported ("SaveDocumentAs returned error %d\n" with the host's error code) and answers false.
    virtual bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const = 0;
};
