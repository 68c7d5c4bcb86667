#pragma once

#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/support/fake_user_settings_service.h"

#include <gtest/gtest.h>

#include <QAbstractListModel>
#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace desktop::videowall::test {

// A store tree's root, standing in for the program's.
class StoreTreeRoot : public AbstractStore {
public:
  using AbstractStore::AbstractStore;
};

// The role's value in every row of the model, as text.
inline QStringList column(QAbstractListModel* model, const QByteArray& role) {
  QStringList values;
  for (int row = 0; row < model->rowCount(); ++row) {
    values << model->data(model->index(row), model->roleNames().key(role)).toString();
  }
  return values;
}

// What the stores of a window stand on: the application and the video-wall store context over the
// user's settings.
class WindowStoresTest : public ::testing::Test {
protected:
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  FakeUserSettingsService userSettings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
};

}  // namespace desktop::videowall::test
