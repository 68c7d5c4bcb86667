#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

namespace {

// A GUI application for the whole program (offscreen under CTest); made only when tests run, so
// that listing the tests needs no display.
class GuiApplication : public ::testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QGuiApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[20] = "lumora_windows_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> application_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GuiApplication);
  return RUN_ALL_TESTS();
}
