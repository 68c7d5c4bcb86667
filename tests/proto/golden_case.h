#pragma once

// Tables of golden wire encodings. A GoldenCase builds a message and names its exact octets: the
// message writes those octets, and they parse back to an equal message that writes them again. A
// ReaderCase names octets in a form that a reader accepts besides the one the writer uses (unpacked
// repeated values, two alternatives of one oneof) and the octets the parsed message writes. Each
// test file instantiates GoldenEncoding and ReaderForms with its own tables.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

namespace mosaiq::test {

using MessageBuilder = std::function<std::unique_ptr<google::protobuf::Message>()>;

struct GoldenCase
{
    std::string name;
    MessageBuilder build;
    std::string hex;
};

struct ReaderCase
{
    std::string name;
    MessageBuilder build;
    std::string inputHex;
    std::string writtenHex;
};

void PrintTo(const GoldenCase& golden, std::ostream* out);
void PrintTo(const ReaderCase& reader, std::ostream* out);

template <typename M>
MessageBuilder build(std::function<void(M&)> fill)
{
    return [fill] {
        auto message = std::make_unique<M>();
        fill(*message);
        return message;
    };
}

class GoldenEncoding : public testing::TestWithParam<GoldenCase>
{
};

class ReaderForms : public testing::TestWithParam<ReaderCase>
{
};

} // namespace mosaiq::test
