/*
 * Supports the client tests with one application object, a free UDP port and a record of the
 * client's signals. Handlers write that record on the emitting thread while the test thread polls
 * it, so both sides take the same mutex.
 */
#pragma once

#include "voxline/voxline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// The test program's one application object.
inline QCoreApplication& application()
{
  // QCoreApplication keeps referring to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "voxline_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// What the client reported through its signals, from whichever thread emitted them.
// A UDP port on the loopback address that nothing uses right now.
inline int freeUdpPort()
{
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // sin_port is still 0, so the kernel picks a free port and getsockname() tells which one. If
  // either call fails, 0 is returned.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

struct Signals
{
  std::mutex mutex;
  int established = 0;
  int finished = 0;
  std::vector<bool> dtmf;
  std::vector<bool> finishedOnMainThread;

  // Direct connections run the handlers at once on the emitting thread; queued ones would need an
  // event loop, which waitUntil() does not run. The handlers capture this object, so it must
  // outlive their connections to the client.
  void attach(Voxline& client)
  {
    QObject::connect(&client, &Voxline::connectionEstablished, &client, [this] {
      std::lock_guard lock(mutex);
      ++established;
    }, Qt::DirectConnection);
    QObject::connect(&client, &Voxline::callFinished, &client, [this] {
      std::lock_guard lock(mutex);
      ++finished;
      finishedOnMainThread.push_back(QThread::currentThread() == application().thread());
    }, Qt::DirectConnection);
    QObject::connect(&client, &Voxline::onDtmfStatus, &client, [this](bool success) {
      std::lock_guard lock(mutex);
      dtmf.push_back(success);
    }, Qt::DirectConnection);
  }

  // Calls finished so far, read under the lock the SIP thread writes it under.
  int finishedCount()
  {
    std::lock_guard lock(mutex);
    return finished;
  }

  // The predicate runs with the mutex held and must not lock it again: it reads `finished`
  // directly instead of calling finishedCount(). A last test follows the timeout, so even a
  // timeout of 0 evaluates it once.
  template <typename Predicate>
  bool waitUntil(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10))
  {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeout.count()) {
      {
        std::lock_guard lock(mutex);
        if (predicate())
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(mutex);
    return predicate();
  }
};
