/*
 * Handles one action from its XML text to its answer. The frame path in perform writes directly
 * into the named item, while the object path only validates its input there and leaves the
 * fetching and linking to convertToTemplate. That method strips the tags from the fetched values,
 * adds the object's ID and name as further values, sorts the list and passes it to the page items.
 * Errors come back as plain text and successes as a result element, so a caller tells them apart
 * by the form of the answer.
 */
#include "goxConvertToKOVALinksHandler.h"

#include <algorithm>

#include "goxAttribID.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemAsset.h"
#include "goxPageItemAssetHelper.h"
#include "goxPageItemIterator.h"
#include "goxPageItemTextHelper.h"
#include "goxPlaceData.h"
#include "goxReportError.h"
#include "goxTableRef.h"
#include "goxTextRef.h"
#include "goxVersionDetail.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"

namespace {

// The action element read as place data: a copy named "placedata".
goxPlaceData placeDataOf(const goxXMLElement& input)
{
    // The rename is done on a copy because the input is const; the attributes come along, so the
    // place data is read from the same ones the action carries.
    goxXMLElement copy = input;
    copy.setElement(L"placedata");
    return goxPlaceData(copy);
}

// Replaces the range [start, end) of the frame's story by the tag of the place data's item.
std::wstring linkText(goxPageItemTextHelper& text, const goxXMLElement& input, const goxPlaceData& data)
{
    // Without a range in the action, the frame's own text range is replaced; storyLast is the
    // upper bound for either range.
    long first = 0;
    long last = 0;
    long storyLast = 0;
    text.getTextRange(first, last, storyLast, nullptr, nullptr);
    long start = first;
    long end = last;
    // The end attribute alone decides whether the action's range is used: a start without an end
    // is ignored.
    if (input.hasAttrKey(L"end")) {
        start = input.getIntValue(L"start");
        end = input.getIntValue(L"end");
    }
    // A range outside the story would delete or insert where nothing is: refuse it and leave
    // the story as it is.
    if (start < 0 || start > end || end > storyLast)
        return L"Text range " + std::to_wstring(start) + L" to " + std::to_wstring(end) +
               L" is outside the story (0 to " + std::to_wstring(storyLast) + L")";
    // Any text type other than Table gets a text reference tag.
    const std::wstring tag = data.getTextType() == goxPlaceData::Table
                                 ? goxTableRef(data, nullptr).toString(goxXMLElement::EMPTY_ELEMENT)
                                 : goxTextRef(data, nullptr).toString(goxXMLElement::EMPTY_ELEMENT);
    // The deletion comes first, so the tag goes in where the old text began: for 5 to 9, the
    // characters 5 to 8 go and the tag is inserted at 5. With start equal to end it is a pure
    // insertion.
    text.deleteText(start, end);
    text.insertText(tag, start, true);
    return L"";
}

}  // namespace

void removeKOVATags(std::wstring& text)
{
    // Where the next search for "<" begins. It is moved past each "<" that is to stay as text, so
    // that it is not taken for the opening of a tag.
    size_t position = 0;
    for (;;) {
        const size_t open = text.find(L'<', position);
        if (open == std::wstring::npos)
            break;
        // A value in the host's tagged text escapes a "<" it shows as "\<".
        if (open > 0 && text[open - 1] == L'\\') {
            // Erasing the backslash moves the "<" one place down, so open now names the character
            // after it. In "a\<b" the "<" is found at 2, moves to 1, and the search goes on at 2,
            // the "b".
            text.erase(open - 1, 1);
            position = open;
            continue;
        }
        const size_t close = text.find(L'>', open);
        if (close == std::wstring::npos)
            break;
        const std::wstring inside = text.substr(open + 1, close - open - 1);
        if (inside == L"lt/" || inside == L"gt/") {
            text.replace(open, close - open + 1, inside == L"lt/" ? L"<" : L">");
            // Resuming after the new character keeps it literal: "<lt/>b>" becomes "<b>", and that
            // "<b>" is not removed as a tag.
            position = open + 1;
        } else {
            text.erase(open, close - open + 1);
            // The text after the tag has moved up to open, so searching from there also finds a
            // tag that followed directly.
            position = open;
        }
    }
    // A separate pass, since the loop above looks only for "<". Each search resumes at the ">"
    // just freed of its backslash, so one backslash is removed per ">".
    for (size_t at = text.find(L"\\>"); at != std::wstring::npos; at = text.find(L"\\>", at))
        text.erase(at, 1);
}

