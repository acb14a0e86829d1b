#pragma once
// The demo's save step (SaveDocumentDemo.cpp).
#include <string>

#include <pugixml.hpp>

class goxDocument;

// The sample server's object of that ID as it stands now (its control request that lists the
// store), read into objects; a null node when there is none.
pugi::xml_node storedObject(pugi::xml_document& objects, const std::wstring& id);

// Saves the document to the server as document and page data (kind 3) under the sample section
// SEC1, twice: prints the server object it became, its revision and, per page detail the server
// keeps, the version, the planned page and the placed objects; the second save must write to the
// same object with the revision one on. Needs a login to the sample server. Answers whether both
// saves went so.
bool saveDocumentDemo(goxDocument& document);
