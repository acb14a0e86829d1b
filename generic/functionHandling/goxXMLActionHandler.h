#pragma once
// The document XML actions: one element string names the action and carries its parameters;
// perform dispatches it by element name to the document operation or the action handler that
// carries it out and always answers a text ("OK", an error text, a handler's answer, or "Action
// not mapped"). performPlace is the one road every place takes: it records the place while
// server exchanges are recorded, and places a module object through automatic pagination at the
// page under the drop point instead of the ordinary place handler.
#include <set>
#include <string>

#include "goxAutoPlaceHandler2.h"

class goxDocument;
class goxPlaceData;
class goxXMLElement;

class goxXMLActionHandler {
public:
    // The recorded action number of a place.
    static constexpr int32_t kPlaceAction = 1;

    static std::wstring perform(goxDocument& document, const std::wstring& xml);
    // The global actions, which need no open document: automatic pagination, a script's log
    // message, server files and packages, the log's monitoring and options, performance figures,
    // the login. Document actions answer "Action not mapped" here.
    static std::wstring perform(const std::wstring& xml);
    // Places the place data's current item (a module object through pagination, advancing the
    // current item; anything else through goxPlaceHandler::place with the option text). True when
    // something was placed.
    static bool performPlace(goxDocument& document, goxPlaceData& placeData, std::wstring placeOption);
    // Why a place in the versions (none or several) cannot be made: no server logged in, the
    // versions could not be fetched, or the server does not know one of them ("no version V-10
    // on the server"); empty when every version is known.
    static std::wstring missingVersion(const std::vector<std::wstring>& versionIDs);

    // The pagination run of a module place: the engine in place mode over the document from the
    // page index. True when a mount's progress advanced, that is something was placed; `end` then
    // becomes where the run ended (the left and bottom of the lowest frame it placed), and
    // `placedVersions` the versions of the frames it placed.
    using PlacePagination = bool (*)(const goxAutoPlaceHandler2::Params& params, goxDocument& document,
                                     int pageIndex, goxLocation& end, std::set<std::wstring>& placedVersions);
    static bool runPlacePagination(const goxAutoPlaceHandler2::Params& params, goxDocument& document, int pageIndex,
                                   goxLocation& end, std::set<std::wstring>& placedVersions);
    // Replaces the pagination run (tests watch the request); answers the one replaced. Null
    // restores runPlacePagination.
    static PlacePagination installPlacePagination(PlacePagination run);

    // Uploads the local file (UTF-8 path) as a document; on success `result` becomes the server's
    // path of the stored file. True when a server path came back.
    static bool transmitFile(const std::string& path, std::wstring& result);

private:
    static std::wstring xmlAction_fetchAndUploadDocument(const goxXMLElement& element);
    static std::wstring xmlAction_uploadPackage(const goxXMLElement& element);
    static std::wstring xmlAction_downloadFile(const goxXMLElement& element);
    static std::wstring xmlAction_clearPackageDirectory();
    static std::wstring xmlAction_uploadFolio();
    static std::wstring xmlAction_setLogConfig(const goxXMLElement& element);
    static std::wstring xmlAction_getLogConfig();
    static std::wstring xmlAction_uploadLogFile(const goxXMLElement& element);
    static std::wstring xmlAction_getLogFileNames();
    static std::wstring relinkDocument(goxDocument& document, const goxXMLElement& element);
    static std::wstring saveDocumentToDB(goxDocument& document, const goxXMLElement& element);
    static std::wstring plansUpdate(goxDocument& document, const goxXMLElement& element);
    static std::wstring changePlacedItem(goxDocument& document, const goxXMLElement& element);
    static void recordPlace(goxDocument& document, const goxPlaceData& placeData);
};
