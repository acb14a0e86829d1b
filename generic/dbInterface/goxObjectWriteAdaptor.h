#pragma once
// Turns the object write service's reply into a goxObjectWriteDetail. Absent optional elements
// become empty texts; nil entries of the reply's lists are skipped; a placed item without its
// "item" reference gets an empty reference. Nothing here reports.
#include <vector>

#include "goxObjectWriteDetail.h"
#include "kovaWSH.h"

class goxObjectWriteAdaptor {
public:
    // The empty-status value for null. What the reply does not carry back (additional writes,
    // document bytes, revision, before-page ID, the inherited-attribute flag) stays empty.
    static goxObjectWriteDetail convert(const objw__ObjectWriteDetail* reply);
    // Attributes, the Base64-decoded content and the placed objects with their sections; the
    // version, planned page and notes are not read back.
    static goxObjectWriteDetail::PageDetail convert(const objw__PageDetail* page);

    // Appends one value per (non-nil) reply value to `to`, in order.
    template <class S, class T>
    static void vectorConvert(const std::vector<S>& from, std::vector<T>& to) {
        to.reserve(to.size() + from.size());
        for (const S& entry : from)
            if (entry)
                to.push_back(convertEntry(*entry));
    }

    // One attribute value: the plain ID with its attribute reference when "referenceID" is not
    // empty, the values in order, and the result when the reply names one.
    static goxObjectWriteDetail::Attrib convertEntry(const objw__AttributeWriteValue& value);
};
