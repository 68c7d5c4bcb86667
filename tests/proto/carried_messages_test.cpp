// Messages that the program only carries (it never builds them itself) must come out exactly as
// they came in: every field of the whole tree, unknown fields, reserved numbers and undeclared
// enum numbers included.

#include "wire_bytes.h"

#include <string>

#include <google/protobuf/text_format.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "v2/common/space/space.pb.h"
#include "v2/common/video/videoedge/video_edge.pb.h"

namespace {

namespace edge = systems::orvo::api::desktop::v2::common::video::videoedge;
namespace space = systems::orvo::api::desktop::v2::common::space;
using mosaiq::test::hexFromBytes;

// A video edge with every sub-message of the model filled in, undeclared enum numbers among them.
constexpr const char* kWholeVideoEdge = R"pb(
  id: "edge-1"
  name: "Recorder"
  connection_state: ONLINE
  archive {
    ring_depth { seconds: 86400 }
    stats { archive_duration { seconds: 3600 } }
    frame_drop_events {
      count: 3
      time_ranges { min_value { seconds: 10 } max_value { seconds: 20 } }
    }
    max_ring_depth: 12
  }
  devices {
    id: "md-1"
    family: "cam"
    model: "X"
    enabled: true
    info { name: "Front door" }
    state: [ CONNECTED, FINGERPRINT_MISMATCH, 9 ]
    connection_settings { address: "10.0.0.2" port: "80" username: "u" password: "p" }
    capabilities {
      flags: [ HAVE_MOTION_DETECTOR ]
      channels {
        channel_id: "ch-1"
        video {
          flags: [ HAVE_SUBSTREAM, HAVE_PTZ, 26 ]
          main {
            resolutions { width: 1920 height: 1080 }
            codecs: [ H264, H265 ]
            fps_range { min_value: 1 max_value: 30 }
          }
          white_balance { auto {} manual { red_gain_range { min_value: -0.0 max_value: 2 } } }
          exposure {
            auto { priorities: [ EP_LOW_NOISE ] exposure_compensation_range { min_value: -3 max_value: 3 } presets: [ AUTO_EXPOSURE_PRESET_BALANCE ] }
            shutter_speed { id: "1/50" duration { nanos: 20000000 } }
          }
          ircut_filter_mode { on {} off {} auto { boundary_types: [ IFB_COMMON ] boundary_offset: true } }
          ptz { flags: [ CAN_PANTILT, CAN_ZOOM, HAVE_HOME_POSITION ] max_presets: 8 }
          osd {
            max_count: 4
            position_types: [ OSDPT_UPPER_LEFT ]
            text_options {
              plain_text_max_count: 0
              date_format_types: "YYYY-MM-DD"
              font_color { allowed_colors { r: 255 a: 255 } }
            }
          }
          transform { rotations: [ ROTATION_0, ROTATION_90 ] performer: PERFORMER_DEVICE }
          privacy_mask { max_masks: 4 types: [ PRIVACY_MASK_TYPE_BLURRED ] rectangle_only: true }
          anti_flicker { type: [ ANTI_FLICKER_TYPE_50HZ ] }
        }
        audio {
          flags: [ CAN_SET_MIC_GAIN ]
          encodings { codec: AAC bitrates: [ 64, 128 ] sample_rates: [ 16000 ] }
          num_audio_channels: 1
        }
        audio_output { flags: [ CAN_SET_VOLUME ] }
      }
    }
    device_settings {
      channels {
        channel_id: "ch-1"
        video {
          brightness: 50
          sharpness: 0
          blc { on { level: 0.5 } }
          exposure { auto { exposure_compensation: -1 preset: AUTO_EXPOSURE_PRESET_LESS_NOISE } }
          ircut_filter { auto { ircut_filter_auto_adjustments { boundary_type: IFB_TO_ON boundary_offset: 0 } } }
          osd {
            entries {
              position_configuration { position_type: OSDPT_CUSTOM x: 0 y: -5 }
              text_configuration { text_configuration_type: OSDTCT_DATE_AND_TIME plain_text: "Gate" }
            }
          }
          transform { rotation: ROTATION_180 mirror: true }
          ir_illumination { manual { power_level: 3 } }
          privacy_masks { entries { enabled: true polygon { points { x: 1 y: 2 } points { x: -1 y: 4 } } } }
          exposure_metering_area { predefined: PREDEFINED_EXPOSURE_METERING_AREA_UNSPECIFIED }
          main { enabled: true codec: H265 codec_extradata: "\000\377" bitrate: 4096 bitrate_type: VBR }
          noise_reduction { off {} }
        }
        audio { enabled: true test_ignore_mic_purifier: false mic_gain: 0 }
        audio_output { volume: 7 }
      }
    }
    permanent: true
  }
  channels {
    id: "ch-1"
    device_info { media_device_guid: "md-1" channel_id: "ch-1" }
    info { name: "Gate" }
    state: [ ONLINE, HAVE_ARCHIVE, HAVE_ARCHIVE ]
    record_mode: RM_ON_DETECTION
    channel_preview { image_url: "https://example.com/p.jpg" created_at { seconds: 5 } }
    calendar {
      start_day { seconds: 8640000 }
      days: "\001\000\007"
      tz_map { day { seconds: 8640000 } offsets: [ 0, -1 ] }
    }
    record_policy: RP_WHEN_REQUESTED
    recording_requested: true
    zombie: true
    cloud_archive { status: CLOUD_ARCHIVE_STATUS_ACTIVATED storage_enabled: true }
    space_settings { room_id: "" group_id: "g" arm_in_night_mode: true }
    source_aliases {
      sources { primary_source { video_edge_id: "edge-1" channel_id: "ch-1" type: 14 color: GRAPHITE } }
      sources { nvr_source { video_edge_id: "nvr" channel_id: "4" type: NVR_MODEL_16 } }
      sources { cloud_archive_source { video_edge_id: "edge-1" channel_id: "ch-1" } }
      sources {}
    }
  }
  detectors {
    id: "d-1"
    type: DT_RING
    kind: DK_HARDWARE
    channel_guid: "ch-1"
    enabled: true
    state: [ DS_ONLINE, DS_NONE ]
    settings {
      object_settings {
        zone_mask { width: 2 height: 2 data: "\017" }
        class_settings { object_class: OC_VEHICLE enabled: true confidence: 50 sensitivity: 0 }
      }
    }
  }
  detectors { settings { motion_settings { mask { sensitivity: 3 width: 640 min_count: 0 } } } }
  network {
    server_ping_interval { seconds: 30 }
    ethernet { supported: true }
    wifi {}
    configuration_status { request_id: "r-1" state: FAILED }
  }
  system_info {
    lid_closed: false
    uptime { seconds: 90 }
    firmware_version { major: 1 minor: 2 extra: "abc" }
    timezone_id: "Europe/Kyiv"
    discovery_addresses { host: "10.0.0.2" port: "0" protocol: P_ONVIF }
    flags: [ SYSTEM_INFO_FLAG_SUPPORTS_MOTION_EVENTS, 6 ]
  }
  network_interfaces {
    id: "eth0"
    mac_address { data: "\000\021\"3DU" }
    enabled: true
    wifi { signal_strength: 70 wifi_signal_quality: WIFI_SIGNAL_QUALITY_STRONG }
    name: "wlan0"
    status { state: NS_ONLINE error: 10 }
    desired_configuration {
      v4 { method: MANUAL address { data: 16777343 } }
      v6 { method: AUTO address { data: "\376\200\000\000\000\000\000\000\000\000\000\000\000\000\000\001" scope_id: 2 } prefix_length: 64 }
      name_servers { v4 { data: 134744072 } }
      name_servers {}
    }
    configuration {}
    stats { tx_bytes: 18446744073709551615 rx_errors: 4294967296 }
  }
  storage_devices {
    guid: "disk-1"
    size_total: 1099511627776
    status { state: DS_READY error: SE_UNSUPPORTED_ARCHIVE_VERSION }
    info { partition_table_type: PT_GPT }
    temperature: 41
    disk_write_errors { count: 2 last_errors_timestamps { seconds: 1 } }
  }
  firmware {
    update_status { version { major: 3 } state: FUS_APPLYING progress: 99 error: 13 }
    critical_update_available: true
  }
  about {
    type: NVR_MODEL_7
    color: BLACK
    device_features: [ BLUETOOTH, SLEEP_MODE_SUPPORT ]
    constraints { channels_number: 16 }
    mono_channel: false
    fully_qualified_id: "fq"
    access_points { wifi { ssid: "net" } }
    access_points { bluetooth { device_name: "bt" } }
    access_points {}
  }
  storage { temperature_threshold: 60 }
  space_settings { room_id: "room-1" event_settings { muteConnectionAlarms: true } }
)pb";

