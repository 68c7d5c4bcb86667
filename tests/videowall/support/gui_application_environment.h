#pragma once

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall::test {

// A GUI application for the whole test program (offscreen under CTest). Register it once per test
// program: ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment).
class GuiApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override { _app = std::make_unique<QGuiApplication>(_argc, _argv); }
  void TearDown() override { _app.reset(); }

private:
  int _argc = 1;
  char _name[5] = "test";
  char* _argv[2] = {_name, nullptr};
  std::unique_ptr<QGuiApplication> _app;
};

}  // namespace desktop::videowall::test
