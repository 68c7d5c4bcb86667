#pragma once

// What a message descriptor says of its fields, in forms a test compares with a table.

#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/descriptor.h>

namespace mosaiq::test {

using Fields = std::vector<std::pair<std::string, int>>;

// Name and number of each field, in declaration order.
Fields fieldsInDeclarationOrder(const google::protobuf::Descriptor& descriptor);

// The reserved number ranges, as [start, end) pairs.
std::vector<std::pair<int, int>> reservedRanges(const google::protobuf::Descriptor& descriptor);

}  // namespace mosaiq::test
