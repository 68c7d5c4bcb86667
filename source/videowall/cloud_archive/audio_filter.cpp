/*
 * Builds an FFmpeg graph of the form source, described filters, sink, and passes frames through
 * it. tempoDescription() makes the text for a playback speed, create() parses and configures it,
 * and write() and read() then feed and drain the finished graph.
 */
#include "videowall/cloud_archive/audio_filter.h"

#include <spdlog/spdlog.h>

#include <array>
#include <cmath>
#include <cstdio>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

namespace Orvo::CloudArchive {

namespace {

// The tempo stage's own range.
constexpr double kMinTempo = 0.5;
constexpr double kMaxTempo = 100.0;

// An empty string means failure, which create() treats as an unusable format.
std::string describeLayout(const AVChannelLayout& layout) {
  std::array<char, 128> text{};
  if (av_channel_layout_describe(&layout, text.data(), text.size()) < 0) {
    return {};
  }
  return text.data();
}

}  // namespace

std::string AudioFilter::tempoDescription(double speed) {
  // Written as a negation so that NaN is rejected too. Zero and infinity must not reach the loop
  // below, since dividing them never brings them into range.
  if (!(speed > 0) || !std::isfinite(speed)) {
    return {};
  }
  std::string description;
  // Each stage takes one full limit out of the speed until the rest fits: 0.2 becomes 0.4, then
  // 0.8, giving "atempo=0.5,atempo=0.5,atempo=0.8".
  while (speed < kMinTempo || speed > kMaxTempo) {
    const double stage = speed < kMinTempo ? kMinTempo : kMaxTempo;
    description += fmt::format("atempo={},", stage);
    speed /= stage;
  }
  return description + fmt::format("atempo={}", speed);
}

std::unique_ptr<AudioFilter> AudioFilter::create(const std::string& description, const AudioFormat& in,
                                                 const AudioFormat& out) {
  // The constructor is private, so std::make_unique cannot be used. From here on each early return
  // frees the partly built graph through the destructor.
  std::unique_ptr<AudioFilter> filter(new AudioFilter);
  filter->_graph = avfilter_graph_alloc();
  const char* sampleFormat = av_get_sample_fmt_name(in.sampleFormat);
  const std::string inLayout = describeLayout(in.channelLayout);
  const std::string outLayout = describeLayout(out.channelLayout);
  if (filter->_graph == nullptr || sampleFormat == nullptr || inLayout.empty() || outLayout.empty() ||
      in.sampleRate <= 0) {
    spdlog::error("audio filter {}: unusable formats", description);
    return nullptr;
  }
  std::array<char, 512> args{};
  // The time base is one sample, so the timestamps of frames given to write() must count samples
  // at the input rate.
  std::snprintf(args.data(), args.size(), "sample_rate=%d:sample_fmt=%s:time_base=%d/%d:channel_layout=%s",
                in.sampleRate, sampleFormat, 1, in.sampleRate, inLayout.c_str());
  const AVSampleFormat sinkFormats[] = {out.sampleFormat, AV_SAMPLE_FMT_NONE};
  const int sinkRates[] = {out.sampleRate, -1};
  int result = avfilter_graph_create_filter(&filter->_source, avfilter_get_by_name("abuffer"), "in", args.data(),
                                            nullptr, filter->_graph);
  if (result >= 0) {
    result = avfilter_graph_create_filter(&filter->_sink, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                          nullptr, filter->_graph);
  }
  if (result >= 0) {
    result = av_opt_set_int_list(filter->_sink, "sample_fmts", sinkFormats, AV_SAMPLE_FMT_NONE,
                                 AV_OPT_SEARCH_CHILDREN);
  }
  if (result >= 0) {
    result = av_opt_set(filter->_sink, "ch_layouts", outLayout.c_str(), AV_OPT_SEARCH_CHILDREN);
  }
  if (result >= 0) {
    result = av_opt_set_int_list(filter->_sink, "sample_rates", sinkRates, -1, AV_OPT_SEARCH_CHILDREN);
  }
  if (result >= 0) {
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs == nullptr || inputs == nullptr) {
      result = AVERROR(ENOMEM);
    } else {
      // The names look swapped because they are seen from the described chain: the source's output
      // feeds its "in", and its "out" feeds the sink. They are duplicated because
      // avfilter_inout_free() frees them.
      outputs->name = av_strdup("in");
      outputs->filter_ctx = filter->_source;
      inputs->name = av_strdup("out");
      inputs->filter_ctx = filter->_sink;
      result = avfilter_graph_parse_ptr(filter->_graph, description.c_str(), &inputs, &outputs, nullptr);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
  }
  if (result >= 0) {
    result = avfilter_graph_config(filter->_graph, nullptr);
  }
  if (result < 0) {
    spdlog::error("audio filter {} failed: {}", description, result);
    return nullptr;
  }
  return filter;
}

// Freeing the graph also frees the source and sink contexts, which are only borrowed pointers.
AudioFilter::~AudioFilter() { avfilter_graph_free(&_graph); }

// On success a reference-counted frame is moved into the graph and the caller's frame is reset.
int AudioFilter::write(AVFrame& frame) { return av_buffersrc_add_frame(_source, &frame); }

// A negative result is not always a failure: AVERROR(EAGAIN) asks for more input through write().
int AudioFilter::read(AVFrame& frame) {
  const int result = av_buffersink_get_frame(_sink, &frame);
  if (result >= 0) {
    frame.time_base = av_buffersink_get_time_base(_sink);
  }
  return result;
}

}  // namespace Orvo::CloudArchive
