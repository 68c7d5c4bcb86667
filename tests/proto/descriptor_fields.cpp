/*
 * Copies field names, numbers and reserved ranges out of a protobuf descriptor into plain pairs.
 */
#include "descriptor_fields.h"

namespace mosaiq::test {

Fields fieldsInDeclarationOrder(const google::protobuf::Descriptor& descriptor)
{
    Fields fields;
    for (int i = 0; i < descriptor.field_count(); ++i)
        fields.emplace_back(descriptor.field(i)->name(), descriptor.field(i)->number());
    return fields;
}

std::vector<std::pair<int, int>> reservedRanges(const google::protobuf::Descriptor& descriptor)
{
    std::vector<std::pair<int, int>> ranges;
    // The end stays exclusive, as the descriptor gives it: a lone reserved 5 comes out as {5, 6}.
    for (int i = 0; i < descriptor.reserved_range_count(); ++i)
        ranges.emplace_back(descriptor.reserved_range(i)->start, descriptor.reserved_range(i)->end);
    return ranges;
}

}  // namespace mosaiq::test
