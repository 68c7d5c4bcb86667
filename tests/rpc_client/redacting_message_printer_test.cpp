#include "rpc_client_test/relay.pb.h"
#include "v3/hx27svc/service/stream_cloud_archive_video_fragments_content/response.pb.h"

#include <rpc_client/redacting_message_printer.h>

#include "support/test_paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rpc_client_test {
namespace {

using orvo::desktop::rpc::RedactingMessagePrinter;

TEST(RedactingMessagePrinter, WithoutSecretsReadsExactlyLikeDebugString)
{
    RelayRequest request;
    request.set_text("caf\xc3\xa9 \"quoted\"\n");
    request.set_count(-3);
    request.add_labels("a");
    request.add_labels("b");
    (*request.mutable_attributes())["room"] = "hall";
    request.set_kind(KIND_CAMERA);
    request.set_ratio(0.25);
    request.set_blob(std::string("\x00\x01z", 3));
    request.set_flag(true);
    request.mutable_login()->set_user("operator");
    Credentials packed;
    packed.set_user("inner");
    request.mutable_extra()->PackFrom(packed);
    // DebugString of a dynamic copy: the library's own map code reads it in every build.
    google::protobuf::DynamicMessageFactory factory;
    const std::unique_ptr<google::protobuf::Message> copy(factory.GetPrototype(request.GetDescriptor())->New());
    ASSERT_TRUE(copy->ParseFromString(request.SerializeAsString()));
    EXPECT_EQ(RedactingMessagePrinter::print(request), copy->DebugString());
}

struct RedactionCase {
    std::string name;
    std::function<void(RelayRequest&)> fill;
    std::vector<std::string> visible;
    std::string secret;
};

void PrintTo(const RedactionCase& redactionCase, std::ostream* out) { *out << redactionCase.name; }

class RedactingMessagePrinterMasks : public testing::TestWithParam<RedactionCase> {};

TEST_P(RedactingMessagePrinterMasks, TheSecretButNotItsKey)
{
    const RedactionCase& redaction = GetParam();
    RelayRequest request;
    request.set_text("plain");
    redaction.fill(request);
    const std::string printed = RedactingMessagePrinter::print(request);
    EXPECT_EQ(printed.find(redaction.secret), std::string::npos) << printed;
    EXPECT_NE(printed.find(RedactingMessagePrinter::kMask), std::string::npos) << printed;
    EXPECT_NE(printed.find("text: \"plain\""), std::string::npos) << printed;
    for (const std::string& text : redaction.visible) {
        EXPECT_NE(printed.find(text), std::string::npos) << text << " missing in " << printed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RedactingMessagePrinterMasks,
    testing::Values(
        RedactionCase{"metadata_value",
                      [](RelayRequest& r) {
                          (*r.mutable_metadata())["authorization"] = "Bearer s3cr3t-a";
                          (*r.mutable_metadata())["x-app-version"] = "s3cr3t-b";
                      },
                      {"metadata {", "key: \"authorization\"", "key: \"x-app-version\""},
                      "s3cr3t"},
        RedactionCase{"token_field", [](RelayRequest& r) { r.set_access_token("s3cr3t-token"); },
                      {"access_token: "}, "s3cr3t"},
        RedactionCase{"nested_password", [](RelayRequest& r) { r.mutable_login()->set_password("s3cr3t-pw"); },
                      {"login {", "password: "}, "s3cr3t"},
        RedactionCase{"no_logging_option", [](RelayRequest& r) { r.set_hidden_note("s3cr3t-note"); },
                      {"hidden_note: "}, "s3cr3t"},
        RedactionCase{"signed_url_query",
                      [](RelayRequest& r) {
                          r.set_download_url("https://bucket.example.com/archive/f.mp4?X-Amz-Signature=s3cr3t#t=1");
                      },
                      {"https://bucket.example.com/archive/f.mp4?<redacted>#<redacted>"}, "s3cr3t"},
        RedactionCase{"url_user_info_in_a_list",
                      [](RelayRequest& r) { r.add_labels("see rtsp://admin:s3cr3t@10.0.0.5:554/live now"); },
                      {"rtsp://", "@10.0.0.5:554/live now"}, "s3cr3t"},
        RedactionCase{"ice_password_of_a_session_description",
                      [](RelayRequest& r) {
                          r.add_labels("v=0\r\na=ice-ufrag:Xy1z\r\na=ice-pwd:s3cr3tPasswordOfIce\r\na=setup:actpass\r\n");
                      },
                      {"a=ice-ufrag:Xy1z\\r\\na=ice-pwd:<redacted>\\r\\na=setup:actpass"}, "s3cr3t"},
        RedactionCase{"inside_any",
                      [](RelayRequest& r) {
                          Credentials credentials;
                          credentials.set_user("operator");
                          credentials.set_password("s3cr3t-any");
                          r.mutable_extra()->PackFrom(credentials);
                      },
                      {"[type.googleapis.com/rpc_client_test.Credentials] {", "user: \"operator\""}, "s3cr3t"},
        RedactionCase{"any_of_an_unknown_type",
                      [](RelayRequest& r) {
                          r.mutable_extra()->set_type_url("type.googleapis.com/elsewhere.Secret");
                          r.mutable_extra()->set_value("s3cr3t-raw");
                      },
                      {"[type.googleapis.com/elsewhere.Secret]: "}, "s3cr3t"}),
    [](const testing::TestParamInfo<RedactionCase>& info) { return info.param.name; });

// A signed fragment part: the headers that go with its URL carry the credential; their names stay.
TEST(RedactingMessagePrinter, MasksTheValuesOfHeaders)
{
    using systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_video_fragments_content::
        StreamCloudArchiveVideoFragmentsContentResponse;
    StreamCloudArchiveVideoFragmentsContentResponse response;
    auto* part = response.mutable_success()->mutable_fragment_part_content();
    part->set_tag("t1");
    part->set_content_url("https://cdn.example.com/part.mp4");
    auto* authorization = part->add_content_url_headers();
    authorization->set_key("Authorization");
    authorization->set_value("Bearer s3cr3t-header");
    auto* cookie = part->add_content_url_headers();
    cookie->set_key("Cookie");
    cookie->set_value("session=s3cr3t-cookie");

    const std::string printed = RedactingMessagePrinter::print(response);
    EXPECT_EQ(printed.find("s3cr3t"), std::string::npos) << printed;
    EXPECT_NE(printed.find("content_url_headers {\n      key: \"Authorization\"\n      value: <redacted>\n    }"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("key: \"Cookie\"\n      value: <redacted>"), std::string::npos) << printed;
    EXPECT_NE(printed.find("content_url: \"https://cdn.example.com/part.mp4\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("tag: \"t1\""), std::string::npos) << printed;
}

TEST(RedactingMessagePrinter, RedactsUrlsInsideFreeText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"no url here", "no url here"},
        {"https://host/path", "https://host/path"},
        {"get https://host/p?a=1&b=2 then", "get https://host/p?<redacted> then"},
        {"https://u:p@host:1/x?q#frag", "https://<redacted>@host:1/x?<redacted>#<redacted>"},
        {"a http://h?x \"https://i/j?y\"", "a http://h?<redacted> \"https://i/j?<redacted>\""},
        {"scheme only ://", "scheme only ://"},
        // Every part that may carry a secret is masked, as the desktop libraries' loggable address
        // leaves it out: the user part, each path segment's ';' parameters, the query, the fragment.
        {"rtsp://user:pw@h/p;session=S?x=1#F", "rtsp://<redacted>@h/p;<redacted>?<redacted>#<redacted>"},
        {"rtsp://h/a;k=1/b;jsessionid=s", "rtsp://h/a;<redacted>/b;<redacted>"},
        {"rtsp://h/p#F", "rtsp://h/p#<redacted>"},
        {"rtsp://h/p#F?x=1 after", "rtsp://h/p#<redacted> after"},
        {"rtsp://h/p;", "rtsp://h/p;<redacted>"},
        {"rtsp://h/p? and http://i/j#", "rtsp://h/p?<redacted> and http://i/j#<redacted>"},
        // An address before another's query, as a list joined by commas reads, is an address of its
        // own; one in a query or fragment goes with it.
        {"rtsp://h/a,rtsp://v:q@i/j", "rtsp://h/a,rtsp://<redacted>@i/j"},
        {"rtsp://h,rtsp://v:q@i/j", "rtsp://h,rtsp://<redacted>@i/j"},
        {"rtsp://u:p@h,rtsp://v:q@i", "rtsp://<redacted>@h,rtsp://<redacted>@i"},
        {"https://h/web/https://u:p@i/j;s=S", "https://h/web/https://<redacted>@i/j;<redacted>"},
        {"rtsp://h/a;x=1,rtsp://v:q@i/j", "rtsp://h/a;<redacted>rtsp://<redacted>@i/j"},
        {"https://h/?to=rtsp://u:p@i/j", "https://h/?<redacted>"},
        // Past a '/', a break ends the search for the user part's '@': text after the address keeps its own.
        {"rtsp://h/live opened by a@b", "rtsp://h/live opened by a@b"},
        {"rtsp://u:p/w@h/live, opened by a@b", "rtsp://<redacted>@h/live, opened by a@b"},
        {"\"rtsp://u:p/w@h/live\" \"a@b\"", "\"rtsp://<redacted>@h/live\" \"a@b\""},
        // An '@' past a segment's parameters, a query or a fragment may be theirs: what follows it is too.
        {"fetched https://h/a.png?e=a@b&sig=S in 2 ms", "fetched https://<redacted> in 2 ms"},
        {"rtsp://h/a;s=S@i/j,rtsp://v:q@k/l", "rtsp://<redacted>rtsp://<redacted>@k/l"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(RedactingMessagePrinter::redactUrls(text), expected) << text;
    }
}

// Passwords typed as they are, with '#', '?', '/', '@', quotes or blanks, in RTSP, HTTP and gRPC
// addresses: the user part runs to the last '@' of the address, and none of it reaches the text. The desktop
// libraries' loggable address reads the same table, leaving out what is masked here.
TEST(RedactingMessagePrinter, MasksPasswordsTypedAsTheyAreInTheTableTheDesktopLibrariesShare)
{
    QFile table(mosaiq::test::sourcePath(QStringLiteral("tests/support/secret_addresses.json")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(table.readAll()).array();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& value : cases) {
        const QJsonObject c = value.toObject();
        const std::string what = c.value(QStringLiteral("what")).toString().toStdString();
        const std::string printed =
            RedactingMessagePrinter::redactUrls(c.value(QStringLiteral("address")).toString().toStdString());
        EXPECT_EQ(printed, c.value(QStringLiteral("printed")).toString().toStdString()) << what;
        EXPECT_EQ(printed.find(c.value(QStringLiteral("secret")).toString().toStdString()), std::string::npos)
            << what;
    }
}

TEST(RedactingMessagePrinter, RedactsIcePasswordsOfSessionDescriptions)
{
    const std::pair<std::string, std::string> cases[] = {
        {"no description", "no description"},
        {"a=ice-pwd:abc\r\nb=1", "a=ice-pwd:<redacted>\r\nb=1"},
        {"a=ice-pwd:abc\nm=audio\na=ice-pwd:def", "a=ice-pwd:<redacted>\nm=audio\na=ice-pwd:<redacted>"},
        {"a=ice-pwd:", "a=ice-pwd:<redacted>"},
        {"a=ice-ufrag:keep\r\n", "a=ice-ufrag:keep\r\n"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(RedactingMessagePrinter::redactIcePasswords(text), expected) << text;
    }
}

} // namespace
} // namespace rpc_client_test
