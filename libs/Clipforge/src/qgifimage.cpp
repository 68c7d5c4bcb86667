#include "clipforge/qgifimage.h"

#include "qgifimage_p.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <optional>
#include <span>

namespace {

int readFromDevice(GifFileType* gif, GifByteType* data, int length)
{
  return static_cast<int>(static_cast<QIODevice*>(gif->UserData)->read(reinterpret_cast<char*>(data), length));
}

// giflib ignores some of its writes (the closing byte among them), so a short write is remembered here.
struct Output
{
  QIODevice* device;
  bool failed = false;
};

int writeToDevice(GifFileType* gif, const GifByteType* data, int length)
{
  auto* output = static_cast<Output*>(gif->UserData);
  const qint64 written = output->device->write(reinterpret_cast<const char*>(data), length);
  output->failed = output->failed || written != length;
  return static_cast<int>(written);
}

QString gifError(int code)
{
  const char* text = GifErrorString(code);
  return text != nullptr ? QString::fromUtf8(text) : QString();
}

QList<QRgb> colorTableFrom(const ColorMapObject* map, int transparentIndex)
{
  QList<QRgb> table;
  if (map == nullptr)
    return table;
  table.reserve(map->ColorCount);
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    table.append(i == transparentIndex ? qRgba(c.Red, c.Green, c.Blue, 0) : qRgb(c.Red, c.Green, c.Blue));
  }
  return table;
}

struct ColorMapFree
{
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, ColorMapFree>;

ColorMap colorMapFrom(const QList<QRgb>& table)
{
  if (table.isEmpty())
    return nullptr;
  const int bits = GifBitSize(static_cast<int>(table.size()));
  ColorMap map(GifMakeMapObject(1 << bits, nullptr));
  if (map == nullptr)
    return nullptr;
  for (int i = 0; i < map->ColorCount; ++i) {
    const QRgb rgb = i < table.size() ? table[i] : qRgb(0, 0, 0);
    map->Colors[i] = GifColorType{static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                                  static_cast<GifByteType>(qBlue(rgb))};
  }
  map->SortFlag = false;
  return map;
}

bool writeLoopExtension(GifFileType* gif, int loopCount)
{
  const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loop[] = {1, static_cast<GifByteType>(loopCount & 0xFF),
                              static_cast<GifByteType>((loopCount >> 8) & 0xFF)};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof application, application) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof loop, loop) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

// Calls `row` for each row of a frame in the order a GIF stores them: an interlaced frame in four
// passes. Stops at the first row it fails.
template <typename Row>
bool forEachStoredRow(int height, bool interlace, Row row)
{
  struct Pass
  {
    int first;
    int step;
  };
  static constexpr Pass progressive[] = {{0, 1}};
  static constexpr Pass interlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  for (const Pass& pass : interlace ? std::span<const Pass>(interlaced) : std::span<const Pass>(progressive)) {
    for (int y = pass.first; y < height; y += pass.step) {
      if (!row(y))
        return false;
    }
  }
  return true;
}

// giflib masks the pixels of a row in place, so the rows come from the caller's own copy of the frame.
bool writeRows(GifFileType* gif, QImage& image, bool interlace)
{
  return forEachStoredRow(image.height(), interlace, [gif, &image](int y) {
    return EGifPutLine(gif, image.scanLine(y), image.width()) != GIF_ERROR;
  });
}

