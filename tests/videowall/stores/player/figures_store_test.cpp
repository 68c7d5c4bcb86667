/*
 * Feeds a figures store text-format messages and reads back the variant maps it makes for drawing.
 * The message type decides which of the three lists is filled (object, line crossing or debug) and
 * which colour table applies. A list lives for the message's duration, and the tests check that
 * pausing freezes that time and that disabling hides the list without ending it. Timing tests run
 * in real time on the fixture's own application object.
 */
#include <videowall/stores/player/figures_store.h>

#include <orvo/video/v1/metadata/metadata.pb.h>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointF>
#include <QRectF>
#include <QSignalSpy>
#include <QTest>

namespace desktop::videowall {
namespace {

using orvo::video::v1::metadata::Figures;

// A text that does not parse is reported together with its content, and the test goes on with
// whatever was read.
Figures message(const std::string& text) {
  Figures figures;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &figures)) << text;
  return figures;
}

// EXPECT_EQ does not end the test, so an empty list must yield an empty map here instead of
// reading a front element that does not exist.
QVariantMap only(const QVariantList& figures) {
  EXPECT_EQ(figures.size(), 1);
  return figures.isEmpty() ? QVariantMap() : figures.front().toMap();
}

class FiguresStoreTest : public ::testing::Test {
protected:
  // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // members declared before it.
  int argc = 1;
  char name[16] = "figures_test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  // Declared after the application, so it is built once the application exists and destroyed
  // before it.
  FiguresStore store{nullptr};
};

