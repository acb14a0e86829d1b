#pragma once
// Helpers of the benchmarks against the sample server: a log that is up (as in the plug-in, where
// start-up initialises it; an uninitialised log keeps every message, the SOAP traffic included)
// and a generated catalogue: products G0..G<n-1>, each with a name, a description, a price with
// three terms, an image, a small table, references to the next two products and the versions
// V-100 (as planned pages name it) and V-300 (the version without layer mappings, as galley
// placing and layout pickup use it), and a section GSEC paginating them, served from a copy of
// the sample data set.
#include <string>

#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "support/DataSetCopy.h"
#include "support/TempHome.h"

namespace kovabench {

// Initialises the log once, under a temporary home without log options: nothing is logged.
inline void initialiseLog()
{
    static TempHome home;
    static const bool initialised = (goxLog::it()->initialise(), true);
    (void)initialised;
}

inline std::string generatedProducts(int products)
{
    std::string xml;
    for (int i = 0; i < products; ++i) {
        const std::string id = "G" + std::to_string(i);
        const std::string next = "G" + std::to_string((i + 1) % products);
        const std::string after = "G" + std::to_string((i + 2) % products);
        xml += "<object id=\"" + id + "\" type=\"Product\" name=\"Product " + id + "\" userType=\"Camera\">"
               "<value attrib=\"attr.name\">Product " + id + "</value>"
               "<value attrib=\"attr.description\">Description of " + id + " – Größe ✓, „quoted“ & more</value>"
               "<value attrib=\"attr.keywords\">Black</value><value attrib=\"attr.keywords\">Silver</value>"
               "<price attrib=\"attr.price\" termItem=\"1\"><term number=\"1\">" + std::to_string(100 + i) +
               ".00</term><term number=\"2\">" + std::to_string(90 + i) + ".00</term><term number=\"5\">" +
               std::to_string(80 + i) + ".00</term></price>"
               "<assetRef refType=\"ref.mainImage\" asset=\"AS100\"/>"
               "<version id=\"V-100\" context=\"1\" workspace=\"Main\"/>"
               "<version id=\"V-300\" context=\"3\" workspace=\"Main\"/>"
               "<reference refType=\"ref.accessory\" id=\"" + next + "\" type=\"Product\"/>"
               "<reference refType=\"ref.accessory\" id=\"" + after + "\" type=\"Product\"/>"
               "<table id=\"TechSpecs\"><tableType>TechSpecs</tableType><width size=\"200\" unit=\"3\"/>"
               "<columns><width size=\"100\" unit=\"3\"/></columns><columns><width size=\"100\" unit=\"3\"/></columns>";
        for (const char* row : {"Weight", "Width", "Height", "Material", "Colour"})
            xml += std::string("<rows><height size=\"12\" unit=\"3\"/><cells><content>") + row +
                   "</content></cells><cells><content>" + std::to_string(i) + " " + row +
                   "</content></cells></rows>";
        xml += "</table></object>\n";
    }
    return xml;
}

// A section GSEC that paginates the generated products in order, with mount rules for it: every
// product through the two-frame template DG2 with a gap of 4 mm, 8 mm before the first product
// of a page; the template's left- and right-hand pages of spread 1; minimum pages far above any
// run's page count, so that a run is never cut.
inline std::string generatedSection(int products)
{
    std::string xml = "<object id=\"GSEC\" type=\"PublicationSection\" name=\"Generated section\" userType=\"Section\">";
    for (int i = 0; i < products; ++i)
        xml += "<autoPageObject id=\"G" + std::to_string(i) + "\" type=\"Product\"/>";
    xml += "<version id=\"V-100\" context=\"1\" workspace=\"Main\"/></object>\n";
    for (const char* rule : {" nthOnPage=\"0\"", ""}) {
        xml += std::string("<mountSettings objectTypeID=\"Product\" sectionID=\"GSEC\"") + rule +
               " pubTemplateSpreadForLeftPage=\"1\" pubTemplateSpreadForRightPage=\"1\" minPages=\"100000\">"
               "<status>OK</status><value mountOption=\"1\" mountPosition=\"0\" mountGap=\"" +
               (*rule ? "8" : "4") +
               "\" objectTypeID=\"Product\"><mountObject refObjectTypeID=\"GOXDocument\"><refObjectID>DG2</refObjectID>"
               "</mountObject></value></mountSettings>\n";
    }
    return xml;
}

// The sample server on a copy of its data set with `products` generated products (and the
// further objects' XML, when given), logged in as its demo user (with the log up) for the
// object's lifetime.
class GeneratedServer {
public:
    explicit GeneratedServer(int products, const std::string& more = std::string())
        : server(prepare(data, products, more))
    {
        loggedIn = server.running() &&
                   goxDBInterface::it()->authenticate(
                       goxKOVAStringUtils::fromUTF8(server.httpServer()), L"demo",
                       goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4), L"", 0, L"", "");
    }
    ~GeneratedServer() { goxDBInterface::it()->clearUserDetailForTesting(); }
    GeneratedServer(const GeneratedServer&) = delete;
    GeneratedServer& operator=(const GeneratedServer&) = delete;

    int port() const { return std::atoi(server.httpServer().substr(server.httpServer().rfind(':') + 1).c_str()); }

    // The object detail requests since the server's last reset that ask for the object (a
    // template or source document: its opens).
    int detailRequestsFor(const std::string& objectID) const
    {
        return objectListRequestsHolding("<objectID>" + objectID + "</objectID><selector");
    }

    // Every object list request since the server's last reset that names the object.
    int objectListRequestsFor(const std::string& objectID) const
    {
        return objectListRequestsHolding("<objectID>" + objectID + "</objectID>");
    }

    // The object list requests since the server's last reset whose text holds the given text.
    int objectListRequestsHolding(const std::string& text) const
    {
        int count = 0;
        for (const std::string& request : server.requests())
            if (request.find("getObjectList>") != std::string::npos && request.find(text) != std::string::npos)
                ++count;
        return count;
    }

private:
    static kovatest::SampleServerProcess::Options prepare(kovatest::DataSetCopy& data, int products,
                                                          const std::string& more)
    {
        initialiseLog();
        data.edit("objects.xml", "</objects>",
                  generatedProducts(products) + generatedSection(products) + more + "</objects>");
        kovatest::SampleServerProcess::Options options;
        options.dataDir = data.path();
        return options;
    }

    kovatest::DataSetCopy data;

public:
    kovatest::SampleServerProcess server;
    bool loggedIn = false;
};

}  // namespace kovabench
