#include "glimpser/glimpser.h"

#include "glimpser_impl.h"
#include "subscriber_dispatcher.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

Glimpser::Glimpser(PictoraCache* cache, Cellarix* store, QObject* parent)
    : QObject(parent), impl(new GlimpserImpl(cache, store, this))
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Constructor"), getLoggerName());
}

Glimpser::~Glimpser() = default;

void Glimpser::requestPreviews(const QList<PreviewRequestInfo>& package)
{
  if (impl)
    impl->requestPreviews(package);
}

SourceRef Glimpser::getSrc(const QString& edgeId, const QString& guid, const QString& url, bool allowed) const
{
  return impl ? impl->getSrc(edgeId, guid, url, allowed) : SourceRef();
}

void Glimpser::subscribe(const QString& id, PreviewSubscriber* subscriber)
{
  if (impl && impl->dispatcher() != nullptr)
    impl->dispatcher()->subscribe(id, subscriber);
}

void Glimpser::unsubscribe(const QString& id, PreviewSubscriber* subscriber)
{
  if (impl && impl->dispatcher() != nullptr)
    impl->dispatcher()->unsubscribe(id, subscriber);
}

QImage Glimpser::getImage(const SourceRef& src) const
{
  return impl ? impl->getImage(src) : QImage();
}

void Glimpser::stop()
{
  if (impl)
    impl->stop();
}
