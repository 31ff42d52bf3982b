/*
 * Checks which addresses DeviceServices agrees to open, and what it logs when it refuses one or
 * the system fails. A newly built DeviceServices records links and haptic pulses instead of
 * passing them to a device, so the tests read back what was asked for. The log capture has to
 * exist before the call it judges.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"

namespace engine {
namespace {

struct LinkCase {
    const char* address;
    bool opened;
};

// Test names show the case, not its bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << "'" << c.address << "'";
}

class LinkFilter : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkFilter, OpensOnlyWebAndStoreAddresses) {
    DeviceServices services;
    LogCapture log;
    const LinkCase& c = GetParam();
    EXPECT_EQ(services.OpenLink(c.address), c.opened);
    const std::vector<std::string>& opened = services.recordingLinks()->opened;
    if (c.opened) {
        // ASSERT, not EXPECT, because the next line reads opened[0], which must not happen on an
        // empty vector.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.address);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(log.Contains("Refusing to open"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkFilter,
    ::testing::Values(LinkCase{"https://lather.example/privacy", true},
                      LinkCase{"http://lather.example/", true},
                      LinkCase{"market://details?id=com.example.lather", true},
                      LinkCase{"market://search?q=pub:Lather Games", true},
                      LinkCase{"HTTPS://lather.example/", true}, LinkCase{"file:///etc/passwd", false},
                      LinkCase{"javascript:alert(1)", false}, LinkCase{"/usr/bin/xterm", false},
                      LinkCase{"xterm -e rm -rf ~", false}, LinkCase{"https:", false}, LinkCase{"", false},
                      LinkCase{"https://lather.example/\nrm -rf ~", false},
                      LinkCase{"smb://host/share", false}));

TEST(DeviceServices, RecordingHapticsCountPulses) {
    DeviceServices services;
    services.Vibrate();
    services.Vibrate();
    EXPECT_EQ(services.recordingHaptics()->pulses, 2);
}

class FailingOpener : public LinkOpener {
public:
    bool Open(const std::string&) override { return false; }
};

TEST(DeviceServices, ASystemThatCannotOpenTheAddressIsReported) {
    DeviceServices services;
    // Takes the place of the default recorder, and the services own it from here on. The address
    // itself is acceptable, so the false result can only come from the opener.
    services.SetLinkOpener(std::make_unique<FailingOpener>());
    LogCapture log;
    EXPECT_FALSE(services.OpenLink("https://lather.example/"));
    EXPECT_TRUE(log.Contains("could not open"));
}

}  // namespace
}  // namespace engine
