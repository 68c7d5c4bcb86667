/*
 * Passes the parent on to the base; the engine is not used.
 */
#include "videowall_ui_service_impl.h"

namespace desktop::videowall {

VideowallUiServiceImpl::VideowallUiServiceImpl(QQmlEngine* /*engine*/, QObject* parent) : VideowallUiService(parent) {}

}  // namespace desktop::videowall
