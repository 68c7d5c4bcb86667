/*
 * Formats log messages through the encrypting formatter, decrypts the output with the test reader
 * and compares it with the plain line the pattern should give. Both tests go through format(), one
 * with a formatter built directly and one with its clone, and both write and read with the same
 * fixed 32-byte key.
 */
#include "encrypted_pattern_formatter.h"

#include <regex>

#include <gtest/gtest.h>
#include <spdlog/details/log_msg.h>

#include "fernet_log_encryptor.h"
#include "init_logger.h"
#include "log_line_reader.h"

namespace desktop::logger {
namespace {

const std::vector<unsigned char> kKey(32, 0x5a);

std::string format(spdlog::formatter& formatter, std::string_view loggerName, spdlog::level::level_enum level,
                   std::string_view text) {
  // The message holds views of the name and text, so both must outlive the formatting. It takes
  // the current time, so the tests can't expect a fixed one.
  const spdlog::details::log_msg message(spdlog::string_view_t(loggerName.data(), loggerName.size()), level,
                                         spdlog::string_view_t(text.data(), text.size()));
  spdlog::memory_buf_t buffer;
  formatter.format(message, buffer);
  return {buffer.data(), buffer.size()};
}

TEST(EncryptedPatternFormatter, EncryptsTheLineThePatternProduces) {
  EncryptedPatternFormatter formatter(std::string(videowall::kLogPattern), std::make_unique<FernetLogEncryptor>(kKey));
  const std::regex linePattern(
      R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\]\[(warning|critical)\]\[(rpc_client|qt)\] \| (.*)\n)");
  for (const auto& [name, level, text] : {std::tuple{"rpc_client", spdlog::level::warn, "first"},
                                          std::tuple{"qt", spdlog::level::critical, "[cat] second"}}) {
    const std::string written = format(formatter, name, level, text);
    // The encryptor ends its output with a line end that is not part of the Base64, so it is cut
    // off first. The pattern's own line end is inside the encrypted text and must come back, as
    // linePattern ends in one too.
    const std::string line = test_reader::readFernetLine(kKey, std::string_view(written).substr(0, written.size() - 1));
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, linePattern)) << line;
    EXPECT_EQ(match[2], name);
    EXPECT_EQ(match[3], text);
  }
}

TEST(EncryptedPatternFormatter, CloneFormatsAndEncryptsTheSameWay) {
  EncryptedPatternFormatter formatter(std::string(videowall::kLogPattern), std::make_unique<FernetLogEncryptor>(kKey));
  const auto clone = formatter.clone();
  const std::string written = format(*clone, "default", spdlog::level::info, "from the clone");
  const std::string line = test_reader::readFernetLine(kKey, std::string_view(written).substr(0, written.size() - 1));
  EXPECT_TRUE(line.ends_with("][info][default] | from the clone\n")) << line;
}

}  // namespace
}  // namespace desktop::logger
