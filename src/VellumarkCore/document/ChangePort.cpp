/*
 * Builds ports and passes the will-change signal on to the router.
 */
#include <VellumarkCore/document/ChangePort.h>

namespace vellumark {

ChangePort::ChangePort(QString name, std::shared_ptr<ChangeRouter> router)
    : m_name(std::move(name))
    , m_router(std::move(router))
{
}

ChangePort ChangePort::detached()
{
    return ChangePort(QStringLiteral("<detached>"), nullptr);
}

void ChangePort::notifyObjectWillChange() const
{
    // A detached port has a null router and sends nothing.
    if (m_router)
        m_router->sendObjectWillChange();
}

} // namespace vellumark
