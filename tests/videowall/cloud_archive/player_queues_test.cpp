/*
 * Checks the packet queue, the frame queue and the clock that playback runs on. What ties them
 * together is a run tag: flushing the packet queue raises it, packets and frames carry it, and the
 * clock gives a time only while its tag matches the queue's. The queue tests put a blocked
 * producer or consumer on a second thread and show that it waits, then that taking a frame or
 * shutting down releases it.
 */
#include <videowall/cloud_archive/clock.h>
#include <videowall/cloud_archive/frame_q.h>
#include <videowall/cloud_archive/packet_q.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace Orvo::CloudArchive {
namespace {

using namespace std::chrono_literals;

// The allocated AVPacket has no payload: a non-null pointer is enough to tell data from a control
// packet, and the duration is what the queue adds up.
Packet dataPacket(double duration) {
  Packet packet;
  packet.packet.reset(av_packet_alloc());
  packet.duration = duration;
  return packet;
}

Frame frameAt(double pts, std::uint64_t tag) {
  Frame frame;
  frame.frame.reset(av_frame_alloc());
  frame.pts = pts;
  frame.tag = tag;
  return frame;
}

TEST(PacketQTest, PacketsCarryTheRunTagAndAFlushStartsANewRun) {
  PacketQ queue;
  queue.put(dataPacket(0.5));
  queue.put(dataPacket(0.25));
  EXPECT_DOUBLE_EQ(queue.duration(), 0.75);
  Packet first = queue.get();
  EXPECT_TRUE(first.packet);
  EXPECT_EQ(first.tag, 0u);
  EXPECT_DOUBLE_EQ(queue.duration(), 0.25);

  // Drops the 0.25 s still queued, raises the tag from 0 to 1 and leaves one control packet, with
  // neither data nor codec, that brings the new tag to the consumer.
  queue.flush();
  EXPECT_EQ(queue.tag(), 1u);
  EXPECT_DOUBLE_EQ(queue.duration(), 0.0);
  Packet control = queue.get();
  EXPECT_FALSE(control.packet);
  EXPECT_FALSE(control.codec);
  EXPECT_EQ(control.tag, 1u);
  EXPECT_TRUE(queue.isEmpty());
  queue.put(dataPacket(0.1));
  EXPECT_EQ(queue.get().tag, 1u);
}

TEST(PacketQTest, AShutDownQueueAnswersAtOnceAndWakesAWaitingConsumer) {
  PacketQ queue;
  auto waiting = std::async(std::launch::async, [&] { return queue.get(); });
  EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  queue.shutdown();
  Packet woken = waiting.get();
  EXPECT_FALSE(woken.packet);
  EXPECT_EQ(woken.tag, 0u);

  // Kept but not handed out while the queue is shut down; after start() it is the packet that
  // get() returns.
  queue.put(dataPacket(1));
  const Packet atOnce = queue.get();
  EXPECT_FALSE(atOnce.packet);
  EXPECT_TRUE(queue.isShutdown());
  queue.start();
  EXPECT_TRUE(queue.get().packet);
}

TEST(FrameQTest, AFullQueueHoldsTheProducerUntilAFrameIsTakenOrItShutsDown) {
  FrameQ queue(3);
  // Unlike PacketQ, an empty FrameQ does not make get() wait: it answers with no frame and kNoTag.
  EXPECT_FALSE(queue.get().frame);
  EXPECT_EQ(queue.get().tag, kNoTag);
  EXPECT_EQ(queue.peekLast()->tag, kNoTag);
  EXPECT_FALSE(queue.peekLast()->frame);
  for (int index = 0; index < 3; ++index) {
    queue.put(frameAt(index, 4));
  }
  ASSERT_NE(queue.peekNext(), nullptr);
  EXPECT_DOUBLE_EQ(queue.peekNext()->pts, 1.0);

  auto fourth = std::async(std::launch::async, [&] { queue.put(frameAt(3, 4)); });
  EXPECT_EQ(fourth.wait_for(100ms), std::future_status::timeout);
  // Moves frame 0 to the last-shown place and frees a slot, which lets the waiting fourth frame
  // in.
  queue.next();
  fourth.get();
  EXPECT_DOUBLE_EQ(queue.peekLast()->pts, 0.0);
  EXPECT_TRUE(queue.peekLast()->frame);
  EXPECT_DOUBLE_EQ(queue.peek()->pts, 1.0);

  auto fifth = std::async(std::launch::async, [&] { queue.put(frameAt(4, 4)); });
  EXPECT_EQ(fifth.wait_for(100ms), std::future_status::timeout);
  queue.shutdown();
  fifth.get();
  EXPECT_TRUE(queue.isEmpty());
  // The last frame stays for the picture on screen.
  EXPECT_TRUE(queue.peekLast()->frame);
  // Dropped, not kept for later: after start() the first frame out is 6.
  queue.put(frameAt(5, 4));
  EXPECT_TRUE(queue.isEmpty());
  queue.start();
  queue.put(frameAt(6, 4));
  EXPECT_DOUBLE_EQ(queue.get().pts, 6.0);
}

TEST(ClockTest, TheClockRunsAtItsSpeedOnlyForTheCurrentRun) {
  struct Row {
    std::string name;
    double pts;
    double speed;
    std::uint64_t tag;
    std::uint64_t queueTag;
    bool paused;
    double now;
    double value;  // NaN when unknown
    double reportedSpeed;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Row& row : std::vector<Row>{
           {"running", 10, 1, 3, 3, false, 102, 12, 1},
           {"double speed", 10, 2, 3, 3, false, 102, 14, 2},
           {"paused", 10, 2, 3, 3, true, 150, 10, 2},
           {"older run", 10, 2, 2, 3, false, 102, nan, 1},
           {"unknown time", nan, 0.5, 3, 3, false, 102, nan, 0.5},
       }) {
    SCOPED_TRACE(row.name);
    Clock clock;
    // Set at time 100, so at 102 with double speed the value is 10 + (102 - 100) * 2 = 14. Paused,
    // it stays at 10 even at 150. With a tag older than the queue's, the value is NaN and the
    // speed is reported as 1.
    clock.set(row.pts, row.speed, row.tag, 100);
    clock.setQueueTag(row.queueTag);
    clock.pause(row.paused);
    const auto [value, speed] = clock.value(row.now);
    // NaN compares unequal even to itself, so it needs a check of its own.
    if (std::isnan(row.value)) {
      EXPECT_TRUE(std::isnan(value));
    } else {
      EXPECT_DOUBLE_EQ(value, row.value);
    }
    EXPECT_DOUBLE_EQ(speed, row.reportedSpeed);
  }
  // A new clock belongs to no run yet but matches a queue that has none either.
  Clock fresh;
  EXPECT_DOUBLE_EQ(fresh.value(5).first, 0.0 + 5 * 1.0);
}

}  // namespace
}  // namespace Orvo::CloudArchive
