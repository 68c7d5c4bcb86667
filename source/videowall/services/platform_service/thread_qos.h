#pragma once

namespace desktop::videowall {

// Scheduling classes for the program's threads. Linux has no quality-of-service classes: the
// interactive and utility classes keep a thread at the priority the process started with (an
// unprivileged process could not come back from a lower one), the background class gives it the
// lowest priority.
enum class ThreadQos { UserInteractive, Utility, Background };

// Applies `qos` to the calling thread. Best effort: false when the system refused, and the thread
// keeps running as before.
bool setCurrentThreadQos(ThreadQos qos);

}  // namespace desktop::videowall
