#pragma once
// The object retrieval service of the sample server, in several source files: object lists
// (ObjectRetrievalWS.cpp), finding objects (ObjectFinding.cpp), plan states (PlanStates.cpp)
// and mount settings with table mounting (MountSettings.cpp).
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "DataSet.h"
#include "SoapServices.h"

// One object's detail as the object list answers it for a request without a selector.
std::string objectDetailXml(const char* tag, const pugi::xml_node& object, const DataSet& data,
                            const pugi::xml_node& root, const std::string& context, const std::string& workspace);

void addFindingOperations(SoapService& service);
void addPlanStateOperations(SoapService& service);
void addMountOperations(SoapService& service);

// Helpers the service's files share.
std::string xmlAttribute(const char* name, const std::string& value);
// An element's attributes and content as they stand in the data file.
std::string wireXml(const char* tag, const pugi::xml_node& stored);
