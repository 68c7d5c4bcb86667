#pragma once

#include <boost/asio/awaitable.hpp>

#include <QImage>

#include <string>

namespace desktop::videowall {

// The JPEG picture `jpeg` holds within the bound, a null image when it holds none; decoded on Qt's thread
// pool, as a picture of many scans takes seconds, which the main thread must not wait out. A caller that
// ends first leaves the decode to finish alone.
boost::asio::awaitable<QImage> pictureOffTheMainThread(const std::string& jpeg);

}  // namespace desktop::videowall
