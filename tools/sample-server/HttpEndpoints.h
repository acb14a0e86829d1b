#pragma once
// The sample server's plain HTTP endpoints beside SOAP: the uploads and downloads under
// /IntegrationAPI, REST reads under /restapi and the published build stamps, each behind HTTP
// Basic authentication.
#include <string>

#include <httplib.h>

#include "DataSet.h"

// Whether a request of the method to the path is one of these endpoints' (an empty method: of
// any method).
bool isHttpEndpoint(const DataSet& data, const std::string& method, const std::string& path);

// Answers the request when its path is one of these endpoints; false to leave it to the caller.
bool answerHttpEndpoint(const DataSet& data, const httplib::Request& req, httplib::Response& res,
                        const std::string& path);
