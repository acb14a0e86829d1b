#pragma once
// Hides the secrets in a stream of bytes that may arrive in blocks cut anywhere, a secret of any
// length included: the values of password elements and attributes (<password>..</password>,
// password="..", pass=\"..\", the login action's encPass=".." and encPrPW=".."), the third
// quoted argument of a connectToDatabase( call, and the
// values of Authorization: and Proxy-Authorization: header lines. Each hidden byte becomes "#",
// so lengths stay. The traffic log masks each of its lines with it and the recording of
// requests masks its whole stream, so both follow the same rule.
#include <cstddef>
#include <string>

class goxSecretMasker {
public:
    // Masks the next block of the stream in place. What a block leaves open (a value whose end
    // marker has not come yet, a marker cut in two) carries over to the next block.
    void mask(char* data, size_t size);
    void mask(std::string& block) { mask(block.data(), block.size()); }

    // Masks one whole text on its own.
    static void maskText(std::string& text);

private:
    bool endsWith(const std::string& text, size_t end, const char* marker, bool ignoreCase) const;

    // The last bytes of the stream as they came, enough to recognise a marker cut by a block boundary.
    std::string recent;
    // The password range whose value is being hidden, -1 outside; and how many value bytes came so far.
    int openRange = -1;
    size_t valueLength = 0;
    // Bytes since the last line break (capped), and the state of an authorization header value.
    size_t lineLength = 0;
    bool inHeaderValue = false;
    bool headerValueStarted = false;
    // Quotes counted since the last "connectToDatabase(", -1 when none is open.
    int quotes = -1;
};
