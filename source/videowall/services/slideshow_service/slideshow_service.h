#pragma once

#include "slideshow_tab.h"

#include "videowall/services/service.h"

#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace desktop::videowall {

// The signed-in user's slideshows and slide interval.
class SlideshowService : public Service {
  Q_OBJECT

public:
  struct Slideshow {
    QString id;
    QString name;
    QList<SlideshowTab> tabs;
  };

  using Service::Service;

  virtual std::vector<Slideshow> getSlideshows() = 0;
  // Stores the slideshow (a new one when its id is unknown); its id, empty when it was refused.
  virtual QString saveSlideshow(const Slideshow& slideshow) = 0;
  virtual void deleteSlideshow(const std::string& id) = 0;
  // Seconds each slide is shown.
  virtual int interval() = 0;
  virtual void setInterval(int seconds) = 0;

Q_SIGNALS:
  void slideshowsUpdated();
  void intervalUpdated(int interval);
};

}  // namespace desktop::videowall
