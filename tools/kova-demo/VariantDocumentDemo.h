#pragma once
// The demo's variant document step (VariantDocumentDemo.cpp).
#include <string>

#include "goxObjectDetail.h"

// Makes the document of the market plan PP30's non-default variant "Outlet" (V-401) from the
// plan's publication template: prints its layers with the versions that own them and each
// frame's layer, version and frame type, and draws the page into outDir as
// variant-document-spread-1.svg. Needs a login. Answers whether the document was made with the
// price template's frames on the price variants' layers and a slug beside them.
bool variantDocumentDemo(const std::string& outDir);

// Mounts the market plan PP30 into a new document: its base variant "Retail" (V-400) whole, then
// the variant "Outlet" (V-401), which takes the cells it shares with the base as copies on its
// own layers and only its own cell from the server. Prints each layer with the versions mounted
// on it and its frame count after each mount, and draws the page into outDir as
// plan-variants-derived-spread-1.svg; then runs planVariantsFacadeDemo. Needs a login.
bool planVariantsDemo(const std::string& outDir);

// Mounts the plan's first two variants into a new document through the document's commands,
// prints the mounted variants with their layers, those still to mount and whether all are
// mounted, mounts the rest, shows only the second variant's layers and draws the page into
// outDir as plan-variants-spread-1.svg. Answers whether every answer was as expected.
bool planVariantsFacadeDemo(const goxObjectDetail& plan, const std::string& outDir);