// Parses the text above into a fresh message, so a caller may change its copy without touching
// another test's. A function that returns a value cannot use ASSERT_TRUE, so a text that does not
// parse is reported but the function still returns whatever was filled in before the error.
// Callers must therefore not take a full message for granted. Enum values given as bare numbers,
// such as the 9 in the device's state, are accepted by the text parser because the enum is open.
edge::VideoEdge wholeVideoEdge()
{
    edge::VideoEdge videoEdge;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(kWholeVideoEdge, &videoEdge));
    return videoEdge;
}

// Goes from message to bytes, to a second message and to bytes again, then compares the two byte
// strings. The single-field checks after that name the values most easily lost, so a failure
// points at the kind of loss and not just at a differing byte.
TEST(CarriedMessages, WholeVideoEdgeRoundTripsByteExactly)
{
    const edge::VideoEdge original = wholeVideoEdge();
    const std::string bytes = original.SerializeAsString();
    // Guards against a vacuous pass: if the text had failed to parse, a nearly empty message would
    // also come back unchanged, and the comparisons below would prove nothing.
    ASSERT_GT(bytes.size(), 600U);

    edge::VideoEdge parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes));
    // Compares field by field, which says more on failure than the bytes do. It is not enough
    // alone: in a floating-point comparison -0.0 equals 0.0, so the sign of the red gain range's
    // minimum shows up just in the byte comparison that follows.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(parsed, original));
    // Both sides are turned into hex so that a mismatch prints as readable text and not as raw
    // binary.
    EXPECT_EQ(hexFromBytes(parsed.SerializeAsString()), hexFromBytes(bytes));

    // Undeclared enum numbers are kept as numbers, in place.
    EXPECT_EQ(parsed.devices(0).state(2), 9);
    // A closed enum would move an undeclared number into the unknown fields, and the accessor
    // would then give the default. The bytes could still look plausible, so the number is read
    // through the accessor here. Index 0 is the entry whose alternative is primary_source; the
    // other entries hold other alternatives.
    EXPECT_EQ(parsed.channels(0).source_aliases().sources(0).primary_source().type(), 14);
    EXPECT_EQ(parsed.network_interfaces(0).status().error(), 10);
    EXPECT_EQ(parsed.archive().max_ring_depth(), 12);
    // Presence survives: set-to-zero optionals and empty alternatives.
    EXPECT_TRUE(parsed.system_info().has_lid_closed());
    // The text sets room_id to an empty string. Without explicit presence an empty string is not
    // written at all, and the receiver could not tell "set to empty" from "not set".
    EXPECT_TRUE(parsed.channels(0).space_settings().has_room_id());
    EXPECT_EQ(parsed.about().constraints().channels_number(), 16);
    // The fourth entry of the list is written as `sources {}`. It still has to take a place in the
    // list, as a tag with length zero, so index 3 exists and has no alternative chosen. Dropping
    // it would shorten the list and make this access invalid.
    EXPECT_EQ(parsed.channels(0).source_aliases().sources(3).kind_case(),
              edge::channel::VideoSource::KIND_NOT_SET);
    // `on {}` has no content, so its presence is all the information it carries. It must arrive as
    // a zero-length sub-message and not vanish.
    EXPECT_TRUE(parsed.devices(0).capabilities().channels(0).video().ircut_filter_mode().has_on());
    // This is 2^64 - 1, the largest value of the field and a ten-byte varint. Passing through a
    // signed or narrower type on the way would change it.
    EXPECT_EQ(parsed.network_interfaces(0).stats().tx_bytes(), 18446744073709551615ULL);
}

