/*
 * Checks how feedback on a video detection is turned into a request, sent once and reported back
 * to the user. One test compares the serialized bytes of createReportRequest directly; the sending
 * tests run a store against a scripted cloud and read both the calls that the cloud listed and the
 * snackbar signals. Such a test must put the fake's channel into the feedback service before it
 * sends. The snackbar records belong to the fixture, so they add up within a test until they are
 * cleared. The last tests need no cloud and look at the report type and the date text.
 */
#include "../request_stores_test_kit.h"
#include "videowall/services/request_services/send_feedback_on_video_functionality_service_impl.h"
#include "videowall/stores/player/report_store_impl.h"
#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;
using test::ScriptedCloud;

// The name under which the fake cloud lists this call; counting these events tells how many
// requests really went out.
const QString kMethod = "SendFeedbackOnVideoFunctionalityService/execute";
const QString kRequestType = "systems.orvo.api.ecosystem.v3.hx27svc.service.send_feedback_on_video_functionality."
                             "SendFeedbackOnVideoFunctionalityRequest";
const QString kRequestFile = "v3/hx27svc/service/send_feedback_on_video_functionality/request.proto";
const SourceId kSource{"space", "edge", "4"};
// Feeds only the date text. The timestamp in the request comes from the position 130 handed to the
// store, not from this date.
const QDateTime kEventTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::UTC);

class ReportStoreTest : public test::RequestStoreTest {
protected:
  // The position 130 lies within the interval 100 to 160, and all three numbers reappear in the
  // decoded request. The kind and the archive flag decide what was detected and which video source
  // type is sent.
  ReportStoreImpl* makeStore(Timeline::Kind kind, bool cloudArchive) {
    return new ReportStoreImpl(kSource, kEventTime, 130, Timeline::Interval(100, 160), kind, cloudArchive, "window-1",
                               push, feedback, &root);
  }

  // Sends the report and waits for the store to be done with it.
  void send(ReportStore& store) {
    // The store has to be in progress as soon as sendReport returns; otherwise the wait below
    // would end at once and the caller would look at results that are not there yet. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    store.sendReport();
    EXPECT_TRUE(store.isReportInProgress());
    ASSERT_TRUE(waitFor([&] { return !store.isReportInProgress(); }));
  }

  // Outlives the fake clouds that the tests create locally, which is why the channel is set anew
  // for each of them.
  SendFeedbackOnVideoFunctionalityServiceImpl feedback{cloud.context(), nullptr};
};

// Comparing bytes instead of decoded text pins field numbers and field order as well as values, so
// renumbering a field in the schema fails here even if its name stays the same.
TEST(FeedbackReportRequestTest, EachReportTypeWritesItsFields) {
  using Type = ReportType::Type;
  struct Case {
    const char* name;
    FeedbackSubject subject;
    Type type;
    QString text;
    std::string hex;
  };
  // The two subjects differ in the last flag, which picks the source type: false gives the closing
  // 3801, true gives 3802.
  const FeedbackSubject pet{kSource, 130, Timeline::Interval(100, 160), Timeline::kPet, false};
  const FeedbackSubject vehicleFromCloud{kSource, 7, Timeline::Interval(1, 9), Timeline::kMotion, true};
  // Reading the hex: a tag is the field number times 8 plus the wire type, so 22 is field 4 with a
  // length, and the 19 after it is 25 bytes. Numbers above 127 take two bytes, low seven bits
  // first: 130 is 2 + 128, hence 8201, and 160 is 32 + 128, hence a001. Changing a value can
  // therefore change the enclosing lengths too.
  const std::vector<Case> cases = {
      // An empty details message and nothing else.
      {"unknown", pet, Type::Unknown, "ignored", "2200"},
      // No field 3 for a blank comment; no expected object for a positive report.
      {"positive, blank comment", pet, Type::Positive, " \n\t ",
       "0a0465646765"              // video_edge_id "edge"
       "12070a057370616365"        // space_locator { space_id "space" }
       "2219"                      // detection_feedback_details, 25 bytes
       "1003"                      // actual ANIMAL
       "1801"                      // POSITIVE
       "2209" "0a020864" "120308a001"  // time_range { 100, 160 }
       "2a0134"                    // channel_id "4"
       "3203088201"                // timestamp 130
       "3801"},                    // video edge
      {"vehicle from the cloud archive", vehicleFromCloud, Type::Vehicle, "  a \n  b ",
       "0a0465646765"
       "12070a057370616365"
       "1a03612062"                // text "a b"
       "2219"
       "0802"                      // expected VEHICLE
       "1001"                      // actual MISSING
       "1802"                      // NEGATIVE
       "2208" "0a020801" "12020809"  // time_range { 1, 9 }
       "2a0134"
       "32020807"                  // timestamp 7
       "3802"},                    // cloud archive
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const auto request = createReportRequest(entry.subject, entry.type, entry.text);
    EXPECT_EQ(QByteArray::fromStdString(request.SerializeAsString()).toHex().toStdString(), entry.hex);
  }
}

