// The "autopage2" request read into Params, and the result text written from it.
#include <algorithm>
#include <array>
#include <cwctype>

#include "goxAutoPlaceHandler2.h"
#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxXMLElement.h"

namespace {

// Turns the request's XML into parameters and writes the result from the same object after the
// run. The constructor masks the passwords for the trace, reads the root's attributes and then
// walks the children in document order, where a small state decides whether a login or an unmount
// still counts. A login is carried out during this reading, so building the parameters has an
// effect outside the object. getResult later adds the failures and saved documents gathered in the
// meantime.
const char* const kAutopageCategory = "goxAutopage";

// An element whose attributes are written as they are, empty and zero values included, so that
// the result's opening tag always carries its five attributes.
class ResultTag : public goxXMLElement {
public:
    explicit ResultTag(const std::wstring& name) { setElement(name); }
    void put(const std::wstring& key, const std::wstring& value) { fAttributes[key] = value; }
};

}  // namespace

// A root element of another name ends the reading early: the members keep their initial values and
// no login is made.
goxAutoPlaceHandler2::Params::Params(const std::wstring& request)
{
    // The request may carry the server's and the proxy's passwords: the trace shows neither.
    goxTraceFlow::method(GOX_SITE, kAutopageCategory, "params XML value %ls\n", maskPasswords(request).c_str());
    goxXMLElement root;
    root.parseHierarchy(request);
    if (root.getElementName() != getElementName())
        return;
    root.getAttrValue(L"processInternalID", fProcessID);
    root.getAttrValue(L"actualDocID", fActualDocID);
    root.getAttrValue(L"V", fVersionID);
    root.getAttrValue(L"firstPage", fFirstPage);
    root.getAttrValue(L"flowFromPageTop", fFlowFromPageTop);
    root.getAttrValue(L"actionType", fActionType);
    root.getAttrValue(L"actionStage", fActionStage);
    root.getAttrValue(L"beforePageInternalID", fBeforePageID);
    root.getAttrValue(L"reflowBoundaryPage", fReflowBoundaryPage);
    // Zero and negative pages become 1, so createDocFromPubTemplate finds a positive first page
    // the first time it runs.
    fFirstPage = std::max(fFirstPage, 1);

    // 0 nothing seen yet, 1 logged in (unmounts are read), 2 a mount seen.
    int state = 0;
    // The order of the children matters. In setup, unmount, mount, unmount the second unmount is
    // ignored, because the mount has moved the state to 2. A mount in front of the setup has the
    // same effect on the setup, and no login takes place. VersionList and mount are read in
    // whatever state.
    for (const goxXMLElement& child : root.getChildren()) {
        const std::wstring& name = child.getElementName();
        if (name == L"VersionList") {
            const std::wstring& version = child.getAttrValue(L"versionID");
            if (!version.empty())
                fVersionList.push_back(version);
        } else if (name == L"setup") {
            if (state != 0)
                continue;
            const int proxyPort = child.getIntValue(L"prPN");
            // Both passwords are brought to the encoded form first, so the login gets one form
            // whichever attribute the request used.
            const std::string proxyPassword = getEncryptedPassword(child, L"encPrPW", L"prPW");
            const std::string password = getEncryptedPassword(child, L"encPass", L"pass");
            // The login's outcome shows in the mounts that follow; the parameters do not report it.
            goxDBInterface::it()->authenticate(child.getAttrValue(L"dbIP"), child.getAttrValue(L"user"), password,
                                               child.getAttrValue(L"prIP"), proxyPort, child.getAttrValue(L"prUS"),
                                               proxyPassword);
            // The state moves on whatever the login returned, so unmounts are read after a failed
            // login too.
            state = 1;
        } else if (name == L"unmount") {
            if (state != 1)
                continue;
            const goxKOVAObjectRef object = child.getKOVAObjectRef(L"object", L"objectType");
            // Objects are gathered by section; a reference that comes out empty is left out.
            if (!object.empty())
                fUnmounts[child.getAttrValue(L"sectionID")].insert(object);
        } else if (name == L"mount") {
            Mount mount;
            mount.fSectionID = child.getAttrValue(L"sectionID");
            // The presence of this attribute, not its value, decides the kind of mount: with it
            // the object and its position are read, without it the settings for mounting a section
            // from one position to another.
            if (child.hasAttrKey(L"mountObject")) {
                mount.fMode = Mount::kObject;
                mount.fMountNth = child.getIntValue(L"mountNth");
                mount.fMountPageNumber = child.getIntValue(L"pageNumber");
                mount.fX = child.getDoubleValue(L"mountX");
                mount.fY = child.getDoubleValue(L"mountY");
                mount.fObject = child.getKOVAObjectRef(L"mountObject", L"mountObjectType");
            } else {
                // These readers write only when the attribute is there, so a missing one leaves
                // the default of Mount. That keeps "not given" apart from a given 0.
                const auto readInt = [&](const wchar_t* key, int& out) {
                    if (child.hasAttrKey(key))
                        out = child.getIntValue(key);
                };
                const auto readDouble = [&](const wchar_t* key, double& out) {
                    if (child.hasAttrKey(key))
                        out = child.getDoubleValue(key);
                };
                const auto readFlag = [&](const wchar_t* key, bool& out) {
                    if (child.hasAttrKey(key))
                        out = child.getBoolValue(key);
                };
                readInt(L"mountNth", mount.fMountNth);
                readInt(L"untilNth", mount.fUntilNth);
                readFlag(L"balancingAlreadyOn", mount.fBalancingAlreadyOn);
                readDouble(L"startNodeXCoord", mount.fStartNodeX);
                readDouble(L"startNodeYCoord", mount.fStartNodeY);
                readFlag(L"startNodeNewPage", mount.fStartNodeNewPage);
                readFlag(L"balanceAfterPlace", mount.fBalanceAfterPlace);
                readDouble(L"startNodeGap", mount.fStartNodeGap);
                readFlag(L"specifyPlacePosition", mount.fSpecifyPlacePosition);
                readFlag(L"sectionTreeEnd", mount.fSectionTreeEnd);
            }
            fMounts.push_back(mount);
            state = 2;
        }
    }
}

