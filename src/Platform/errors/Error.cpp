#include "Platform/errors/Error.h"

namespace vellumark {

Error::Error(QString domain, int code, QString localizedDescription, QString recoverySuggestion,
    QHash<QString, std::any> userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_localizedDescription(std::move(localizedDescription))
    , m_recoverySuggestion(std::move(recoverySuggestion))
    , m_userInfo(std::move(userInfo))
    , m_what(m_localizedDescription.toStdString())
{
}

QString Error::description() const
{
    return QStringLiteral("Error Domain=") + m_domain + QStringLiteral(" Code=") + QString::number(m_code)
        + QStringLiteral(" \"") + m_localizedDescription + u'"';
}

QString localizedDescriptionOf(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return ours->localizedDescription();
    return QString::fromUtf8(error.what());
}

} // namespace vellumark
