/*
 * Runs each table row through the protobuf writer and parser. Rows of GoldenEncoding are checked
 * in both directions, and rows of ReaderForms are parsed from one form and written in another. The
 * row's builder supplies the expected message, and its type decides what is parsed.
 */
#include "golden_case.h"

#include "wire_bytes.h"

#include <google/protobuf/util/message_differencer.h>

namespace mosaiq::test {

using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

// GoogleTest finds this overload by argument-dependent lookup, so a failure shows the row's name
// and not a dump of the struct.
void PrintTo(const GoldenCase& golden, std::ostream* out)
{
    *out << golden.name;
}

void PrintTo(const ReaderCase& reader, std::ostream* out)
{
    *out << reader.name;
}

TEST_P(GoldenEncoding, SerializesToTheQuotedOctets)
{
    const auto message = GetParam().build();
    std::string bytes;
    ASSERT_TRUE(message->SerializeToString(&bytes));
    // Comparing as hex text keeps a mismatch readable, and the round trip gives the quoted octets
    // the same spacing.
    EXPECT_EQ(hexFromBytes(bytes), hexFromBytes(bytesFromHex(GetParam().hex)));
}

TEST_P(GoldenEncoding, OctetsParseBackToTheSameMessage)
{
    const auto expected = GetParam().build();
    const std::string bytes = bytesFromHex(GetParam().hex);
    // New gives an empty message of the same concrete type, which the caller owns.
    std::unique_ptr<Message> parsed(expected->New());
    ASSERT_TRUE(parsed->ParseFromString(bytes));
    EXPECT_TRUE(MessageDifferencer::Equals(*parsed, *expected))
        << parsed->DebugString() << "\nexpected:\n" << expected->DebugString();
    EXPECT_EQ(hexFromBytes(parsed->SerializeAsString()), hexFromBytes(bytes));
}

TEST_P(ReaderForms, ParseToTheMessageThatIsWrittenCanonically)
{
    const auto expected = GetParam().build();
    std::unique_ptr<Message> parsed(expected->New());
    ASSERT_TRUE(parsed->ParseFromString(bytesFromHex(GetParam().inputHex)));
    EXPECT_TRUE(MessageDifferencer::Equals(*parsed, *expected))
        << parsed->DebugString() << "\nexpected:\n" << expected->DebugString();
    EXPECT_EQ(hexFromBytes(parsed->SerializeAsString()), hexFromBytes(bytesFromHex(GetParam().writtenHex)));
}

} // namespace mosaiq::test
