/*
 * Owns the process-wide SIP stack: it brings up libre and baresip, loads the codec, audio, network
 * and encryption modules, and runs the event loop on a thread of its own. Each completed step that
 * needs undoing registers its reverse with the unwinder, so a failed start and a normal shutdown
 * share one path. In both, the loop is stopped and joined before the unwinding begins. The single
 * instance is created on demand from the Qt main thread and removed by tearDownSipContext.
 */
#include "voxline/sip_context.h"

#include "voxline/desktop_aec.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#define DEBUG_MODULE "voxline"
#define DEBUG_LEVEL 5
#include <re_dbg.h>

#include <QCoreApplication>
#include <QThread>

#include <future>
#include <stdexcept>
#include <string>

namespace vs = mosaiq::voxsip;

SipContext* gSipContext = nullptr;
// The two settings take 15 and 21 characters, and the terminator makes 37. A longer text does not
// compile until the size is raised with it.
const char BARESIP_CFG[37] = "opus_stereo no\nopus_sprop_stereo no\n";
const char* const SipContext::auModName = "coreaudio";
const char* const SipContext::auDeviceName = nullptr;

namespace {

constexpr uint16_t libreWorkers = 1;

// Turns a non-zero error code into an exception, which the constructor's catch block uses to undo
// the steps already taken.
void check(int err, const char* expression)
{
  if (err != 0)
    throw std::runtime_error(std::string(expression) + " error: " + std::to_string(err));
}

void sipLogHandler(uint32_t level, const char* text)
{
  QString message = QString::fromUtf8(text);
  if (message.endsWith(QLatin1Char('\n')))
    message.chop(1);
  const QString line = createLogMessage(__PRETTY_FUNCTION__, "[SIP] ", message);
  // Here a higher level is more severe, while in reLogHandler a lower one is; 3 is an error on
  // both scales, but the two mappings can't be shared.
  switch (level) {
  case 3: Logger::error(line, getLoggerName()); break;
  case 2: Logger::warning(line, getLoggerName()); break;
  case 1: Logger::info(line, getLoggerName()); break;
  default: Logger::debug(line, getLoggerName()); break;
  }
}

void reLogHandler(int level, const char* text, size_t length, void*)
{
  // The text comes with its length, which is used instead of looking for a terminator.
  const QString line =
      createLogMessage(__PRETTY_FUNCTION__, "[RE] ", QString::fromUtf8(text, static_cast<qsizetype>(length)));
  switch (level) {
  case 3: Logger::error(line, getLoggerName()); break;
  case 4: Logger::warning(line, getLoggerName()); break;
  case 5:
  case 6: Logger::info(line, getLoggerName()); break;
  case 7: Logger::debug(line, getLoggerName()); break;
  default: Logger::critical(line, getLoggerName()); break;
  }
}

void uaEventHandler(vs::ua_event event, vs::bevent* bevent, void*)
{
  Logger::debug(createLogMessage(__PRETTY_FUNCTION__, "[SIP] UA_EVENT ", vs::uag_event_str(event), " message: ",
                                 vs::bevent_get_text(bevent)),
                getLoggerName());
}

// Body of the loop thread. re_main blocks until re_cancel is called, so a normal return marks the
// shutdown.
void reMainLoopFnc()
{
  if (re_main(nullptr) != 0) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Error running main re loop. Stopping agents"),
                  getLoggerName());
    vs::ua_stop_all(true);
  }
}

// Runs on the loop's thread, so fulfilling the promise proves that the loop is handling work.
void setPromiseCb(int, void* arg)
{
  static_cast<std::promise<void>*>(arg)->set_value();
}

void reCancelCb(int, void*)
{
  re_cancel();
}

} // namespace

