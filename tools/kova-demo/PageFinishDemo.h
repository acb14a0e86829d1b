#pragma once
// The demo's steps that finish paginated pages (PageFinishDemo.cpp): justifying a page's mounts
// and re-applying the publication template; and the new document made from the planned page PP1,
// which the plan document step uses too.
#include <memory>
#include <string>

#include "goxObjectDetail.h"

class goxDocumentHelper;

// Makes a new document from the sample planned page PP1 in context 1 and the main workspace
// (its publication template reduced to the planned page's one page, saved in the documents
// folder, the plan mounted into it); null when it could not be made. plannedPage receives PP1's
// details.
std::unique_ptr<goxDocumentHelper> makePlanDocument(goxObjectDetail& plannedPage);

// Places the sample products P100 and P101 through the module template D10 one below the other
// at the top of the first column of page 1 of a copy of the modular catalogue, as two mounts of
// the section SEC1; justifies the page with "setting" 1 (bottom), then 2 (balance), printing each
// mount's top before and after and the results, and draws the spread into outDir as
// justified-bottom-spread-1.svg and justified-balance-spread-1.svg.
bool justifyDemo(const std::string& modularCatalogue, const std::string& outDir);

// Makes PP1's document, prints its furniture (layer, frame type, text), re-applies the
// publication template that its versions reach, prints the furniture again and draws the page
// into outDir as reapplied-spread-1.svg.
bool reapplyDemo(const std::string& outDir);
