#pragma once
// A one-shot HTTP listener on 127.0.0.1: accepts one connection, reads one request (head and
// Content-Length body), answers it with a canned reply and closes.
#include <string>
#include <thread>

class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return fPort; }
    // Waits for the exchange to finish and gives back the request as received.
    const std::string& request();

private:
    void serve();

    std::string fReply;
    std::string fRequest;
    int fListener = -1;
    int fPort = 0;
    std::thread fThread;
};
