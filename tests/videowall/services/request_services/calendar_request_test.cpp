/*
 * Loads a calendar through CalendarServiceImpl from a scripted cloud and checks both directions of
 * the exchange. load() gives the service the fake's channel, builds the request with
 * calendarRequest() and hands back the answer, which the tests turn into records with
 * calendarRecords() and into dates with model::recordedDates(). The request is checked from the
 * bytes the fake recorded, read by an external protoc, so field names and the source type are
 * verified independently of the C++ classes.
 */
#include <scripted_cloud_test.h>
#include "support/test_paths.h"
#include <videowall/model/calendar_dates.h>
#include <videowall/services/request_services/calendar_request.h>
#include <videowall/services/request_services/calendar_service_impl.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QTimeZone>

#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::ScriptedCloud;

const QString kMethod = "GetChannelCalendarService/execute";

// protoc's reading of the recorded request, with the request's schema.
std::string decoded(const QJsonObject& call) {
  QProcess process;
  // The -I directory is the import root, and the .proto path in the last argument is relative to
  // it. The program itself is looked up by its bare name.
  process.start(QStringLiteral("protoc"),
                {QStringLiteral("--decode=systems.orvo.api.ecosystem.v3.hx27svc.service.get_channel_calendar."
                                "GetChannelCalendarRequest"),
                 "-I" + mosaiq::test::sourcePath("proto"),
                 QStringLiteral("v3/hx27svc/service/get_channel_calendar/request.proto")});
  // Failures come back as marker text, so the caller's EXPECT_EQ prints them in place of the
  // decoded request.
  if (!process.waitForStarted(30000)) {
    return "<protoc did not start>";
  }
  process.write(QByteArray::fromHex(call.value("request").toString().toLatin1()));
  // protoc reads its input up to the end; with the channel left open it would wait for more until
  // the timeout below.
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    return "<protoc failed>";
  }
  return process.readAllStandardOutput().toStdString();
}

class CalendarRequestTest : public test::ScriptedCloudTest {
protected:
  // Asks the fake for a calendar as a cell would and returns the answer.
  CalendarService::Response load(const ScriptedCloud& fake, bool cloudArchive) {
    calendar.setChannel(fake.channel());
    const auto request = calendarRequest("space-1", "edge-1", "3", cloudArchive);
    CalendarService::Response response;
    runOnMain([&]() -> boost::asio::awaitable<void> { response = co_await calendar.loadCalendar(request); });
    return response;
  }

  // Takes its context from the base fixture's cloud, which is constructed before this member.
  CalendarServiceImpl calendar{cloud.context(), nullptr};
};

// Days 19800 (2024-03-18) to 19803 with records on the first, third (any byte but 0) and fourth;
// offsets {0, 1} from the first day, {-1, 0} from the third.
const char* kCalendar =
    "GetChannelCalendarService=success { calendar { start_day { seconds: 1710720000 nanos: 5 } "
    "days: \"\\001\\000\\005\\001\" "
    "tz_map { day { seconds: 1710720000 } offsets: 0 offsets: 1 } "
    "tz_map { day { seconds: 1710892800 nanos: 7 } offsets: -1 offsets: 0 } } }";

TEST_F(CalendarRequestTest, TheAnswerBecomesTheRecordsAndTheMarkedDates) {
  // The doubled backslashes in kCalendar leave octal escapes for the text format parser. A real
  // zero byte there would cut the C string short at the second day.
  ScriptedCloud fake({"--answer", kCalendar});
  const CalendarService::Response response = load(fake, true);

  ASSERT_EQ(fake.events("call", kMethod).size(), 1u);
  EXPECT_EQ(decoded(fake.events("call", kMethod).front()),
            "space_id: \"space-1\"\nvideo_edge_id: \"edge-1\"\nchannel_id: \"3\"\n"
            "source_type: SOURCE_TYPE_CLOUD_ARCHIVE\n");
  const std::optional<QVariantMap> records = calendarRecords(response);
  ASSERT_TRUE(records);
  // The nanos 5 and 7 of the answer are dropped: only whole seconds remain. The byte array needs
  // its length 4, since its second byte is zero.
  const QVariantMap expected{
      {"startDay", 1710720000.0},
      {"days", QByteArray("\x01\x00\x05\x01", 4)},
      {"tzEntries", QVariantList{QVariantMap{{"day", 1710720000.0}, {"offsets", QVariantList{0, 1}}},
                                 QVariantMap{{"day", 1710892800.0}, {"offsets", QVariantList{-1, 0}}}}},
  };
  EXPECT_EQ(*records, expected);
  // QVariant compares numbers by value, so an integer would also pass the comparison above; the
  // type is checked on its own.
  EXPECT_EQ(records->value("startDay").typeId(), QMetaType::Double);

  // 03-19 and 03-20 are each reached twice and marked once.
  const std::vector<QDateTime> dates = model::recordedDates(response.success().calendar());
  std::vector<QDateTime> expectedDates;
  // An entry's offsets hold until the next entry: 18 gives 18 and 19, 20 gives 19 and 20, and 21,
  // still under the second entry, gives 20 and 21.
  for (const int day : {18, 19, 20, 21}) {
    expectedDates.emplace_back(QDate(2024, 3, day), QTime(0, 0), QTimeZone::UTC);
  }
  EXPECT_EQ(dates, expectedDates);
}

// The flag passed to load() changes the source type alone; the three ids stay as in the cloud
// archive request.
TEST_F(CalendarRequestTest, TheVideoEdgesArchiveIsAskedForOtherwise) {
  ScriptedCloud fake;
  load(fake, false);
  ASSERT_EQ(fake.events("call", kMethod).size(), 1u);
  EXPECT_EQ(decoded(fake.events("call", kMethod).front()),
            "space_id: \"space-1\"\nvideo_edge_id: \"edge-1\"\nchannel_id: \"3\"\n"
            "source_type: SOURCE_TYPE_VIDEO_EDGE_ARCHIVE\n");
}

TEST_F(CalendarRequestTest, ARefusalOrAnEmptyAnswerGivesNoRecords) {
  for (const QStringList& arguments :
       {QStringList{"--answer", "GetChannelCalendarService=failure { video_edge_is_offline {} }"}, QStringList{}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    // Each round has its own fake, and load() replaces the channel of the previous one.
    ScriptedCloud fake(arguments);
    EXPECT_EQ(calendarRecords(load(fake, true)), std::nullopt);
  }
}

}  // namespace
}  // namespace desktop::videowall