// Each check that fails sets the error text and falls through to the common exit, which reports
// and returns it. The object path leaves early with the answer of convertToTemplate, which reports
// its own failure.
std::wstring goxConvertToKOVALinksHandler::perform(goxDocument& document, const std::wstring& inputText)
{
    goxXMLElement result;
    result.setElement(getElementName());
    goxXMLElement input;
    input.parseHierarchy(inputText);
    std::wstring error;
    if (input.getElementName() != getElementName()) {
        error = L"Wrong element passed: " + inputText;
    } else if (!document.getHelper()) {
        error = L"Document not found";
    } else {
        goxKOVADocDataHolder docData = document.getDocDataHolder();
        // The level is stored only when it differs. This comes before the item or the object is
        // looked at, so it holds even when the call then ends in an error.
        if (docData.dataLevel != goxKOVADocDataHolder::PRODUCT_TEMPLATE) {
            docData.dataLevel = goxKOVADocDataHolder::PRODUCT_TEMPLATE;
            document.setDocDataHolder(docData);
        }
        if (input.hasAttrKey(L"pageItemID")) {
            std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(document, input.getAttrValue(L"pageItemID"));
            if (!item) {
                error = L"Page item not found";
            } else {
                // The frame data is stored before the content is linked, and stays stored if the
                // text range is then refused.
                if (input.hasAttrKey(L"pageItemData"))
                    item->setKOVAPageItemData(goxKOVAPageItemDataHolder(input.getAttrValue(L"pageItemData")));
                // Text is tried first, then an asset. An item that is neither only takes the frame
                // data and still counts as linked.
                if (goxPageItemTextHelper* text = item->getPageItemTextHelper()) {
                    const goxPlaceData data = placeDataOf(input);
                    error = data.hasData() ? linkText(*text, input, data) : L"no data in placedata?";
                } else if (auto* asset = dynamic_cast<goxPageItemAsset*>(item.get())) {
                    if (asset->getAssetHelper())
                        asset->getAssetHelper()->clear();
                }
                // This path handles a single item, so the count is 1 on success and the attribute
                // is absent otherwise.
                if (error.empty())
                    result.setAttrValue(L"numCreatedLinks", 1);
            }
        } else {
            const goxPlaceData data = placeDataOf(input);
            if (!data.hasData()) {
                error = L"objectplace data missing: \n" + inputText;
            } else {
                const std::wstring colour = input.getAttrValue(L"bgColour");
                const goxKOVAObjectRef object = data.getObjectRef();
                goxVersionDetail version;
                // Only the first version ID counts. Its detail supplies the workspace, context and
                // version of the later request, hence the check of versionID before the
                // conversion.
                if (!data.versionObjectIDs.empty())
                    version = goxVersionInterface::it()->getVersionDetail(data.versionObjectIDs.front());
                // The object is checked before the version, so when both are missing the answer
                // names the object.
                if (object.empty())
                    error = L"Object Ref missing: \n" + inputText;
                else if (version.versionID.empty())
                    error = L"Invalid Version specified: \n" + inputText;
                else
                    return convertToTemplate(document, colour, object, version);
            }
        }
    }
    if (!error.empty()) {
        goxReportError::method(GOX_SITE, "Error - %ls\n", error.c_str());
        return error;
    }
    // Reached only after a single page item was handled.
    return result.toString(goxXMLElement::EMPTY_ELEMENT);
}

// Needs a non-empty object and a version with its ID, which perform checks beforehand.
std::wstring goxConvertToKOVALinksHandler::convertToTemplate(goxDocument& document, const std::wstring& backgroundColour,
                                                             const goxKOVAObjectRef& object,
                                                             const goxVersionDetail& version)
{
    goxXMLElement result;
    result.setElement(getElementName());
    // The three counters start at zero, go to each page item in turn and are read after the walk,
    // so they cover the whole document.
    int createdLinks = 0;
    int framesNoContent = 0;
    int unreferencedChars = 0;
    goxObjectDetailRequest request(version.workspaceID, version.contextID, object, version.contextID, version.versionID,
                                   L"");
    // The selector belongs to the request and is filled in through this pointer, so it must be set
    // before the request is sent.
    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->getAllAttr = true;
    selector->getAllAsset = true;
    selector->assetForm = 5;
    selector->tableForm = 2;
    goxObjectDetail detail = goxObjectRetrievalInterface::it()->getObjectDetail(request, false);
    if (!goxDBInterface::it()->isOK(detail)) {
        // A fetch that failed converted nothing: answered as a failure, not as a document in
        // which nothing was found.
        goxReportError::method(GOX_SITE, "Error - failed to get object details: %ls\n", detail.status.c_str());
        return L"failed to get object details: " + detail.status;
    } else {
        // Must come before the sort, because removing tags changes the lengths the values are
        // sorted by. The ID and the name are added afterwards and so are not stripped.
        for (goxAttributeValue& value : detail.attributeValues)
            for (std::wstring& text : value.values)
                removeKOVATags(text);
        // The object ID and the name join the list as ordinary attribute values, before the sort,
        // so that they take their place by length among the others.
        goxAttributeValue objectID;
        objectID.attribute = goxAttribID::Factory::createObjectID();
        objectID.values = {detail.object.getObjectID()};
        detail.attributeValues.push_back(objectID);
        goxAttributeValue objectName;
        objectName.attribute = goxAttribID::Factory::createObjectName();
        objectName.values = {detail.name};
        objectName.paraStyleName = detail.nameParaStyleName;
        detail.attributeValues.push_back(objectName);
        // A long value is offered before a shorter one that may be part of it.
        std::stable_sort(detail.attributeValues.begin(), detail.attributeValues.end(),
                         goxAttributeValue::ValueLengthCompare());
        const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
            item->convertToTemplate(detail, backgroundColour, createdLinks, framesNoContent, unreferencedChars);
        });
    }
    // Zero counts are a valid answer: they tell that the fetch worked but nothing was linked.
    result.setAttrValue(L"numCreatedLinks", createdLinks);
    result.setAttrValue(L"numFramesNoContent", framesNoContent);
    result.setAttrValue(L"numUnreferencedChars", unreferencedChars);
    return result.toString(goxXMLElement::EMPTY_ELEMENT);
}
