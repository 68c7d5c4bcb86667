#pragma once

#include "videowall/support/gui_application_environment.h"

#include <gtest/gtest.h>

namespace desktop::videowall::test {

// The one Qt GUI application of a test program whose tests share it. Inline, so that however many
// of the program's files include this, it is registered once.
inline const ::testing::Environment* const kGuiApplication =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

}  // namespace desktop::videowall::test
