/*
 * Lets a test drive a window store without its real children: calls the test cares about are kept
 * in public fields, and the other overrides do nothing or return an empty value. The test plays
 * the child's part through helpers such as setUnsaved, setSize and showAsWall, which store the new
 * state first and then emit the signal, so a slot that reads back sees the new value. The cam bar
 * fake also creates the spaces fake it hands out.
 */
#pragma once

#include "videowall/stores/cam_bar/i_spaces_cam_bar_store.h"
#include "videowall/stores/cam_bar/multi_space_cam_bar_store.h"
#include "videowall/stores/slideshow/slideshow_store.h"
#include "videowall/stores/wall/i_tab_store.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Child stores of a window that record what the window store asks of them.
namespace desktop::videowall::test {

// The getters read the last map given to setData. A missing key yields an empty string or 0, so a
// fresh tab has an empty id and no rows or columns.
class RecordingTabStore : public ITabStore {
  Q_OBJECT

public:
  using ITabStore::ITabStore;

  QString getName() const override { return data.value("name").toString(); }
  QString getId() const override { return data.value("id").toString(); }
  QString getTemplateName() const override { return data.value("template").toString(); }
  QVariant getCellsStorage() const override { return cellsStorage; }
  int getRows() const override { return data.value("rows").toInt(); }
  int getColumns() const override { return data.value("columns").toInt(); }
  bool canUndo() const override { return false; }
  bool canRedo() const override { return false; }
  bool hasUnsavedChanges() const override { return unsaved; }
  QAbstractListModel* getCells() override { return nullptr; }
  void setData(QVariantMap value) override {
    // Compared before data is overwritten, or the ids would always match. After {id: "a", rows: 2}
    // and then {id: "a", rows: 3}, received holds two maps, but idChanged fired only for the
    // first.
    const bool otherTab = value.value("id") != data.value("id");
    data = value;
    received.append(value);
    if (otherTab) {
      Q_EMIT idChanged();
    }
  }
  void beginDrag() override {}
  void endDrag() override {}
  void videoPlaybackTogglePlay() override {}
  void videoPlaybackPause() override {}
  void updateVideoPlaybackSpeed(double) override {}
  void updateHighlightedCells(int) override {}
  void undo() override {}
  void redo() override {}
  // Clears the flag through setUnsaved, so hasUnsavedChangesChanged is emitted even when nothing
  // was unsaved.
  void resetChanges() override {
    ++resets;
    setUnsaved(false);
  }
  // Only counts the call: unsaved stays as it was until the test calls setUnsaved(false), which
  // lets it choose when a save takes effect. The overload taking a map is not counted.
  void saveChanges() override { ++saves; }
  void saveChanges(QVariantMap) override {}
  void move(int, int) override {}
  void clearCell(int) override {}
  void replaceCell(int, const QString&, const QString&, const QString&, const QString&, QSize) override {}
  void closeCamBarPlayer() override {}
  void prepareCamBarPlayer(const QString&, const QString&, const QString&) override {}
  void openCamBarPlayer(const QString&, const QString&, const QString&) override {}
  GridCellType::Type getCamBarPlayerType() const override { return GridCellType::Type::Empty; }
  // Shares one list with spaceDropped, so a test can check the order too: a successful drag of
  // "s1" leaves "beginSpaceDrag s1", "spaceDropped 1".
  void beginSpaceDrag(const QString& spaceId) override { events << "beginSpaceDrag " + spaceId; }
  void advancePosition(int) override {}
  void setGlobalSound(bool) override {}
  // One entry per call, even for an empty list, so pushed.size() is the number of calls.
  void pushCells(const QList<VideoWallCell>& cells) override { pushed.append(cells); }
  void spaceDropped(bool success) override { events << (success ? "spaceDropped 1" : "spaceDropped 0"); }

  void setUnsaved(bool value) {
    unsaved = value;
    Q_EMIT hasUnsavedChangesChanged();
  }

  QVariantMap data;
  QList<QVariantMap> received;
  QVariant cellsStorage;
  bool unsaved = false;
  int resets = 0;
  int saves = 0;
  QList<QList<VideoWallCell>> pushed;
  QStringList events;
};

class FakeSpacesStore : public ISpacesCamBarStore {
  Q_OBJECT

public:
  using ISpacesCamBarStore::ISpacesCamBarStore;