// Motion without a recognised object counts as a missed detection: the activity type is empty and
// the actual result is MISSING, while the chosen report type becomes the expected one. The comment
// loses its outer blanks and its inner runs shrink to one space, so "  a   b " is sent as "a b".
TEST_F(ReportStoreTest, AMissedHumanIsSentAsTheCloudReadsItAndConfirmed) {
  ScriptedCloud fake({"--answer", "SendFeedbackOnVideoFunctionalityService=success {}"});
  feedback.setChannel(fake.channel());
  ReportStoreImpl* store = makeStore(Timeline::kMotion, true);
  EXPECT_TRUE(store->isDetectionMissed());
  EXPECT_EQ(store->getActivityType(), "");
  store->setReportType(ReportType::Type::Human);
  store->setReportText("  a   b ");
  send(*store);

  ASSERT_EQ(fake.events("call", kMethod).size(), 1u);
  EXPECT_EQ(test::decoded(fake.events("call", kMethod).front(), kRequestType, kRequestFile),
            "video_edge_id: \"edge\"\n"
            "space_locator {\n  space_id: \"space\"\n}\n"
            "text: \"a b\"\n"
            "detection_feedback_details {\n"
            "  expected: DETECTION_RESULT_HUMAN\n"
            "  actual: DETECTION_RESULT_MISSING\n"
            "  detection_feedback: DETECTION_FEEDBACK_TYPE_NEGATIVE\n"
            "  time_range {\n    min_value {\n      seconds: 100\n    }\n"
            "    max_value {\n      seconds: 160\n    }\n  }\n"
            "  channel_id: \"4\"\n"
            "  timestamp {\n    seconds: 130\n  }\n"
            "  video_source_type: VIDEO_SOURCE_TYPE_CLOUD_ARCHIVE\n"
            "}\n");
  // Success arrives through showSnackbar with a title and a description, refusals through
  // buildSnackbar with a key; the empty second list proves that the two paths do not mix.
  ASSERT_EQ(showSnackbar.size(), 1);
  EXPECT_EQ(showSnackbar.front(), (QVariantList{"send_feedback_success_title", "send_feedback_success_descr", true,
                                                "window-1"}));
  EXPECT_EQ(buildSnackbar.size(), 0);
}

