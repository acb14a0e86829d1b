#pragma once
// The "convertToKOVALinks" action: ties unlinked document content to a server object. With a
// page item named it links that one frame (a text range becomes a reference tag, an image frame
// is cleared, the frame data is stored); without one it fetches every value and asset of the
// object and lets every page item find them in its content and link them.
#include <string>

class goxDocument;
class goxKOVAObjectRef;
class goxVersionDetail;

class goxConvertToKOVALinksHandler {
public:
    static const wchar_t* getElementName() { return L"convertToKOVALinks"; }
    // The result element, or an error text.
    std::wstring perform(goxDocument& document, const std::wstring& input);
    std::wstring convertToTemplate(goxDocument& document, const std::wstring& backgroundColour,
                                   const goxKOVAObjectRef& object, const goxVersionDetail& version);
};

// Removes the tags from a server text value: the empty lt and gt tags become "<" and ">",
// every other tag goes; a "<" without a ">" after it and the rest stay. A value in the host's
// tagged text loses its tags the same way, and its escaped "\<" and "\>" become "<" and ">".
void removeKOVATags(std::wstring& text);
