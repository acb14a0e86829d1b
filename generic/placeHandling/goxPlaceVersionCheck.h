#pragma once
// Which versions of a place request hold its current object. A place in several versions places
// the versions whose server data holds the object and leaves out each version that holds nothing:
// its layers get no frames of the object, and the request notes the version as left out, to be
// named once the others are placed. An object that no version holds is left out whole. Every
// version is asked in one server call; the answer is kept in the request for the item, so that
// the roads one place takes ask once.
#include <string>
#include <vector>

#include "goxObjectDetail.h"
#include "goxPlaceData.h"
#include "goxVersionDetailList.h"

class goxPlaceVersionCheck {
public:
    // The versions a request places its items in: its version IDs, else (and for each variant of
    // a place of plan variants) its version detail's version, which may be empty.
    static std::vector<std::wstring> versionsOf(const goxPlaceData& placeData);

    // Asks the server for the request's current object in each of its versions, unless the
    // request already holds the answer for this item in these versions. The answer is stored in
    // `placeData.versionHolding`. A version whose reply says the server has no such object or no
    // data for it in the version holds nothing; any other bad reply (a failed call) leaves the
    // version in the place, as before the check. `reply`, when given, receives the reply of the
    // first version that holds the object (the first reply when none does; a detail whose status
    // is not "OK" when the call failed), and the question is always put to the server then.
    static const goxPlaceData::VersionHolding& ask(goxPlaceData& placeData, goxObjectDetail* reply = nullptr);

    // Why the server holds nothing of the object in any of the versions, from the statuses of its
    // replies: "no object P999 on the server", "the server holds no data for it in version V-100"
    // (or "in versions V-100 and V-300"); empty when a reply says something else.
    static std::wstring whyNothing(const goxKOVAObjectRef& object, const std::vector<std::wstring>& versions,
                                   const std::vector<goxObjectDetail>& replies);

    // The versions as a sentence names them: "version V-100", "versions V-100 and V-300".
    static std::wstring nameVersions(const std::vector<std::wstring>& versions);

    // The template's frames lie on no layer the versions map, so they get none of its frames.
    // leaveOutUnmapped names each as a version left out of an object placed in the others ("P111:
    // nothing placed in version V-110: it maps no layer of the template"); whyUnmapped is why an
    // object placed in none of them is left out whole ("version V-110 maps no layer of the
    // template").
    static void leaveOutUnmapped(goxPlaceData& placeData, const goxKOVAObjectRef& object,
                                 const std::vector<std::wstring>& versions);
    static std::wstring whyUnmapped(const std::vector<std::wstring>& versions);

    // Logs what the request left out from the `from`th entry on, in one line: an error when an
    // object was left out whole, a warning when only versions of objects placed in others were
    // (the place placed). Nothing when nothing was left out.
    static void reportLeftOut(const goxPlaceData& placeData, size_t from);

    // While it lives, the request names only the versions that hold its current object (when
    // some do and some do not); at its end the request gets its versions back, and each version
    // left out is noted in the request's left-out list. The layer check is made afresh for the
    // narrowed versions and its outcome for the whole request kept as it was.
    class Narrowing {
    public:
        explicit Narrowing(goxPlaceData& placeData);
        ~Narrowing();
        Narrowing(const Narrowing&) = delete;
        Narrowing& operator=(const Narrowing&) = delete;

        // Whether the request was narrowed.
        bool active() const { return fActive; }

    private:
        goxPlaceData& fPlaceData;
        bool fActive = false;
        goxKOVAObjectRef fObject;
        std::vector<std::wstring> fWithout;
        std::vector<std::wstring> fVersionObjectIDs;
        goxVersionDetail fVersionDetail;
        goxVersionDetailList fVersionDetails;
        goxContextID fContext;
        goxPlaceData::LayerMissmatchState fLayerMismatchState = goxPlaceData::Unchecked;
    };
};
