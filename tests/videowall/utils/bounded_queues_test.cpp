/*
 * Checks how the bounded frame and packet queues block, hand over entries in order and close,
 * running one side of the hand-off in a std::async task and the other on the test's own thread.
 * Where a test must show that a call blocks, staysPending looks at the task's future first; then a
 * pop, push or close releases it and get() collects the result. Each queue is declared before the
 * futures whose tasks capture it by reference, so those futures, whose destructors wait for the
 * task, are destroyed first.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "videowall/utils/bounded_frame_queue.h"
#include "videowall/utils/bounded_packet_queue.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/frame.h>
}

namespace orvo::desktop::utils {
namespace {

using namespace std::chrono_literals;

FrameStamped stamped(double pts) {
  // av_frame_alloc gives only the frame struct, without picture buffers, which is enough here: the
  // tests tell frames apart by pts alone.
  return FrameStamped{std::unique_ptr<AVFrame, AVFrameDeleter>(av_frame_alloc()), pts};
}

// The size doubles as the packet's identity, so a test can read the order back from the popped
// sizes.
PacketPointer packet(int size) {
  PacketPointer result(av_packet_alloc());
  av_new_packet(result.get(), size);
  return result;
}

// Whether `future` is still pending after a short while. A correct queue keeps it pending for ever, so the
// check cannot fail spuriously; only a wrong one can let it through early.
template <typename T>
bool staysPending(std::future<T>& future) {
  // The task must be started with std::launch::async: a deferred one would report deferred instead
  // of timeout and fail the check.
  return future.wait_for(50ms) == std::future_status::timeout;
}

TEST(BoundedFrameQueueTest, PushBlocksWhileFullUntilTheConsumerPops) {
  BoundedFrameQueue queue(2);
  ASSERT_TRUE(queue.push(stamped(0.0)));
  ASSERT_TRUE(queue.push(stamped(0.1)));
  auto third = std::async(std::launch::async, [&] { return queue.push(stamped(0.2)); });
  EXPECT_TRUE(staysPending(third));
  EXPECT_EQ(queue.size(), 2u);

  queue.pop();
  // get() waits until the third push is done, so the size read next is settled: 2 - 1 + 1 = 2,
  // with 0.1 now in front.
  EXPECT_TRUE(third.get());
  EXPECT_EQ(queue.size(), 2u);
  ASSERT_NE(queue.front(), nullptr);
  EXPECT_DOUBLE_EQ(queue.front()->pts, 0.1);
}

TEST(BoundedFrameQueueTest, PopKeepsTheLastTimeFrontIsInPlaceAndTheNextTimeFollowsIt) {
  BoundedFrameQueue queue(4);
  EXPECT_EQ(queue.front(), nullptr);
  EXPECT_DOUBLE_EQ(queue.lastTime(), 0.0);
  queue.push(stamped(1.5));
  queue.push(stamped(1.75));
  FrameStamped* front = queue.front();
  ASSERT_NE(front, nullptr);
  EXPECT_DOUBLE_EQ(front->pts, 1.5);
  queue.push(stamped(2.0));
  EXPECT_EQ(queue.front(), front) << "pushing must not move the front entry";

  // nextTime is the pts of the second entry, 1.75 of 1.5, 1.75 and 2.0, and not that of the front.
  EXPECT_EQ(queue.nextTime(), 1.75);

  queue.pop();
  EXPECT_DOUBLE_EQ(queue.lastTime(), 1.5);
  EXPECT_DOUBLE_EQ(queue.front()->pts, 1.75);
  EXPECT_EQ(queue.nextTime(), 2.0);
  queue.pop();
  EXPECT_EQ(queue.nextTime(), std::nullopt) << "the front alone has none after it";
  queue.pop();
  EXPECT_EQ(queue.nextTime(), std::nullopt);
  EXPECT_DOUBLE_EQ(queue.lastTime(), 2.0);
  EXPECT_TRUE(queue.empty());
  queue.pop();  // nothing to pop: no change
  EXPECT_DOUBLE_EQ(queue.lastTime(), 2.0);
}

TEST(BoundedFrameQueueTest, CloseWakesABlockedProducerAndRefusesFrames) {
  BoundedFrameQueue queue(1);
  queue.push(stamped(0.0));
  auto blocked = std::async(std::launch::async, [&] { return queue.push(stamped(1.0)); });
  EXPECT_TRUE(staysPending(blocked));
  queue.close();
  // The queue is still full, so only the close can have ended this push, and false tells the
  // producer its frame was not taken.
  EXPECT_FALSE(blocked.get());
  EXPECT_FALSE(queue.push(stamped(2.0)));
  EXPECT_TRUE(queue.isClosed());
  EXPECT_EQ(queue.size(), 1u) << "entries stay until cleared";
  queue.clear();
  EXPECT_TRUE(queue.empty());
}

TEST(BoundedFrameQueueTest, WaitClosedReturnsAtOnceWhenClosed) {
  BoundedFrameQueue queue(1);
  EXPECT_FALSE(queue.waitClosed(1ms));
  // The close may come before or after this wait begins, and both must give true. The hour keeps a
  // timeout from passing for a wake-up.
  auto waiting = std::async(std::launch::async, [&] { return queue.waitClosed(std::chrono::hours(1)); });
  queue.close();
  EXPECT_TRUE(waiting.get());
}

TEST(BoundedFrameQueueTest, WaitFilledOrClosedEndsWithAPushOrTheClose) {
  BoundedFrameQueue queue(2);
  auto filled = std::async(std::launch::async, [&] { return queue.waitFilledOrClosed(std::chrono::hours(1)); });
  ASSERT_TRUE(queue.push(stamped(1.0)));
  // False means a frame ended the wait, true that the close did.
  EXPECT_FALSE(filled.get());
  EXPECT_FALSE(queue.waitFilledOrClosed(std::chrono::hours(1))) << "a queue holding a frame ends the wait at once";
  // The queue must be empty again, or the next wait would end at once on the frame.
  queue.pop();
  auto closed = std::async(std::launch::async, [&] { return queue.waitFilledOrClosed(std::chrono::hours(1)); });
  queue.close();
  EXPECT_TRUE(closed.get());
}

TEST(BoundedPacketQueueTest, PushBlocksWhileFullAndPopReturnsInOrder) {
  BoundedPacketQueue queue(2);
  ASSERT_TRUE(queue.push(packet(1)));
  ASSERT_TRUE(queue.push(packet(2)));
  auto third = std::async(std::launch::async, [&] { return queue.push(packet(3)); });
  EXPECT_TRUE(staysPending(third));
  EXPECT_EQ(queue.pop()->size, 1);
  EXPECT_TRUE(third.get());
  EXPECT_EQ(queue.pop()->size, 2);
  EXPECT_EQ(queue.pop()->size, 3);
}

TEST(BoundedPacketQueueTest, PopWaitsForAPacket) {
  BoundedPacketQueue queue;
  auto popped = std::async(std::launch::async, [&] { return queue.pop(); });
  EXPECT_TRUE(staysPending(popped));
  queue.push(packet(7));
  PacketPointer result = popped.get();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->size, 7);
}

TEST(BoundedPacketQueueTest, CloseWakesBothSidesAndDropsWaitingPackets) {
  BoundedPacketQueue queue(1);
  queue.push(packet(1));
  auto producer = std::async(std::launch::async, [&] { return queue.push(packet(2)); });
  EXPECT_TRUE(staysPending(producer));
  queue.close();
  EXPECT_FALSE(producer.get());
  EXPECT_FALSE(queue.pop()) << "a closed queue hands out nothing, even with packets left";
  // Unlike the frame queue, which keeps its entries until clear(), the closed packet queue no
  // longer counts the packet left in it.
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_FALSE(queue.push(packet(3)));

  BoundedPacketQueue idle;
  auto waiting = std::async(std::launch::async, [&] { return idle.pop(); });
  EXPECT_TRUE(staysPending(waiting));
  idle.close();
  EXPECT_FALSE(waiting.get());
}

TEST(BoundedPacketQueueTest, HoldsFiveHundredTwelvePacketsByDefault) {
  BoundedPacketQueue queue;
  for (std::size_t i = 0; i < BoundedPacketQueue::kCapacity; ++i) {
    ASSERT_TRUE(queue.push(packet(1)));
  }
  auto blocked = std::async(std::launch::async, [&] { return queue.push(packet(1)); });
  EXPECT_TRUE(staysPending(blocked));
  queue.pop();
  EXPECT_TRUE(blocked.get());
  // The loop fills up to kCapacity, whatever it is; the literal here pins it to 512, after one pop
  // and one late push.
  EXPECT_EQ(queue.size(), 512u);
}

}  // namespace
}  // namespace orvo::desktop::utils
