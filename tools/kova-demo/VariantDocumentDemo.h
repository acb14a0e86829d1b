#pragma once
// The demo's variant document step (VariantDocumentDemo.cpp).
#include <string>

// Makes the document of the market plan PP30's non-default variant "Outlet" (V-401) from the
// plan's publication template: prints its layers with the versions that own them and each
// frame's layer, version and frame type, and draws the page into outDir as
// variant-document-spread-1.svg. Needs a login. Answers whether the document was made with the
// price template's frames on the price variants' layers and a slug beside them.
bool variantDocumentDemo(const std::string& outDir);
