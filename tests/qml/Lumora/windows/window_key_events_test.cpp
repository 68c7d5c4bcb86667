/*
 * Feeds hand-made key events to WindowKeyEvents and counts the signals that come out. One table
 * tries single events on a fresh object and checks every listed signal. A second plays whole
 * sequences on one object, because the Ctrl+comma shortcut depends on earlier events too. The last
 * tests show that a key is known by its physical position, not by the character it types.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>

#include <ostream>
#include <vector>

#include "Lumora/Windows/window_key_events.h"

namespace {

// X11 keycodes of the US key positions.
constexpr quint32 kComma = 59;
constexpr quint32 kPeriod = 60;
constexpr quint32 kP = 33;
constexpr quint32 kF = 41;
constexpr quint32 kH = 43;
constexpr quint32 kM = 58;
constexpr quint32 kQ = 24;

// Chooses both the event type and the handler that receives it.
enum class Kind { kPress, kRelease };

struct KeyCase {
  const char* name;
  Kind kind;
  quint32 code;
  Qt::KeyboardModifiers modifiers;
  bool autoRepeat;
  const char* signal;  // nullptr: nothing is emitted
};

void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }

// Each signal in this list is watched in each case, so an unexpected one fails the test as well. A
// signal left out would go unnoticed.
constexpr const char* kSignals[] = {"periodKeyPressed", "commaKeyPressed", "ctrlCommaKeysSequence",
                                    "pKeyPressed",      "hKeyReleased",    "fKeyReleased",
                                    "mKeyReleased"};

// Period and comma answer on press, auto-repeat included, and only without modifiers. P, F, H and
// M answer on release; the H rows show that Shift, Control or auto-repeat silences it. P's signal
// is called pKeyPressed but comes on release too. Ctrl+comma answers on the comma's release, and
// adding Shift cancels it.
const KeyCase kKeyCases[] = {
    {"PeriodPress", Kind::kPress, kPeriod, Qt::NoModifier, false, "periodKeyPressed"},
    {"PeriodAutoRepeat", Kind::kPress, kPeriod, Qt::NoModifier, true, "periodKeyPressed"},
    {"CommaPress", Kind::kPress, kComma, Qt::NoModifier, false, "commaKeyPressed"},
    {"ShiftPeriod", Kind::kPress, kPeriod, Qt::ShiftModifier, false, nullptr},
    {"AltComma", Kind::kPress, kComma, Qt::AltModifier, false, nullptr},
    {"CtrlPeriodPress", Kind::kPress, kPeriod, Qt::ControlModifier, false, nullptr},
    {"CtrlCommaPress", Kind::kPress, kComma, Qt::ControlModifier, false, nullptr},
    {"OtherKeyPress", Kind::kPress, kQ, Qt::NoModifier, false, nullptr},
    {"HPress", Kind::kPress, kH, Qt::NoModifier, false, nullptr},
    {"CtrlCommaRelease", Kind::kRelease, kComma, Qt::ControlModifier, false, "ctrlCommaKeysSequence"},
    {"CtrlShiftCommaRelease", Kind::kRelease, kComma, Qt::ControlModifier | Qt::ShiftModifier,
     false, nullptr},
    {"CtrlPeriodRelease", Kind::kRelease, kPeriod, Qt::ControlModifier, false, nullptr},
    {"CommaRelease", Kind::kRelease, kComma, Qt::NoModifier, false, nullptr},
    {"PeriodRelease", Kind::kRelease, kPeriod, Qt::NoModifier, false, nullptr},
    {"FRelease", Kind::kRelease, kF, Qt::NoModifier, false, "fKeyReleased"},
    {"HRelease", Kind::kRelease, kH, Qt::NoModifier, false, "hKeyReleased"},
    {"PRelease", Kind::kRelease, kP, Qt::NoModifier, false, "pKeyPressed"},
    {"MRelease", Kind::kRelease, kM, Qt::NoModifier, false, "mKeyReleased"},
    {"HAutoRepeatRelease", Kind::kRelease, kH, Qt::NoModifier, true, nullptr},
    {"ShiftHRelease", Kind::kRelease, kH, Qt::ShiftModifier, false, nullptr},
    {"CtrlHRelease", Kind::kRelease, kH, Qt::ControlModifier, false, nullptr},
    {"OtherKeyRelease", Kind::kRelease, kQ, Qt::NoModifier, false, nullptr},
};

class WindowKeyEventsKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeyEventsKeys, EmitAtMostTheExpectedSignal) {
  const KeyCase& key = GetParam();
  // A new object for each case, so no remembered press carries over from another.
  WindowKeyEvents events(nullptr);
  // A QSignalSpy can be neither copied nor moved, so the vector holds pointers.
  std::vector<std::unique_ptr<QSignalSpy>> spies;
  for (const char* name : kSignals) {
    // The leading "2" is what Qt's SIGNAL() macro puts before a signature: "hKeyReleased" becomes
    // "2hKeyReleased()".
    const QByteArray signature = QByteArray("2") + name + "()";
    spies.push_back(std::make_unique<QSignalSpy>(&events, signature.constData()));
  }
  // The Qt key says the character the layout gives; only the physical position counts, so every
  // case carries an unrelated key.
  QKeyEvent event(key.kind == Kind::kPress ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Z,
                  key.modifiers, key.code, 0, 0, QString(), key.autoRepeat);
  if (key.kind == Kind::kPress) {
    events.keyPressHandle(&event);
  } else {
    events.keyReleaseHandle(&event);
  }
  for (std::size_t i = 0; i < spies.size(); ++i) {
    // The null check must come first, as a std::string can't be made from nullptr. With no
    // expected signal, all the counts must be 0.
    const bool expected = key.signal != nullptr && std::string(key.signal) == kSignals[i];
    EXPECT_EQ(spies[i]->count(), expected ? 1 : 0) << kSignals[i];
  }
  // A QKeyEvent starts out accepted, so this fails if a handler calls ignore().
  EXPECT_TRUE(event.isAccepted()) << "the handlers leave the event as it came";
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeyEventsKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyStep {
  Kind kind;
  quint32 code;
  Qt::KeyboardModifiers modifiers;
};

struct SequenceCase {
  const char* name;
  std::vector<KeyStep> steps;  // the comma's own press and release; Control's events carry no comma
  // How often ctrlCommaKeysSequence must be emitted over all the steps.
  int shortcuts;
};

void PrintTo(const SequenceCase& sequence, std::ostream* out) { *out << sequence.name; }

constexpr quint32 kControl = 37;

// Control's own press carries no modifier yet, while its release still does. If Control goes up
// first, the comma's release has no modifier, so its press under Control has to be remembered.
// That memory must end with the release: the plain comma in the third case adds nothing, and the
// count stays 1. Ctrl+Shift+comma isn't remembered, which gives 0. In the last case Control on the
// release alone is enough.
const SequenceCase kSequenceCases[] = {
    {"ControlReleasedLast",
     {{Kind::kPress, kControl, Qt::NoModifier},
      {Kind::kPress, kComma, Qt::ControlModifier},
      {Kind::kRelease, kComma, Qt::ControlModifier},
      {Kind::kRelease, kControl, Qt::ControlModifier}},
     1},
    {"ControlReleasedFirst",
     {{Kind::kPress, kControl, Qt::NoModifier},
      {Kind::kPress, kComma, Qt::ControlModifier},
      {Kind::kRelease, kControl, Qt::ControlModifier},
      {Kind::kRelease, kComma, Qt::NoModifier}},
     1},
    {"PlainCommaAfterTheShortcut",
     {{Kind::kPress, kComma, Qt::ControlModifier},
      {Kind::kRelease, kComma, Qt::NoModifier},
      {Kind::kPress, kComma, Qt::NoModifier},
      {Kind::kRelease, kComma, Qt::NoModifier}},
     1},
    {"ControlShiftReleasedFirst",
     {{Kind::kPress, kComma, Qt::ControlModifier | Qt::ShiftModifier},
      {Kind::kRelease, kComma, Qt::NoModifier}},
     0},
    {"ControlPressedAfterTheComma",
     {{Kind::kPress, kComma, Qt::NoModifier},
      {Kind::kPress, kControl, Qt::NoModifier},
      {Kind::kRelease, kComma, Qt::ControlModifier}},
     1},
};

class WindowKeyEventsSequences : public ::testing::TestWithParam<SequenceCase> {};

// Key events in the order a keyboard (or xdotool) sends them; the shortcut counts once per comma.
TEST_P(WindowKeyEventsSequences, CtrlCommaInEitherReleaseOrder) {
  // One object sees all the steps, since what it keeps between events is under test.
  WindowKeyEvents events(nullptr);
  QSignalSpy shortcut(&events, &WindowKeyEvents::ctrlCommaKeysSequence);
  for (const KeyStep& step : GetParam().steps) {
    QKeyEvent event(step.kind == Kind::kPress ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Z,
                    step.modifiers, step.code, 0, 0);
    if (step.kind == Kind::kPress) {
      events.keyPressHandle(&event);
    } else {
      events.keyReleaseHandle(&event);
    }
  }
  EXPECT_EQ(shortcut.count(), GetParam().shortcuts);
}

INSTANTIATE_TEST_SUITE_P(Orders, WindowKeyEventsSequences, ::testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowKeyEvents, LayoutCharacterOnAnotherKeyDoesNotCount) {
  WindowKeyEvents events(nullptr);
  QSignalSpy comma(&events, &WindowKeyEvents::commaKeyPressed);
  // A layout that types a comma on the M position: the key is M, not comma.
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, kM, 0, 0, QStringLiteral(","));
  // The event's Qt key and text both say comma; only the scan code says M, and that must win.
  events.keyPressHandle(&event);
  EXPECT_EQ(comma.count(), 0);
}

// The names say virtual key, but these are the values the tests above pass as an event's native
// scan code; its native virtual key is 0 there.
TEST(WindowKeyEvents, AccessorsGiveThePhysicalKeyCodes) {
  const WindowKeyEvents events(nullptr);
  EXPECT_EQ(events.commaNativeVirtualKey(), kComma);
  EXPECT_EQ(events.periodNativeVirtualKey(), kPeriod);
  EXPECT_EQ(events.pNativeVirtualKey(), kP);
  EXPECT_EQ(events.fNativeVirtualKey(), kF);
  EXPECT_EQ(events.hNativeVirtualKey(), kH);
  EXPECT_EQ(events.mNativeVirtualKey(), kM);
}

}  // namespace
