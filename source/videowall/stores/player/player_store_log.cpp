/*
 * Defines the logging category that tags messages with "player_store".
 */
#include "player_store_log.h"

namespace desktop::videowall {

Q_LOGGING_CATEGORY(player_store, "player_store")

}  // namespace desktop::videowall