// The flag tells whether the name is known, not whether there is a value: a known name with
// nothing set gives true and an empty string.
std::pair<bool, std::wstring> goxAutoPlaceHandler2::Params::getValue(const std::wstring& name) const
{
    if (name == L"actionType")
        return {true, fActionType};
    if (name == L"actionStage")
        return {true, fActionStage};
    return {false, std::wstring()};
}

// Writes the opening tag, the mounts in request order, the failures, the saved documents, the
// collected log lines and the closing tag. The same tag object opens and closes the text, so the
// names agree.
std::wstring goxAutoPlaceHandler2::Params::getResult() const
{
    ResultTag opening(getElementName());
    opening.put(L"processInternalID", fProcessID);
    opening.put(L"actualDocID", fActualDocID);
    opening.put(L"V", fVersionID);
    opening.put(L"firstPage", std::to_wstring(fFirstPage));
    opening.put(L"reflowBoundaryPage", std::to_wstring(fReflowBoundaryPage));
    std::wstring result = opening.toString(goxXMLElement::START_TAG) + L"\n";
    for (const Mount& mount : fMounts) {
        ResultTag line(L"mount");
        line.put(L"sectionID", mount.fSectionID);
        // A value of -1 stands for "not given" and is left out; 0 is a real position and is
        // written.
        if (mount.fMountNth != -1)
            line.put(L"mountNth", std::to_wstring(mount.fMountNth));
        if (mount.fUntilNth != -1)
            line.put(L"untilNth", std::to_wstring(mount.fUntilNth));
        result += L"\t" + line.toString(goxXMLElement::EMPTY_ELEMENT) + L"\n";
    }
    for (const std::wstring& failure : fMountFailures) {
        ResultTag line(L"Log");
        line.put(L"error", failure);
        result += L"\t" + line.toString(goxXMLElement::EMPTY_ELEMENT) + L"\n";
    }
    for (const std::wstring& saved : fSavedDocuments) {
        ResultTag line(L"Log");
        line.put(L"info", saved);
        result += L"\t" + line.toString(goxXMLElement::EMPTY_ELEMENT) + L"\n";
    }
    // The log text is appended as it comes, without being wrapped in a tag here.
    result += goxLog::it()->getAutopageLogsForAppServer(false);
    result += opening.toString(goxXMLElement::END_TAG) + L"\n";
    return result;
}

// An encoded value is passed on unchanged and wins over a plain one. A plain value is turned into
// UTF-8 and then into Base64, so "abc" becomes "YWJj". The length given to the encoder counts
// bytes, not characters.
std::string goxAutoPlaceHandler2::Params::getEncryptedPassword(const goxXMLElement& element,
                                                               const std::wstring& encodedKey,
                                                               const std::wstring& plainKey)
{
    const std::wstring& encoded = element.getAttrValue(encodedKey);
    if (!encoded.empty())
        return goxKOVAStringUtils::toUTF8(encoded);
    const std::string plain = goxKOVAStringUtils::toUTF8(element.getAttrValue(plainKey));
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()),
                                  static_cast<unsigned long>(plain.size()));
}

// Works on the raw text, so it needs no well-formed XML and can run before the parsing. Each
// character of a value becomes one "#", which keeps the text's length: pass="ab" turns into
// pass="##".
std::wstring goxAutoPlaceHandler2::Params::maskPasswords(const std::wstring& request)
{
    static const std::array<const wchar_t*, 4> keys = {L"pass", L"encPass", L"prPW", L"encPrPW"};
    std::wstring masked = request;
    for (const wchar_t* key : keys) {
        const std::wstring name(key);
        for (size_t at = masked.find(name); at != std::wstring::npos; at = masked.find(name, at + 1)) {
            // The whole attribute name: after a space, followed by "=" and a quote.
            if (at == 0 || !iswspace(masked[at - 1]))
                continue;
            size_t value = at + name.size();
            while (value < masked.size() && iswspace(masked[value]))
                ++value;
            if (value >= masked.size() || masked[value] != L'=')
                continue;
            ++value;
            while (value < masked.size() && iswspace(masked[value]))
                ++value;
            if (value >= masked.size() || (masked[value] != L'"' && masked[value] != L'\''))
                continue;
            // The value ends at the same kind of quote that opened it, so the double quote inside
            // pass='a"b' is masked with the rest.
            const wchar_t quote = masked[value];
            const size_t end = masked.find(quote, value + 1);
            // Without a closing quote everything up to the end of the text is masked, so a cut-off
            // request shows no part of the password. An empty value gives an empty range.
            const size_t stop = end == std::wstring::npos ? masked.size() : end;
            std::fill(masked.begin() + static_cast<std::ptrdiff_t>(value + 1),
                      masked.begin() + static_cast<std::ptrdiff_t>(stop), L'#');
        }
    }
    return masked;
}
