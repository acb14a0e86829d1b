#pragma once
// Stand-in table documents over the sample server: the host layer's page factory installed, the
// sample server started on the sample data set with a login as "demo", and stories threaded
// through rows of frames for the served tables to run through.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TableDocs.h"
#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxPageFactory.h"
#include "inKOVAPageFactory.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace tabledocs {

class ServedTableDocTest : public TableDocTest {
protected:
    void SetUp() override
    {
        TableDocTest::SetUp();
        std::filesystem::create_directories(home.processFolder());
        previousFactory = goxPageFactory::install(&inKOVAPageFactory::instance());
        kovatest::SampleServerProcess::Options options;
        options.dataDir = KOVA_SOURCE_DIR "/samples/server";
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        ASSERT_TRUE(server->running());
        const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                                       password, L"", 0, L"", ""));
    }
    void TearDown() override
    {
        goxPageFactory::install(previousFactory);
        TableDocTest::TearDown();
    }
    // `count` frames 300 x 100 from (50, 50), each `across` and `down` points on from the one
    // before, threaded; the story.
    void threadFramesBy(int count, double across, double down)
    {
        frames.clear();
        for (int i = 0; i < count; ++i)
            frames.push_back(frameAt(50 + across * i, 50 + down * i));
        for (size_t i = 1; i < frames.size(); ++i)
            link(frames[i - 1], frames[i]);
        story = storyOf(frames.front());
    }

    TempHome home;
    std::unique_ptr<kovatest::SampleServerProcess> server;
    goxPageFactory::Implementation* previousFactory = nullptr;
    std::vector<UID> frames;
};

}  // namespace tabledocs
