#pragma once
// The placeholder server of every default endpoint of the SOAP bindings. Each proxy starts with
// "http://" + kovaWSDefaultHostPort + its service path; the server connection finds exactly this
// token and puts the configured server in its place before a call. The ".invalid" name never
// resolves, so an endpoint that was not rewritten cannot reach any machine.
//
// The service locations in kovaWS.h carry the same text (soapcpp2 cannot read this constant);
// the bindings' tests check that the two agree.
inline constexpr char kovaWSDefaultHostPort[] = "kova-server.invalid:8080";
