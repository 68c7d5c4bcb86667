/*
 * Exercises a rewriter that makes a received description say H264 where it said JPEG, and puts
 * JPEG back into the description sent in return. The payload type remembered by rewriteReceived
 * links the two directions, so the received text has to go through first. Each received text
 * replaces that memory.
 */
#include "signalling/mjpeg_sdp_rewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvo::Driftwing {
namespace {

TEST(MjpegSdpRewriter, ReceivedText) {
  struct Row {
    const char* name;
    std::string received;
    std::string rewritten;
    std::optional<std::string> payloadType;
  };
  // A mapping matches when exactly one blank, a space or a tab, stands between the payload type
  // and "JPEG/90000", in upper case. The codec is compared as a prefix, so "JPEG/90000/2" is
  // renamed and keeps its "/2", while the shorter "JPEG/9000" is left alone. Only the first
  // mapping of a line is examined, and the search for the blank stops at the line's end. With
  // several JPEG mappings all are renamed but the last payload type is kept: 26 and then 97 leaves
  // 97.
  const std::vector<Row> rows{
      {"JPEG line", "v=0\r\na=rtpmap:26 JPEG/90000\r\na=fmtp:26 x\r\n",
       "v=0\r\na=rtpmap:26 H264/90000\r\na=fmtp:26 x\r\n", "26"},
      {"tab as the blank", "a=rtpmap:96\tJPEG/90000\n", "a=rtpmap:96\tH264/90000\n", "96"},
      {"last of several counts", "a=rtpmap:26 JPEG/90000\na=rtpmap:97 JPEG/90000",
       "a=rtpmap:26 H264/90000\na=rtpmap:97 H264/90000", "97"},
      {"H264 stays", "a=rtpmap:102 H264/90000\r\n", "a=rtpmap:102 H264/90000\r\n", std::nullopt},
      {"codec field that begins with the name", "a=rtpmap:26 JPEG/90000/2\r\n", "a=rtpmap:26 H264/90000/2\r\n",
       "26"},
      {"not at a line start", "x a=rtpmap:35 JPEG/90000\n", "x a=rtpmap:35 H264/90000\n", "35"},
      {"second mapping on the same line is not looked at", "a=rtpmap:96 VP8/90000 a=rtpmap:26 JPEG/90000\n",
       "a=rtpmap:96 VP8/90000 a=rtpmap:26 JPEG/90000\n", std::nullopt},
      {"empty payload type is renamed but remembers none", "a=rtpmap: JPEG/90000\r\n", "a=rtpmap: H264/90000\r\n",
       std::nullopt},
      {"codec cut short by the end", "a=rtpmap:26 JPEG/9000", "a=rtpmap:26 JPEG/9000", std::nullopt},
      {"no blank before the end", "a=rtpmap:26", "a=rtpmap:26", std::nullopt},
      {"no blank before the line end", "a=rtpmap:26\r\nx JPEG/90000\r\n", "a=rtpmap:26\r\nx JPEG/90000\r\n",
       std::nullopt},
      {"the line after one without a blank", "a=rtpmap:26\na=rtpmap:27 JPEG/90000\n",
       "a=rtpmap:26\na=rtpmap:27 H264/90000\n", "27"},
      {"two blanks", "a=rtpmap:26  JPEG/90000\r\n", "a=rtpmap:26  JPEG/90000\r\n", std::nullopt},
      {"lower case", "a=rtpmap:26 jpeg/90000\r\n", "a=rtpmap:26 jpeg/90000\r\n", std::nullopt},
      {"empty", "", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new rewriter for each row, so that no payload type is left over from the row before.
    MjpegSdpRewriter rewriter;
    EXPECT_EQ(rewriter.rewriteReceived(row.received), row.rewritten);
    EXPECT_EQ(rewriter.payloadType(), row.payloadType);
  }
}

TEST(MjpegSdpRewriter, SentTextGetsJpegBack) {
  MjpegSdpRewriter rewriter;
  // Three mappings to H264 of which one may change: payload type 26 after a space. Number 102
  // really is H264, and the line with a tab stays too, although a tab is accepted in received
  // text.
  const std::string local = "v=0\r\na=rtpmap:26 H264/90000\r\na=rtpmap:102 H264/90000\r\na=rtpmap:26\tH264/90000\r\n";
  EXPECT_EQ(rewriter.rewriteSent(local), local);  // nothing remembered yet

  rewriter.rewriteReceived("a=rtpmap:26 JPEG/90000\r\n");
  EXPECT_EQ(rewriter.rewriteSent(local),
            "v=0\r\na=rtpmap:26 JPEG/90000\r\na=rtpmap:102 H264/90000\r\na=rtpmap:26\tH264/90000\r\n");
  // 260 begins with the remembered 26 but is another payload type, so its codec stays.
  EXPECT_EQ(rewriter.rewriteSent("a=rtpmap:260 H264/90000"), "a=rtpmap:260 H264/90000");

  // Each received description forgets the payload type of the one before.
  rewriter.rewriteReceived("a=rtpmap:102 H264/90000\r\n");
  EXPECT_EQ(rewriter.payloadType(), std::nullopt);
  EXPECT_EQ(rewriter.rewriteSent(local), local);
}

}  // namespace
}  // namespace Orvo::Driftwing