// Adds unknown fields at several depths, writes the message, reads it and writes it again. The
// serializer puts a message's known fields first and its unknown ones after them, so the bytes
// made here already have the layout that the second writing gives. Bytes from a sender that mixes
// the two would come out reordered, though with the same content.
TEST(CarriedMessages, UnknownFieldsAtEveryLevelAreKeptAndWrittenAgain)
{
    // Starting from the filled message puts the unknown fields next to known ones, so the parser
    // has to sort them apart at each level.
    edge::VideoEdge withUnknowns = wholeVideoEdge();
    // Numbers the aggregate leaves unassigned, and the reserved numbers of its parts.
    auto* top = withUnknowns.GetReflection()->MutableUnknownFields(&withUnknowns);
    // The calls use different wire types on purpose, since each is skipped and stored by its own
    // rule: a varint, a length-delimited value and a fixed 32-bit value here, and a fixed 64-bit
    // value further down.
    top->AddVarint(9, 1);
    top->AddLengthDelimited(15, "future");
    top->AddFixed32(17, 0xdeadbeef);
    auto* channel = withUnknowns.mutable_channels(0);
    // Unknown fields belong to the message they were found in, so a nested message has its own
    // set, reached through its own reflection object. Number 101 as a varint gives the tag 101 * 8
    // + 0 = 808, on the wire a8 06.
    channel->GetReflection()->MutableUnknownFields(channel)->AddVarint(101, 7);
    channel->GetReflection()->MutableUnknownFields(channel)->AddLengthDelimited(102, "x");
    // Index 2 matters: that entry already holds cloud_archive_source, so the mutable accessor
    // returns the existing message with its ids. On an entry with another alternative the same
    // call would clear that alternative and switch to an empty cloud_archive_source.
    auto* cloudSource = channel->mutable_source_aliases()->mutable_sources(2)->mutable_cloud_archive_source();
    cloudSource->GetReflection()->MutableUnknownFields(cloudSource)->AddVarint(3, 2);
    auto* ptz = withUnknowns.mutable_devices(0)->mutable_capabilities()->mutable_channels(0)->mutable_video()->mutable_ptz();
    // The deepest of the added fields, five messages below the top one, shows that keeping unknown
    // fields does not stop at the first levels.
    ptz->GetReflection()->MutableUnknownFields(ptz)->AddFixed64(77, 1);
    const std::string bytes = withUnknowns.SerializeAsString();

    edge::VideoEdge parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes));
    EXPECT_EQ(hexFromBytes(parsed.SerializeAsString()), hexFromBytes(bytes));

    const auto& unknown = parsed.GetReflection()->GetUnknownFields(parsed);
    // Just the three fields added to the top message count here; those of the channel, the cloud
    // source and the PTZ block stay with their own messages. They keep the order in which they
    // were added, so index 0 is number 9, index 1 is number 15 and index 2 is number 17. The count
    // is asserted first because the indexed reads below need it.
    ASSERT_EQ(unknown.field_count(), 3);
    EXPECT_EQ(unknown.field(0).number(), 9);
    EXPECT_EQ(unknown.field(1).length_delimited(), "future");
    EXPECT_EQ(unknown.field(2).fixed32(), 0xdeadbeefU);
    const auto& channelUnknown = parsed.channels(0).GetReflection()->GetUnknownFields(parsed.channels(0));
    ASSERT_EQ(channelUnknown.field_count(), 2);
    EXPECT_EQ(channelUnknown.field(0).number(), 101);
    EXPECT_EQ(channelUnknown.field(0).varint(), 7U);

    // A copy carries the unknown fields along too.
    const edge::VideoEdge copy = parsed;
    EXPECT_EQ(hexFromBytes(copy.SerializeAsString()), hexFromBytes(bytes));
}

