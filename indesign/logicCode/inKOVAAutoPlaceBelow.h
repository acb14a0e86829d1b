#pragma once
// Auto place below a server object: the publication sections below it become the section mounts
// of "autopage2" parameters (a section, then its subsections in server order, depth first), and
// the pagination engine runs on them, run after run, until every mount is finished. Below a
// publication with versions the sections are paginated together once per version, in that
// version's context and workspace; below one without versions each section on its own.
#include <vector>

#include "goxAutoPlaceHandler2.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxVersionDetail.h"

// Walks the structure below the object and paginates the sections found.
void autoPlaceBelow(int firstPage, const goxKOVAObjectRef& object, const goxVersionDetail& version);
// Paginates the sections of the details (other objects are passed over) with their subsections.
void performAutopage(int firstPage, const goxVersionDetail& version, const std::vector<goxObjectDetail>& details);
// Appends the mounts of the section and its subsections.
void addToAutopage(goxAutoPlaceHandler2::Params& params, const goxObjectDetail& detail,
                   const goxVersionDetail& version);

// One run of the pagination: the engine on a copy of the parameters (no document, page 0); the
// parameters become the engine's after the run.
void runAutopageEngine(goxAutoPlaceHandler2::Params& params);
// Replaces the run (null: the engine), for tools that show or watch the runs; answers the run
// installed before.
using AutopageRun = void (*)(goxAutoPlaceHandler2::Params& params);
AutopageRun installAutopageRun(AutopageRun run);
