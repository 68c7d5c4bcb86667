/*
 * Checks the text that createLogMessage builds: the signature, a colon and a blank, then the parts
 * joined with nothing between them. The main test is a table with a row for each kind of argument,
 * because the kind decides how a part is rendered. The last tests cover a string view holding a
 * NUL, and appendToString, which adds a single part to an existing line.
 */
#include "tagwell/create_log_message.h"

#include <gtest/gtest.h>

#include <QString>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace {

// The explicit values make the expected numbers 7 and -3 recognisable; enumerations are rendered
// as their underlying number, negative ones included.
enum Plain { PlainFirst, PlainSecond = 7 };
enum class Scoped : short { Negative = -3 };

struct Flagged
{
  bool on;
};

// Sets no boolalpha itself, so the expected "on=true" shows that the stream handed in already
// writes booleans as words.
std::ostream& operator<<(std::ostream& stream, const Flagged& flagged)
{
  return stream << "on=" << flagged.on;
}

// The address of a local variable differs from run to run, so the expected text has to be
// computed. A null pointer gives "0x0".
QString hexAddress(const void* pointer)
{
  return QStringLiteral("0x") + QString::number(reinterpret_cast<std::uintptr_t>(pointer), 16);
}

// The line is built when the table is initialised; the loop at the end only compares.
struct Case
{
  const char* what;
  QString line;
  QString expected;
};

TEST(CreateLogMessage, RendersEveryPartKind)
{
  // The array is longer than its text: a character array is read up to the first NUL, giving "ab".
  const char embeddedNul[] = "ab\0cd";
  // With no terminator in the array, its size is the only bound, so reading must stop after three
  // characters.
  const char noNul[3] = {'x', 'y', 'z'};
  char mutableArray[8] = "mut";
  const char* constPointer = "pointed";
  char* mutablePointer = mutableArray;
  const char* nullConstPointer = nullptr;
  char* nullMutablePointer = nullptr;
  const int number = 5;
  const int* intPointer = &number;
  const double* nullDoublePointer = nullptr;
  // The literal is split because a hex escape takes every hex digit that follows; joined, the "e"
  // would become part of \x9f.
  const std::string utf8 = "gr\xc3\xbc\xc3\x9f" "e";
  // Place markers in a part, or in the signature, must come through as they are. Building the line
  // with QString::arg() would replace them.
  const QString percent = QStringLiteral("a%1b%2");
  const char* sig = "void Sample::run(int)";

  // Null character pointers add nothing, whereas null object pointers and nullptr are shown as
  // 0x0. The 8-bit integer types print as numbers, but a plain char prints as a character. The
  // 64-bit rows hold the ends of the range, where a narrower or signed conversion would change the
  // digits.
  const Case cases[] = {
      {"no parts", createLogMessage(sig), "void Sample::run(int): "},
      {"null signature", createLogMessage(nullptr, "text"), ": text"},
      {"signature holding a place marker", createLogMessage("void f(%1)", "x"), "void f(%1): x"},
      {"QString unchanged, markers kept", createLogMessage(sig, percent), "void Sample::run(int): a%1b%2"},
      {"string literal", createLogMessage(sig, "literal"), "void Sample::run(int): literal"},
      {"char array stops at embedded NUL", createLogMessage(sig, embeddedNul), "void Sample::run(int): ab"},
      {"char array without NUL is taken whole", createLogMessage(sig, noNul), "void Sample::run(int): xyz"},
      {"mutable char array", createLogMessage(sig, mutableArray), "void Sample::run(int): mut"},
      {"const char pointer", createLogMessage(sig, constPointer), "void Sample::run(int): pointed"},
      {"char pointer", createLogMessage(sig, mutablePointer), "void Sample::run(int): mut"},
      {"null const char pointer", createLogMessage(sig, nullConstPointer), "void Sample::run(int): "},
      {"null char pointer", createLogMessage(sig, nullMutablePointer), "void Sample::run(int): "},
      {"string_view by its own length", createLogMessage(sig, std::string_view("abcdef", 3)),
       "void Sample::run(int): abc"},
      {"std::string as UTF-8", createLogMessage(sig, utf8), QStringLiteral("void Sample::run(int): gr\u00fc\u00dfe")},
      {"true", createLogMessage(sig, true), "void Sample::run(int): true"},
      {"false", createLogMessage(sig, false), "void Sample::run(int): false"},
      {"zero", createLogMessage(sig, 0), "void Sample::run(int): 0"},
      {"negative int", createLogMessage(sig, -42), "void Sample::run(int): -42"},
      {"smallest 64-bit", createLogMessage(sig, std::int64_t{INT64_MIN}), "void Sample::run(int): -9223372036854775808"},
      {"largest unsigned 64-bit", createLogMessage(sig, std::uint64_t{UINT64_MAX}),
       "void Sample::run(int): 18446744073709551615"},
      {"unsigned byte as a number", createLogMessage(sig, std::uint8_t{200}), "void Sample::run(int): 200"},
      {"signed byte as a number", createLogMessage(sig, std::int8_t{-5}), "void Sample::run(int): -5"},
      {"short", createLogMessage(sig, short{-300}), "void Sample::run(int): -300"},
      {"unscoped enumeration", createLogMessage(sig, PlainSecond), "void Sample::run(int): 7"},
      {"scoped enumeration", createLogMessage(sig, Scoped::Negative), "void Sample::run(int): -3"},
      {"object pointer", createLogMessage(sig, intPointer), "void Sample::run(int): " + hexAddress(intPointer)},
      {"null object pointer", createLogMessage(sig, nullDoublePointer), "void Sample::run(int): 0x0"},
      {"nullptr", createLogMessage(sig, nullptr), "void Sample::run(int): 0x0"},
      {"plain char as a character", createLogMessage(sig, 'q'), "void Sample::run(int): q"},
      {"double through the stream", createLogMessage(sig, 1.5), "void Sample::run(int): 1.5"},
      {"stream insertion with boolean words", createLogMessage(sig, Flagged{true}), "void Sample::run(int): on=true"},
      {"parts without separators",
       createLogMessage("bool Updates::PackageVerifierImpl::verify()", "File size mismatch: expected ",
                        std::uint64_t{1024}, ", got ", std::int64_t{1000}),
       "bool Updates::PackageVerifierImpl::verify(): File size mismatch: expected 1024, got 1000"},
      {"exception line", createLogMessage("void EventMonitor::stop()",
                                          "EventMonitor::stop() caught unexpected exception: ", "boom"),
       "void EventMonitor::stop(): EventMonitor::stop() caught unexpected exception: boom"},
  };

  for (const Case& c : cases)
    EXPECT_EQ(c.line, c.expected) << c.what;
}

TEST(CreateLogMessage, StringViewKeepsEmbeddedNul)
{
  // The explicit length 3 matters, as a view made from the bare literal would end at the NUL. The
  // line has six characters: "f", colon, blank, "a", NUL and "b".
  const QString line = createLogMessage("f", std::string_view("a\0b", 3));
  EXPECT_EQ(line.size(), 6);
  EXPECT_EQ(line, QStringLiteral("f: a") + QChar(u'\0') + QStringLiteral("b"));
}

TEST(AppendToString, AppendsToAnExistingLine)
{
  // The text already in the line stays in front, and no separator is added.
  QString line = QStringLiteral("start ");
  appendToString(line, 12u);
  appendToString(line, QStringLiteral(" end"));
  EXPECT_EQ(line, "start 12 end");
}

} // namespace
