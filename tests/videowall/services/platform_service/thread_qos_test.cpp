/*
 * Checks which nice value a thread has after choosing a quality of service, and that the choice
 * stays within that thread.
 */
#include "videowall/services/platform_service/thread_qos.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace desktop::videowall {
namespace {

// Linux keeps nice values per thread, so passing a thread id reads the calling thread alone.
int ownPriority() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

TEST(ThreadQosTest, BackgroundLowersOnlyTheCallingThread) {
  const int processPriority = ownPriority();
  int threadPriority = processPriority;
  bool applied = false;
  // A separate thread takes the change, as raising a lowered priority again usually needs
  // privileges. The join makes its results readable.
  std::thread([&] {
    applied = setCurrentThreadQos(ThreadQos::Background);
    threadPriority = ownPriority();
  }).join();
  EXPECT_TRUE(applied);
  EXPECT_EQ(threadPriority, 19);
  EXPECT_EQ(ownPriority(), processPriority);
}

TEST(ThreadQosTest, InteractiveAndUtilityKeepThePriorityTheProcessStartedWith) {
  const int processPriority = ownPriority();
  EXPECT_TRUE(setCurrentThreadQos(ThreadQos::Utility));
  EXPECT_EQ(ownPriority(), processPriority);
  EXPECT_TRUE(setCurrentThreadQos(ThreadQos::UserInteractive));
  EXPECT_EQ(ownPriority(), processPriority);
}

}  // namespace
}  // namespace desktop::videowall
