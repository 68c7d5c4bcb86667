// protoc, as an independent reader, decodes the octets that our generated code writes.

#include "support/test_paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/desktop/videowall/v1/debug/service.pb.h"
#include "orvo/desktop/videowall/v1/ipc/service.pb.h"
#include "orvo/desktop/videowall/v1/settings/settings.pb.h"
#include "v1/hub/main/commands.pb.h"
#include "v2/common/space/lite_space.pb.h"
#include "v2/common/video/videoedge/video_edge.pb.h"
#include "v2/space/space_stream.pb.h"

namespace {

namespace ipc = orvo::desktop::videowall::v1::ipc;
namespace debug = orvo::desktop::videowall::v1::debug;
namespace space = systems::orvo::api::desktop::v2::common::space;
namespace edge = systems::orvo::api::desktop::v2::common::video::videoedge;

// One row of the table. The message is built inside a callable, so no generated message is created
// until the test that needs it runs.
struct DecodeCase
{
    // Serves as both the gtest parameter suffix and part of the temporary file name, so it must be
    // unique in the table and use only letters, digits and underscores.
    std::string name;
    std::string typeName;
    // Relative to the import root passed with -I, not to the working directory.
    std::string protoFile;
    std::function<std::string()> serialize;
    // Compared as a whole string, so the two-space indents and the final newline count. Fields
    // stand in the order of their field numbers, which is how the text format prints them, not in
    // the order the setters ran.
    std::string expectedText;
};

// gtest finds this by argument-dependent lookup; without it a failing case would be shown as a
// dump of the struct's raw bytes.
void PrintTo(const DecodeCase& decode, std::ostream* out)
{
    *out << decode.name;
}

struct CommandResult
{
    // The raw value from pclose, a wait status rather than an exit code: on Linux an exit code of
    // 1 appears as 256. Zero still means a normal exit with code 0, and -1 also covers a pipe that
    // could not be opened.
    int status;
    std::string output;
};

// The command goes through the shell, which is what makes the input redirection in the test work.
// Only standard output is captured; error text from the child goes to the test's own standard
// error.
CommandResult run(const std::string& command)
{
    // The deleter closes the pipe if appending throws, and it is not called for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {-1, {}};
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0, at end of file or on an error. Appending by count keeps any
    // zero bytes, and draining the pipe first means the child cannot block on a full pipe while
    // pclose waits for it.
    while (const size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, n);
    // Releasing ownership first means the pipe is closed exactly once, here, where the status can
    // still be read; the deleter would discard it.
    return {pclose(pipe.release()), output};
}

// The expected texts are written by hand rather than printed by the C++ library, so a mistake
// shared by the generated writer and its own reader would still show up.
const DecodeCase kDecodeCases[] = {
    {"LiveStreamSubscribe", "orvo.desktop.videowall.v1.ipc.VideowallRequest",
     "orvo/desktop/videowall/v1/ipc/service.proto",
     [] {
         ipc::VideowallRequest request;
         auto* subscribe = request.mutable_live_stream_service_command()->mutable_subscribe();
         subscribe->mutable_source_id()->set_space_id("space-1");
         subscribe->mutable_source_id()->set_video_edge_id("edge-1");
         subscribe->mutable_source_id()->set_channel_id("ch-1");
         subscribe->set_media_device_id("md");
         subscribe->set_detection(ipc::OBJECT_DETECTOR);
         subscribe->set_pir_motion(true);
         return request.SerializeAsString();
     },
     "live_stream_service_command {\n"
     "  subscribe {\n"
     "    source_id {\n"
     "      space_id: \"space-1\"\n"
     "      video_edge_id: \"edge-1\"\n"
     "      channel_id: \"ch-1\"\n"
     "    }\n"
     "    media_device_id: \"md\"\n"
     "    detection: OBJECT_DETECTOR\n"
     "    pir_motion: true\n"
     "  }\n"
     "}\n"},
    {"SharedMemoryFrame", "orvo.desktop.videowall.v1.ipc.Frame",
     "orvo/desktop/videowall/v1/ipc/live_stream_service_command.proto",
     [] {
         ipc::Frame frame;
         // The bytes are not printable, so the text format escapes them in octal: 0xff becomes
         // \377, as 3*64 + 7*8 + 7 = 255. Four bytes match one row of bytes_per_line 4.
         frame.set_data(std::string("\x01\x02\x03\xff", 4));
         frame.set_height(1);
         frame.set_width(1);
         frame.set_bytes_per_line(4);
         return frame.SerializeAsString();
     },
     "data: \"\\001\\002\\003\\377\"\n"
     "height: 1\n"
     "width: 1\n"
     "bytes_per_line: 4\n"},
    {"LiteSpaceWithLogMarkedHubId", "systems.orvo.api.desktop.v2.common.space.LiteSpace",
     "v2/common/space/lite_space.proto",
     [] {
         space::LiteSpace liteSpace;
         liteSpace.set_id("s1");
         liteSpace.mutable_profile()->set_name("Home");
         // The outer images field is a message that holds a repeated field of the same name, hence
         // the two nested images blocks in the expected text.
         auto* image = liteSpace.mutable_profile()->mutable_images()->add_images();
         image->set_url("https://example.com/64.png");
         image->set_resolution(systems::orvo::api::desktop::v2::common::image::Images::Image::_64x64);
         liteSpace.set_hub_connection_status(systems::orvo::hx27::grpc::v2::common::CONNECTION_STATUS_OFFLINE);
         liteSpace.set_hub_id("00A1");
         return liteSpace.SerializeAsString();
     },
     "id: \"s1\"\n"
     "profile {\n"
     "  name: \"Home\"\n"
     "  images {\n"
     "    images {\n"
     "      url: \"https://example.com/64.png\"\n"
     "      resolution: _64x64\n"
     "    }\n"
     "  }\n"
     "}\n"
     "hub_connection_status: CONNECTION_STATUS_OFFLINE\n"
     "hub_id: \"00A1\"\n"},
    {"SpaceNotFoundMarker", "systems.orvo.api.desktop.v2.space.StreamSpaceUpdatesResponse",
     "v2/space/space_stream.proto",
     [] {
         systems::orvo::api::desktop::v2::space::StreamSpaceUpdatesResponse response;
         // Calling the mutable accessor is enough to mark the empty submessage as present. It is
         // written with length zero and decodes to an empty block instead of vanishing.
         response.mutable_failure()->mutable_space_not_found();
         return response.SerializeAsString();
     },
     "failure {\n"
     "  space_not_found {\n"
     "  }\n"
     "}\n"},
    {"VideoEdgeKeepsUnknownField", "systems.orvo.api.desktop.v2.common.video.videoedge.VideoEdge",
     "v2/common/video/videoedge/video_edge.proto",
     [] {
         edge::VideoEdge videoEdge;
         videoEdge.set_id("ve");
         videoEdge.set_connection_state(edge::ONLINE);
         // Adds field number 9 as a varint of value 5 outside the schema. The serializer writes
         // unknown fields back out after the known ones, and protoc, having no name for the field,
         // prints the bare number: "9: 5".
         videoEdge.GetReflection()->MutableUnknownFields(&videoEdge)->AddVarint(9, 5);
         return videoEdge.SerializeAsString();
     },
     "id: \"ve\"\n"
     "connection_state: ONLINE\n"
     "9: 5\n"},
    {"DebugTimeline", "orvo.desktop.videowall.v1.debug.DumpTimelineResponse",
     "orvo/desktop/videowall/v1/debug/service.proto",
     [] {
         debug::DumpTimelineResponse response;
         auto* item = response.mutable_timeline()->add_video_items();
         item->mutable_start()->set_seconds(100);
         item->mutable_end()->set_seconds(160);
         return response.SerializeAsString();
     },
     "timeline {\n"
     "  video_items {\n"
     "    start {\n"
     "      seconds: 100\n"
     "    }\n"
     "    end {\n"
     "      seconds: 160\n"
     "    }\n"
     "  }\n"
     "}\n"},
    {"ValveOnHubCommand", "systems.orvo.hx27.grpc.v1.hub.main.HubCommand", "v1/hub/main/commands.proto",
     [] {
         namespace hub = systems::orvo::hx27::grpc::v1::hub::main;
         hub::HubCommand command;
         command.set_hub_id("h");
         // Each call returns the same submessage, so the three setters fill one device_command.
         command.mutable_device_command()->set_device_id("d");
         command.mutable_device_command()->set_type(hub::DeviceCommand::SWITCH_ON);
         command.mutable_device_command()->set_device_type(hub::VALVORA);
         return command.SerializeAsString();
     },
     "hub_id: \"h\"\n"
     "device_command {\n"
     "  device_id: \"d\"\n"
     "  type: SWITCH_ON\n"
     "  device_type: VALVORA\n"
     "}\n"},
    {"DataChannelPtzMove", "orvo.dcp.v1.ClientMsg", "orvo/dcp/v1/dcp.proto",
     [] {
         orvo::dcp::v1::ClientMsg message;
         message.set_tag(3);
         message.mutable_ptz_move()->set_speed_y(-1);
         message.set_sync_marker(7);
         return message.SerializeAsString();
     },
     "tag: 3\n"
     "ptz_move {\n"
     "  speed_y: -1\n"
     "}\n"
     "sync_marker: 7\n"},
    {"PersistedWindowOfAMonitor", "orvo.desktop.videowall.v1.settings.PersistedSettings",
     "orvo/desktop/videowall/v1/settings/settings.proto",
     [] {
         orvo::desktop::videowall::v1::settings::PersistedSettings record;
         // Indexing a protobuf map inserts a default entry when the key is absent. One key per map
         // keeps the text independent of map ordering; each entry prints as a key and value pair.
         auto& windows = (*record.mutable_ui()->mutable_multi_space_windows())["u1_"];
         auto& window = (*windows.mutable_windows_by_monitor_id())["DP-1"];
         window.set_tab_id("t1");
         window.set_is_active(true);
         return record.SerializeAsString();
     },
     "ui {\n"
     "  multi_space_windows {\n"
     "    key: \"u1_\"\n"
     "    value {\n"
     "      windows_by_monitor_id {\n"
     "        key: \"DP-1\"\n"
     "        value {\n"
     "          tab_id: \"t1\"\n"
     "          is_active: true\n"
     "        }\n"
     "      }\n"
     "    }\n"
     "  }\n"
     "}\n"},
};

class ProtocDecode : public testing::TestWithParam<DecodeCase>
{
};

// Writes the serialized bytes to a file, has protoc decode them from the schema source, and
// compares the printed text with the row.
TEST_P(ProtocDecode, PrintsWhatTheTestBuilt)
{
    const auto& decode = GetParam();
    // The case name keeps files apart when different cases run at the same time.
    const auto path = std::filesystem::path(testing::TempDir()) / ("protoc_decode_" + decode.name + ".bin");
    {
        // Binary mode prevents newline translation of the payload. The enclosing block closes the
        // stream, so all bytes are flushed before protoc opens the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << decode.serialize();
    }
    // With --decode, protoc reads the binary message from standard input and prints text to
    // standard output, using the .proto file to look up the type.
    const std::string command = std::string(MOSAIQ_PROTOC) + " --decode=" + decode.typeName + " -I " +
                                mosaiq::test::sourcePath("proto").toStdString() + " " + decode.protoFile + " < " +
                                path.string();
    const CommandResult result = run(command);
    // Removed before the checks, so a mismatch leaves no file behind.
    std::filesystem::remove(path);
    // A non-fatal check, so the output is still compared when protoc fails; the message shows the
    // full command.
    EXPECT_EQ(result.status, 0) << command;
    EXPECT_EQ(result.output, decode.expectedText);
}

// The generator replaces numeric suffixes with the row's name, giving tests such as
// LinkAndModelSchemas/ProtocDecode.PrintsWhatTheTestBuilt/DebugTimeline.
INSTANTIATE_TEST_SUITE_P(LinkAndModelSchemas, ProtocDecode, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
