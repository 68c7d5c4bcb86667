#include "settings_row.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/gzip_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include <zlib.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace desktop::videowall {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::internal::WireFormatLite;
using orvo::desktop::videowall::v1::settings::PersistedSettings;
using orvo::desktop::videowall::v1::settings::PersistedSlideshows;
using orvo::desktop::videowall::v1::settings::PersistedTabs;
using orvo::desktop::videowall::v1::settings::PersistedUI;

bool isGzip(const unsigned char* bytes, int size) {
  return size >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// The gzip (or zlib) stream inflated as far as it goes, and whether it reached its end with a matching
// checksum. What a damaged stream gave before zlib noticed the damage is kept: the entries in it are
// read one by one.
std::pair<std::string, bool> inflate(const unsigned char* data, int size) {
  z_stream stream{};
  // 32: gzip or zlib header, detected automatically.
  if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK) {
    return {{}, false};
  }
  stream.next_in = const_cast<unsigned char*>(data);
  stream.avail_in = static_cast<uInt>(size);
  std::string out;
  int status = Z_OK;
  constexpr size_t kChunk = 64 * 1024;
  while (status == Z_OK) {
    if (out.size() > static_cast<size_t>(std::numeric_limits<int>::max()) - kChunk) {
      break;
    }
    const size_t used = out.size();
    out.resize(used + kChunk);
    stream.next_out = reinterpret_cast<unsigned char*>(out.data() + used);
    stream.avail_out = static_cast<uInt>(kChunk);
    status = ::inflate(&stream, Z_NO_FLUSH);
    out.resize(used + (kChunk - stream.avail_out));
  }
  inflateEnd(&stream);
  return {std::move(out), status == Z_STREAM_END};
}

// The messages whose fields are entries of their own, each read or lost alone.
bool holdsEntries(const Descriptor* type) {
  return type == PersistedSettings::descriptor() || type == PersistedUI::descriptor() ||
         type == PersistedTabs::descriptor() || type == PersistedSlideshows::descriptor();
}

// Whether each field of bytes, a serialization of type, and of the messages inside it, whose number the
// schema knows comes in the wire type the schema gives it: a known field in another one is what a damaged
// stream inflated to after the damage. A field of a number it does not know (another version's, or one
// no longer used) is kept as it is. Read on the wire, not through reflection, which would walk the
// walls' maps: that crashes inside libprotobuf under ThreadSanitizer.
bool wellTyped(const Descriptor* type, std::string_view bytes) {
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  for (;;) {
    const std::uint32_t tag = in.ReadTag();
    if (tag == 0) {
      return in.CurrentPosition() == static_cast<int>(bytes.size());
    }
    const FieldDescriptor* field = type->FindFieldByNumber(WireFormatLite::GetTagFieldNumber(tag));
    if (field == nullptr) {
      if (!WireFormatLite::SkipField(&in, tag)) {
        return false;
      }
      continue;
    }
    const auto wireType = WireFormatLite::GetTagWireType(tag);
    const bool packed = field->is_packable() && wireType == WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
    if (wireType != WireFormatLite::WireTypeForFieldType(static_cast<WireFormatLite::FieldType>(field->type())) &&
        !packed) {
      return false;
    }
    if (field->type() != FieldDescriptor::TYPE_MESSAGE) {
      if (!WireFormatLite::SkipField(&in, tag)) {
        return false;
      }
      continue;
    }
    std::uint32_t length = 0;
    if (!in.ReadVarint32(&length)) {
      return false;
    }
    const auto begin = static_cast<size_t>(in.CurrentPosition());
    if (!wellTyped(field->message_type(), bytes.substr(begin, length)) || !in.Skip(static_cast<int>(length))) {
      return false;
    }
  }
}

// Takes into message every field of bytes that reads in full and as the schema has it, or of a number
// the schema does not know, up to the first that does not; a field of entries is read entry by entry the
// same way. Whether anything was taken.
bool readEntries(Message& message, std::string_view bytes) {
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  const Descriptor* type = message.GetDescriptor();
  bool taken = false;
  for (;;) {
    const int start = in.CurrentPosition();
    const std::uint32_t tag = in.ReadTag();
    if (tag == 0) {
      return taken;
    }
    const FieldDescriptor* field = type->FindFieldByNumber(WireFormatLite::GetTagFieldNumber(tag));
    if (field != nullptr && WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED &&
        field->type() == FieldDescriptor::TYPE_MESSAGE && holdsEntries(field->message_type())) {
      std::uint32_t length = 0;
      if (!in.ReadVarint32(&length)) {
        return taken;
      }
      const auto begin = static_cast<size_t>(in.CurrentPosition());
      const std::string_view inner = bytes.substr(begin, length);
      const auto* reflection = message.GetReflection();
      Message* entries = field->is_repeated() ? reflection->AddMessage(&message, field)
                                              : reflection->MutableMessage(&message, field);
      taken = readEntries(*entries, inner) || taken;
      if (inner.size() < length || !in.Skip(static_cast<int>(length))) {
        return taken;
      }
      continue;
    }
    if (!WireFormatLite::SkipField(&in, tag)) {
      return taken;
    }
    // One field alone is a message of its own: it reads in full or is left out.
    const std::string_view piece = bytes.substr(static_cast<size_t>(start),
                                                static_cast<size_t>(in.CurrentPosition() - start));
    const std::unique_ptr<Message> entry(message.New());
    if (!entry->ParseFromArray(piece.data(), static_cast<int>(piece.size())) || !wellTyped(type, piece)) {
      return taken;
    }
    message.MergeFrom(*entry);
    taken = true;
  }
}

RowContent read(PersistedSettings& settings, std::string_view bytes, bool complete) {
  if (complete && settings.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return RowContent::Whole;
  }
  settings.Clear();
  return readEntries(settings, bytes) ? RowContent::Part : RowContent::Nothing;
}

}  // namespace

RowContent parseSettingsRow(const void* data, int size, PersistedSettings& settings) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (isGzip(bytes, size)) {
    const auto [inflated, complete] = inflate(bytes, size);
    return read(settings, inflated, complete);
  }
  return read(settings, std::string_view(static_cast<const char*>(data), static_cast<size_t>(size)), true);
}

bool serializeSettingsRow(const PersistedSettings& settings, std::string& bytes) {
  google::protobuf::io::StringOutputStream raw(&bytes);
  google::protobuf::io::GzipOutputStream::Options options;
  options.format = google::protobuf::io::GzipOutputStream::GZIP;
  google::protobuf::io::GzipOutputStream gzip(&raw, options);
  const bool written = settings.SerializeToZeroCopyStream(&gzip);
  // Closing writes the gzip trailer.
  return gzip.Close() && written;
}

}  // namespace desktop::videowall
