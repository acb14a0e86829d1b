#pragma once
// Hand-written readers for the records that fill most of an object list reply: tables (with
// their columns, rows, cells and dimensions) and attribute values (with their term values); and
// for the conversion table (its entries with their numbers and texts). They replace the
// generated readers of obj__ComplexTable, obj__AttributeValue and conv__ConvDetailArray and
// produce the same records, but read the element's content straight from the context's receive
// buffer with one switch on each child's name, instead of the runtime's element-by-element
// machinery. The generated readers of object details, asset details and conversion entries offer
// each child to a hand-written reader first, which reads their text children (status, IDs,
// names, paths, an entry's start and stop) the same way.
//
// They take the quick way only for plain content that lies wholly in the bytes already
// received: unprefixed known children, the known attributes with plain values, text of
// printable characters (UTF-8 when the context reads UTF-8 strings) with the five predefined
// entities, no comments, CDATA, processing instructions, namespace declarations, id, href, nil
// or type attributes, no repeated single child, the context not in strict mode and with no
// element hooks but its own. On anything else they hand the element, untouched, to the generated
// reader, which reads it as before.
#include <cstddef>

namespace kovaWSHotReaders {

// Whether the quick way may be taken (the default); off, every record is read by the generated
// readers. For tests and benchmarks that compare the two.
void setEnabled(bool enabled);
bool enabled();

// The elements read the quick way since the process started (tables, attribute values,
// conversion tables and text children).
size_t quickReads();

}  // namespace kovaWSHotReaders
