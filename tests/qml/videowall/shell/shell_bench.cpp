/*
 * Makes window stores for QML on a store context whose factories supply fake child stores, apart
 * from the toolbar's, which is real. The tests set up a window through windowStore() and
 * showSlideshow(), then read from its fake tab store what the window asked of it. Stores stay with
 * the bench until it ends.
 */
#include "shell_bench.h"

#include "videowall/stores/wall/toolbar_store.h"
#include "videowall/stores/window_store_fakes.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace desktop::videowall::test {

ShellBench::ShellBench() : _context(std::make_shared<StoreContext>(&_settings, Application::kVideoWallApp)) {
  // The factories must be in place before the first window store is made; the casts further down
  // rely on the types they return.
  _context->registerFactory<ITabStore>(
      [](AbstractStore* parent) -> ITabStore* { return new RecordingTabStore(parent); });
  _context->registerFactory<SlideshowStore>(
      [](AbstractStore* parent) -> SlideshowStore* { return new FakeSlideshowStore(parent); });
  _context->registerFactory<MultiSpaceCamBarStore>(
      [](AbstractStore* parent) -> MultiSpaceCamBarStore* { return new FakeCamBarStore(parent); });
  _context->registerFactory<IToolbarStore>(
      [this](AbstractStore* parent) -> IToolbarStore* { return new ToolbarStore(&_tabs.ipc, parent); });
  _tabs.signIn({savedTab("a", "Main"), savedTab("b", "Yard")});
}

ShellBench::~ShellBench() = default;

WindowStore* ShellBench::windowStore(const QString& mode, bool unsavedChanges) {
  // Ids count from 1, and as no store is removed, none repeats: with two stores held, the next is
  // "window-3".
  auto store = std::make_unique<WindowStore>(_context, QString("window-%1").arg(_stores.size() + 1), "u1_",
                                             _tabs.service, nullptr, std::nullopt, std::nullopt);
  store->setMode(mode);
  static_cast<RecordingTabStore*>(store->tabStore())->setUnsaved(unsavedChanges);
  // Without a parent it would go to the JavaScript engine, which would delete it while the root
  // store may still hold it.
  QQmlEngine::setObjectOwnership(store.get(), QQmlEngine::CppOwnership);
  _stores.push_back(std::move(store));
  // Growing the vector moves the owning pointers, not the stores, so pointers given out earlier
  // stay valid.
  return _stores.back().get();
}

void ShellBench::showSlideshow(WindowStore* store, bool wall, const QString& name) {
  auto* slideshow = static_cast<FakeSlideshowStore*>(store->slideshowStore());
  // Set before showAsWall(), so that the name is already there for whatever reacts to the change.
  slideshow->name = name;
  slideshow->showAsWall(wall, {});
}

int ShellBench::discards(WindowStore* store) const {
  return static_cast<const RecordingTabStore*>(store->tabStore())->resets;
}

int ShellBench::saves(WindowStore* store) const {
  return static_cast<const RecordingTabStore*>(store->tabStore())->saves;
}

}  // namespace desktop::videowall::test

namespace {

void registerBench() {
  using desktop::videowall::test::ShellBench;
  qmlRegisterSingletonType<ShellBench>("ShellTest", 1, 0, "ShellBench",
                                       [](QQmlEngine*, QJSEngine*) -> QObject* { return new ShellBench; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerBench)
