#pragma once
// Automatic pagination. The "autopage2" request and its result text: Params is the request in
// memory (the publication version, the server job, an existing document, the first page, the
// login, the frames to take out and the sections and objects to mount), built from the request
// text, copied into each pagination run, which advances its mount entries, and written back as
// the result text. While a run lasts it answers "actionType" and "actionStage" to event handler
// scripts.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "goxKOVALogicEvent.h"
#include "goxKOVAObjectRef.h"

class goxXMLElement;

class goxAutoPlaceHandler2 {
public:
    class Params : public goxKOVALogicEvent::ValueHandler {
    public:
        // One mount entry. Every field an entry does not read keeps the value of a missing
        // attribute: 0, false, and -1 for the counters.
        struct Mount {
            // 0 a range of a section's objects, 1 one object at a page and position, 2 one object
            // placed at a location (made by the place action only, never read).
            enum Mode { kSection = 0, kObject = 1, kPlace = 2 };
            int fMode = kSection;
            std::wstring fSectionID;
            int fMountNth = -1;
            int fUntilNth = -1;
            goxKOVAObjectRef fObject;
            int fMountPageNumber = 0;
            double fX = 0;
            double fY = 0;
            bool fBalancingAlreadyOn = false;
            double fStartNodeX = 0;
            double fStartNodeY = 0;
            bool fStartNodeNewPage = false;
            double fStartNodeGap = 0;
            bool fBalanceAfterPlace = false;
            bool fSpecifyPlacePosition = false;
            bool fSectionTreeEnd = false;
        };

        Params() = default;
        // Reads the request text; a root element other than "autopage2" reads nothing. A "setup"
        // child logs in to the server (the first one only).
        explicit Params(const std::wstring& request);
        Params(const Params&) = default;
        Params& operator=(const Params&) = default;
        ~Params() = default;

        static const wchar_t* getElementName() { return L"autopage2"; }

        // "actionType" and "actionStage"; any other name is not this handler's.
        std::pair<bool, std::wstring> getValue(const std::wstring& name) const override;

        // The opening "autopage2" tag with the job, document, version, first page and reflow
        // boundary; one "mount" line per entry with its section and counters; the monitored log
        // messages (kept); the closing tag.
        std::wstring getResult() const;

        // The Base64 password to send: the encoded attribute as it is, else the plain one encoded.
        static std::string getEncryptedPassword(const goxXMLElement& element, const std::wstring& encodedKey,
                                                const std::wstring& plainKey);
        // The request text with the values of its password attributes hidden (each character a
        // "#"), for the trace.
        static std::wstring maskPasswords(const std::wstring& request);

        std::map<std::wstring, std::set<goxKOVAObjectRef>> fUnmounts;
        std::vector<Mount> fMounts;
        std::wstring fProcessID;
        std::wstring fActualDocID;
        std::wstring fVersionID;
        std::vector<std::wstring> fVersionList;
        int fFirstPage = 0;
        bool fActualDocNotFound = false;
        bool fFlowFromPageTop = false;
        std::wstring fActionType;
        std::wstring fActionStage;
        std::wstring fBeforePageID;
        int fReflowBoundaryPage = 0;
    };
};