struct DecoderClose
{
  void operator()(GifFileType* gif) const
  {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using Decoder = std::unique_ptr<GifFileType, DecoderClose>;

// The extension blocks read since the last frame, in giflib's own list: each extension's first block
// under its code, the rest as continuations.
class Extensions
{
public:
  Extensions() = default;
  Extensions(const Extensions&) = delete;
  Extensions& operator=(const Extensions&) = delete;
  ~Extensions() { clear(); }

  // Reads the extension whose record type was just read.
  bool read(GifFileType* gif)
  {
    int function = 0;
    GifByteType* block = nullptr;  // its length, then its bytes
    if (DGifGetExtension(gif, &function, &block) == GIF_ERROR)
      return false;
    for (; block != nullptr; function = CONTINUE_EXT_FUNC_CODE) {
      if (GifAddExtensionBlock(&count, &blocks, function, block[0], block + 1) == GIF_ERROR ||
          DGifGetExtensionNext(gif, &block) == GIF_ERROR)
        return false;
    }
    return true;
  }

  // The frame's first graphics control extension; none, or one of the wrong length, gives no delay
  // and no transparency.
  GraphicsControlBlock control() const
  {
    const GraphicsControlBlock none{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GraphicsControlBlock gcb = none;
    const auto found = std::ranges::find(list(), GRAPHICS_EXT_FUNC_CODE, &ExtensionBlock::Function);
    if (found == list().end() || DGifExtensionToGCB(found->ByteCount, found->Bytes, &gcb) == GIF_ERROR)
      return none;
    return gcb;
  }

  // The loop count of a NETSCAPE2.0 application extension that leads the first frame's extensions
  // and has another block after it.
  std::optional<int> loopCount() const
  {
    if (count <= 2)
      return std::nullopt;
    const ExtensionBlock& first = blocks[0];
    const ExtensionBlock& second = blocks[1];
    if (first.Function != APPLICATION_EXT_FUNC_CODE || first.ByteCount != 11 ||
        std::memcmp(first.Bytes, "NETSCAPE2.0", 11) != 0 || second.ByteCount != 3)
      return std::nullopt;
    return second.Bytes[1] | (second.Bytes[2] << 8);
  }

  void clear() { GifFreeExtensions(&count, &blocks); }

private:
  std::span<const ExtensionBlock> list() const { return {blocks, static_cast<size_t>(count)}; }

  int count = 0;
  ExtensionBlock* blocks = nullptr;
};

// giflib sizes a frame from its descriptor alone, so a few bytes could claim gigabytes; pictures are
// held at a byte a pixel and refused beyond Qt's image allocation limit, as Qt's own readers refuse
// them. Gives the reason, or an empty text.
QString overAllocationLimit(const char* what, int width, int height)
{
  const qint64 limitBytes = qint64{QImageReader::allocationLimit()} * 1024 * 1024;
  if (limitBytes <= 0 || qint64{width} * height <= limitBytes)
    return {};
  return QStringLiteral("%1 of %2x%3 pixels is over the image allocation limit of %4 MB")
      .arg(QLatin1StringView(what))
      .arg(width)
      .arg(height)
      .arg(QImageReader::allocationLimit());
}

} // namespace

QGifImagePrivate::QGifImagePrivate(QGifImage* p)
    : q_ptr(p)
{
}

QSize QGifImagePrivate::getCanvasSize() const
{
  if (canvasSize.width() >= 0 && canvasSize.height() >= 0)
    return canvasSize;
  int width = -1;
  int height = -1;
  for (const auto& info : frames) {
    width = std::max(width, info.offset.x() + info.image.width());
    height = std::max(height, info.offset.y() + info.image.height());
  }
  return {width, height};
}

int QGifImagePrivate::getFrameTransparentColorIndex(const QGifFrameInfoData& info) const
{
  const QColor color = info.transparentColor.isValid() ? info.transparentColor : defaultTransparentColor;
  if (!color.isValid())
    return -1;
  const QList<QRgb> table = info.image.colorTable().isEmpty() ? globalColorTable : info.image.colorTable();
  const auto at = table.indexOf(color.rgb());
  return static_cast<int>(at);
}

bool QGifImagePrivate::load(QIODevice* device)
{
  const char* const signature = Q_FUNC_INFO;
  const auto refuse = [signature](const QString& reason) {
    Logger::warning(createLogMessage(signature, reason), getLoggerName());
    return false;
  };
  int error = 0;
  const Decoder gif(DGifOpen(device, readFromDevice, &error));
  if (gif == nullptr)
    return refuse(gifError(error));
  if (const QString over = overAllocationLimit("A logical screen", gif->SWidth, gif->SHeight); !over.isEmpty())
    return refuse(over);

  // Nothing changes unless the whole GIF decodes.
  const QList<QRgb> global = gif->SColorMap != nullptr ? colorTableFrom(gif->SColorMap, -1) : globalColorTable;
  int loop = loopCount;
  QList<QGifFrameInfoData> decoded;
  Extensions extensions;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  while (record != TERMINATE_RECORD_TYPE) {
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
      return false;
    if (record == EXTENSION_RECORD_TYPE && !extensions.read(gif.get()))
      return false;
    if (record != IMAGE_DESC_RECORD_TYPE)
      continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
      return false;
    const GifImageDesc& desc = gif->Image;
    // Checked before anything is allocated for the frame.
    if (desc.Width <= 0 || desc.Height <= 0)
      return false;
    if (const QString over = overAllocationLimit("A frame", desc.Width, desc.Height); !over.isEmpty())
      return refuse(over);

    const GraphicsControlBlock control = extensions.control();
    const int t = control.TransparentColor;
    QList<QRgb> table;
    if (desc.ColorMap != nullptr)
      table = colorTableFrom(desc.ColorMap, t);
    else if (t == -1)
      table = global;
    else
      table = colorTableFrom(gif->SColorMap, t);

    QGifFrameInfoData info;
    if (t != -1 && t < table.size())
      info.transparentColor = QColor(qRgb(qRed(table[t]), qGreen(table[t]), qBlue(table[t])));
    info.delay = control.DelayTime * 10;
    info.interlace = desc.Interlace;
    info.offset = QPoint(desc.Left, desc.Top);
    QImage image(desc.Width, desc.Height, QImage::Format_Indexed8);
    if (image.isNull())
      return false;
    const bool rowsRead = forEachStoredRow(desc.Height, desc.Interlace, [&gif, &image, &desc](int y) {
      return DGifGetLine(gif.get(), image.scanLine(y), desc.Width) != GIF_ERROR;
    });
    if (!rowsRead)
      return false;
    image.setOffset(info.offset);
    image.setColorTable(table);
    info.image = image;

    if (decoded.isEmpty())
      loop = extensions.loopCount().value_or(loop);
    extensions.clear();
    decoded.append(info);
  }
  if (decoded.isEmpty())
    return false;

  canvasSize = QSize(gif->SWidth, gif->SHeight);
  globalColorTable = global;
  if (gif->SColorMap != nullptr && gif->SBackGroundColor < global.size())
    backgroundColor = QColor::fromRgba(global[gif->SBackGroundColor]);
  loopCount = loop;
  frames.append(decoded);
  return true;
}

// The GIF is written with giflib's sequential calls, so that nothing giflib allocates outlives the one
// EGifCloseFile below, on every path; the colour maps handed to it stay ours.
bool QGifImagePrivate::save(QIODevice* device) const
{
  Output output{device};
  int error = 0;
  GifFileType* gif = EGifOpen(&output, writeToDevice, &error);
  if (gif == nullptr) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, gifError(error)), getLoggerName());
    return false;
  }
  const bool written = write(gif);
  const bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
  return written && closed && !output.failed;
}