SipContext::SipContext()
  : logRecord_{{}, sipLogHandler}
{
  Logger::debug(createLogMessage(__PRETTY_FUNCTION__, "SipContext init"), getLoggerName());
  // The log handler is kept out of the unwinder and tracked by this flag, because it has to
  // outlast the unwinding to record what the closing steps report.
  bool logRegistered = false;
  try {
    check(libre_init(), "libre_init()");
    // Registered only after its step has succeeded, as are those below; a throw then undoes
    // exactly what was done, newest first.
    unwinder_.append([] { libre_close(); });
    check(vs::re_thread_async_init(libreWorkers), "re_thread_async_init(libreWorkers)");
    unwinder_.append([] { vs::re_thread_async_close(); });
    dbg_init(DBG_INFO, static_cast<dbg_flags>(0));
    dbg_handler_set(reLogHandler, nullptr);
    vs::log_enable_stdout(false);
    vs::log_enable_timestamps(false);
    vs::log_enable_color(false);
    vs::log_register_handler(&logRecord_);
    logRegistered = true;
    check(vs::conf_configure_buf(reinterpret_cast<const uint8_t*>(BARESIP_CFG), sizeof(BARESIP_CFG)),
          "conf_configure_buf(BARESIP_CFG, sizeof(BARESIP_CFG))");
    check(vs::baresip_init(vs::conf_config()), "baresip_init(conf_config())");
    unwinder_.append([] {
      vs::baresip_close();
      vs::conf_close();
    });
    check(vs::ua_init(nullptr, true, true, true), "ua_init(nullptr, true , true , true )");
    unwinder_.append([] { vs::ua_close(); });
    check(vs::module_load(nullptr, "opus"), "module_load(nullptr, \"opus\")");
    unwinder_.append([] { vs::mod_close(); });
    // Its close action runs before those registered above, so the audio drivers go while baresip
    // is still up.
    DesktopAec::initializeAudioModules(unwinder_);
    check(vs::module_load(nullptr, "netroam"), "module_load(nullptr, \"netroam\")");
    check(vs::module_load(nullptr, "srtp"), "module_load(nullptr, \"srtp\")");
    check(vs::bevent_register(uaEventHandler, this), "bevent_register(uaEventHandler, this)");
    unwinder_.append([] { vs::bevent_unregister(uaEventHandler); });
    reThread_ = std::thread(reMainLoopFnc);
    std::promise<void> promise;
    auto running = promise.get_future();
    check(vs::re_thread_async_main(nullptr, &setPromiseCb, &promise),
          "re_thread_async_main(nullptr, &setPromiseCb, &promise)");
    // The promise is a local that the callback writes to, so the constructor must not leave this
    // block before the callback has run.
    running.wait();
  } catch (...) {
    if (reThread_.joinable()) {
      // The loop runs: stop it from its own thread before anything under it goes.
      if (vs::re_thread_async_main(nullptr, reCancelCb, nullptr) != 0) {
        // If the request can't be queued for the loop, the cancel is made from here, under the
        // loop's lock.
        re_thread_enter();
        re_cancel();
        re_thread_leave();
      }
      // A std::thread that is still joinable when destroyed ends the process, and a throwing
      // constructor never gets to ~SipContext, so the join has to happen here.
      reThread_.join();
    }
    unwinder_.unwind();
    if (logRegistered)
      vs::log_unregister_handler(&logRecord_);
    throw;
  }
}

SipContext::~SipContext()
{
  Logger::debug(createLogMessage(__PRETTY_FUNCTION__, "SipContext destroyed"), getLoggerName());
  vs::re_thread_async_main(nullptr, reCancelCb, nullptr);
  if (reThread_.joinable())
    reThread_.join();
  unwinder_.unwind();
  vs::log_unregister_handler(&logRecord_);
}

// Returns the shared context, creating it on first use, or null on failure. The main-thread check
// stands in for a lock on gSipContext. A failed creation leaves the pointer null, so a later call
// tries again.
SipContext* ensureSipContext()
{
  if (QCoreApplication::instance() == nullptr ||
      QThread::currentThread() != QCoreApplication::instance()->thread()) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Can't create Sip client not from main thread!!!"),
                  getLoggerName());
    return nullptr;
  }
  if (gSipContext != nullptr)
    return gSipContext;
  try {
    gSipContext = new SipContext();
  } catch (const std::exception& e) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Unable to initialize sip context: ", e.what()),
                  getLoggerName());
    return nullptr;
  }
  return gSipContext;
}

void tearDownSipContext()
{
  if (gSipContext == nullptr)
    return;
  // Goes out before the delete so that clients can destroy their agents while the stack and its
  // loop still exist.
  Q_EMIT gSipContext->tearDownCalled();
  delete gSipContext;
  gSipContext = nullptr;
}
