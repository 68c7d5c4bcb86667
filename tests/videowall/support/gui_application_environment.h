#pragma once

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall::test {

// A Qt application of the given kind for the whole test program (offscreen under CTest). Register it
// once per test program: ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment). A test
// program built with Qt Widgets that sends key events through QTest needs a QApplication: QtTest then
// takes qApp for one.
template <typename Application>
class ApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override { _app = std::make_unique<Application>(_argc, _argv); }
  void TearDown() override { _app.reset(); }

private:
  int _argc = 1;
  char _name[5] = "test";
  char* _argv[2] = {_name, nullptr};
  std::unique_ptr<Application> _app;
};

using GuiApplicationEnvironment = ApplicationEnvironment<QGuiApplication>;

}  // namespace desktop::videowall::test
