/*
 * Keeps one slideshow in two forms, as list-model rows that the view edits and as frames that are
 * saved, and keeps the two in step. An edit patches the rows, compares their ids with a reference
 * list and then rebuilds the frames from the rows. Camera-bar subscriptions feed the other way:
 * they write names into the frames, and once no space is still loading the rows are refreshed from
 * the frames. The channel picker is built from the subscription of the selected space, and its
 * check marks tell whether a channel already has a row. Discards put back one of two stored row
 * lists, the applied rows or the snapshot taken when a space is selected.
 */
#include "slideshow_config_store_impl.h"

#include "videowall/services/channel_preview_service/channel_preview_subscription_qml_proxy.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"
#include "videowall/services/tabs_service/tabs_service.h"

#include <qsyncable/qs_diff_runner.h>

#include <QTimer>

#include <map>
#include <utility>
#include <vector>

namespace desktop::videowall {

namespace {

using orvo::desktop::videowall::v1::types::Cell;

const QString kLayout = QStringLiteral("layout");
const QString kChannel = QStringLiteral("channel");
// Used only as a row's template. The row's type stays "channel", so a removed channel is still
// counted, refreshed and saved like any other.
const QString kRemoved = QStringLiteral("removed");
const QString kStandalone = QStringLiteral("Standalone");
// Frame spaces are subscribed this far apart, not all at once.
constexpr std::chrono::milliseconds kSpaceSubscriptionStep{20};

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

// A missing key gives an empty string, so callers can compare fields of rows of either kind
// without checking first.
QString field(const QVariantMap& row, const char* key) {
  return row.value(QLatin1String(key)).toString();
}

// Only a channel frame of exactly one cell names a channel.
const Cell* channelCell(const SlideshowTab& frame) {
  if (frame.type != kChannel || frame.tab.cells_size() != 1) {
    return nullptr;
  }
  // The pointer leads into the frame passed in, so it must not outlive that frame or a change to
  // its cells.
  return &frame.tab.cells(0);
}

// The order GUID, edge, space has to match the ids built in frameOfRow, channelToMap and
// isChannelChecked. For GUID "g", edge "e" and space "s" the key is "ges"; another order in one
// place would break check marks and row refreshes.
QString channelKey(const Cell& cell) {
  return text(cell.channel_guid()) + text(cell.video_edge_id()) + text(cell.space_id());
}

// Rows are matched by "id" and only the differences reach the model, so an attached view is not
// reset when a single title or check mark changes.
void patch(QSListModel& model, const QVariantList& rows) {
  QSDiffRunner runner;
  runner.setKeyField("id");
  const QList<QSPatch> patches = runner.compare(model.storage(), rows);
  if (!patches.isEmpty()) {
    runner.patch(&model, patches);
  }
}

// The frame a row stands for, as it is saved.
SlideshowTab frameOfRow(const QVariantMap& row) {
  SlideshowTab frame;
  frame.type = field(row, "type");
  if (frame.type == kLayout) {
    // A layout is saved by its id alone; its name, template and cells are not carried over. A
    // frame rebuilt here therefore can't give the layout's title back, which is why refreshedRow
    // leaves layout rows as they are.
    frame.tab.set_id(field(row, "id").toStdString());
  } else if (frame.type == kChannel) {
    const QString channelGuid = field(row, "channelGuid");
    const QString edgeId = field(row, "edgeId");
    const QString spaceId = field(row, "spaceId");
    Cell* cell = frame.tab.add_cells();
    cell->set_space_id(spaceId.toStdString());
    cell->set_video_edge_id(edgeId.toStdString());
    cell->set_channel_guid(channelGuid.toStdString());
    frame.tab.set_id((channelGuid + edgeId + spaceId).toStdString());
    frame.tab.set_name(field(row, "title").toStdString());
    frame.tab.set_template_name("template_1");
    // A channel frame is a grid of one row and one column, matching the single cell that
    // channelCell insists on.
    frame.tab.set_rows(1);
    frame.tab.set_columns(1);
    frame.spaceName = field(row, "spaceName");
  }
  return frame;
}

// The result points into the given camera bar, so callers hold that snapshot in a local variable
// for as long as they use the channel. Null means that no edge with this id has the channel.
const Cambar::Channel* findChannel(const Cambar& cambar, const QString& edgeId, const QString& channelGuid) {
  for (const Cambar::VideoEdge& edge : cambar.videoEdges) {
    if (edge.id != edgeId) {
      continue;
    }
    for (const Cambar::Channel& channel : edge.channels) {
      if (channel.id == channelGuid) {
        return &channel;
      }
    }
  }
  return nullptr;
}

}  // namespace

SlideshowConfigStoreImpl::SlideshowConfigStoreImpl(TabsService* tabsService, SlideshowService* slideshowService,
                                                   StreamCambarService* camBarService,
                                                   ChannelPreviewService* previewService,
                                                   std::chrono::milliseconds delay, AbstractStore* parent)
    : SlideshowConfigStore(parent),
      _layoutsFilterDelay(new utils::DelayExecutor(delay, this)),
      _channelsFilterDelay(new utils::DelayExecutor(delay, this)),
      _spacesFilterDelay(new utils::DelayExecutor(delay, this)),
      _tabsService(tabsService),
      _slideshowService(slideshowService),
      _camBarService(camBarService),
      _previewService(previewService) {
  _spacesStore = context()->createStore<ISpacesCamBarStore>(this);
  _spacesStore->loadSpaces(QString());
  // The rows also carry "spaceId", which is not a role: the view doesn't get it, but
  // channelsInSpace and frameOfRow read it from the stored maps.
  _slideshowData.setRoleNames(
      {"id", "title", "type", "template", "channelsCount", "edgeId", "channelGuid", "subtitle", "spaceName"});
  // The channel step's view may attach while the space still loads: its roles are known up front.
  _channelsToSelect.setRoleNames({"id", "channelGuid", "edgeId", "spaceId", "title", "type", "template",
                                  "channelsCount", "edgeType", "edgeColor", "spaceName", "roomName", "isChecked",
                                  "hasAccessToLive", "groupName"});

  connect(this, &SlideshowConfigStore::slideshowDataChanged, this, &SlideshowConfigStoreImpl::updateTabsHasChanges);
  // A service update only refreshes the rows from the frames held here; the slideshow being edited
  // is not replaced by the service's copy.
  connect(_slideshowService, &SlideshowService::slideshowsUpdated, this,
          &SlideshowConfigStoreImpl::updateSlideshowDataIfNeeded);
  // selectSpace sets this back to 0, so the value tells whether a channel list has been announced
  // since the space was last changed.
  connect(this, &SlideshowConfigStore::channelsToSelectChanged, this, [this] { _channelsLoaded = 1; });
  // The count is kept for the selected space alone; a change in another space leaves it as it is.
  connect(this, &SlideshowConfigStore::channelsInSpaceChanged, this, [this](const QString& spaceId) {
    if (spaceId == _selectedSpaceId) {
      _activeSpaceChannelsSelected = channelsInSpace(_selectedSpaceId);
    }
  });
}

SlideshowConfigStoreImpl::~SlideshowConfigStoreImpl() {
  _frameSpaces.reset();
  disconnect(_selectedConnection);
  _selectedSubscription.reset();
  // The member is null before the delete starts, so getSpacesStore can't hand out a half-destroyed
  // store meanwhile.
  delete std::exchange(_spacesStore, nullptr);
  // Pending filter calls capture this object and use its members, so they are stopped while the
  // members still exist.
  _layoutsFilterDelay->stop();
  _channelsFilterDelay->stop();
  _spacesFilterDelay->stop();
}

// The order matters: the rows and the reference come first, then the spaces still to be loaded are
// noted, and only then is it checked whether anything is left to wait for. A slideshow without
// channel frames, set on a new store, is refreshed at once.
void SlideshowConfigStoreImpl::setSlideshow(const SlideshowService::Slideshow& slideshow) {
  _slideshow = slideshow;
  setupSlideshowData();
  prepareSelectedSpaces();
  updateLoadingState();
}

QString SlideshowConfigStoreImpl::slideshowId() const {
  return _slideshow.id;
}

QAbstractListModel* SlideshowConfigStoreImpl::getSlideshowData() {
  return &_slideshowData;
}

ISpacesCamBarStore* SlideshowConfigStoreImpl::getSpacesStore() const {
  return _spacesStore;
}

void SlideshowConfigStoreImpl::setupSlideshowData() {
  QVariantList rows;
  for (const SlideshowTab& frame : _slideshow.tabs) {
    rows.append(convertTabToMap(frame));
  }
  // A newly set slideshow counts as applied, so discarding right away changes nothing.
  _appliedRows = rows;
  _slideshowData.setStorage(rows);
  prepareReferenceData();
  if (_tabsHasChanges) {
    _tabsHasChanges = false;
    Q_EMIT tabsHasChangesChanged(false);
  }
  updateTabsCounter();
}

// The reference is taken only when a slideshow is set. Applying rows does not move it, so the
// change flag keeps comparing with the slideshow as it was set.
void SlideshowConfigStoreImpl::prepareReferenceData() {
  _referenceTabs.clear();
  for (const QVariant& row : _slideshowData.storage()) {
    const QVariantMap map = row.toMap();
    _referenceTabs.append({field(map, "id"), field(map, "type")});
  }
}

void SlideshowConfigStoreImpl::updateTabsCounter() {
  int layouts = 0;
  int others = 0;
  for (const QVariant& row : _slideshowData.storage()) {
    (field(row.toMap(), "type") == kLayout ? layouts : others) += 1;
  }
  // Whatever is not a layout is counted as a channel. The counts are gathered in locals first, so
  // the members never hold a partial sum.
  _layoutsSelected = layouts;
  _channelsSelected = others;
}

void SlideshowConfigStoreImpl::prepareSelectedSpaces() {
  int started = 0;
  for (const SlideshowTab& frame : _slideshow.tabs) {
    const Cell* cell = channelCell(frame);
    if (!cell) {
      continue;
    }
    const QString spaceId = text(cell->space_id());
    if (!_frameSpaces) {
      _frameSpaces.emplace();
    }
    // Frames of one space share a subscription, and spaces known from an earlier call are skipped.
    // For frames in spaces A, B, A, C the subscriptions start after 0, 20 and 40 ms.
    if (_frameSpaces->contains(spaceId)) {
      continue;
    }
    // The null entry marks the space as pending. Without it updateLoadingState would see only the
    // spaces subscribed so far and refresh too early.
    _frameSpaces->insert(spaceId, nullptr);
    // Passing this object as context drops the call if the store is destroyed before the timer
    // fires.
    QTimer::singleShot(started * kSpaceSubscriptionStep, this, [this, spaceId] { subscribeFrameSpace(spaceId); });
    ++started;
  }
}

void SlideshowConfigStoreImpl::subscribeFrameSpace(const QString& spaceId) {
  std::shared_ptr<CamBarSubscription> subscription = _camBarService->subscribe(spaceId);
  if (!subscription) {
    return;
  }
  if (!_frameSpaces) {
    _frameSpaces.emplace();
  }
  _frameSpaces->insert(spaceId, subscription);
  connect(subscription.get(), &CamBarSubscription::updated, this, [this, spaceId] {
    // The subscription is looked up by space rather than captured: a shared pointer held by a
    // connection of the subscription itself would keep it alive for good.
    const std::shared_ptr<CamBarSubscription> current = _frameSpaces ? _frameSpaces->value(spaceId) : nullptr;
    if (current) {
      updateSlideshowChannels(*current);
      updateLoadingState();
    }
  });
  // The subscription may have its data already, so it is read at once instead of waiting for the
  // next update.
  updateSlideshowChannels(*subscription);
  updateLoadingState();
}

void SlideshowConfigStoreImpl::updateSlideshowChannels(const CamBarSubscription& subscription) {
  if (subscription.isLoading()) {
    return;
  }
  // Only the frames are changed here; the rows follow through updateLoadingState. A frame whose
  // channel is not found keeps the name and space name it had.
  const QString spaceId = subscription.spaceId();
  std::optional<Cambar> cambar;
  for (SlideshowTab& frame : _slideshow.tabs) {
    const Cell* cell = channelCell(frame);
    if (!cell || text(cell->space_id()) != spaceId) {
      continue;
    }
    // The snapshot is fetched at the first matching frame and shared by the rest, so a space
    // without frames costs no fetch.
    if (!cambar) {
      cambar = subscription.getCambar();
    }
    if (const Cambar::Channel* channel =
            findChannel(*cambar, text(cell->video_edge_id()), text(cell->channel_guid()))) {
      frame.spaceName = cambar->spaceName;
      frame.tab.set_name(channel->name.toStdString());
    }
  }
}

// One pending or loading space holds back the refresh for all of them, so channels are not shown
// as removed merely because their space has yet to load.
void SlideshowConfigStoreImpl::updateLoadingState() {
  if (_frameSpaces) {
    for (const std::shared_ptr<CamBarSubscription>& subscription : *_frameSpaces) {
      if (!subscription || subscription->isLoading()) {
        return;
      }
    }
  }
  updateSlideshowDataIfNeeded();
}

// Each call rebuilds the rows from the current snapshot and filter and patches them into the same
// model, so the returned pointer stays the same while its content changes.
QAbstractListModel* SlideshowConfigStoreImpl::getChannelsToSelect() {
  if (!_selectedSubscription || _selectedSubscription->isLoading()) {
    _channelsToSelect.clear();
    return &_channelsToSelect;
  }
  const Cambar cambar = _selectedSubscription->getCambar();
  std::vector<SlideshowChannel> channels;
  for (const Cambar::VideoEdge& edge : cambar.videoEdges) {
    bool edgeIsNvr = false;
    for (const Cambar::Channel& channel : edge.channels) {
      if (channel.sources.empty() || channel.zombie) {
        continue;
      }
      const Cambar::Source* primary = nullptr;
      bool hasNvrSource = false;
      for (const Cambar::Source& source : channel.sources) {
        if (source.kind == Cambar::Primary) {
          primary = &source;
        }
        if (source.kind == Cambar::Nvr) {
          hasNvrSource = true;
        }
        if (source.videoEdgeId == edge.id && source.type.contains(QLatin1String("NVR"), Qt::CaseInsensitive)) {
          edgeIsNvr = true;
        }
      }
      const Cambar::Source none;
      const Cambar::Source& source = primary ? *primary : none;
      // Such a camera is listed under its recorder instead.
      if (source.videoEdgeId == edge.id && hasNvrSource) {
        continue;
      }
      SlideshowChannel entry;
      // The ids come from the primary source, not from the edge being walked. If recorder R lists
      // a channel whose primary source is channel 1 of camera C, the row's id starts with "1" and
      // C's id, while its section is named after R.
      entry.edgeId = source.videoEdgeId;
      entry.channelGuid = source.channelId;
      entry.spaceId = _selectedSpaceId;
      entry.name = channel.name;
      entry.groupName = hasNvrSource || edgeIsNvr ? edge.name : kStandalone;
      entry.edgeType = source.type;
      entry.edgeColor = source.color;
      entry.spaceName = cambar.spaceName;
      for (const Cambar::Room& room : cambar.rooms) {
        if (room.id == channel.roomId) {
          entry.roomName = room.name;
          break;
        }
      }
      channels.push_back(std::move(entry));
    }
  }
  // Sections by name, case-sensitive; each keeps the snapshot's order.
  std::map<QString, QVariantList> sections;
  const QString filter = channelsFilter();
  for (const SlideshowChannel& channel : channels) {
    if (filter.isEmpty() || channel.name.contains(filter, Qt::CaseInsensitive)) {
      sections[channel.groupName].append(channelToMap(channel));
    }
  }
  QVariantList rows;
  for (const auto& [name, section] : sections) {
    rows.append(section);
  }
  patch(_channelsToSelect, rows);
  return &_channelsToSelect;
}

QVariantList SlideshowConfigStoreImpl::getLayoutsToSelect() const {
  QVariantList rows;
  const QString filter = layoutsFilter();
  for (const Tab& tab : _tabsService->getTabs()) {
    // A tab without a name matches only the empty filter, although its row shows its id.
    if (text(tab.name()).contains(filter, Qt::CaseInsensitive)) {
      rows.append(convertTabToMap(tab));
    }
  }
  return rows;
}

void SlideshowConfigStoreImpl::selectSpace(const QString& spaceId) {
  _channelsFilter = QString();
  // Taken before the early return, so choosing the same space again also starts a new snapshot for
  // discardChannelsChanges.
  _spaceSnapshot = _slideshowData.storage();
  if (spaceId == _selectedSpaceId) {
    return;
  }
  // Must come before the signal below, whose handler sets the value to 1.
  _channelsLoaded = 0;
  _selectedSpaceId = spaceId;
  // The old subscription may live on in _frameSpaces, so letting go of it here would not be enough
  // to stop its updates from reaching the picker.
  disconnect(_selectedConnection);
  _selectedConnection = {};
  if (!spaceId.isEmpty()) {
    _selectedSubscription = _camBarService->subscribe(spaceId);
    if (_selectedSubscription) {
      _selectedConnection = connect(_selectedSubscription.get(), &CamBarSubscription::updated, this,
                                    &SlideshowConfigStore::channelsToSelectChanged);
      if (!_selectedSubscription->isLoading()) {
        Q_EMIT channelsToSelectChanged();
      }
    }
  } else {
    _selectedSubscription.reset();
  }
  // Sent after _selectedSpaceId is set, because the handler ignores any other space. For an empty
  // id it brings the count to 0.
  Q_EMIT channelsInSpaceChanged(spaceId);
}

int SlideshowConfigStoreImpl::channelsInSpace(const QString& spaceId) const {
  if (spaceId.isEmpty()) {
    return 0;
  }
  int count = 0;
  for (const QVariant& row : _slideshowData.storage()) {
    const QVariantMap map = row.toMap();
    if (field(map, "type") == kChannel && field(map, "spaceId") == spaceId) {
      ++count;
    }
  }
  return count;
}

// Looks only at the rows in the picker, so channels hidden by the filter don't count. A section
// without rows gives true.
bool SlideshowConfigStoreImpl::isSectionFullyChecked(const QString& sectionName) const {
  for (const QVariant& row : _channelsToSelect.storage()) {
    const QVariantMap map = row.toMap();
    if (field(map, "groupName") == sectionName && !map.value("isChecked").toBool()) {
      return false;
    }
  }
  return true;
}

// Works on a copy of the rows and patches once at the end. Ids not in the picker are ignored and
// add no section to the result.
QSet<QString> SlideshowConfigStoreImpl::setChannelsChecked(const QSet<QString>& ids, bool checked) {
  QSet<QString> sections;
  QVariantList rows = _channelsToSelect.storage();
  for (QVariant& row : rows) {
    QVariantMap map = row.toMap();
    if (ids.contains(field(map, "id"))) {
      map.insert("isChecked", checked);
      sections.insert(field(map, "groupName"));
      row = map;
    }
  }
  patch(_channelsToSelect, rows);
  return sections;
}

void SlideshowConfigStoreImpl::toggleChannelSelection(const QString& channelId, const QString& spaceId) {
  QVariantMap found;
  for (const QVariant& row : _channelsToSelect.storage()) {
    if (field(row.toMap(), "id") == channelId) {
      found = row.toMap();
      break;
    }
  }
  const bool wasChecked = found.value("isChecked").toBool();
  if (wasChecked) {
    removeTab(channelId);
  } else {
    addTab(found);
  }
  Q_EMIT channelsInSpaceChanged(spaceId);
  // The marks are set before the section signals go out, since isSectionFullyChecked reads them
  // from the rows.
  for (const QString& section : setChannelsChecked({channelId}, !wasChecked)) {
    Q_EMIT sectionSelectionChanged(section);
  }
}

void SlideshowConfigStoreImpl::toggleSectionSelection(const QString& sectionName, const QString& spaceId) {
  const bool allChecked = isSectionFullyChecked(sectionName);
  const bool target = !allChecked;
  // The rows are marked in one pass: one patch of the model, not one per channel.
  QSet<QString> toggled;
  for (const QVariant& row : _channelsToSelect.storage()) {
    const QVariantMap map = row.toMap();
    // Rows already in the wanted state are skipped. With one of three channels checked, the other
    // two are added and the first is not added twice; with all three checked, all three are
    // removed.
    if (field(map, "groupName") != sectionName || map.value("isChecked").toBool() == target) {
      continue;
    }
    toggled.insert(field(map, "id"));
    if (allChecked) {
      removeTab(field(map, "id"));
    } else {
      addTab(map);
    }
  }
  const QSet<QString> sections = setChannelsChecked(toggled, target);
  Q_EMIT channelsInSpaceChanged(spaceId);
  for (const QString& section : sections) {
    Q_EMIT sectionSelectionChanged(section);
  }
}

void SlideshowConfigStoreImpl::setLayoutsFilter(const QString& filter) {
  _layoutsFilterDelay->delayCall(this, [this, filter] {
    // Stored only when the delayed call runs, so a list built in the meantime still uses the
    // previous filter.
    _layoutsFilter = filter;
    Q_EMIT layoutsToSelectChanged();
  });
}

void SlideshowConfigStoreImpl::setChannelsFilter(const QString& filter) {
  _channelsFilterDelay->delayCall(this, [this, filter] {
    _channelsFilter = filter;
    Q_EMIT channelsToSelectChanged();
  });
}

void SlideshowConfigStoreImpl::setSpacesFilter(const QString& filter) {
  _spacesFilterDelay->delayCall(this, [this, filter] {
    _spacesFilter = filter;
    _spacesStore->setSearchPhrase(spacesFilter());
  });
}

QObject* SlideshowConfigStoreImpl::subscribeToPreview(QString edgeID, QString channelGUID, QString spaceId) const {
  // Each call makes a new proxy that the store does not keep. The proxy takes the space first,
  // unlike this method, where it comes last.
  return new ChannelPreviewSubscriptionQmlProxy(_previewService, spaceId, edgeID, channelGUID, nullptr);
}

void SlideshowConfigStoreImpl::addTab(const QVariantMap& newData) {
  if (field(newData, "type") == kChannel) {
    // The space of a picked channel is known at once, with its subscription already open.
    if (!_frameSpaces) {
      _frameSpaces.emplace();
    }
    _frameSpaces->insert(_selectedSpaceId, _selectedSubscription);
  }
  QVariantList rows = _slideshowData.storage();
  rows.append(newData);
  patchSlideshowData(rows);
  updateTabsHasChanges();
  // The frames must be rebuilt before the next call, which finds the spaces to subscribe by
  // walking them. The final refresh then replaces a picker row with one made from its frame.
  applySlideshowData();
  prepareSelectedSpaces();
  updateLoadingState();
}

void SlideshowConfigStoreImpl::removeTab(const QString& id) {
  QVariantList rows;
  for (const QVariant& row : _slideshowData.storage()) {
    if (field(row.toMap(), "id") != id) {
      rows.append(row);
    }
  }
  patchSlideshowData(rows);
  updateTabsHasChanges();
  // The frames follow every change of the rows, so a later refresh finds each row's frame.
  applySlideshowData();
}

void SlideshowConfigStoreImpl::applyTabs() {
  _appliedRows = _slideshowData.storage();
}

void SlideshowConfigStoreImpl::discardTabChanges() {
  patchSlideshowData(_appliedRows);
  updateTabsHasChanges();
  applySlideshowData();
}

void SlideshowConfigStoreImpl::discardChannelsChanges() {
  patchSlideshowData(_spaceSnapshot);
  updateTabsHasChanges();
  applySlideshowData();
  Q_EMIT channelsInSpaceChanged(_selectedSpaceId);
}

bool SlideshowConfigStoreImpl::tabsHasChanges() const {
  return _tabsHasChanges;
}

void SlideshowConfigStoreImpl::updateTabsHasChanges() {
  updateTabsCounter();
  const QVariantList rows = _slideshowData.storage();
  bool changed = rows.size() != _referenceTabs.size();
  for (qsizetype i = 0; !changed && i < rows.size(); ++i) {
    // Ids are compared by position, so swapping two rows counts as a change, while adding a row at
    // the end and removing it again clears the flag. New titles don't count.
    changed = field(rows.at(i).toMap(), "id") != _referenceTabs.at(i).first;
  }
  if (changed != _tabsHasChanges) {
    _tabsHasChanges = changed;
    Q_EMIT tabsHasChangesChanged(changed);
  }
}

void SlideshowConfigStoreImpl::applySlideshowData() {
  // The frames are rebuilt from nothing, so whatever a row does not carry is lost from its frame.
  _slideshow.tabs.clear();
  for (const QVariant& row : _slideshowData.storage()) {
    _slideshow.tabs.append(frameOfRow(row.toMap()));
  }
}

std::optional<QVariantMap> SlideshowConfigStoreImpl::refreshedRow(const QVariantMap& row,
                                                                  const QHash<QString, SlideshowTab>& frames) const {
  const QString type = field(row, "type");
  if (type == kLayout) {
    return row;
  }
  const auto found = frames.constFind(field(row, "id"));
  if (found != frames.constEnd()) {
    return convertTabToMap(*found);
  }
  // A channel row whose frame is not there (a row restored by a discard) keeps its channel.
  if (type == kChannel) {
    return convertTabToMap(frameOfRow(row));
  }
  return std::nullopt;
}

void SlideshowConfigStoreImpl::updateSlideshowDataIfNeeded() {
  QHash<QString, SlideshowTab> frames;
  for (const SlideshowTab& frame : _slideshow.tabs) {
    if (const Cell* cell = channelCell(frame)) {
      // Keyed like the rows' ids, so refreshedRow can find a frame by the id of its row.
      frames.insert(channelKey(*cell), frame);
    }
  }
  const auto refreshed = [&](const QVariantList& from) {
    QVariantList rows;
    for (const QVariant& row : from) {
      if (std::optional<QVariantMap> map = refreshedRow(row.toMap(), frames)) {
        rows.append(*map);
      }
    }
    return rows;
  };
  const QVariantList rows = refreshed(_slideshowData.storage());
  // With unsaved edits the applied rows differ from the current ones, so they are refreshed on
  // their own; a later discard then brings back the old selection with up-to-date names.
  _appliedRows = tabsHasChanges() ? refreshed(_appliedRows) : rows;
  patchSlideshowData(rows);
}

void SlideshowConfigStoreImpl::patchSlideshowData(const QVariantList& rows) {
  patch(_slideshowData, rows);
}

QString SlideshowConfigStoreImpl::saveSlideshow(const QVariantMap& data) {
  _slideshow.name = data.value("name").toString();
  // The frames are taken from the rows once more, so what is saved matches the list on screen in
  // content and order.
  applySlideshowData();
  return _slideshowService->saveSlideshow(_slideshow);
}

QVariantMap SlideshowConfigStoreImpl::channelToMap(const SlideshowChannel& channel) const {
  QVariantMap row;
  row.insert("id", channel.channelGuid + channel.edgeId + channel.spaceId);
  row.insert("channelGuid", channel.channelGuid);
  row.insert("edgeId", channel.edgeId);
  row.insert("spaceId", channel.spaceId);
  row.insert("title", channel.name);
  row.insert("type", kChannel);
  row.insert("template",
             isChannelZombie(channel.edgeId.toStdString(), channel.channelGuid.toStdString(),
                             channel.spaceId.toStdString())
                 ? kRemoved
                 : kChannel);
  row.insert("channelsCount", 1);
  row.insert("edgeType", channel.edgeType);
  row.insert("edgeColor", channel.edgeColor);
  row.insert("spaceName", channel.spaceName);
  row.insert("roomName", channel.roomName);
  row.insert("isChecked", isChannelChecked(channel));
  row.insert("hasAccessToLive", channel.hasAccessToLive);
  row.insert("groupName", channel.groupName);
  return row;
}

QVariantMap SlideshowConfigStoreImpl::convertTabToMap(const Tab& tab) const {
  const QString id = text(tab.id());
  qint64 channels = 0;
  for (const Cell& cell : tab.cells()) {
    // Only cells with both an edge and a channel count: a layout of four cells with one left empty
    // gives 3.
    if (!cell.video_edge_id().empty() && !cell.channel_guid().empty()) {
      ++channels;
    }
  }
  QVariantMap row;
  row.insert("id", id);
  row.insert("title", tab.name().empty() ? id : text(tab.name()));
  row.insert("template", text(tab.template_name()));
  row.insert("isChecked", isTabChecked(id));
  row.insert("channelsCount", channels);
  row.insert("type", kLayout);
  row.insert("spaceName", kLayout);
  return row;
}

// A frame of any other type gives an empty map, which refreshedRow later drops because it has no
// type.
QVariantMap SlideshowConfigStoreImpl::convertTabToMap(const SlideshowTab& frame) const {
  if (frame.type == kLayout) {
    return convertTabToMap(frame.tab);
  }
  if (frame.type == kChannel) {
    return channelToTabMap(frame);
  }
  return {};
}

QVariantMap SlideshowConfigStoreImpl::channelToTabMap(const SlideshowTab& frame) const {
  // A frame without cells names no channel: its ids are empty.
  const Cell empty;
  const Cell& cell = frame.tab.cells_size() > 0 ? frame.tab.cells(0) : empty;
  QVariantMap row;
  row.insert("id", channelKey(cell));
  row.insert("channelGuid", text(cell.channel_guid()));
  row.insert("edgeId", text(cell.video_edge_id()));
  row.insert("spaceId", text(cell.space_id()));
  row.insert("title", text(frame.tab.name()));
  row.insert("type", kChannel);
  row.insert("template", isChannelZombie(cell.video_edge_id(), cell.channel_guid(), cell.space_id()) ? kRemoved : kChannel);
  row.insert("channelsCount", 1);
  row.insert("spaceName", frame.spaceName);
  return row;
}

// Being checked means having a row in the slideshow. Layouts and channels are both looked up by id
// here, whatever the row's type.
bool SlideshowConfigStoreImpl::isTabChecked(const QString& id) const {
  for (const QVariant& row : _slideshowData.storage()) {
    if (field(row.toMap(), "id") == id) {
      return true;
    }
  }
  return false;
}

bool SlideshowConfigStoreImpl::isChannelChecked(const SlideshowChannel& channel) const {
  return isTabChecked(channel.channelGuid + channel.edgeId + channel.spaceId);
}

// Everything that can't be confirmed counts as a zombie: a space not tracked, a subscription still
// pending, or a channel absent from the snapshot. Only a channel that is found reports its own
// flag.
bool SlideshowConfigStoreImpl::isChannelZombie(const std::string& edgeId, const std::string& channelGuid,
                                               const std::string& spaceId) const {
  if (!_frameSpaces) {
    return true;
  }
  const std::shared_ptr<CamBarSubscription> subscription = _frameSpaces->value(text(spaceId));
  if (!subscription) {
    return true;
  }
  const Cambar cambar = subscription->getCambar();
  const Cambar::Channel* channel = findChannel(cambar, text(edgeId), text(channelGuid));
  return channel ? channel->zombie : true;
}

}  // namespace desktop::videowall
