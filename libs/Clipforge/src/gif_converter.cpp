/*
 * Converts a GIF data URL to an MP4 in one background task. The task first decodes the frames with
 * their delays into memory, then sets up the muxer, stream and encoder, and finally scales,
 * encodes and writes frame by frame. Times are kept in milliseconds throughout, so uneven GIF
 * delays survive in the video. A setup step that fails logs a warning and ends the task, and
 * FfmpegObjects releases whatever had been created by then.
 */
#include "clipforge/gif_converter.h"
#include "clipforge/clipforge_types.h"

#include "qt_asio/pool_task.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPair>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace {

// Delays the frame rate and timestamps rest on; a GIF that asks for none shows each frame this long,
// as browsers do, so the timestamps keep rising.
constexpr int kDelayForZero = 100;

// The encoders tried in turn: OpenH264, else x264 where FFmpeg was built without OpenH264.
constexpr const char* kPreferredEncoder = "libopenh264";
constexpr const char* kFallbackEncoder = "libx264";

// Owns the FFmpeg objects of one conversion. The pointers start out null and the release calls
// accept null, so the destructor works after a return at any stage.
struct FfmpegObjects
{
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;

  FfmpegObjects() = default;
  // Two copies would free the same objects twice.
  FfmpegObjects(const FfmpegObjects&) = delete;
  FfmpegObjects& operator=(const FfmpegObjects&) = delete;
  ~FfmpegObjects()
  {
    sws_freeContext(scaler);
    // The file is closed before the format context that holds its handle is freed. Formats flagged
    // AVFMT_NOFILE manage their own output, so their handle is left alone.
    if (format != nullptr && format->pb != nullptr && (format->oformat->flags & AVFMT_NOFILE) == 0)
      avio_closep(&format->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(format);
  }
};

} // namespace

