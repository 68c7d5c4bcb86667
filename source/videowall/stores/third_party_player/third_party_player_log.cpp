/*
 * Defines the logging category the header declares, under its own name.
 */
#include "third_party_player_log.h"

namespace desktop::videowall {

Q_LOGGING_CATEGORY(third_party_player, "third_party_player")

}  // namespace desktop::videowall
