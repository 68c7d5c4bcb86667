#pragma once

#include "slideshow_migrator.h"
#include "slideshow_service.h"

#include "orvo/desktop/videowall/v1/types/session_context.pb.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvo::desktop::videowall::v1::settings {
class PersistedSlideshows;
class PersistedSlideshows_UserSlideshows;
}  // namespace orvo::desktop::videowall::v1::settings

namespace desktop::videowall {

class SettingsService;
class TabsService;

// Keeps each user's slideshows in the persisted settings (one entry per user and company) and
// presents them with the user's current tabs. A user met for the first time gets the slideshows of
// the older tables through the migrator.
class SlideshowServiceImpl : public SlideshowService {
  Q_OBJECT

public:
  SlideshowServiceImpl(std::shared_ptr<SlideshowMigrator> migrator, SettingsService* settingsService,
                       TabsService* tabsService, QObject* parent);
  ~SlideshowServiceImpl() override;

  void setContext(const orvo::desktop::videowall::v1::types::SessionContext& context);
  void requestSlideshowUpdate();

  std::vector<Slideshow> getSlideshows() override;
  QString saveSlideshow(const Slideshow& slideshow) override;
  void deleteSlideshow(const std::string& id) override;
  void deleteSlideshow(const std::string& id, bool notify);
  int interval() override;
  void setInterval(int seconds) override;

private:
  void updateSlideshows();
  // Takes the removed tab's slides out of its owner's slideshows; a slideshow left without slides goes.
  void removeSlidesOfTab(const QString& tabId);
  QString createSlideshow(const Slideshow& slideshow);
  orvo::desktop::videowall::v1::types::Tab buildChannelTab(
      const orvo::desktop::videowall::v1::types::Slideshow::SlideshowLayout::Channel& channel);
  void migrateSlideshows(const std::string& userId, const std::string& companyId);
  void requestMigration(const std::string& userId);
  void onMigrationCompleted(
      const google::protobuf::RepeatedPtrField<orvo::desktop::videowall::v1::types::Slideshow>& list);
  void onMigrationFailed();
  void changed();
  // Announces an interval another instance stored, once a save took it in.
  void onStoredChangesTakenIn();

  bool _ready = false;
  SettingsService* _settingsService;
  TabsService* _tabsService;
  std::optional<std::vector<Slideshow>> _cache;
  orvo::desktop::videowall::v1::settings::PersistedSlideshows_UserSlideshows* _userSlideshows = nullptr;
  std::shared_ptr<SlideshowMigrator> _migrator;
  // The interval last reported to listeners (read or announced); none before the first.
  std::optional<int> _reportedInterval;
};

}  // namespace desktop::videowall
