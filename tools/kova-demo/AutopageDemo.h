#pragma once
// The demo's pagination step (AutopageDemo.cpp).
#include <string>

// Runs an "autopage2" request that reuses the sample server's paginated document APD1, takes out
// the frames of SEC1's mount of P101 and mounts nothing (it logs in through its "setup" child with
// the server, the user and the Base64 password); prints the request with its password hidden, the
// result text and the part written back to APD1 (its revision, pages and file size), downloads
// APD1 again, prints its frames and draws its spreads into outDir as autopage-reuse-spread-N.svg.
// Answers whether the part was written and P101's frames are gone from the download.
bool autopageReuseDemo(const std::wstring& server, const std::wstring& user, const std::string& encodedPassword,
                       const std::string& outDir);

// Makes a document of SEC1 from the sample publication template (section start 3), inserts two
// pages and applies the mount position rules 2, 3, 4 and 3 again (which makes a fourth page) to
// the place location, content placed before rules that must move it; prints each
// page's number, master, columns and furniture and each location, and draws the spreads into
// outDir as autopage-pages-spread-N.svg. Answers whether the document was made and drawn.
bool autopagePagesDemo(const std::string& outDir);

// Puts frames of P100 to P105 one below the other into the first column of the three-column page
// 2 of a copy of the modular catalogue, as a run of column model 3 with their placed positions
// recorded, as the tests do; prints them, draws the spread
// (balance-before-spread-N.svg), makes the first balancing attempt and prints its bottom, draws
// the spread with the balance area removed (balance-removed-spread-N.svg) and prints the bottoms
// that failures would try. Answers whether the attempt was made and the spreads drawn.
bool autopageBalanceDemo(const std::string& modularCatalogue, const std::string& outDir);

// Paginates the sample section APG1 into a new document from the sample publication template in
// runs, as the caller of the engine goes on: each run's request carries the mount entry's
// progress and the first page the run before answered; prints each run's result text, downloads
// the parts the server then holds under the section, prints their frames and draws every spread
// into outDir/autopage/ with an index.html. Answers whether two parts were drawn.
bool autopageSectionDemo(const std::wstring& server, const std::wstring& user, const std::string& encodedPassword,
                         const std::string& outDir);
