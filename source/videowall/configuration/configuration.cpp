#include "configuration.h"

#include "grpc_trace_names.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtEnvironmentVariables>

#include <boost/property_tree/ini_parser.hpp>

#include <sstream>

namespace desktop::videowall::configuration {

namespace {

Q_LOGGING_CATEGORY(lcApp, "app")

using boost::property_tree::ptree;

// Sections are looked up by their whole name: a path lookup would split names at the dots.
template <typename Action>
void forEachKey(const ptree& tree, const std::string& section, Action action) {
  const auto found = tree.find(section);
  if (found == tree.not_found()) {
    return;
  }
  for (const auto& [key, value] : found->second) {
    action(key, value.data());
  }
}

void unsetVariables(const ptree& tree, const std::string& section) {
  forEachKey(tree, section, [](const std::string& name, const std::string&) { qunsetenv(name.c_str()); });
}

// The configuration's tracers may name some a later gRPC has; this one hears of those it knows.
std::string grpcTrace(const std::string& value) {
  const GrpcTraceNames names = grpcTraceNames(value);
  if (!names.unknown.empty()) {
    qCInfo(lcApp).noquote() << "GRPC_TRACE: left out the tracers this gRPC does not know:"
                            << QString::fromStdString(names.unknown);
  }
  return names.known;
}

void putVariables(const ptree& tree, const std::string& section) {
  forEachKey(tree, section, [](const std::string& name, const std::string& value) {
    qputenv(name.c_str(), QByteArray::fromStdString(name == "GRPC_TRACE" ? grpcTrace(value) : value));
  });
}

}  // namespace

ptree load(const QString& path) {
  ptree tree;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    qCCritical(lcApp) << "configuration file open error";
    return tree;
  }
  std::istringstream text(QString::fromUtf8(file.readAll()).toStdString());
  try {
    // The parser fills the tree only once the whole text has parsed, so a failure leaves it empty.
    boost::property_tree::ini_parser::read_ini(text, tree);
  } catch (const boost::property_tree::ini_parser_error& error) {
    qCCritical(lcApp) << "configuration parse exception" << error.what();
  }
  return tree;
}

void initEnvironment(const ptree& tree) {
  const std::string platform(kPlatformName);
  unsetVariables(tree, "unsetenv");
  unsetVariables(tree, "unsetenv_" + platform);
  putVariables(tree, "putenv");
  putVariables(tree, "putenv_" + platform);
}

void initQtLoggingRules(const ptree& tree) {
  QString rules;
  for (const auto& [key, value] : tree.get_child("qt_logging_rules")) {
    rules += QString::fromStdString(key) + u'=' + QString::fromStdString(value.data()) + u'\n';
  }
  rules.chop(1);
  QLoggingCategory::setFilterRules(rules);
}

void apply(const ptree& tree) {
  try {
    initEnvironment(tree);
    initQtLoggingRules(tree);
  } catch (const std::exception&) {
    // Not fatal: the program runs with the environment and rules it was started with.
  }
}

}  // namespace desktop::videowall::configuration
