#pragma once
// Helpers of the benchmarks against the sample server: a log that is up (as in the plug-in, where
// start-up initialises it; an uninitialised log keeps every message, the SOAP traffic included)
// and a generated catalogue: products G0..G<n-1>, each with a name, a description, a price with
// three terms, an image, a small table and references to the next two products, served from a
// copy of the sample data set.
#include <string>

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

// A copy of the sample data set whose catalogue also holds the generated products.
inline void addGeneratedProducts(kovatest::DataSetCopy& data, int products)
{
    data.edit("objects.xml", "</objects>", generatedProducts(products) + "</objects>");
}

}  // namespace kovabench