  QString getSearchPhrase() const override { return _searchPhrase; }
  void lastCreatedItem(qsizetype) override {}
  void setSearchPhrase(const QString& phrase) override { _searchPhrase = phrase; }
  // Notes the phrase and loads nothing: size() keeps its value until the test calls setSize.
  // setSearchPhrase adds no entry here.
  void loadSpaces(QString phrase) override { loads << phrase; }
  void clearItems() override {}
  int size() const override { return spaces; }
  QAbstractListModel* getSpacesModel() override { return nullptr; }

  void setSize(int value) {
    spaces = value;
    Q_EMIT sizeChanged(value);
  }

  int spaces = 0;
  QStringList loads;
};

class FakeCamBarStore : public MultiSpaceCamBarStore {
  Q_OBJECT

public:
  explicit FakeCamBarStore(AbstractStore* parent) : MultiSpaceCamBarStore(parent), spacesStore(new FakeSpacesStore(this)) {}

  ChannelsCamBarStore* getChannelsCambarStore() const override { return nullptr; }
  ISpacesCamBarStore* getSpacesCambarStore() const override { return spacesStore; }
  SearchCamBarStore* getSearchCambarStore() const override { return nullptr; }
  QString activeSpaceName() const override { return {}; }
  QString spaceId() const override { return openedSpace; }
  // A space opens into the channels, and the list of spaces closes it, as in the real bar.
  void openSpacesList() override {
    // Cleared before the state changes, so whatever reacts to the change already reads an empty
    // spaceId(). openSpace keeps the same order with the new id.
    openedSpace.clear();
    setCambarState(CambarState::Spaces);
  }
  void openSpace(const QString& spaceId) override {
    openedSpace = spaceId;
    setCambarState(CambarState::Channels);
  }
  void openSearch() override {}
  void startDrag(const QString& spaceId) override { Q_EMIT dragStarted(spaceId); }
  // Only a move counts as a successful drop; a copy or an ignored drop reports false.
  void drop(Qt::DropAction action) override { Q_EMIT dragFinished(action == Qt::MoveAction); }

  FakeSpacesStore* spacesStore;
  QString openedSpace;
};

class FakeSlideshowStore : public SlideshowStore {
  Q_OBJECT

public:
  using SlideshowStore::SlideshowStore;

  void resetSlideshow() override {}
  void deleteSlideshow(QString) override {}
  bool selectSlideshow(QString) override { return false; }
  void openSlideshow(QString) override {}
  void closeWallMode() override {}
  void enterSlideshowMode() override {}
  void closeSlideshowMode() override {}
  QString getId() const override { return {}; }
  QString getName() const override { return name; }
  // Counts starts only. stop() and suspend() leave the number alone, so it is not a running state.
  void start() override { ++starts; }
  void stop() override {}
  void suspend() override {}
  void setInterval(int) override {}
  QObject* subscribeToPreview(QString, QString) const override { return nullptr; }
  QVariantList getChannelsToSelect() const override { return {}; }
  QVariantList getLayoutsToSelect() const override { return {}; }
  QList<SlideshowTab> getSideshowTabs() override { return tabs; }
  QAbstractListModel* getSlideshows() override { return nullptr; }
  QAbstractListModel* getSlideshowData() override { return nullptr; }
  void cacheTab(QString id) override { cached << id; }

  // A slideshow opened as the wall, or the wall closed again.
  void showAsWall(bool wall, QList<SlideshowTab> value) {
    // The tabs are replaced before the mode and the signal, since a slot on either that calls
    // getSideshowTabs() would otherwise get the previous list.
    tabs = std::move(value);
    setWallMode(wall);
    Q_EMIT currentSlideshowChanged();
  }
  // Stands for the moment to advance: setInterval is ignored and no timer runs here, so next comes
  // only when the test asks.
  void tick() { Q_EMIT next(); }

  QList<SlideshowTab> tabs;
  QString name;
  QStringList cached;
  int starts = 0;
};

}  // namespace desktop::videowall::test
