/*
 * Opens alarm links inside the process and checks with signal spies which of the receiver's two
 * signals comes out. A table drives the main test: a case with an expected event must give one
 * alarmEvent carrying it, a case without one must give one invalidEvent. The remaining tests cover
 * the comparison of AlarmEvent, which the table relies on, and links opened through
 * QDesktopServices directly. Each receiver is made after its QGuiApplication and destroyed before
 * it.
 */
#include "videowall/services/url_service/alarm_event_service_url.h"
#include "videowall/services/url_service/i_url_service.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>

#include <optional>
#include <string>

namespace desktop::videowall {
namespace {

// Holds the same values that event() puts in its fields, so the two must change together. The
// trigger is left out for each case to add.
constexpr const char* kValidQuery = "sp=space-1&ve=edge-2&ch=channel-3&et=1700000000123&c=company-4";

// An empty `expected` means that the link must be reported as invalid. `name` becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct LinkCase {
  std::string name;
  std::string link;
  std::optional<AlarmEvent> expected;
};

AlarmEvent event(AlarmEvent::Trigger trigger) {
  return AlarmEvent{.spaceId = QStringLiteral("space-1"),
                    .videoEdgeId = QStringLiteral("edge-2"),
                    .channelId = QStringLiteral("channel-3"),
                    .eventTime = 1700000000123,
                    .trigger = trigger,
                    .companyId = QStringLiteral("company-4")};
}

// The trigger goes last and unencoded, so a case can append more items:
// valid("CarDetected.IMPULSE") + "&x=1" ends in "&tr=CarDetected.IMPULSE&x=1".
std::string valid(const std::string& trigger) {
  return std::string("orvo://ed?") + kValidQuery + "&tr=" + trigger;
}

class AlarmEventLinkTest : public ::testing::TestWithParam<LinkCase> {
protected:
  // QGuiApplication keeps references to argc and argv, so they are declared before it and outlive
  // it.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QGuiApplication application{argc, argv};
  AlarmEventServiceUrl receiver;
};

TEST_P(AlarmEventLinkTest, OpenedLinkGivesExactlyOneSignal) {
  QSignalSpy events(&receiver, &AlarmEventServiceUrl::alarmEvent);
  QSignalSpy invalid(&receiver, &AlarmEventServiceUrl::invalidEvent);

  // True is expected for broken links too: the result tells that the link was handed over, not
  // that it was valid.
  EXPECT_TRUE(IUrlService::openUrl(QUrl(QString::fromStdString(GetParam().link))));

  if (const std::optional<AlarmEvent>& expected = GetParam().expected) {
    // Stops the test here on a wrong count, because at(0) below needs an entry. No event loop runs
    // in between, so the signal must arrive during openUrl.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(invalid.size(), 0);
    EXPECT_EQ(events.at(0).at(0).value<AlarmEvent>(), *expected);
  } else {
    EXPECT_EQ(events.size(), 0);
    EXPECT_EQ(invalid.size(), 1);
  }
}

// The invalid cases mark the limits of what is accepted. The time must be a decimal number above
// 0: 0, -5 and 0x10 fail, and so does 99999999999999999999, which is beyond 64 bits. The trigger
// needs its exact case and its suffix. On the valid side, "sp=space-1&sp=other" yields space-1,
// and "space%2D1" is decoded to space-1 before it is compared.
INSTANTIATE_TEST_SUITE_P(
    Links, AlarmEventLinkTest,
    ::testing::Values(
        LinkCase{"Motion", valid("MotionDetected.IMPULSE"), event(AlarmEvent::MotionDetected)},
        LinkCase{"Human", valid("HumanDetected.IMPULSE"), event(AlarmEvent::HumanDetected)},
        LinkCase{"Pet", valid("PetDetected.IMPULSE"), event(AlarmEvent::PetDetected)},
        LinkCase{"Car", valid("CarDetected.IMPULSE"), event(AlarmEvent::CarDetected)},
        LinkCase{"Line", valid("LineCrossed.IMPULSE"), event(AlarmEvent::LineCrossed)},
        LinkCase{"HumanLine", valid("HumanCrossedLine.IMPULSE"), event(AlarmEvent::HumanCrossedLine)},
        LinkCase{"PetLine", valid("PetCrossedLine.IMPULSE"), event(AlarmEvent::PetCrossedLine)},
        LinkCase{"CarLine", valid("CarCrossedLine.IMPULSE"), event(AlarmEvent::CarCrossedLine)},
        LinkCase{"OwnSchemeAlready",
                 std::string("url-service://ed?") + kValidQuery + "&tr=LineCrossed.IMPULSE",
                 event(AlarmEvent::LineCrossed)},
        LinkCase{"ItemsInAnyOrderPathIgnored",
                 "orvo://ed/some/path?tr=PetDetected.IMPULSE&c=company-4&et=1700000000123&ch=channel-3"
                 "&ve=edge-2&sp=space-1",
                 event(AlarmEvent::PetDetected)},
        LinkCase{"ExtraItemIgnored", valid("CarDetected.IMPULSE") + "&x=1",
                 event(AlarmEvent::CarDetected)},
        LinkCase{"FirstOfRepeatedItemCounts",
                 std::string("orvo://ed?sp=space-1&sp=other&") +
                     "ve=edge-2&ch=channel-3&et=1700000000123&c=company-4&tr=MotionDetected.IMPULSE",
                 event(AlarmEvent::MotionDetected)},
        LinkCase{"EncodedValuesDecoded",
                 "orvo://ed?sp=space%2D1&ve=edge-2&ch=channel-3&et=1700000000123&c=company%2D4"
                 "&tr=MotionDetected%2EIMPULSE",
                 event(AlarmEvent::MotionDetected)},
        LinkCase{"OtherHost", std::string("orvo://event?") + kValidQuery + "&tr=MotionDetected.IMPULSE",
                 std::nullopt},
        LinkCase{"NoHost", std::string("orvo:?") + kValidQuery + "&tr=MotionDetected.IMPULSE", std::nullopt},
        LinkCase{"TriggerWithoutSuffix", valid("MotionDetected"), std::nullopt},
        LinkCase{"TriggerInOtherCase", valid("motiondetected.IMPULSE"), std::nullopt},
        LinkCase{"NoTrigger", std::string("orvo://ed?") + kValidQuery, std::nullopt},
        LinkCase{"ZeroTime",
                 "orvo://ed?sp=s&ve=v&ch=c&et=0&c=company-4&tr=MotionDetected.IMPULSE", std::nullopt},
        LinkCase{"NegativeTime",
                 "orvo://ed?sp=s&ve=v&ch=c&et=-5&c=company-4&tr=MotionDetected.IMPULSE", std::nullopt},
        LinkCase{"TimeNotDecimal",
                 "orvo://ed?sp=s&ve=v&ch=c&et=0x10&c=company-4&tr=MotionDetected.IMPULSE", std::nullopt},
        LinkCase{"TimeTooLarge",
                 "orvo://ed?sp=s&ve=v&ch=c&et=99999999999999999999&c=company-4&tr=MotionDetected.IMPULSE",
                 std::nullopt},
        LinkCase{"NoCompany",
                 "orvo://ed?sp=s&ve=v&ch=c&et=1700000000123&tr=MotionDetected.IMPULSE", std::nullopt},
        LinkCase{"EmptySpace",
                 "orvo://ed?sp=&ve=v&ch=c&et=1700000000123&c=x&tr=MotionDetected.IMPULSE", std::nullopt},
        LinkCase{"NoVideoEdge",
                 "orvo://ed?sp=s&ch=c&et=1700000000123&c=x&tr=MotionDetected.IMPULSE", std::nullopt},
        LinkCase{"NoChannel",
                 "orvo://ed?sp=s&ve=v&et=1700000000123&c=x&tr=MotionDetected.IMPULSE", std::nullopt}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST(AlarmEventTest, EqualityComparesEveryField) {
  const AlarmEvent base = event(AlarmEvent::MotionDetected);
  EXPECT_EQ(base, event(AlarmEvent::MotionDetected));
  // Lambdas without captures convert to plain function pointers, so they fit in one list. A new
  // field of AlarmEvent needs a lambda here, or its comparison goes untested.
  for (auto change : std::initializer_list<void (*)(AlarmEvent&)>{
           [](AlarmEvent& e) { e.spaceId += u'x'; }, [](AlarmEvent& e) { e.videoEdgeId += u'x'; },
           [](AlarmEvent& e) { e.channelId += u'x'; }, [](AlarmEvent& e) { ++e.eventTime; },
           [](AlarmEvent& e) { e.trigger = AlarmEvent::CarDetected; },
           [](AlarmEvent& e) { e.companyId += u'x'; }}) {
    // Starts from a fresh copy each time, so exactly one field differs and an earlier change
    // cannot hide a field that the comparison skips.
    AlarmEvent other = base;
    change(other);
    EXPECT_FALSE(other == base);
  }
}

TEST(AlarmEventServiceUrlSchemeTest, AnyOwnSchemeLinkOpenedInTheProcessReachesTheReceiver) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  AlarmEventServiceUrl receiver;
  QSignalSpy invalid(&receiver, &AlarmEventServiceUrl::invalidEvent);
  // Bypasses IUrlService, so the link arrives through the handler registered for the scheme. The
  // host is not "ed", hence invalidEvent.
  EXPECT_TRUE(QDesktopServices::openUrl(QUrl(QStringLiteral("url-service://nothing"))));
  EXPECT_EQ(invalid.size(), 1);
}

}  // namespace
}  // namespace desktop::videowall