// Returns at once and drops the future, so a caller cannot learn when the file is complete. The
// strings are captured by value because the task outlives the call.
void GifConverter::convertToVideo(const QString& gif, const QString& path)
{
  (void)QtConcurrent::run(QtAsio::Internal::PoolTask([gif, path]() {
    const char* const signature = Q_FUNC_INFO;
    const auto warn = [signature](auto&&... parts) {
      Logger::warning(createLogMessage(signature, parts...), getLoggerName());
    };
    // This setting is global to FFmpeg in the whole process, not limited to this conversion.
    av_log_set_level(AV_LOG_ERROR);

    // Skips the 22 characters of "data:image/gif;base64,". The prefix is not checked, so another
    // one of a different length would corrupt the decoded bytes.
    QByteArray bytes = QByteArray::fromBase64(gif.mid(22).toUtf8());
    QList<QPair<QImage, int>> frames;
    {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, "GIF");
      // Every frame is decoded at the GIF's size: none beyond the frame bound, and no more of them than
      // the held bound allows.
      const QSize canvas = reader.size();
      const qint64 framePixels = qint64(canvas.width()) * canvas.height();
      if (framePixels > kMaxFramePixels) {
        warn("GIF frames of ", canvas.width(), "x", canvas.height(), " are beyond the frame bound");
        return;
      }
      while (reader.canRead()) {
        // Counts the frame about to be read as well: at 640x480, a third frame is read only if
        // 921600 pixels fit the bound. The minimum of 1 makes frames of an empty canvas count too,
        // so the loop still ends.
        if (qint64(frames.size() + 1) * std::max<qint64>(framePixels, 1) > kMaxHeldFramePixels) {
          warn("Frames after the first ", frames.size(), " are left out: beyond the held bound");
          break;
        }
        const qint64 before = buffer.pos();
        const QImage image = reader.read();
        if (image.isNull()) {
          warn("Error during reading GIF frame: ", reader.errorString());
          // A reader that cannot move on would offer the same frame for ever.
          if (buffer.pos() == before)
            break;
          continue;
        }
        // Read after the frame, when the reader reports how long that frame is to be shown.
        const int delay = reader.nextImageDelay();
        // RGB888 has the same byte layout as AV_PIX_FMT_RGB24, which the scaler below is told to
        // expect.
        frames.append({image.convertToFormat(QImage::Format_RGB888), delay > 0 ? delay : kDelayForZero});
      }
      buffer.close();
    }
    if (frames.isEmpty()) {
      warn("No frames for processing.");
      return;
    }

    // Each delay is positive and there is at least one frame, so the division below never meets a
    // zero. Four frames of 500 ms give 2000 ms and 4 * 1000 / 2000 = 2 frames per second.
    int total = 0;
    for (const auto& frame : frames)
      total += frame.second;
    const int fps = static_cast<int>(frames.size()) * 1000 / total;
    Logger::info(createLogMessage(Q_FUNC_INFO, "Total gif duration: ", total, " ms, FPS: ", fps), getLoggerName());

    // The container is MP4 whatever extension the path has.
    const AVOutputFormat* outputFormat = av_guess_format("mp4", nullptr, nullptr);
    if (outputFormat == nullptr) {
      warn("Can't guess output format of: ", path);
      return;
    }
    FfmpegObjects ff;
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&ff.format, outputFormat, nullptr, file.constData()) < 0 ||
        ff.format == nullptr) {
      warn("Can't create context.");
      return;
    }
    // The stream belongs to the format context and is freed with it.
    AVStream* stream = avformat_new_stream(ff.format, nullptr);
    if (stream == nullptr) {
      warn("Can't create stream.");
      return;
    }
    // Remembered because the flags set further down differ between the two encoders.
    bool openH264 = true;
    const AVCodec* encoder = avcodec_find_encoder_by_name(kPreferredEncoder);
    if (encoder == nullptr) {
      openH264 = false;
      encoder = avcodec_find_encoder_by_name(kFallbackEncoder);
    }
    if (encoder == nullptr) {
      warn("Can't find OpenH264 codec.");
      return;
    }
    ff.codec = avcodec_alloc_context3(encoder);
    if (ff.codec == nullptr) {
      warn("Can't create codec context.");
      return;
    }
    // 4:2:0 needs even sizes; every frame is drawn at this one size.
    const QSize size(std::max(2, frames.first().first.width() & ~1), std::max(2, frames.first().first.height() & ~1));
    ff.codec->codec_id = encoder->id;
    ff.codec->bit_rate = 400000;
    ff.codec->rc_buffer_size = 400000;
    ff.codec->width = size.width();
    ff.codec->height = size.height();
    // One tick is one millisecond, so a timestamp can hold any GIF delay exactly. The frame rate
    // is an average and does not time the frames.
    ff.codec->time_base = AVRational{1, 1000};
    ff.codec->framerate = AVRational{fps, 1};
    ff.codec->gop_size = 12;
    ff.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // Without B-frames, packets leave the encoder in the order in which the frames are shown.
    ff.codec->max_b_frames = 0;
    ff.codec->qmin = 10;
    ff.codec->qmax = 51;
    ff.codec->rc_max_available_vbv_use = 1.0F;
    ff.codec->rc_min_vbv_overflow_use = 1.0F;
    // Under x264 the first-pass flag would write a statistics file into the working directory.
    if (openH264)
      ff.codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_PASS1;
    // Formats such as MP4 keep the codec headers once in the file header, not in the packets. The
    // encoder must know this before it is opened.
    if ((ff.format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
      ff.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ff.codec, encoder, nullptr) < 0) {
      warn("Can't open codec.");
      return;
    }
    stream->time_base = AVRational{1, 1000};
    stream->avg_frame_rate = AVRational{fps, 1};
    // Must follow avcodec_open2(), which produces the codec headers that are copied here.
    if (avcodec_parameters_from_context(stream->codecpar, ff.codec) < 0) {
      warn("Can't copy codec parameters into stream.");
      return;
    }
    // The file is created or truncated here. Failures before this point leave an existing file
    // untouched; later ones can leave a partial file.
    if (avio_open(&ff.format->pb, file.constData(), AVIO_FLAG_WRITE) < 0) {
      warn("Can't open output file.");
      return;
    }
    // May replace the stream's time base with one the muxer prefers, which is why packets are
    // rescaled when they are written.
    if (avformat_write_header(ff.format, nullptr) < 0) {
      warn("Can't write format header. Output file may be corrupted.");
      return;
    }
    ff.frame = av_frame_alloc();
    if (ff.frame == nullptr) {
      warn("Can't allocate memory for frame. Output file may be corrupted.");
      return;
    }
    ff.frame->format = ff.codec->pix_fmt;
    ff.frame->width = ff.codec->width;
    ff.frame->height = ff.codec->height;
    // Allocates by the format, width and height set just above, so those must come first.
    if (av_frame_get_buffer(ff.frame, 0) < 0) {
      warn("Can't get frame buffer. Output file may be corrupted.");
      return;
    }
    // Source and target have the same size, so this only converts colours; resizing is done by Qt
    // beforehand.
    ff.scaler = sws_getContext(ff.codec->width, ff.codec->height, AV_PIX_FMT_RGB24, ff.codec->width,
                               ff.codec->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    ff.packet = av_packet_alloc();
    if (ff.scaler == nullptr || ff.packet == nullptr) {
      warn("Can't allocate memory for frame. Output file may be corrupted.");
      return;
    }

    // Takes packets until the encoder has none ready: either it wants another frame, or it has
    // been drained. One frame may therefore yield no packet or several.
    const auto writePackets = [&ff, stream, &warn] {
      while (avcodec_receive_packet(ff.codec, ff.packet) == 0) {
        ff.packet->stream_index = stream->index;
        // From encoder ticks to stream ticks: if the muxer chose 1/16000, a timestamp of 500
        // becomes 8000.
        ff.packet->pts = av_rescale_q(ff.packet->pts, ff.codec->time_base, stream->time_base);
        ff.packet->dts = av_rescale_q(ff.packet->dts, ff.codec->time_base, stream->time_base);
        ff.packet->duration = av_rescale_q(ff.packet->duration, ff.codec->time_base, stream->time_base);
        ff.packet->pos = -1;
        // The call takes over the packet's data and leaves the packet blank, so the same one can
        // be reused without an unref.
        if (av_interleaved_write_frame(ff.format, ff.packet) < 0)
          warn("Error during package writing to file. Output file may be corrupted.");
      }
    };

    int64_t elapsed = 0;
    for (const auto& [picture, delay] : frames) {
      // A frame of another size than the first is drawn at the first one's size, never read past its end.
      const QImage image = picture.size() == size
                               ? picture
                               : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_RGB888);
      // The encoder may still hold a reference to the previous picture's buffer. This gives the
      // frame a buffer of its own in that case, so drawing does not alter a picture waiting to be
      // encoded.
      if (av_frame_make_writable(ff.frame) < 0) {
        warn("Error during sending frame to codec. Output file may be corrupted.");
        continue;
      }
      // RGB24 is packed into a single plane, so one pointer and one stride are enough. The stride
      // comes from the image because QImage pads its rows.
      const uint8_t* source[] = {image.constBits()};
      const int stride[] = {static_cast<int>(image.bytesPerLine())};
      sws_scale(ff.scaler, source, stride, 0, ff.codec->height, ff.frame->data, ff.frame->linesize);
      // Each frame starts where the earlier delays end: delays of 500, 100 and 500 give timestamps
      // 0, 500 and 600.
      ff.frame->pts = av_rescale_q(elapsed, AVRational{1, 1000}, ff.codec->time_base);
      ff.frame->duration = av_rescale_q(delay, AVRational{1, 1000}, ff.codec->time_base);
      Logger::debug(createLogMessage(Q_FUNC_INFO, "Frame PTS:", static_cast<int64_t>(ff.frame->pts),
                                     ", Duration: ", delay),
                    getLoggerName());
      if (avcodec_send_frame(ff.codec, ff.frame) < 0) {
        warn("Error during sending frame to codec. Output file may be corrupted.");
        continue;
      }
      writePackets();
      elapsed += delay;
    }
    // Encoders that hold frames back hand them over only when drained.
    if (avcodec_send_frame(ff.codec, nullptr) == 0)
      writePackets();
    // Writes the index of the MP4, without which players cannot read the file, so it must come
    // after the last packet and before the file is closed.
    av_write_trailer(ff.format);
  }));
}