bool QGifImagePrivate::write(GifFileType* gif) const
{
  // The loop and graphics control extensions need the GIF89a header.
  EGifSetGifVersion(gif, true);
  const QSize canvas = getCanvasSize();
  const ColorMap globalMap = colorMapFrom(globalColorTable);
  const auto background = globalColorTable.indexOf(backgroundColor.rgba());
  if (EGifPutScreenDesc(gif, canvas.width(), canvas.height(), 8, background < 0 ? 0 : static_cast<int>(background),
                        globalMap.get()) == GIF_ERROR)
    return false;

  for (int i = 0; i < frames.size(); ++i) {
    const QGifFrameInfoData& info = frames[i];
    QImage image = info.image;
    if (image.format() != QImage::Format_Indexed8) {
      image = globalColorTable.isEmpty() ? image.convertToFormat(QImage::Format_Indexed8)
                                         : image.convertToFormat(QImage::Format_Indexed8, globalColorTable);
    }
    if (i == 0 && !writeLoopExtension(gif, loopCount))
      return false;

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = (info.delay == -1 ? defaultDelay : info.delay) / 10;
    gcb.TransparentColor = getFrameTransparentColorIndex(info);
    GifByteType control[4];
    const size_t controlLength = EGifGCBToExtension(&gcb, control);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength), control) == GIF_ERROR)
      return false;

    ColorMap localMap;
    if (!image.colorTable().isEmpty() && image.colorTable() != globalColorTable)
      localMap = colorMapFrom(image.colorTable());
    // giflib keeps its own copy of the previous frame's colour map and drops it unfreed when this frame
    // has none; freeing it here keeps every copy but the last (freed on close) from leaking.
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
    if (EGifPutImageDesc(gif, info.offset.x(), info.offset.y(), image.width(), image.height(), info.interlace,
                         localMap.get()) == GIF_ERROR)
      return false;
    if (!writeRows(gif, image, info.interlace))
      return false;
  }
  return true;
}

