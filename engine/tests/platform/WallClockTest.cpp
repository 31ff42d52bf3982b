/*
 * Checks how moments in Unix milliseconds become a culture's date text and are read back, and
 * which clock supplies the current moment. The tests build a DateTimeText from a locale and a time
 * zone, then hold its formatting, parsing and local offset against two fixed moments, one in
 * winter and one in summer, so that daylight saving shows. The last test goes through
 * DeviceServices, where a manual clock replaces the system clock and the culture is set
 * separately.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/WallClock.h"

namespace engine {
namespace {

// 2026-12-23 10:42:08.500 UTC.
constexpr UnixMilliseconds kMoment = 1798022528500;
// The general form has no milliseconds, so kMoment written and read back gives this value:
// 1798022528500 loses its last 500.
constexpr UnixMilliseconds kMomentToTheSecond = 1798022528000;
// 2026-07-01 12:00:00 UTC.
constexpr UnixMilliseconds kSummer = 1782907200000;

struct CultureCase {
    const char* locale;
    const char* zone;
    const char* text;  // what kMoment looks like there
};

// Test names show the case, not its bytes.
void PrintTo(const CultureCase& c, std::ostream* os) {
    *os << c.locale;
}

class CultureText : public ::testing::TestWithParam<CultureCase> {};

TEST_P(CultureText, WritesTheGeneralFormAndReadsItBackToTheSecond) {
    const CultureCase& c = GetParam();
    DateTimeText culture(c.locale, c.zone);
    ASSERT_TRUE(culture.ok()) << culture.error();
    EXPECT_EQ(culture.Format(kMoment), c.text);
    EXPECT_EQ(culture.Parse(c.text), kMomentToTheSecond);
    // kSummer is a whole second, so this round trip must be exact, and in Berlin it runs with the
    // summer offset instead of the winter one.
    EXPECT_EQ(culture.Parse(culture.Format(kSummer)), kSummer);
}

// The locale becomes the test's name, and names within a suite must be unique, so a second case
// for one locale needs another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Cultures, CultureText,
    ::testing::Values(CultureCase{"en_US", "UTC", "12/23/26, 10:42:08\u202fAM"},
                      CultureCase{"de_DE", "Europe/Berlin", "23.12.26, 11:42:08"},
                      CultureCase{"ja_JP", "Asia/Tokyo", "2026/12/23 19:42:08"},
                      // Arabic-Indic digits, read back in the same culture.
                      CultureCase{"ar_EG", "Africa/Cairo",
                                  "\u0662\u0663\u200f/\u0661\u0662\u200f/\u0662\u0660\u0662\u0666\u060c "
                                  "\u0661\u0662:\u0664\u0662:\u0660\u0668 \u0645"}),
    [](const ::testing::TestParamInfo<CultureCase>& info) { return std::string(info.param.locale); });

TEST(DateTimeTextTest, ATextThatIsNotExactlyOneOfThisCulturesIsNotTrusted) {
    DateTimeText german("de_DE", "Europe/Berlin");
    DateTimeText american("en_US", "UTC");
    ASSERT_TRUE(german.ok() && american.ok());
    const std::string written = american.Format(kMoment);
    // Read in another culture, an American date can pass for another day: it must not.
    EXPECT_FALSE(german.Parse(written));
    EXPECT_FALSE(german.Parse("12.23.26, 10:42:08")) << "no 23rd month";
    EXPECT_FALSE(german.Parse("23.12.26, 10:42:61")) << "no 61st second";
    EXPECT_FALSE(german.Parse("23.12.26, 11:42:08 and more"));
    EXPECT_FALSE(german.Parse("23.12.26"));
    EXPECT_FALSE(german.Parse(""));
    EXPECT_FALSE(german.Parse("\xff\xfe not text"));
    // The refusals above mean something only if the same object still reads its own text.
    EXPECT_TRUE(german.Parse(german.Format(kMoment)));
}

TEST(DateTimeTextTest, TheLocalOffsetFollowsDaylightSaving) {
    DateTimeText berlin("de_DE", "Europe/Berlin");
    EXPECT_EQ(berlin.LocalOffsetSeconds(kMoment), 3600);
    EXPECT_EQ(berlin.LocalOffsetSeconds(kSummer), 7200);
    DateTimeText utc("en_US", "UTC");
    EXPECT_EQ(utc.LocalOffsetSeconds(kSummer), 0);
}

TEST(DateTimeTextTest, AnUnknownTimeZoneFallsBackToTheDevicesWithAWarning) {
    // The capture must exist before the DateTimeText, because the warning is logged during
    // construction.
    LogCapture log;
    DateTimeText culture("en_US", "Mars/Olympus_Mons");
    EXPECT_TRUE(culture.ok());
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Mars/Olympus_Mons' is not a time zone"), 1);
    EXPECT_NE(culture.timeZoneName(), "Mars/Olympus_Mons");
    EXPECT_EQ(culture.Parse(culture.Format(kMoment)), kMomentToTheSecond);
}

TEST(DeviceWallClockTest, TheSystemClockUntilATestSetsItsOwn) {
    DeviceServices services;
    EXPECT_FALSE(services.manualWallClock());
    // 365LL makes the product 64-bit: 31,536,000,000 milliseconds do not fit in a 32-bit int.
    EXPECT_GT(services.Now(), kMoment - 365LL * 24 * 3600 * 1000) << "a system clock of this decade";
    services.SetWallClock(std::make_unique<ManualWallClock>(kMoment));
    ASSERT_TRUE(services.manualWallClock());
    // 10:42:08 plus 23 hours is 9:42:08 on the next day, so both the date and the hour change in
    // the text checked below.
    services.manualWallClock()->AdvanceSeconds(23 * 3600);
    EXPECT_EQ(services.Now(), kMoment + 23LL * 3600 * 1000);
    services.SetCulture("en_US", "UTC");
    EXPECT_EQ(services.dateTimeText().Format(services.Now()), "12/24/26, 9:42:08\u202fAM");
}

}  // namespace
}  // namespace engine
