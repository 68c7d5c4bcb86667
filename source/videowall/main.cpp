#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QCommandLineParser parser;
  parser.addOption({QStringLiteral("logsDir"), QStringLiteral("Logging directory"), QStringLiteral("path")});
  parser.addOption({QStringLiteral("url"), QStringLiteral("AlarmView url"), QStringLiteral("url")});
  parser.process(QCoreApplication::arguments());

  // A start that only carries an alarm link ends at once: the running instance handles the link.
  if (parser.isSet(QStringLiteral("url"))) {
    return 0;
  }

  // Nobody to show anything to: without a window shortly after start the program ends.
  QTimer::singleShot(2000, Qt::CoarseTimer, &app, [] {
    if (QGuiApplication::allWindows().isEmpty()) {
      QCoreApplication::quit();
    }
  });

  return QApplication::exec();
}
