/*
 * Maps text ids to the English wording of the program's own messages, held in one table that is
 * built at the first call and only read afterwards.
 */
#include "program_texts.h"

#include <QHash>
#include <QLatin1StringView>

namespace desktop::videowall {

// The keys are views that do not own their characters, which works because they point at string
// literals; a key built at run time would dangle. A null or unknown id gives an empty string.
QString programText(const char* id) {
  static const QHash<QLatin1StringView, QString> texts{
      {QLatin1StringView("export_file_in_use_title"), QStringLiteral("File in use")},
      {QLatin1StringView("export_file_in_use_descr"),
       QStringLiteral("Another export is writing this file. Choose another name.")},
      {QLatin1StringView("screenshot_not_saved_title"), QStringLiteral("Screenshot not saved")},
      {QLatin1StringView("screenshot_not_saved_descr"),
       QStringLiteral("The picture could not be written there. Choose another folder.")},
      {QLatin1StringView("settings_not_read_title"), QStringLiteral("Saved settings not read in full")},
      {QLatin1StringView("settings_not_read_descr"),
       QStringLiteral("Some of the saved layouts, slideshows or walls could not be read. A copy of the damaged "
                      "settings is kept.")},
      {QLatin1StringView("settings_not_saved_title"), QStringLiteral("Settings not saved")},
      {QLatin1StringView("settings_not_saved_descr"),
       QStringLiteral("The latest changes could not be stored. They are tried again shortly.")},
  };
  return id ? texts.value(QLatin1StringView(id)) : QString();
}

}  // namespace desktop::videowall