QGifImage::QGifImage()
    : d_ptr(new QGifImagePrivate(this))
{
}

QGifImage::QGifImage(const QString& fileName)
    : QGifImage()
{
  load(fileName);
}

QGifImage::QGifImage(const QSize& size)
    : QGifImage()
{
  d_ptr->canvasSize = size;
}

QGifImage::~QGifImage()
{
  delete d_ptr;
}

QList<QRgb> QGifImage::globalColorTable() const
{
  return d_ptr->globalColorTable;
}

QColor QGifImage::backgroundColor() const
{
  return d_ptr->backgroundColor;
}

void QGifImage::setGlobalColorTable(const QList<QRgb>& colors, const QColor& bgColor)
{
  d_ptr->globalColorTable = colors;
  d_ptr->backgroundColor = bgColor;
}

int QGifImage::defaultDelay() const
{
  return d_ptr->defaultDelay;
}

void QGifImage::setDefaultDelay(int internal)
{
  d_ptr->defaultDelay = internal;
}

QColor QGifImage::defaultTransparentColor() const
{
  return d_ptr->defaultTransparentColor;
}

void QGifImage::setDefaultTransparentColor(const QColor& color)
{
  d_ptr->defaultTransparentColor = color;
}

int QGifImage::loopCount() const
{
  return d_ptr->loopCount;
}

void QGifImage::setLoopCount(int loop)
{
  d_ptr->loopCount = loop;
}

void QGifImage::insertFrame(int index, const QImage& frame, int delay)
{
  insertFrame(index, frame, frame.offset(), delay);
}

void QGifImage::insertFrame(int index, const QImage& frame, const QPoint& offset, int delay)
{
  QGifFrameInfoData info;
  info.image = frame;
  info.offset = offset;
  info.delay = delay;
  d_ptr->frames.insert(std::clamp<qsizetype>(index, 0, d_ptr->frames.size()), info);
}

void QGifImage::addFrame(const QImage& frame, int delay)
{
  addFrame(frame, frame.offset(), delay);
}

void QGifImage::addFrame(const QImage& frame, const QPoint& offset, int delay)
{
  insertFrame(static_cast<int>(d_ptr->frames.size()), frame, offset, delay);
}

void QGifImage::addFrames(const QList<QImage>& frames, int delay)
{
  for (const QImage& frame : frames)
    addFrame(frame, delay);
}

int QGifImage::frameCount() const
{
  return static_cast<int>(d_ptr->frames.size());
}

QImage QGifImage::frame(int index) const
{
  if (index < 0 || index >= d_ptr->frames.size())
    return {};
  return d_ptr->frames[index].image;
}

QPoint QGifImage::frameOffset(int index) const
{
  if (index < 0 || index >= d_ptr->frames.size())
    return {};
  return d_ptr->frames[index].offset;
}

void QGifImage::setFrameOffset(int index, const QPoint& offset)
{
  if (index >= 0 && index < d_ptr->frames.size())
    d_ptr->frames[index].offset = offset;
}

int QGifImage::frameDelay(int index) const
{
  if (index < 0 || index >= d_ptr->frames.size())
    return -1;
  return d_ptr->frames[index].delay;
}

void QGifImage::setFrameDelay(int index, int delay)
{
  if (index >= 0 && index < d_ptr->frames.size())
    d_ptr->frames[index].delay = delay;
}

QColor QGifImage::frameTransparentColor(int index) const
{
  if (index < 0 || index >= d_ptr->frames.size())
    return {};
  return d_ptr->frames[index].transparentColor;
}

void QGifImage::setFrameTransparentColor(int index, const QColor& color)
{
  if (index >= 0 && index < d_ptr->frames.size())
    d_ptr->frames[index].transparentColor = color;
}

bool QGifImage::save(const QString& fileName) const
{
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  return d_ptr->save(&file);
}

bool QGifImage::save(QIODevice* device) const
{
  return d_ptr->save(device);
}

bool QGifImage::load(const QString& fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return d_ptr->load(&file);
}

bool QGifImage::load(QIODevice* device)
{
  return d_ptr->load(device);
}
