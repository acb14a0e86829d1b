/*
 * Keeps the server's conversion table in memory and answers questions from it. A notice from the
 * connection empties the table and marks it for loading; the next question fetches it, as each
 * reader calls loadCache first. Lookups by name also pass through a slot holding the last answer,
 * so asking repeatedly for one known tag scans the table once.
 */
#include "goxConvInterface.h"

#include "ConversionWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogError.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"

goxConvInterface* goxConvInterface::it() {
    static goxConvInterface instance;
    return &instance;
}

goxConvInterface::goxConvInterface() {
    addSubject(goxDBInterface::it());
}

goxConvInterface::~goxConvInterface() = default;

void goxConvInterface::update(Subject* subject) {
    if (subject != goxDBInterface::it())
        return;
    fNeedsLoad = true;
    fTable.clear();
    // The slot must go with the table: getConvDetail looks there first and would otherwise still
    // answer with the former server's entry.
    fLookupSlot = goxConvDetail();
}

void goxConvInterface::loadCache() {
    if (!fNeedsLoad)
        return;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    // Leaves fNeedsLoad set, so a question asked before login does not use up the fetch.
    if (user.userName.empty() || user.password.empty() || user.server.empty())
        return;

    ConversionWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "loadCache", L"");
    SoapUserDetail<conv__UserDetail> request(user);
    conv__getConvDetailResponse response;
    if (!proxy.soap || proxy.conv__getConvDetail(request.get(), goxObjectRetrievalInterface::getFormat(), response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
    } else if (response._return) {
        fTable.reserve(response._return->value.size());
        // Each entry is traced when the log takes information lines from this file; the texts are
        // not converted for a line nobody reads.
        const bool traced = goxLog::it()->isOn(goxLog::info, goxLogError::getCategory(__FILE__));
        for (const conv__ConvDetail* entry : response._return->value) {
            if (!entry)
                continue;
            goxConvDetail detail;
            detail.status = goxDBInterface::getOKString();
            detail.pubID = entry->pubID;
            // The server's number is 64 bits wide; only its low 32 bits are kept.
            detail.convNo = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(entry->convNo)));
            detail.name = goxKOVAStringUtils::fromUTF8(entry->name);
            detail.convStart = goxKOVAStringUtils::fromUTF8(entry->convStart);
            detail.convStop = goxKOVAStringUtils::fromUTF8(entry->convStop);
            // The flag is optional in the reply; a missing one counts as false, unlike the true of
            // a default detail.
            detail.wrapInTags = entry->wrapInTags && *entry->wrapInTags;
            if (traced)
                goxLogMessage::info(GOX_SITE, "goxConvDetail: %s, %d, %d, %s, %s, %s, %s",
                                    goxKOVAStringUtils::toUTF8(detail.status).c_str(), detail.pubID, detail.convNo,
                                    goxKOVAStringUtils::toUTF8(detail.name).c_str(),
                                    goxKOVAStringUtils::toUTF8(detail.convStart).c_str(),
                                    goxKOVAStringUtils::toUTF8(detail.convStop).c_str(),
                                    detail.wrapInTags ? "true" : "false");
            fTable.push_back(std::move(detail));
        }
    }
    // Also reached after a failed call, so the failure is reported once and not again at each
    // lookup.
    fNeedsLoad = false;
}

// Hands out the cache itself, not a copy: the next notice from the connection empties the list the
// caller refers to.
const std::vector<goxConvDetail>& goxConvInterface::getConvList() {
    loadCache();
    return fTable;
}

const goxConvDetail& goxConvInterface::getConvDetail(const std::wstring& name) {
    loadCache();
    // Only a found name is remembered. With "b" in the table and "x" not, asking for b, b, x, x
    // scans three times: once for b and once for each x.
    if (name == fLookupSlot.name)
        return fLookupSlot;
    ++fScanCount;
    for (const goxConvDetail& entry : fTable) {
        if (entry.name == name) {
            fLookupSlot = entry;
            return fLookupSlot;
        }
    }
    // Unknown name: a default detail, never the entry of the name asked for before.
    fLookupSlot = goxConvDetail();
    return fLookupSlot;
}

void goxConvInterface::checkConvTableSettings() {
    loadCache();
    for (const goxConvDetail& entry : fTable) {
        if (entry.name == L"lt") {
            // Looks for a backslash followed by "<" anywhere in the start text. The first "lt"
            // entry decides; a later one is not examined.
            if (entry.convStart.find(L"\\<") != std::wstring::npos)
                return;
            break;
        }
    }
    // An empty table ends here too, so the check also alerts when nobody is logged in or the fetch
    // failed.
    goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAltTagMappingNotSetStringKey", goxLog::error);
}
