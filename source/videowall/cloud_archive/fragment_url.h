#pragma once

class QUrl;

namespace Orvo::CloudArchive {

// Whether an address the cloud names for a fragment may be fetched: https only, and plain http only to
// this machine when `loopbackHttpAllowed` (a cloud stand-in on loopback). Anything else, file: above
// all, would hand local resources over as fragment content.
bool isFragmentUrlAllowed(const QUrl& url, bool loopbackHttpAllowed);

}  // namespace Orvo::CloudArchive
