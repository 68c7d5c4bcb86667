/*
 * Tests the store context, which maps each store interface to the factory that makes it and
 * carries the locale and clock for a tree of stores. The tests register factories, call
 * createStore and look at the new store's value, parent and contexts. Duplicate, missing, empty
 * and mismatched factories are told apart by captured log lines and exceptions. Stores share
 * ownership of the context while Qt parents own the stores, and the settings service has to
 * outlive them both.
 */
#include "videowall/stores/framework/store_context.h"

#include "../test_stores.h"
#include "videowall/checks/checks.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/child_process_log.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/spdlog_capture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

namespace desktop::videowall {
namespace {

using test::CounterStore;
using test::FakeUserSettingsService;
using test::ICounterStore;
using test::ILabelStore;
using test::IResettableCounterStore;
using test::LabelStore;
using test::QtMessageCapture;
using test::RootStore;
using test::SpdlogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The line of the registration check in the store base.
const std::string kDuplicateLine =
    "critical: Check failed: !(registered) - Failed to register factory at source/videowall/stores/framework/abstract_store.h:55";

QtMessageCapture::Message info(const char* text) {
  return {QtInfoMsg, QStringLiteral("default"), QString::fromUtf8(text)};
}

QtMessageCapture::Message warning(const char* text) {
  return {QtWarningMsg, QStringLiteral("default"), QString::fromUtf8(text)};
}

// The order of the members matters. They are destroyed in reverse, so the root store goes first,
// then the context, and last the settings, which the context points to and stops following in its
// destructor.
struct Tree {
  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  RootStore root{context};
};

// The count marks the factory: a store that reports 1 was made by the registration that passed 1.
void registerCounter(StoreContext& context, int count) {
  registerStoreFactory<ICounterStore>(context,
                                      [count](AbstractStore* parent) { return new CounterStore(parent, count); });
}

TEST(StoreContextTest, RegistersOneFactoryPerInterfaceAndLogsIt) {
  Tree tree;
  SpdlogCapture log;
  QtMessageCapture messages;

  registerCounter(*tree.context, 7);
  // The argument types after the interface are part of the registration, and createStore has to be
  // called with arguments that fit them.
  registerStoreFactory<ILabelStore, const QString&>(
      *tree.context, [](AbstractStore* parent, const QString& label) { return new LabelStore(parent, label); });

  EXPECT_THAT(messages.messages(),
              ElementsAre(info("Registered factory for store desktop::videowall::test::ICounterStore"),
                          info("Registered factory for store desktop::videowall::test::ILabelStore")));
  EXPECT_THAT(log.lines(), IsEmpty());
  EXPECT_EQ(tree.context->createStore<ICounterStore>(&tree.root)->count(), 7);
  EXPECT_EQ(tree.context->createStore<ILabelStore>(&tree.root, QStringLiteral("door"))->label(), "door");
}

TEST(StoreContextTest, DuplicateRegistrationFailsTheCheckAndKeepsTheFirstFactory) {
  Tree tree;
  // Registered before the captures start, so its info message does not show up in the empty list
  // expected below.
  registerCounter(*tree.context, 1);
  SpdlogCapture log;
  QtMessageCapture messages;

  // Calling registerFactory directly reports the duplicate only by returning false. The check sits
  // in registerStoreFactory, so the two duplicates in this test log one line, not two.
  EXPECT_FALSE(tree.context->registerFactory<ICounterStore>(
      [](AbstractStore* parent) -> ICounterStore* { return new CounterStore(parent, 2); }));
  // Outside debug mode the failed check logs and the test goes on; the next test shows that debug
  // mode aborts.
  registerCounter(*tree.context, 3);

  EXPECT_THAT(log.lines(), ElementsAre(kDuplicateLine));
  EXPECT_THAT(messages.messages(), IsEmpty());
  EXPECT_EQ(tree.context->createStore<ICounterStore>(&tree.root)->count(), 1);
}

TEST(StoreContextDeathTest, DuplicateRegistrationAbortsInDebugMode) {
  // The statement of a death test runs in a child process whose memory this process cannot read,
  // so the child's log is gathered here and examined after the child has died. Debug mode is
  // switched on in the child alone and does not leak into other tests.
  test::ChildProcessLog childLog;
  EXPECT_DEATH(
      {
        childLog.install();
        checks::setDebugMode(true);
        Tree tree;
        registerCounter(*tree.context, 1);
        registerCounter(*tree.context, 2);
      },
      "");
  EXPECT_THAT(childLog.contents(), HasSubstr("Check failed: !(registered) - Failed to register factory at "
                                             "source/videowall/stores/framework/abstract_store.h:55"));
}

// Every way of asking for a store that cannot be made.
struct CreationFailure {
  // Also becomes the suffix of the test's name, where GoogleTest accepts no spaces or punctuation,
  // and two rows may not share a name.
  const char* name;
  // Prepares the context before messages are captured.
  std::function<void(StoreContext&)> setUp;
  std::function<void(StoreContext&, AbstractStore*)> create;
  const char* warning;
};

void PrintTo(const CreationFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class StoreCreationFailureTest : public ::testing::TestWithParam<CreationFailure> {};

TEST_P(StoreCreationFailureTest, LogsAndThrowsNotFound) {
  Tree tree;
  GetParam().setUp(*tree.context);
  // Starts after setUp, because a successful registration logs an info message that would break
  // the exact match below.
  QtMessageCapture messages;

  try {
    GetParam().create(*tree.context, &tree.root);
    // Reached only if create returns normally; without it, a call that throws nothing would skip
    // the check of the error text unnoticed.
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Store factory not found in container");
  }
  EXPECT_THAT(messages.messages(), ElementsAre(warning(GetParam().warning)));
  // A failed creation must leave no child behind under the parent.
  EXPECT_THAT(tree.root.children(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StoreCreationFailureTest,
    ::testing::Values(
        CreationFailure{"NoFactory", [](StoreContext&) {},
                        [](StoreContext& context, AbstractStore* parent) { context.createStore<ICounterStore>(parent); },
                        "Failed to create store desktop::videowall::test::ICounterStore"},
        CreationFailure{"FactoryMakesNothing",
                        [](StoreContext& context) {
                          // Registration succeeds here, and the null result is noticed only on
                          // creation, with the same warning and exception as a missing factory.
                          context.registerFactory<ICounterStore>([](AbstractStore*) -> ICounterStore* { return nullptr; });
                        },
                        [](StoreContext& context, AbstractStore* parent) { context.createStore<ICounterStore>(parent); },
                        "Failed to create store desktop::videowall::test::ICounterStore"},
        // Lookups are by the exact interface: a factory of the base interface does not count.
        CreationFailure{"OnlyBaseInterfaceHasAFactory", [](StoreContext& context) { registerCounter(context, 1); },
                        [](StoreContext& context, AbstractStore* parent) {
                          context.createStore<IResettableCounterStore>(parent);
                        },
                        "Failed to create store desktop::videowall::test::IResettableCounterStore"}),
    [](const auto& info) { return info.param.name; });

TEST(StoreContextTest, FactoryObjectIsCalledWithTheParentAndArguments) {
  struct LabelFactory {
    ILabelStore* operator()(AbstractStore* parent, const QString& prefix, int number) {
      ++calls;
      return new LabelStore(parent, prefix + QString::number(number));
    }
    int calls = 0;
  };
  Tree tree;
  const auto factory = std::make_shared<LabelFactory>();
  // Handing over a shared pointer keeps one factory object in use by both the context and the
  // test, so calls can be read afterwards; a copy would count for itself.
  registerStoreFactory<ILabelStore, const QString&, int>(*tree.context, factory);

  ILabelStore* store = tree.context->createStore<ILabelStore>(&tree.root, QStringLiteral("cam-"), 4);

  EXPECT_EQ(store->label(), "cam-4");
  EXPECT_EQ(store->parent(), &tree.root);
  // The factory passes only the parent on, so the context comes from there.
  EXPECT_EQ(store->context(), tree.context);
  EXPECT_EQ(factory->calls, 1);
}

TEST(StoreContextTest, ArgumentsOtherThanTheFactorysFailTheCheck) {
  Tree tree;
  registerStoreFactory<ILabelStore, const QString&>(
      *tree.context, [](AbstractStore* parent, const QString& label) { return new LabelStore(parent, label); });
  SpdlogCapture log;

  // An int is given where a QString was registered, and the next line gives no argument at all.
  // Both calls compile, so the mismatch surfaces only at run time, with one log line each.
  EXPECT_THROW(tree.context->createStore<ILabelStore>(&tree.root, 5), checks::CheckViolation);
  EXPECT_THROW(tree.context->createStore<ILabelStore>(&tree.root), checks::CheckViolation);
  EXPECT_EQ(log.lines().size(), 2U);
  EXPECT_THAT(tree.root.children(), IsEmpty());
}

TEST(StoreContextTest, EmptyFactoryFunctionRaisesBadFunctionCall) {
  Tree tree;
  // An empty function is accepted as a registration. The lookup then succeeds and calling it
  // throws std::bad_function_call, not the "not found" error.
  tree.context->registerFactory<ICounterStore>(StoreFactory<ICounterStore>());
  EXPECT_THROW(tree.context->createStore<ICounterStore>(&tree.root), std::bad_function_call);
}

TEST(StoreContextTest, NewStoreGetsTheQmlContextOfItsParent) {
  QQmlEngine engine;
  Tree tree;
  registerCounter(*tree.context, 1);
  QQmlContext qmlContext(engine.rootContext());

  // Made before the root has a QML context. The context is handed over at creation, so this store
  // stays without one even after the root gets its own.
  ICounterStore* withoutContext = tree.context->createStore<ICounterStore>(&tree.root);
  QQmlEngine::setContextForObject(&tree.root, &qmlContext);
  ICounterStore* withContext = tree.context->createStore<ICounterStore>(&tree.root);
  // Its parent received the context from the root, so it passes down one generation at a time.
  ICounterStore* grandChild = tree.context->createStore<ICounterStore>(withContext);

  EXPECT_EQ(QQmlEngine::contextForObject(withoutContext), nullptr);
  EXPECT_EQ(QQmlEngine::contextForObject(withContext), &qmlContext);
  EXPECT_EQ(QQmlEngine::contextForObject(grandChild), &qmlContext);
  EXPECT_EQ(AbstractStore::getEngineObject(grandChild), &engine);
  EXPECT_EQ(AbstractStore::getEngineObject(withoutContext), &engine) << "found through the parent";
}

// Builds the context on settings that already have values, then changes them one by one and counts
// how often a dependent binding runs.
TEST(StoreContextTest, FollowsTheUserSettingsAndNotifiesOnlyOnChange) {
  FakeUserSettingsService settings(nullptr);
  settings.setLocale(QStringLiteral("de_DE"));
  settings.setMeasurementSystem(UserSettingsService::Metric);
  StoreContext context(&settings, Application::kKordelApp);
  EXPECT_EQ(context.locale(), QLocale(QLocale::German, QLocale::Germany));
  EXPECT_FALSE(context.amPm());
  EXPECT_EQ(context.applicationType(), Application::kKordelApp);

  int evaluations = 0;
  QProperty<QString> observed([&] {
    ++evaluations;
    return context.locale().name() + (context.amPm() ? QStringLiteral(" 12h") : QStringLiteral(" 24h"));
  });
  EXPECT_EQ(observed.value(), "de_DE 24h");
  // Taken as the base, so the test does not depend on how often the binding runs while it is set
  // up.
  const int initial = evaluations;

  settings.setMeasurementSystem(UserSettingsService::Imperial);
  EXPECT_EQ(observed.value(), "de_DE 12h");
  settings.setLocale(QStringLiteral("fr_FR"));
  EXPECT_EQ(observed.value(), "fr_FR 12h");
  // Two settings changed, so exactly two more runs: one for the clock and one for the locale.
  EXPECT_EQ(evaluations, initial + 2);

  // Equal values change nothing and re-evaluate nobody.
  context.setLocale(QLocale(QStringLiteral("fr_FR")));
  context.setAmPm(true);
  EXPECT_EQ(observed.value(), "fr_FR 12h");
  EXPECT_EQ(evaluations, initial + 2);
}

// The fake settings are left as constructed, so this pins the starting values and then shows that
// settings arriving later are still picked up.
TEST(StoreContextTest, ContextBuiltBeforeTheSettingsArriveStartsImperialWithTheEmptyLocaleName) {
  FakeUserSettingsService settings(nullptr);
  StoreContext context(&settings, Application::kVideoWallApp);
  EXPECT_TRUE(context.amPm());
  EXPECT_EQ(context.locale(), QLocale(QString()));

  settings.setMeasurementSystem(UserSettingsService::Metric);
  settings.setLocale(QStringLiteral("en_GB"));
  EXPECT_FALSE(context.amPm());
  EXPECT_EQ(context.locale().name(), "en_GB");
}

TEST(StoreContextTest, StopsFollowingTheSettingsWhenDestroyed) {
  FakeUserSettingsService settings(nullptr);
  {
    StoreContext context(&settings, Application::kVideoWallApp);
    // The context follows two settings, the locale and the measurement system. A follower left
    // behind would make a later change call into a destroyed context.
    EXPECT_EQ(settings.followers(), 2);
  }
  EXPECT_EQ(settings.followers(), 0);
}

TEST(StoreContextTest, NullUserSettingsFailTheCheck) {
  SpdlogCapture log;
  EXPECT_THROW(StoreContext(nullptr, Application::kVideoWallApp), checks::CheckViolation);
}

TEST(StoreContextTest, LivesAsLongAsItsLastStore) {
  FakeUserSettingsService settings(nullptr);
  auto context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  registerCounter(*context, 1);
  // Watches the context without keeping it alive.
  const std::weak_ptr<StoreContext> watch = context;
  // Moved, not copied: a share left in the local variable would keep the context alive and the
  // final check would fail.
  auto root = std::make_unique<RootStore>(std::move(context));
  ICounterStore* child = root->context()->createStore<ICounterStore>(root.get());

  EXPECT_EQ(child->context(), root->context()) << "the very same context";
  EXPECT_EQ(root->parent(), nullptr);
  // Deletes the child too, as its Qt parent, and with both stores the last shares of the context
  // go.
  root.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(AbstractStoreTest, StoreWithoutParentHasNoContext) {
  // The cast picks the constructor that takes a parent; a bare nullptr would fit the shared
  // context pointer as well and be ambiguous.
  RootStore orphan(static_cast<AbstractStore*>(nullptr));
  EXPECT_EQ(orphan.context(), nullptr);
  EXPECT_EQ(orphan.parent(), nullptr);
}

TEST(AbstractStoreTest, EngineIsFoundOnTheParentChainOnly) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQml\nQtObject {}", QUrl());
  // The caller owns what create() returns. Declared after the engine, the object is destroyed
  // before it.
  std::unique_ptr<QObject> qmlObject(component.create());
  ASSERT_TRUE(qmlObject);
  // Declared after its parent, so it is destroyed first and detaches itself; otherwise the parent
  // would try to delete an object on the stack. It has no QML context of its own, so its engine
  // can be found only through the parent.
  QObject child(qmlObject.get());
  QObject lone;

  EXPECT_EQ(AbstractStore::getEngineObject(qmlObject.get()), &engine);
  EXPECT_EQ(AbstractStore::getEngineObject(&child), &engine);
  EXPECT_EQ(AbstractStore::getEngineObject(&lone), nullptr);
  EXPECT_EQ(AbstractStore::getEngineObject(nullptr), nullptr);
}

}  // namespace
}  // namespace desktop::videowall