// No comment is set here, so the text field has to be absent as well. Unset fields do not appear
// in the decoded text, which makes a plain search enough to prove that they were not sent.
TEST_F(ReportStoreTest, APositivePetReportCarriesNoExpectedObject) {
  ScriptedCloud fake({"--answer", "SendFeedbackOnVideoFunctionalityService=success {}"});
  feedback.setChannel(fake.channel());
  ReportStoreImpl* store = makeStore(Timeline::kPet, false);
  EXPECT_FALSE(store->isDetectionMissed());
  EXPECT_EQ(store->getActivityType(), "animal_detector_filter");
  store->setReportType(ReportType::Type::Positive);
  send(*store);
  ASSERT_EQ(fake.events("call", kMethod).size(), 1u);
  const std::string text = test::decoded(fake.events("call", kMethod).front(), kRequestType, kRequestFile);
  EXPECT_EQ(text.find("expected"), std::string::npos) << text;
  EXPECT_NE(text.find("actual: DETECTION_RESULT_ANIMAL\n  detection_feedback: DETECTION_FEEDBACK_TYPE_POSITIVE"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("text:"), std::string::npos) << text;
}

TEST_F(ReportStoreTest, EachRefusalIsShownByItsCaseName) {
  struct Case {
    QStringList arguments;
    QString key;
  };
  // A failure with no case set and a reply with neither success nor failure give the same key, so
  // the user sees a message even when the answer says nothing.
  const std::vector<Case> cases = {
      {{"--answer", "SendFeedbackOnVideoFunctionalityService=failure { bad_request {} }"}, "kBadRequest"},
      {{"--answer", "SendFeedbackOnVideoFunctionalityService=failure { channel_not_found {} }"}, "kChannelNotFound"},
      {{"--answer", "SendFeedbackOnVideoFunctionalityService=failure { video_edge_not_found {} }"},
       "kVideoEdgeNotFound"},
      {{"--answer", "SendFeedbackOnVideoFunctionalityService=failure { permission_denied {} }"}, "kPermissionDenied"},
      {{"--answer", "SendFeedbackOnVideoFunctionalityService=failure { space_not_found {} }"}, "kSpaceNotFound"},
      {{"--answer", "SendFeedbackOnVideoFunctionalityService=failure { }"}, "ERROR_NOT_SET"},
      // Neither success nor failure.
      {{}, "ERROR_NOT_SET"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.key.toStdString() + " " + entry.arguments.join(' ').toStdString());
    // The record is shared by all rounds; without clearing it the size check would fail from the
    // second case on. The success record is left alone, so the final check covers the whole loop.
    buildSnackbar.clear();
    ScriptedCloud fake(entry.arguments);
    feedback.setChannel(fake.channel());
    ReportStoreImpl* store = makeStore(Timeline::kHuman, false);
    store->setReportType(ReportType::Type::Negative);
    send(*store);
    ASSERT_EQ(buildSnackbar.size(), 1);
    EXPECT_EQ(buildSnackbar.front(), (QVariantList{entry.key, false, "window-1"}));
    delete store;
  }
  EXPECT_EQ(showSnackbar.size(), 0);
}

// A call that ends with a gRPC error carries no failure case. The store shows kBadRequest for it
// and logs the cause, since that key alone would not tell it from a real bad request.
TEST_F(ReportStoreTest, AFailedCallIsLoggedAndShownAsAFailure) {
  ScriptedCloud fake({"--answer", "SendFeedbackOnVideoFunctionalityService=status:UNAVAILABLE"});
  feedback.setChannel(fake.channel());
  QtMessageCapture capture;
  ReportStoreImpl* store = makeStore(Timeline::kHuman, false);
  store->setReportType(ReportType::Type::Negative);
  send(*store);
  ASSERT_EQ(buildSnackbar.size(), 1);
  EXPECT_EQ(buildSnackbar.front(), (QVariantList{"kBadRequest", false, "window-1"}));
  // Filtered by severity and category, so messages from other parts of the program cannot upset
  // the count.
  std::vector<QString> critical;
  for (const auto& message : capture.messages()) {
    if (message.type == QtCriticalMsg && message.category == "report_store") {
      critical.push_back(message.text);
    }
  }
  ASSERT_EQ(critical.size(), 1u);
  EXPECT_TRUE(critical.front().startsWith("Feedback sending failed")) << critical.front().toStdString();
}

TEST_F(ReportStoreTest, ASecondSendWhileOneIsOnItsWaySendsNothingMore) {
  // The delay of 300 ms keeps the first call open long enough for the second send to meet a store
  // that is still busy.
  ScriptedCloud fake({"--delay", "SendFeedbackOnVideoFunctionalityService=300", "--answer",
                      "SendFeedbackOnVideoFunctionalityService=success {}"});
  feedback.setChannel(fake.channel());
  ReportStoreImpl* store = makeStore(Timeline::kHuman, false);
  store->setReportType(ReportType::Type::Positive);
  store->sendReport();
  ASSERT_TRUE(waitFor([&] { return fake.events("call", kMethod).size() == 1; }));
  store->sendReport();
  ASSERT_TRUE(waitFor([&] { return !store->isReportInProgress(); }));
  // Waits once more after the first report is done, so that a wrongly sent second request has time
  // to show up in the count.
  spin(std::chrono::milliseconds(300));
  EXPECT_EQ(fake.events("call", kMethod).size(), 1u);
  EXPECT_EQ(showSnackbar.size(), 1);
}

// A new store starts at Unknown. Setting Negative twice must signal once, because the second call
// changes nothing.
TEST_F(ReportStoreTest, TheReportTypeChangesOnlyWhenItDiffers) {
  ReportStoreImpl* store = makeStore(Timeline::kVehicle, false);
  EXPECT_EQ(store->getActivityType(), "vehicle_detector_filter");
  EXPECT_EQ(store->getReportType(), ReportType::Type::Unknown);
  QSignalSpy changed(store, &ReportStore::reportTypeChanged);
  store->setReportType(ReportType::Type::Negative);
  store->setReportType(ReportType::Type::Negative);
  EXPECT_EQ(changed.size(), 1);
  // Read by property name, as QML does, so a renamed property fails here although the getter still
  // compiles.
  EXPECT_EQ(store->property("reportType").value<ReportType::Type>(), ReportType::Type::Negative);
  EXPECT_FALSE(store->property("isWlBuild").toBool());
}

// The text is built from the current clock and locale at each read: 14:07:09 becomes 02:07:09 PM,
// and German puts the day before the month.
TEST_F(ReportStoreTest, TheDateFollowsTheLocaleAndTheClock) {
  root.context()->setAmPm(false);
  ReportStoreImpl* store = makeStore(Timeline::kHuman, false);
  QSignalSpy changed(store, &ReportStore::reportDateStingChanged);
  EXPECT_EQ(store->reportDateSting(), "March 5, 14:07:09");
  root.context()->setAmPm(true);
  EXPECT_EQ(store->reportDateSting(), "March 5, 02:07:09 PM");
  root.context()->setAmPm(false);
  root.context()->setLocale(QLocale("de_DE"));
  EXPECT_EQ(store->reportDateSting(), "5 März, 14:07:09");
  // Two clock changes and one locale change. The first setAmPm call does not count, as it comes
  // before the store and the spy exist.
  EXPECT_EQ(changed.size(), 3);
}

}  // namespace
}  // namespace desktop::videowall
