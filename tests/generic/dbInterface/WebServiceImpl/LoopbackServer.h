#pragma once
// A one-shot HTTP listener on 127.0.0.1: accepts one connection, reads one request (head and
// Content-Length body), answers it with a canned reply and closes. The reply can also go out in
// pieces, a pause between two, with the connection held open for a while after the last; or
// endlessly, its last piece sent again and again without pause until the client goes away.
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply);
    LoopbackServer(std::vector<std::string> pieces, int pauseMs, int holdMs, bool endless = false);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return fPort; }
    // Waits for the exchange to finish and gives back the request as received.
    const std::string& request();

private:
    void serve();

    std::vector<std::string> fPieces;
    int fPauseMs = 0;
    int fHoldMs = 0;
    bool fEndless = false;
    std::string fRequest;
    int fListener = -1;
    int fPort = 0;
    std::thread fThread;
};

// An authenticate call set up as the plug-in sets up its calls (configureSoap, so recording and
// playback apply) for a server on the port: "read N" with the size of the version read, else the
// call's error message.
std::string configuredAuthenticate(int port);
// The same call to the server named by host and port.
std::string configuredAuthenticate(const std::wstring& server);
