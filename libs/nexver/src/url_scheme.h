#pragma once

#include <QUrl>

#include <string>

namespace Updates {

// The URL the downloaders request for a URL text: QUrl::fromUserInput of its UTF-8 decoding.
QUrl downloadUrl(const std::string& text);

// True when the text names an http or https URL with a host: the only places updates come from.
bool isDownloadUrl(const std::string& text);

// The URL text for a log line: scheme, host, port and path; user name, password, query and fragment,
// which a signed URL carries its secrets in, never reach the log.
std::string loggableUrl(const std::string& text);

} // namespace Updates