TEST_F(FiguresStoreTest, ShapesBecomeMapsCutToThePicture) {
  store.update(message(R"(type: OBJECT_DETECTOR duration { seconds: 10 }
      items { color: C_GREEN highlight: H_BLINKING rect { top_left { x: 0.9 y: 0.9 } size { x: 0.3 y: 0.3 } } }
      items { color: C_YELLOW label { extents { top_left { x: 0.1 y: 0.2 } size { x: 0.2 y: 0.1 } } text: "Person" } }
      items { color: C_BLUE rect_with_text { rect { top_left { x: 2 y: 2 } size { x: 1 y: 1 } } text: "Car" alignment: A_TOP_LEFT } }
      items { color: C_ORANGE mask {} }
      items { color: C_GREEN line { p1 { x: 0 y: 0 } p2 { x: 1 y: 1 } } })"));
  const QVariantList figures = store.objectFigures();
  // Lines are not drawn for object detection unless allowed.
  ASSERT_EQ(figures.size(), 4);
  const QVariantMap rect = figures[0].toMap();
  EXPECT_EQ(rect.value("type").toInt(), static_cast<int>(FiguresStore::Figure::Rect));
  // The right edge would be 0.9 + 0.3 = 1.2; cut at 1, the width left is 0.1, and likewise for the
  // height.
  const QRectF cut = rect.value("rect").toRectF();
  EXPECT_NEAR(cut.x(), 0.9, 1e-6);
  EXPECT_NEAR(cut.y(), 0.9, 1e-6);
  EXPECT_NEAR(cut.width(), 0.1, 1e-6);
  EXPECT_NEAR(cut.height(), 0.1, 1e-6);
  EXPECT_EQ(rect.value("text").toString(), "");
  EXPECT_TRUE(rect.value("blinking").toBool());
  // In object detection the colour names are keys and not literal colours: green is drawn as this
  // blue.
  EXPECT_EQ(rect.value("color").value<QColor>(), QColor(0x03, 0xa9, 0xf4));

  const QVariantMap label = figures[1].toMap();
  EXPECT_EQ(label.value("type").toInt(), static_cast<int>(FiguresStore::Figure::Label));
  EXPECT_EQ(label.value("text").toString(), "Person");
  EXPECT_FALSE(label.value("blinking").toBool());
  EXPECT_EQ(label.value("color").value<QColor>(), QColor(0xa2, 0x80, 0xff));

  // A rectangle wholly beyond the picture still takes its place in the list, with its text and
  // colour, but its area is empty.
  const QVariantMap outside = figures[2].toMap();
  EXPECT_EQ(outside.value("type").toInt(), static_cast<int>(FiguresStore::Figure::Rect));
  EXPECT_TRUE(outside.value("rect").toRectF().isEmpty());
  EXPECT_EQ(outside.value("text").toString(), "Car");
  EXPECT_EQ(outside.value("color").value<QColor>(), QColor(0xad, 0xf7, 0x5e));

  // A mask keeps only its colour, transparent for orange in object detection.
  const QVariantMap mask = figures[3].toMap();
  // A QVariantMap keeps its keys sorted, so this list shows that there is neither a type nor a
  // rectangle in the map.
  EXPECT_EQ(mask.keys(), (QStringList{"blinking", "color"}));
  EXPECT_EQ(mask.value("color").value<QColor>().rgba(), 0u);

  // Given before a new message, in which the line is the single figure and must now appear.
  store.setLineFigureAllowed(true);
  store.update(message(R"(type: OBJECT_DETECTOR duration { seconds: 10 }
      items { color: C_GREEN line { p1 { x: 0 y: 0 } p2 { x: 1 y: 1 } } })"));
  EXPECT_EQ(only(store.objectFigures()).value("type").toInt(), static_cast<int>(FiguresStore::Figure::Line));
}

TEST_F(FiguresStoreTest, LineCrossingLinesAreClampedAndDrawnAtFortyPercent) {
  store.update(message(R"(type: LINE_CROSSING duration { seconds: 10 }
      items { color: C_TOMATO line { p1 { x: -0.5 y: 0.2 } p2 { x: 1.5 y: 0.8 } } }
      items { color: C_GREEN line { p1 { x: 0 y: 0 } p2 { x: 1 y: 1 } } })"));
  const QVariantList figures = store.lineCrossingFigures();
  ASSERT_EQ(figures.size(), 2);
  const QVariantMap line = figures[0].toMap();
  EXPECT_EQ(line.value("type").toInt(), static_cast<int>(FiguresStore::Figure::Line));
  const QPointF start = line.value("start").toPointF();
  const QPointF end = line.value("end").toPointF();
  // Each coordinate is clamped by itself: x goes from -0.5 to 0 while y stays 0.2, although the
  // original line passes x = 0 at y = 0.35.
  EXPECT_NEAR(start.x(), 0, 1e-6);
  EXPECT_NEAR(start.y(), 0.2, 1e-6);
  EXPECT_NEAR(end.x(), 1, 1e-6);
  EXPECT_NEAR(end.y(), 0.8, 1e-6);
  const QColor tomato = line.value("color").value<QColor>();
  EXPECT_EQ(tomato.rgb(), QColor(0xff, 0x72, 0x5c).rgb());
  // 0x66 is 102, and 102 / 255 = 0.4; the 16-bit check below is the same share, 26214 / 65535.
  EXPECT_EQ(tomato.alpha(), 0x66);
  EXPECT_EQ(tomato.rgba64().alpha(), 0x6666);
  // Object colours mean nothing here.
  EXPECT_EQ(figures[1].toMap().value("color").value<QColor>().rgba(), 0u);
  EXPECT_TRUE(store.objectFigures().isEmpty());
}

TEST_F(FiguresStoreTest, DebugColoursAndKindsWithoutAList) {
  // The debug list has its own table, where green really is green, and the tomato of line crossing
  // comes out as transparent as no colour.
  const std::vector<std::pair<std::string, QColor>> table = {
      {"C_RED", QColor(0xff, 0, 0)},         {"C_GREEN", QColor(0, 0xff, 0)},    {"C_YELLOW", QColor(0xff, 0xff, 0)},
      {"C_BLACK", QColor(0, 0, 0)},          {"C_ORANGE", QColor(0xff, 0xa5, 0)}, {"C_BLUE", QColor(0, 0, 0xff)},
      {"C_WHITE", QColor(0xff, 0xff, 0xff)}, {"C_NONE", QColor(0, 0, 0, 0)},       {"C_TOMATO", QColor(0, 0, 0, 0)},
  };
  for (const auto& [colour, expected] : table) {
    store.update(message("type: DEBUG duration { seconds: 1 } items { color: " + colour + " rect {} }"));
    EXPECT_EQ(only(store.debugFigures()).value("color").value<QColor>().rgba(), expected.rgba()) << colour;
  }
  // Created after the loop above, so the updates of the table are not counted.
  QSignalSpy object(&store, &FiguresStore::objectFiguresChanged);
  QSignalSpy lines(&store, &FiguresStore::lineCrossingFiguresChanged);
  QSignalSpy debug(&store, &FiguresStore::debugFiguresChanged);
  for (const char* kind : {"MOTION_DETECTOR", "SUBTITLES", "UNKNOWN"}) {
    store.update(message(std::string("type: ") + kind + " duration { seconds: 1 } items { color: C_RED rect {} }"));
  }
  EXPECT_EQ(object.count() + lines.count() + debug.count(), 0);
  // The last table entry is still there: other kinds do not replace it, and no event loop has run
  // that could have ended its one second.
  EXPECT_EQ(store.debugFigures().size(), 1);
}

TEST_F(FiguresStoreTest, APausedListKeepsItsRemainingTime) {
  QSignalSpy changed(&store, &FiguresStore::objectFiguresChanged);
  QElapsedTimer sinceUpdate;
  sinceUpdate.start();
  store.update(message("type: OBJECT_DETECTOR duration { seconds: 2 } items { color: C_GREEN rect {} }"));
  // Uses up about half of the two seconds, so about 1000 ms should be left at the pause.
  QTest::qWait(1000);
  store.pause();
  const qint64 shownBeforePause = sinceUpdate.elapsed();
  // Five times the whole duration: a countdown that kept running would have emptied the list long
  // before.
  QTest::qWait(10000);
  EXPECT_EQ(store.objectFigures().size(), 1);
  QElapsedTimer sinceResume;
  sinceResume.start();
  store.resume();
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.objectFigures().isEmpty(); }, std::chrono::seconds(10)));
  // What was left at the pause, not the whole two seconds again. A coarse timer may end up to 5 %
  // early; a busy machine makes it late, by up to most of the second between the two.
  EXPECT_GE(sinceResume.elapsed(), (2000 - shownBeforePause) * 95 / 100 - 20);
  // A restarted full duration could end after 1880 ms at the earliest, so a shorter time proves
  // that just the rest was counted. With a pause after exactly 1000 ms the lower bound is 930 ms.
  EXPECT_LT(sinceResume.elapsed(), 2000 * 95 / 100 - 20);
  // One signal for filling the list and one for emptying it; pausing and resuming send none.
  EXPECT_EQ(changed.count(), 2);

  // Nothing to pause: a later resume does nothing either.
  store.pause();
  store.resume();
  QTest::qWait(50);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(FiguresStoreTest, ADisabledListReadsEmptyAndComesBackWhileItsTimeRuns) {
  // Long enough not to run out during the test, so each change below comes from a call.
  store.update(message("type: OBJECT_DETECTOR duration { seconds: 60 } items { color: C_GREEN rect {} }"));
  QSignalSpy changed(&store, &FiguresStore::objectFiguresChanged);
  store.enableObjectFigures(false);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(store.objectFigures().isEmpty());
  // Disabling twice must not notify twice.
  store.enableObjectFigures(false);
  EXPECT_EQ(changed.count(), 1);
  store.enableObjectFigures(true);
  EXPECT_EQ(store.objectFigures().size(), 1);

  store.clear();
  EXPECT_TRUE(store.objectFigures().isEmpty());
  // Disabling, enabling and clearing make three; the update came before the spy was created.
  EXPECT_EQ(changed.count(), 3);
}

}  // namespace
}  // namespace desktop::videowall