// The same round trip for a second message tree, whose permissions nest several messages deep and
// contain oneof alternatives, empty sub-messages and a zero that is set explicitly.
TEST(CarriedMessages, SpaceWithMemberPermissionsRoundTripsByteExactly)
{
    space::Space received;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(R"pb(
      id: "space-1"
      profile { name: "Home" images { image_id: "i" images { resolution_deprecated: "64" url: "https://example.com/a" resolution: _64x64 } } }
      rooms { id: "r1" name: "Hall" sorting_key: "a" }
      current_member {
        user_current_member {
          id: "m"
          space_permissions { permissions: [ PRIVACY_SETTINGS_ACCESS, 99 ] has_system_settings_permissions: true expiredAt {} }
          devices_permissions {
            hub_permissions {
              hub_id: "00A1"
              hub_permissions: [ SET_STATE_COMMANDS ]
              hub_restore_after_alarm_permissions: [ HUB_RESTORE_AFTER_ALARM_PERMISSION_LID_OPENING ]
              hub_permissions_extended: [ HUB_STANDALONE_DEVICE_PERMISSION_EXTENDED_SIREN_FAULT ]
              photo_on_demand_device_permissions { device_permission { device_id: "dev" after_alarm { configured_time_to_capture_photo_minutes: 0 } } }
            }
          }
          devices_permissions {
            video_edge_permissions {
              device_id: "edge-1"
              channel_permissions {
                channel_id: "ch-1"
                active { permissions: [ VIEW_LIVE_STREAM, PTZ ] }
                granted { permissions: [ SOUND ] type: CHANNEL_PERMISSION_TYPE_TEMPORARY expire_at { seconds: 9 } }
              }
            }
          }
          role: SPACE_MEMBER_ROLE_ADMIN
          group_permissions { group_id: "g" group_permission: GROUP_PERMISSION_DISABLED }
          video_wall { visible: true }
          hex_id: "0A"
        }
      }
      space_capabilities { space_member_capabilities: [ SPACE_MEMBER_CAPABILITY_PRIVACY_OFFICER_PRESENT ] }
    )pb", &received));
    const std::string bytes = received.SerializeAsString();
    space::Space parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes));
    EXPECT_EQ(hexFromBytes(parsed.SerializeAsString()), hexFromBytes(bytes));
    const auto& permissions = parsed.current_member().user_current_member().space_permissions();
    // The field is looked up by its declared name, capital letter included, because generated C++
    // accessors use the lower-cased form. `expiredAt {}` is an empty sub-message, so presence is
    // the only thing that can be checked. A renamed field would make the lookup return null, which
    // HasField does not accept.
    EXPECT_TRUE(permissions.GetReflection()->HasField(permissions, permissions.GetDescriptor()->FindFieldByName("expiredAt")));
    // The second entry was given as a bare number and must stay at index 1, behind the named one.
    EXPECT_EQ(permissions.permissions(1), 99);
}

} // namespace
