// Plan states of the sample server: checkPlansForPublication and getPlanState answer the
// states the catalogue's publication keeps for its plans.
#include "ObjectRetrievalWS.h"
#include "ObjectStore.h"

namespace {

// One answered state: the stored one of the plan (by ID, else by page number), or the
// requested one without a state when the publication knows no such plan.
std::string stateXml(const pugi::xml_node& publication, const pugi::xml_node& asked) {
    std::string planID = asked.child("planID").text().get();
    std::string page = asked.child("pageNumber").text().get();
    pugi::xml_node stored;
    for (pugi::xml_node s : publication.children("planState"))
        if (planID.empty() ? page == s.attribute("pageNumber").value() : planID == s.attribute("planID").value()) {
            stored = s;
            break;
        }
    std::string out = "<elements";
    if (stored && !stored.attribute("state").empty())
        out += xmlAttribute("state", stored.attribute("state").value());
    out += ">" + xmlElement("pageNumber", page.empty() ? stored.attribute("pageNumber").value() : page);
    out += xmlElement("planID", stored ? stored.attribute("planID").value() : planID);
    out += xmlElement("planPath", stored ? stored.attribute("planPath").value() : asked.child("planPath").text().get());
    return out + "</elements>";
}

// With `foreignOnly`, the plans the publication keeps a state for are left out of the answer.
std::string statesXml(const char* tag, const pugi::xml_node& publication, const pugi::xml_node& request,
                      bool foreignOnly = false) {
    std::string out = std::string("<") + tag + "><status>OK</status>";
    for (pugi::xml_node asked : request.child("planList").children("elements")) {
        const char* planID = asked.child("planID").text().get();
        if (foreignOnly && *planID && publication.find_child_by_attribute("planState", "planID", planID))
            continue;
        out += stateXml(publication, asked);
    }
    return out + "</" + tag + ">";
}

std::string checkPlansForPublication(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                                     SoapFault& fault) {
    std::string id = request.child("publicationID").text().get();
    return data.objects->read([&](const pugi::xml_node root) {
        pugi::xml_node publication = ObjectStore::findObject(root, id, "Publication");
        if (!publication) {
            fault = {"soapenv:Client", "Unknown publication " + id, ""};
            return std::string();
        }
        // A publication marked checkAnswers="foreign" answers only the plans that are not its own,
        // as a server answers the check of a document's plans; the others answer every plan.
        const bool foreignOnly = std::string(publication.attribute("checkAnswers").value()) == "foreign";
        return statesXml("checkPlansForPublicationReturn", publication, request, foreignOnly);
    });
}

// The section's publication: the one that lists it as a child.
std::string getPlanState(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    std::string section = request.child("sectionID").text().get();
    return data.objects->read([&](const pugi::xml_node root) {
        for (pugi::xml_node publication : root.children("object"))
            if (publication.find_child_by_attribute("child", "id", section.c_str()) &&
                std::string(publication.attribute("type").value()) == "Publication")
                return statesXml("getPlanStateReturn", publication, request);
        fault = {"soapenv:Client", "Unknown section " + section, ""};
        return std::string();
    });
}

}  // namespace

void addPlanStateOperations(SoapService& service) {
    service.operations["checkPlansForPublication"] = {"userDetail", false, checkPlansForPublication};
    service.operations["getPlanState"] = {"userDetail", false, getPlanState};
}
